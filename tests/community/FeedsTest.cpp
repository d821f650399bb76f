// The three lists of posts as a person uses them: what each asks the service, the feed's switch
// between all posts and followed users' posts, "发表", the titles, and where the touches of a row
// lead.
#include "FeedFixture.h"
#include "support/Desk.h"

#include "community/CommentLst.h"
#include "community/CommunityScreens.h"
#include "community/DynamicViewController.h"
#include "community/ShowDynamicViewController.h"
#include "list/CoreArchive.h"
#include "list/ScrollViewRefresh.h"
#include "market/StockDetailViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Snapshot.h"
#include "views/ViewFrame.h"

using community_test::FakeReply;
using community_test::FeedFixture;
using community_test::feedPage;
using community_test::Items;
using community_test::post;
using community_test::posts;
using community_test::RecordedRequest;

namespace {

// Fixture that adds two helpers: one shows the all-posts feed in the drawer's centre, and one taps
// the feed's switch at a point on screen, as a finger would, rather than setting the selection in
// code.
class FeedsTest : public FeedFixture {
  protected:
    // The feed is returned as a shared_ptr so each test can watch its list model, refresh header
    // and switch after installInDrawer has shown it.
    std::shared_ptr<DynamicViewController> showFeed() {
        auto feed = std::make_shared<DynamicViewController>();
        installInDrawer(feed);
        return feed;
    }
    // Taps a segment of the feed's switch where a finger would.
    void tapSegment(DynamicViewController& feed, int index) {
        // The tap point is the segment's centre moved by the control's visible origin, because
        // rectForSegment is in the control's own coordinates. For example, a control shown at
        // (100, 20) with a segment centred at (30, 15) is tapped at (130, 35). driver.step lets
        // the tap be handled before the caller reads selectedSegmentIndex.
        const auto& control = *feed.segmentControl();
        const ui::Rect shown = driver.visibleRect(control);
        const ui::Rect segment = control.rectForSegment(index);
        driver.tapAt({shown.x() + segment.center().x, shown.y() + segment.center().y});
        driver.step();
    }
};

// For each list: it is built, shown, and left to load its first rows. The test then checks that
// exactly one request went out, that its path and query match in order, and that CoreArchive holds
// the time the list appeared under the list's class name.
TEST_F(FeedsTest, EachListAsksItsPathWithItsOwnIdsAndStoresItsLastRefresh) {
    // The UDID is set before any list exists, so every case's request carries "udid-7" as its own
    // udid pair.
    AppCache::setServerUDID("udid-7");
    service.on("/topic/dongtai", feedPage(posts(3)));
    service.on("/topic/dongtaiMyAt", feedPage(posts(2)));
    service.on("/topic/userDongtai", feedPage(posts(2)));
    service.on("/topic/getCommentList", feedPage(posts(2), "data_news_list"));

    // signedIn decides two things: whether signIn runs before the list is made, and whether a
    // token pair is expected. own holds the pairs that only this list adds, and they are expected
    // after the common ones.
    struct Case {
        const char* name;
        bool signedIn;
        std::function<std::shared_ptr<CoreListVC>()> make;
        QString path, lid;
        Items own;
    };
    // Only the last case signs in, and nothing signs out inside the loop, so the two signed-out
    // cases must come first to stay signed out.
    const Case cases[] = {
        {"all posts",
         false,
         [] { return std::make_shared<DynamicViewController>(); },
         "/topic/dongtai",
         "DynamicViewController",
         {{"udid", "udid-7"}}},
        {"one user's posts",
         false,
         [] {
             auto list = std::make_shared<ShowDynamicViewController>();
             list->setUserId("1004");
             return list;
         },
         "/topic/userDongtai",
         "ShowDynamicViewController",
         {{"udid", "udid-7"}, {"topic_user_id", "1004"}}},
        {"an item's comments",
         true,
         [] {
             auto list = std::make_shared<CommentLst>();
             list->setObj_id("21-801004");
             list->setVcTitle("丹顶鹤舞整版票");
             return list;
         },
         "/topic/getCommentList",
         "CommentLst",
         {{"udid", "udid-7"}, {"obj_id", "21-801004"}, {"obj_sort_id", "1"}}},
    };
    for (const Case& c : cases) {
        if (c.signedIn) signIn("1001", "tok-1");
        // Requests are cleared before the list is made, so the size check counts only this list's
        // first request.
        service.clearRequests();
        auto list = c.make();
        // The clock is read before installInDrawer, so shownAt is no later than the moment the
        // list stores as its refresh time.
        const double shownAt = platform::Clock::current().now();
        installInDrawer(list);
        // Loading is asynchronous, so the checks wait for the first rows rather than for
        // installInDrawer to return.
        ASSERT_TRUE(runUntil([&] { return !list->listModel()->rows().empty(); })) << c.name;
        ASSERT_EQ(service.requests().size(), 1u) << c.name;
        const RecordedRequest& r = service.requests()[0];
        EXPECT_EQ(r.path, c.path);
        // The expected query is built in the order the list sends it: req_num, then token only
        // when signed in, then page_flag, then the list's own pairs. For the comments case that
        // gives req_num, token, page_flag, udid, obj_id, obj_sort_id. The comparison takes order
        // into account.
        Items expected{{"req_num", "10"}};
        if (c.signedIn) expected.push_back({"token", "tok-1"});
        expected.push_back({"page_flag", "1"});
        expected.insert(expected.end(), c.own.begin(), c.own.end());
        EXPECT_EQ(r.query, expected) << c.name << ": in order, nothing sealed";
        // Kept as a 32-bit float, as it always was: to about two minutes.
        EXPECT_NEAR(CoreArchive::floatForKey(c.lid), shownAt, 256)
            << c.name << ": the time of its appearance";
    }
}

TEST_F(FeedsTest, TheFeedLoadsTheNextPageWhenScrolledToItsEndByTheFingerOrTheWheel) {
    // A missing page_flag counts as page 1. Page 1 answers 10 posts, and any later page answers 4
    // posts numbered from 11. After one load-more the feed therefore holds 14 rows, and the last
    // title is 第14条动态.
    service.on("/topic/dongtai", [](const RecordedRequest& r) {
        const int page = r.queryValue("page_flag").value_or("1").toInt();
        return feedPage(page == 1 ? posts(10) : posts(4, 11));
    });
    struct Case {
        const char* name;
        // The Desk is passed so the wheel case can send wheel events to the window; the drag case
        // ignores it.
        std::function<void(const desk::Desk&)> scroll;  // one stroke towards the end
    };
    const Case cases[] = {
        {"a drag",
         [&](const desk::Desk&) {
             driver.drag({160, 500}, {160, 100});
             settle(1);
         }},
        {"the wheel",
         [&](const desk::Desk& d) {
             // A wheel delta of -360, three notches of 120, moves the content towards its end. A
             // short settle is enough between notches.
             d.wheel({160, 300}, {0, -120 * 3});
             settle(0.1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRequests();
        auto feed = showFeed();
        ASSERT_TRUE(runUntil([&] { return feed->listModel()->rows().size() == 10; }));
        settle();
        const desk::Desk d(delegate->window());
        // Strokes repeat until a second request to the feed path is recorded. The cap of 40 makes
        // a feed that never loads more fail at the next assert instead of looping without end.
        for (int i = 0; i < 40 && service.countTo("/topic/dongtai") < 2; ++i) c.scroll(d);
        ASSERT_TRUE(runUntil([&] { return feed->listModel()->rows().size() == 14; }));
        // The second recorded request is the load-more, and it must ask for page 2.
        EXPECT_EQ(service.requestsTo("/topic/dongtai")[1].queryValue("page_flag"), "2");
        EXPECT_EQ(titles(*feed).back(), "第14条动态");
    }
}

TEST_F(FeedsTest, TheSwitchIsRefusedWhileTheFirstPageLoadsAndTakenOnceItCameBack) {
    signIn("1001", "tok-1");
    // The first page is held, so the feed stays in its first load while the switch is tapped.
    service.on("/topic/dongtai", FakeReply::held(feedPage(posts(3))));
    service.on("/topic/dongtaiMyAt", feedPage(posts(2, 50)));
    auto feed = showFeed();
    // Waiting for the request to be recorded makes sure the tap falls inside the load, not before
    // it starts.
    ASSERT_TRUE(runUntil([&] { return service.countTo("/topic/dongtai") == 1; }));
    tapSegment(*feed, DynamicViewController::FollowedPosts);
    EXPECT_EQ(feed->segmentControl()->selectedSegmentIndex(), DynamicViewController::AllPosts);
    // The held reply is delivered only now, after the refused tap.
    ASSERT_TRUE(service.release("/topic/dongtai"));
    ASSERT_TRUE(runUntil([&] { return feed->listModel()->rows().size() == 3; }));
    // The settle after the rows appear lets any delayed effect of the refused tap show up before
    // the followed path's count is checked.
    settle();
    EXPECT_EQ(service.countTo("/topic/dongtaiMyAt"), 0u) << "the refused touch loaded nothing";

    tapSegment(*feed, DynamicViewController::FollowedPosts);
    EXPECT_EQ(feed->segmentControl()->selectedSegmentIndex(), DynamicViewController::FollowedPosts);
    // Taking the switch empties the rows and starts a refresh at once, before the followed page
    // has come back.
    EXPECT_TRUE(feed->listModel()->rows().empty()) << "the other list starts empty";
    EXPECT_TRUE(feed->isRefreshing());
    ASSERT_TRUE(runUntil([&] { return titles(*feed) == QStringList{"第50条动态", "第51条动态"}; }));
    // The followed list starts at page 1 and sends the signed-in user's id as user_id.
    const RecordedRequest r = service.requestsTo("/topic/dongtaiMyAt").at(0);
    EXPECT_EQ(r.queryValue("page_flag"), "1");
    EXPECT_EQ(r.queryValue("user_id"), "1001");
}

TEST_F(FeedsTest, TheSwitchIsFreeAgainAfterAnyPageThatCameBack) {
    // The cases cover each way the first load can end: posts, an empty array, an error envelope,
    // rows that are not post objects, and a dropped reply. Each one must leave the switch usable.
    const struct {
        const char* name;
        FakeReply reply;
    } cases[] = {
        {"rows", feedPage(posts(2))},
        {"no rows", feedPage(QJsonArray{})},
        {"refused", FakeReply::envelope(QJsonValue(), "1", "系统繁忙")},
        {"rows that are no posts", feedPage(QJsonArray{"a", "b"})},
        {"no reply", FakeReply::drop()},
    };
    for (const auto& c : cases) {
        service.on("/topic/dongtai", c.reply);
        // The followed path answers a single post numbered 90, so a switch that was taken shows
        // 第90条动态.
        service.on("/topic/dongtaiMyAt", feedPage(posts(1, 90)));
        service.clearRequests();
        auto feed = showFeed();
        ASSERT_TRUE(runUntil([&] { return service.countTo("/topic/dongtai") == 1; })) << c.name;
        // The end of isRefreshing is the point from which the switch must accept the tap, whatever
        // the reply was.
        ASSERT_TRUE(runUntil([&] { return !feed->isRefreshing(); })) << c.name;
        tapSegment(*feed, DynamicViewController::FollowedPosts);
        EXPECT_EQ(feed->segmentControl()->selectedSegmentIndex(), DynamicViewController::FollowedPosts)
            << c.name;
        EXPECT_TRUE(runUntil([&] { return titles(*feed) == QStringList{"第90条动态"}; })) << c.name;
        // The settle lets this case's animations and messages finish before the next case installs
        // a new feed.
        settle(3);
    }
}

// An item's discussion of one-line posts: four fit on the screen and take no load-more footer; ten
// fill it, and their footer, at rest until a fling past the end, then loads the next page.
TEST_F(FeedsTest, AnItemsDiscussionLoadsMoreOnlyWhenItsRowsFillTheScreen) {
    const struct {
        int posts;
        bool footer;
    } cases[] = {{4, false}, {10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posts);
        // The handler answers c.posts posts for page 1 and 3 posts numbered from 100 for any later
        // page, so one load-more adds exactly 3 rows.
        service.on("/topic/getCommentList", [&](const RecordedRequest& r) {
            const bool first = r.queryValue("page_flag") == "1";
            return feedPage(first ? posts(c.posts) : posts(3, 100), "data_news_list");
        });
        service.clearRequests();
        auto list = std::make_shared<CommentLst>();
        list->setObj_id("21-801004");
        installInDrawer(list);
        ASSERT_TRUE(runUntil([&] { return list->listModel()->rows().size() == std::size_t(c.posts); }));
        settle();
        // The list's own flag and the footer actually attached to its table must both agree with
        // the case.
        EXPECT_EQ(list->alreadySetupFooterRefreshControl(), c.footer);
        auto footer = ScrollViewRefresh::footer(*list->tableView());
        EXPECT_EQ(bool(footer), c.footer);
        if (footer) {
            EXPECT_EQ(footer->messageLabel()->text(), "请继续向上滑动");
        }
        // Up to six upward drags are made, stopping once a second request is recorded. In the
        // four-post case all six run, and none may ask for more.
        for (int i = 0; i < 6 && service.countTo("/topic/getCommentList") < 2; ++i) {
            driver.drag({160, 480}, {160, 80});
            settle(1);
        }
        if (!c.footer) {
            EXPECT_EQ(service.countTo("/topic/getCommentList"), 1u) << "one page is all there is to see";
            continue;
        }
        // 10 first-page rows plus 3 from page 2 gives 13.
        ASSERT_TRUE(runUntil([&] { return list->listModel()->rows().size() == std::size_t(c.posts + 3); }));
        EXPECT_EQ(service.requestsTo("/topic/getCommentList")[1].queryValue("page_flag"), "2");
    }
}

// The switch waits for the header: refused while the refresh's outcome shows, taken once the header
// has slid away, whatever came back and whatever happened meanwhile.
TEST_F(FeedsTest, TheSwitchIsFreedWhenTheHeaderHasSlidAwayAfterTheOutcome) {
    // Meanwhile names what happens between the page being asked for and the header sliding away.
    enum Meanwhile { Nothing, APostsDetailOpened, APostPublishedAsTheOutcomeShows };
    const struct {
        const char* name;
        FakeReply reply;
        Meanwhile meanwhile;
    } cases[] = {
        {"rows", feedPage(posts(2)), Nothing},
        {"no reply", FakeReply::drop(), Nothing},
        {"rows while a post's detail is open", feedPage(posts(2)), APostsDetailOpened},
        // The header is busy with the first load's outcome: the new page is asked for at once and
        // comes back to a header at rest.
        {"a page asked for without the header", feedPage(posts(3)), APostPublishedAsTheOutcomeShows},
    };
    // These stubs serve the paths that some cases reach: the followed list after the switch is
    // taken, and a post's detail with its empty comment list when a detail is opened.
    service.on("/topic/dongtaiMyAt", feedPage(posts(1, 90)));
    service.on("/topic/getTopicInfo", FakeReply::envelope(QJsonObject{{"topic", post(1, "第1条动态")}}));
    service.on("/topic/getCommentList", feedPage({}, "data_news_list"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool published = c.meanwhile == APostPublishedAsTheOutcomeShows;
        // In the published case the first load answers at once, and the held reply goes to the
        // second request made by reloadDynamicData. In the other cases the first load itself is
        // held.
        service.on("/topic/dongtai", published ? feedPage(posts(2)) : FakeReply::held(c.reply));
        service.clearRequests();
        auto feed = showFeed();
        ASSERT_TRUE(runUntil([&] { return service.countTo("/topic/dongtai") == 1; }));
        // The header is fetched only after the first request has gone out.
        auto header = ScrollViewRefresh::header(*feed->tableView());
        if (published) {
            // The reload starts while the first load's outcome still shows. The header then stays
            // Normal, so the second request is out without the header taking part.
            ASSERT_TRUE(runUntil([&] { return header->state() != HeaderState::Refreshing; }));
            service.on("/topic/dongtai", FakeReply::held(c.reply));
            feed->reloadDynamicData();
            ASSERT_TRUE(runUntil([&] { return service.countTo("/topic/dongtai") == 2; }));
            settle(2);
            ASSERT_EQ(header->state(), HeaderState::Normal) << "at rest while the page is out";
        }
        if (c.meanwhile == APostsDetailOpened) {
            // The detail is pushed without animation before the reply is released, so the outcome
            // plays while the feed is covered.
            centre->pushViewController(CommunityScreens::makeDynamicDetailViewController("1"), false);
            settle(0.5);
        }
        // In every case exactly one reply is held at this point.
        ASSERT_EQ(service.releaseHeld(), 1u);
        // In the published case the header never refreshes, so the test waits for the 3 rows.
        // Otherwise it waits for the header to leave Refreshing, which is when the outcome begins
        // to show.
        if (published)
            ASSERT_TRUE(runUntil([&] { return feed->listModel()->rows().size() == 3; }));
        else
            ASSERT_TRUE(runUntil([&] { return header->state() != HeaderState::Refreshing; }));
        // The refusal is only tried when nothing else happened, because in the other cases the
        // feed is covered or its header was never busy.
        if (c.meanwhile == Nothing) {
            tapSegment(*feed, DynamicViewController::FollowedPosts);
            EXPECT_EQ(feed->segmentControl()->selectedSegmentIndex(), DynamicViewController::AllPosts)
                << "refused while the outcome shows";
        }
        // Two seconds give the header time to slide away before the switch is tried again.
        settle(2);
        if (c.meanwhile == APostsDetailOpened) {
            // The detail is popped so the feed's switch can be reached, and step lets the pop
            // complete.
            centre->popViewController(false);
            driver.step();
        }
        EXPECT_EQ(header->state(), HeaderState::Normal);
        tapSegment(*feed, DynamicViewController::FollowedPosts);
        EXPECT_EQ(feed->segmentControl()->selectedSegmentIndex(), DynamicViewController::FollowedPosts);
        EXPECT_TRUE(runUntil([&] { return titles(*feed) == QStringList{"第90条动态"}; }));
        settle(3);
    }
}

TEST_F(FeedsTest, PublishingSignedOutClosesTheDrawerAndOpensTheSignIn) {
    service.on("/topic/dongtai", feedPage(posts(1)));
    auto feed = showFeed();
    settle();
    drawer->open();
    settle(1);
    // showAddCommentVC is the action behind 发表, called directly here while the drawer is open.
    feed->showAddCommentVC();
    settle(1);
    // Signed out, the drawer closes and the sign-in is pushed onto the centre stack above the
    // feed, while the root navigation controller stays the centre.
    EXPECT_EQ(drawer->drawerState(), PellDrawerState::Closed);
    EXPECT_EQ(driver.navigationStack(), (QStringList{"DynamicViewController", "LoginViewController"}));
    EXPECT_EQ(delegate->rootNavigationController(), centre);

    // The sign-in is popped before signIn, so 发表 is tapped from the feed alone.
    centre->popToRootViewController(false);
    signIn("1001", "tok-1");
    ASSERT_TRUE(driver.tapShown("发表"));
    settle(1);
    EXPECT_EQ(driver.navigationStack(), QStringList{"AddDynamicViewController"})
        << "signed in, the post composer opens in a stack of its own";
}

// The title is 我的动态 only when the signed-in user's id equals the list's userId. Another id, being
// signed out, or an empty id all give TA的动态.
TEST_F(FeedsTest, AUsersListIsTitledForWhoseItIsAndAnItemsListForTheItem) {
    service.on("/topic/userDongtai", feedPage(posts(1)));
    service.on("/topic/getCommentList", feedPage(posts(1), "data_news_list"));
    const struct {
        bool signedIn;
        QString userId, title;
    } cases[] = {{true, "1001", "我的动态"},
                 {true, "1004", "TA的动态"},
                 {false, "1001", "TA的动态"},
                 {false, "", "TA的动态"}};
    for (const auto& c : cases) {
        if (c.signedIn) signIn("1001", "tok-1");
        auto list = std::make_shared<ShowDynamicViewController>();
        list->setUserId(c.userId);
        installInDrawer(list);
        EXPECT_EQ(list->title(), c.title) << c.signedIn << " " << qPrintable(c.userId);
        // Signing out at the end of each case keeps the signed-out cases from inheriting an
        // earlier signIn.
        AppUtils::sharedAppUtilsInstance().appLogoutAction();
    }
    // A comments list takes its title from setVcTitle.
    auto comments = std::make_shared<CommentLst>();
    comments->setObj_id("21-801004");
    comments->setVcTitle("丹顶鹤舞整版票");
    installInDrawer(comments);
    EXPECT_EQ(comments->title(), "丹顶鹤舞整版票");
}

TEST_F(FeedsTest, ARowsTouchAreasOpenTheirScreensAndTheRestOfTheRowNothing) {
    service.on("/topic/getTopicInfo", FakeReply::envelope(QJsonObject{{"topic", post(6004, "回调到位了")}}));
    // These item fields are attached to the post so its row shows the item's box, which is tapped
    // at the end.
    const QJsonObject item{
        {"obj_sort_id", "1"}, {"obj_id", "21-801004"}, {"obj_title", "澄江邮币卡交易中心-丹顶鹤舞整版票"}};
    service.on("/topic/dongtai", feedPage(QJsonArray{post(6004, "回调到位了", item)}));
    auto feed = showFeed();
    ASSERT_TRUE(runUntil([&] { return shownCells(*feed->tableView()).size() == 1; }));
    settle();
    auto cell = shownCells(*feed->tableView()).at(0);

    // The forward composer is presented in a stack of its own; the post detail is pushed.
    const QStringList feedOnly{"DynamicViewController"};
    const QStringList detail{"DynamicViewController", "DynamicDetailViewController"};
    // Each case taps one area of the same cell, checks the stack, and returns the app to the feed
    // alone.
    const struct {
        const char* name;
        ui::View* area;
        QStringList stack;
    } cases[] = {
        {"the text", cell->titleLabel().get(), detail},
        {"the comment area", cell->commentView().get(), detail},
        {"the forward area", cell->forwardView().get(), {"ForwardDynamicViewController"}},
        {"the date", cell->dateLabel().get(), feedOnly},
        {"the name", cell->nameLabel().get(), feedOnly},
    };
    for (const auto& c : cases) {
        // The log is cleared so the "is not built yet" check sees only this tap's messages.
        log.clear();
        ASSERT_TRUE(driver.tap(*c.area)) << c.name;
        settle(1);
        EXPECT_EQ(driver.navigationStack(), c.stack) << c.name;
        EXPECT_FALSE(logged("is not built yet")) << c.name;
        // The forward composer is presented, so it is dismissed first; the pushed detail goes with
        // popToRootViewController.
        if (centre->presentedViewController()) centre->dismiss(false);
        centre->popToRootViewController(false);
        settle(1);
    }

    ASSERT_TRUE(driver.tap(*cell->avartarImageView()));
    settle(1);
    EXPECT_EQ(driver.navigationStack(), (QStringList{"DynamicViewController", "PersonInfoViewController"}))
        << "the avatar opens the author's profile";
    // The profile is popped through the top controller's own navigation controller.
    driver.topViewController()->navigationController()->popViewController(false);
    settle(1);

    ASSERT_TRUE(driver.tap(*cell->objView()));
    settle(1);
    auto itemDetail = std::dynamic_pointer_cast<StockDetailViewController>(driver.topViewController());
    ASSERT_TRUE(itemDetail) << "the item's box opens the item";
    // The item's obj_id "21-801004" reaches the stock as market id 21 and code 801004, and
    // obj_title becomes its name.
    EXPECT_EQ(itemDetail->stock()->market_id(), "21");
    EXPECT_EQ(itemDetail->stock()->stock_code(), "801004");
    EXPECT_EQ(itemDetail->stock()->stock_name(), "澄江邮币卡交易中心-丹顶鹤舞整版票");
}

// The feed's title is its switch: back from a post's detail, the bar shows the switch alone again.
TEST_F(FeedsTest, BackFromAPostsDetailTheBarShowsTheSwitchAsBefore) {
    // These stubs give the detail screen its post and an empty comment list.
    service.on("/topic/getTopicInfo", FakeReply::envelope(QJsonObject{{"topic", post(6004, "回调到位了")}}));
    service.on("/topic/getCommentList", feedPage({}, "data_news_list"));
    service.on("/topic/dongtai", feedPage(QJsonArray{post(6004, "回调到位了")}));
    auto feed = showFeed();
    ASSERT_TRUE(runUntil([&] { return shownCells(*feed->tableView()).size() == 1; }));
    settle();
    ui::NavigationBar& bar = centre->navigationBar();
    // The bar is captured before the detail opens, to be compared image for image after coming
    // back.
    const QImage before = ui::snapshot(bar);

    ASSERT_TRUE(driver.tap(*shownCells(*feed->tableView()).at(0)->titleLabel()));
    settle(1);
    ASSERT_EQ(driver.navigationStack(),
              (QStringList{"DynamicViewController", "DynamicDetailViewController"}));
    // Going back through the bar's own back button, as a user would, rather than popping in code.
    ASSERT_TRUE(driver.tap(*bar.backButtonView()));
    settle(1);
    ASSERT_EQ(driver.navigationStack(), QStringList{"DynamicViewController"});
    // On failure, the message lists every text found in the bar.
    EXPECT_FALSE(driver.textsIn(bar).contains("讨论详情")) << driver.textsIn(bar).join(" | ").toStdString();
    EXPECT_TRUE(ui::snapshot(bar) == before) << "the bar looks as it did before the post opened";
}

TEST_F(FeedsTest, AnItemsCommentShowsNoBoxInTheItemsListAndItsRowIsShorter) {
    // The same post, with the same item attached, is served in both the feed and the item's
    // comments list.
    const QJsonObject item{
        {"obj_sort_id", "1"}, {"obj_id", "21-801004"}, {"obj_title", "澄江邮币卡交易中心-丹顶鹤舞整版票"}};
    service.on("/topic/dongtai", feedPage(QJsonArray{post(6004, "回调到位了", item)}));
    service.on("/topic/getCommentList",
               feedPage(QJsonArray{post(6004, "回调到位了", item)}, "data_news_list"));
    auto feed = showFeed();
    ASSERT_TRUE(runUntil([&] { return shownCells(*feed->tableView()).size() == 1; }));
    settle();
    auto inFeed = shownCells(*feed->tableView()).at(0);
    EXPECT_FALSE(inFeed->objView()->isHidden());
    // The feed's row height is taken while the item's box is shown, as the reference for the
    // comments list.
    const double feedRow = feed->tableView()->rectForRowAtIndexPath({0, 0}).height();

    auto comments = std::make_shared<CommentLst>();
    comments->setObj_id("21-801004");
    installInDrawer(comments);
    ASSERT_TRUE(runUntil([&] { return shownCells(*comments->tableView()).size() == 1; }));
    settle();
    EXPECT_TRUE(shownCells(*comments->tableView()).at(0)->objView()->isHidden());
    EXPECT_EQ(comments->tableView()->rectForRowAtIndexPath({0, 0}).height(), feedRow - 37);
}

}  // namespace
