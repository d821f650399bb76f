// The featured articles and the announcements as a person opens them: the sorts become tabs, each
// tab lists its sort with the banner of its top record, the rows show what a record says, and the
// lists of the two areas refresh apart.
#include "ContentFixture.h"

#include "list/CoreArchive.h"

#include <QUrlQuery>

using namespace content_test;

namespace {

class ContentAreaTest : public ContentFixture {
  protected:
    // Sorts 甲, 乙 and 丙 (sort ids 101 to 103); each list page answered by `page`.
    void answer(const Kind& kind, std::function<FakeReply(const RecordedRequest&)> page) {
        // sortList numbers sort_id from 101, so 甲, 乙 and 丙 become 101, 102 and 103.
        service.on(kind.sortsPath,
                   FakeReply::envelope(QJsonObject{{"sort_list", sortList({"甲", "乙", "丙"})}}));
        service.on(kind.listPath, std::move(page));
    }
};

// What an area has made: the lists of its tabs, and the page views in its paging area.
struct Work {
    std::size_t lists = 0, pageViews = 0;
    // The defaulted == lets EXPECT_EQ compare two counts at once; PrintTo below gives gtest a
    // readable failure text.
    bool operator==(const Work&) const = default;
    friend void PrintTo(const Work& w, std::ostream* os) {
        *os << w.lists << " lists, " << w.pageViews << " page views";
    }
};

}  // namespace

TEST_F(ContentAreaTest, SortsBecomeTabsAndEachTabAsksForItsOwnSort) {
    for (const Kind* kind : bothKinds()) {
        SCOPED_TRACE(kind->name);
        service.clearRequests();
        // A held reply stays back until release(), so the HUD can be checked while the area still
        // waits for its sorts.
        service.on(
            kind->sortsPath,
            FakeReply::held(FakeReply::envelope(QJsonObject{{"sort_list", sortList({"甲", "乙", "丙"})}})));
        service.on(kind->listPath, listPage(*kind, rows(*kind, 3), std::nullopt));
        auto area = kind->makeArea();
        installInDrawer(area);
        EXPECT_EQ(area->title(), kind->title);
        EXPECT_TRUE(LumoProgressHUD::isVisible()) << "the HUD waits for the sorts";
        EXPECT_EQ(LumoProgressHUD::sharedView().maskType(), LumoProgressHUDMaskType::None);
        // release() gives true when a held reply for this path was waiting and is now sent.
        ASSERT_TRUE(service.release(kind->sortsPath)) << "the sorts come while the HUD shows";
        ASSERT_TRUE(runUntil([&] { return tabTitles(*area).size() == 3; }));
        EXPECT_FALSE(LumoProgressHUD::isVisible());
        EXPECT_EQ(tabTitles(*area), (QStringList{"甲", "乙", "丙"}));
        const auto sortsRequest = service.requestsTo(kind->sortsPath).at(0);
        EXPECT_EQ(sortsRequest.queryValue("udid"), "udid-7");

        // The first tab's list is asked for only after the sorts arrive, and just once.
        ASSERT_TRUE(runUntil([&] { return service.countTo(kind->listPath) == 1; }));
        const RecordedRequest first = service.requestsTo(kind->listPath)[0];
        // The exact keys in order: ten rows, page 1, the udid set in SetUp, and the first tab's
        // sort_id 101.
        EXPECT_EQ(first.queryKeys(), (std::vector<QString>{"req_num", "page_flag", "udid", "sort_id"}));
        EXPECT_EQ(first.queryValue("req_num"), "10");
        EXPECT_EQ(first.queryValue("page_flag"), "1");
        EXPECT_EQ(first.queryValue("udid"), "udid-7");
        EXPECT_EQ(first.queryValue("sort_id"), "101");
        ASSERT_TRUE(runUntil([&] { return tab(*area, 0)->listModel()->rows().size() == 3; }));
        EXPECT_EQ(tab(*area, 0)->configModel()->lid(), kind->listId);
        EXPECT_EQ(tab(*area, 0)->tableView()->rowHeight(), 67);

        // Tapping 丙 jumps from the first tab to the third, passing over 乙.
        ASSERT_TRUE(driver.tapShown("丙"));
        ASSERT_TRUE(runUntil([&] { return service.countTo(kind->listPath) == 2; }));
        EXPECT_EQ(service.requestsTo(kind->listPath)[1].queryValue("sort_id"), "103");
        // Page model 1 belongs to 乙; passing it over must not make its list.
        EXPECT_FALSE(area->pagesView()->pageModels()[1]->madePageVC()) << "a tab passed over is not made";

        // The marker at the strip's end stands over the strip.
        const auto& marker = area->markerView();
        ASSERT_TRUE(marker);
        // x = 320 - 15 = 305, so the marker, 15 wide and 44 high, sits flush with the right edge
        // of a 320-point strip, in pagesView coordinates.
        EXPECT_EQ(marker->frame(), (ui::Rect{320 - 15, 0, 15, 44}));
        EXPECT_EQ(marker->superview(), area->pagesView().get());
        // Idling lets animations and requests end before the next kind builds its area.
        idle(1);
    }
}

TEST_F(ContentAreaTest, TheMarkerStandsAtTheStripsEndWhetherTheTabsFitOverflowOrThereAreNone) {
    const QStringList cases[] = {
        {},
        {"邮票", "钱币", "卡片"},
        {"澄江邮币卡", "云栖文交所", "北辰收藏品"},  // 295 of 320 points
        {"澄江邮币卡", "云栖文交所", "北辰收藏品", "南方文交所", "华夏邮币卡"},
    };
    // The list answer is fixed, so every area opened below loads one row into its first tab.
    service.on(announcements().listPath, listPage(announcements(), rows(announcements(), 1), std::nullopt));
    for (const QStringList& sorts : cases) {
        SCOPED_TRACE(sorts.join(' ').toStdString());
        service.on(announcements().sortsPath,
                   FakeReply::envelope(QJsonObject{{"sort_list", sortList(sorts)}}));
        auto area = openArea(announcements());
        ASSERT_EQ(tabTitles(*area), sorts);
        const auto& marker = area->markerView();
        EXPECT_TRUE(driver.isVisible(*marker));
        // visibleRect measures on screen, so a marker that is covered or cut off would give a
        // smaller size than 15 by 44.
        const ui::Rect shown = driver.visibleRect(*marker);
        const ui::Rect strip = driver.visibleRect(*area->pagesView()->pagesBarView());
        EXPECT_EQ(shown.size, (ui::Size{15, 44})) << "whole, over the strip";
        // The right edges match and the tops match, whatever the tabs' total width.
        EXPECT_EQ(shown.maxX(), strip.maxX());
        EXPECT_EQ(shown.y(), strip.y());
    }
}

TEST_F(ContentAreaTest, WithoutSortsTheAreaHasNoTabsAndAFailureSaysWhy) {
    struct Case {
        const char* title;
        FakeReply reply;
        QStringList toasts;
    };
    // The first two answers leave no tabs silently; the refusal shows the service's own text, and
    // the broken reply shows the generic server text.
    const Case cases[] = {
        {"no sorts", FakeReply::envelope(QJsonObject{{"sort_list", QJsonArray()}}), {}},
        {"no list at all", FakeReply::envelope(QJsonObject{}), {}},
        {"refused", FakeReply::envelope(QJsonValue(), "1", "暂无专题"), {"暂无专题"}},
        {"a broken reply", FakeReply::json("oops", 500), {"服务器维护中，请稍后再试"}},
    };
    for (const Kind* kind : bothKinds()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind->name) + ": " + c.title);
            // The same reply serves both kinds, so each case runs once per area.
            service.on(kind->sortsPath, c.reply);
            auto area = openArea(*kind);
            EXPECT_TRUE(tabTitles(*area).isEmpty());
            EXPECT_TRUE(area->pagesView()->indexDict().empty());
            // Compared as a whole list, so an extra toast fails the case as surely as a missing
            // one.
            EXPECT_EQ(toasts(), c.toasts);
            EXPECT_FALSE(LumoProgressHUD::isVisible());
            EXPECT_TRUE(driver.isVisible(*area->markerView())) << "the marker stands without tabs";
            // The empty strip and paging area take swipes without harm.
            area->pagesView()->scrollView()->setContentOffset({200, -44});
            // Moving the clock 2.5 seconds on lets any timer or animation started by the swipe run
            // while there are no pages.
            testing_support::advance(platform::Seconds(2.5));
            idle(0.2);
        }
    }
}

TEST_F(ContentAreaTest, TheBannerShowsTheTopRecordOfAPageAndALaterPageReplacesIt) {
    for (const Kind* kind : bothKinds()) {
        SCOPED_TRACE(kind->name);
        const QJsonObject firstTop = record(*kind, 90, "置顶一");
        const QJsonObject secondTop = record(*kind, 91, "置顶二");
        std::optional<QString> nextTop;  // what the next first page says of its top record
        // The handler reads nextTop at answer time, so changing it later changes what the next
        // first page says.
        answer(*kind, [&](const RecordedRequest& r) {
            // A request without page_flag counts as page 1.
            const int page = r.queryValue("page_flag").value_or("1").toInt();
            if (page == 1) return listPage(*kind, rows(*kind, 10), nextTop);
            // Later pages give five rows with ids from 100 and an empty top text, which must leave
            // the banner as it was.
            return listPage(*kind, rows(*kind, 5, "更多", 100), QString());
        });
        // Set before the area opens, so the very first page names firstTop.
        nextTop = topText(firstTop);
        auto area = openArea(*kind);
        auto list = tab(*area, 0);
        ASSERT_TRUE(runUntil([&] { return list->listModel()->rows().size() == 10; }));
        Banner banner = kind->banner(*list);
        EXPECT_TRUE(banner.shown);
        EXPECT_EQ(banner.title, "置顶一");
        EXPECT_EQ(banner.picture, firstTop.value(kind->pictureKey).toString());
        // The banner is the table's header, 320 wide and 169 high, at the top.
        EXPECT_EQ(list->tableView()->tableHeaderView()->frame(), (ui::Rect{0, 0, 320, 169}));

        // The next page names no top record: the banner stays.
        list->footerRefreshAction();
        // 10 + 5 = 15 rows once the footer refresh has appended page 2.
        ASSERT_TRUE(runUntil([&] { return list->listModel()->rows().size() == 15; }));
        EXPECT_EQ(kind->banner(*list).title, "置顶一");

        // A refresh whose first page names another top record replaces the banner's title and picture.
        nextTop = topText(secondTop);
        // The refresh asks for page 1 again, which now names secondTop.
        list->reloadDataWithheaderViewStateRefresh();
        ASSERT_TRUE(runUntil([&] { return kind->banner(*list).title == "置顶二"; }));
        EXPECT_EQ(kind->banner(*list).picture, secondTop.value(kind->pictureKey).toString());

        // A tap on the banner opens the top record's page.
        ASSERT_TRUE(driver.tap(*list->tableView()->tableHeaderView()));
        ASSERT_TRUE(runUntil([&] { return shownPage() != nullptr; }));
        EXPECT_EQ(shownPage()->title(), "置顶二");
        // The opened page carries the top record's id, 91, in its URL query.
        EXPECT_EQ(QUrlQuery(shownPage()->pageURL()).queryItemValue("id"), "91");
        idle(1);
    }
}

TEST_F(ContentAreaTest, AFirstPageWithoutATopRecordHasNoBannerAndOneThatDoesNotParseOpensNothing) {
    struct Case {
        const char* title;
        std::optional<QString> top;
        bool shown;
    };
    // Per c.shown, a missing key, an empty text or a non-text value gives no banner, while text
    // that is not JSON, or JSON that is not an object, gives an empty banner.
    const Case cases[] = {
        {"no key", std::nullopt, false},
        {"an empty text", QString(), false},
        {"not a text", std::nullopt, false},
        {"not JSON", QString("{置顶"), true},
        {"JSON but no object", QString("[1, 2]"), true},
    };
    for (const Kind* kind : bothKinds()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind->name) + ": " + c.title);
            answer(*kind, [&](const RecordedRequest&) {
                // The non-text case is written by hand because listPage only inserts a string;
                // here the top value is a JSON object.
                if (QString(c.title) == "not a text") {
                    return FakeReply::envelope(QJsonObject{{kind->rowsKey, rows(*kind, 3)},
                                                           {"data_article_top", QJsonObject{{"id", 5}}}});
                }
                return listPage(*kind, rows(*kind, 3), c.top);
            });
            auto area = openArea(*kind);
            auto list = tab(*area, 0);
            ASSERT_TRUE(runUntil([&] { return list->listModel()->rows().size() == 3; }));
            const Banner banner = kind->banner(*list);
            EXPECT_EQ(banner.shown, c.shown);
            if (!c.shown) {
                // Without a banner the table has no header at all.
                EXPECT_EQ(list->tableView()->tableHeaderView(), nullptr) << "the rows start at the top";
                continue;
            }
            // The banner is shown, but it has no title and no record behind it.
            EXPECT_EQ(banner.title, "");
            EXPECT_FALSE(banner.hasRecord);
            EXPECT_EQ(banner.picture, "") << "only the placeholder";
            ASSERT_TRUE(driver.tap(*list->tableView()->tableHeaderView()));
            idle(1);
            // The stack still holds only the area, so the tap on the empty banner opened nothing.
            EXPECT_EQ(centre->viewControllers().size(), 1u) << "nothing opens";
        }
    }
}

TEST_F(ContentAreaTest, ARowShowsThePictureTitleSortAndDateAndOpensItsPage) {
    for (const Kind* kind : bothKinds()) {
        SCOPED_TRACE(kind->name);
        QJsonObject withoutSort = record(*kind, 8, "无分类的一条");
        // With its sort_name key removed, the second row shows how a missing sort is displayed.
        withoutSort.remove("sort_name");
        answer(*kind, [&](const RecordedRequest&) {
            return listPage(*kind, QJsonArray{record(*kind, 7, "庚申猴票的故事", "邮票鉴赏"), withoutSort},
                            std::nullopt);
        });
        // The page path answers a small HTML body, so opening the page is not left waiting on an
        // unanswered request.
        service.on(kind->pagePath, FakeReply{FakeReply::Mode::Answer, 200, "text/html", "<p>正文</p>"});
        auto area = openArea(*kind);
        auto list = tab(*area, 0);
        ASSERT_TRUE(runUntil([&] { return list->listModel()->rows().size() == 2; }));
        // A short idle lets the cells lay out before their labels are read.
        idle(0.2);
        auto first = cell(*list, 0);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->titleLabel()->text(), "庚申猴票的故事");
        EXPECT_EQ(first->infoLabel()->text(), "邮票鉴赏");
        // The date is shown as the record's time string, as the service sent it.
        EXPECT_EQ(first->dateLabel()->text(), "2026-12-12 09:30:00");
        EXPECT_EQ(first->imgView()->imageURL().toString(), "http://127.0.0.1:9/pic/7.jpg");
        EXPECT_FALSE(first->imgView()->image().isNull()) << "the loading placeholder until the picture comes";
        auto second = cell(*list, 1);
        ASSERT_TRUE(second);
        // The missing sort_name shows as an empty info label.
        EXPECT_EQ(second->infoLabel()->text(), "");

        ASSERT_TRUE(driver.tapShown("庚申猴票的故事"));
        ASSERT_TRUE(runUntil([&] { return shownPage() != nullptr; }));
        EXPECT_EQ(shownPage()->title(), "庚申猴票的故事");
        EXPECT_FALSE(list->tableView()->indexPathForSelectedRow()) << "the row is not left selected";
        ASSERT_TRUE(runUntil([&] { return service.countTo(kind->pagePath) == 1; }));
        // The page is asked for by the row's id, 7.
        EXPECT_EQ(service.requestsTo(kind->pagePath)[0].queryValue("id"), "7");
        idle(1);
    }
}

TEST_F(ContentAreaTest, ATabFilledLessThanFiveMinutesAgoIsNotAskedAgainAndTheTwoAreasCountApart) {
    answer(articles(),
           [&](const RecordedRequest&) { return listPage(articles(), rows(articles(), 3), std::nullopt); });
    answer(announcements(), [&](const RecordedRequest&) {
        return listPage(announcements(), rows(announcements(), 3), std::nullopt);
    });
    auto area = openArea(articles());
    ASSERT_TRUE(runUntil([&] { return tab(*area, 0)->listModel()->rows().size() == 3; }));
    ASSERT_TRUE(driver.tapShown("乙"));
    ASSERT_TRUE(runUntil([&] { return tab(*area, 1)->listModel()->rows().size() == 3; }))
        << "a tab without rows loads whatever the throttle says";
    idle(1);
    // Back to 甲 seconds after its load; so far one request for 甲 and one for 乙, the 2 checked
    // below.
    ASSERT_TRUE(driver.tapShown("甲"));
    idle(2);
    EXPECT_EQ(service.countTo(articles().listPath), 2u) << "tab 甲 has rows and refreshed a moment ago";

    // The announcements keep their own time: opened now, they load.
    auto other = openArea(announcements());
    ASSERT_TRUE(runUntil([&] { return service.countTo(announcements().listPath) == 1; }));
    // Each kind's listId names its own stored refresh time, and both are set, so one area's load
    // does not stand for the other's.
    EXPECT_GT(CoreArchive::floatForKey("AnnounceListVC"), 0);
    EXPECT_GT(CoreArchive::floatForKey("NewsListTVC"), 0);

    // Five minutes on, a tab shown again refreshes.
    testing_support::advance(platform::Seconds(301));
    // The announcements area is now the drawer's centre, so this 乙 is its tab and its second list
    // request.
    ASSERT_TRUE(driver.tapShown("乙"));
    ASSERT_TRUE(runUntil([&] { return service.countTo(announcements().listPath) == 2; }));
    idle(1);
}

// A service may name any number of sorts: the area makes what it shows, not what it was sent. Opened,
// taken to the last tab, moved back one by a tap and its strip dragged along, the area with 50,000
// sorts has made the same lists and page views as with ten, and no more tab buttons than fit in and
// beside the strip.
TEST_F(ContentAreaTest, ItsWorkFollowsWhatItShowsNotHowManySortsTheServiceNames) {
    // Tabs in the strip's view and a strip's width either side, twice over while an animation shows
    // the strip between two places; the narrowest tab here is some 60 points.
    constexpr std::size_t kMostButtons = 2 * 3 * 320 / 60;
    // Filled by the ten-sort run, then compared with the 50,000-sort run.
    std::optional<Work> withTen;
    for (const int count : {10, 50000}) {
        SCOPED_TRACE(count);
        service.clearRequests();
        QStringList names;
        // Each name is unique, so tapShown finds exactly the tab asked for.
        for (int i = 0; i < count; ++i) names << QString("第%1类").arg(i + 1);
        service.on(articles().sortsPath, FakeReply::envelope(QJsonObject{{"sort_list", sortList(names)}}));
        service.on(articles().listPath, listPage(articles(), rows(articles(), 1), std::nullopt));
        auto area = openArea(articles());
        auto& container = *area->pagesView();
        auto& strip = *container.pagesBarView();
        // The strip knows every tab by count and title, even though it makes buttons only for
        // some.
        ASSERT_EQ(strip.tabCount(), std::size_t(count));
        // Counts the CorePagesBarBtn views actually made in the strip; kMostButtons is 2 × 3 × 320
        // / 60 = 32.
        const auto buttons = [&] {
            std::size_t made = 0;
            for (const auto& view : strip.subviews())
                made += std::dynamic_pointer_cast<CorePagesBarBtn>(view) ? 1 : 0;
            return made;
        };
        // Counts page models whose list screen exists, and scroll subviews tagged as page views.
        const auto work = [&] {
            Work w;
            for (const auto& model : container.pageModels()) w.lists += model->madePageVC() ? 1 : 0;
            for (const auto& view : container.scrollView()->subviews())
                w.pageViews += view->tag() == CorePagesView::kPageTag ? 1 : 0;
            return w;
        };
        EXPECT_EQ(work(), (Work{1, 1})) << "the first tab's list alone";
        EXPECT_LE(buttons(), kMostButtons);

        container.setPage(std::size_t(count - 1));
        // Jumping to the last page makes its list, the second list request.
        container.scrollViewActionWithPage(std::size_t(count - 1));
        idle(1);
        ASSERT_TRUE(strip.btnAt(std::size_t(count - 1)));
        // The strip has scrolled to its end: its offset is the content width minus the visible
        // width.
        EXPECT_DOUBLE_EQ(strip.contentOffset().x, strip.contentSize().width - strip.bounds().width());
        ASSERT_TRUE(driver.tapShown(names[count - 2]));
        // Three list requests: the first tab, the last, and the one before the last after the tap.
        ASSERT_TRUE(runUntil([&] { return service.countTo(articles().listPath) == 3; }));
        idle(1);
        EXPECT_EQ(container.page(), std::size_t(count - 2));
        // Drags the strip left 160 points at a time for up to 20 strip widths (6400 points),
        // clamped at 0, stepping once each time so buttons come and go as in a drag.
        for (double x = strip.contentOffset().x; x > strip.contentOffset().x - 20 * 320; x -= 160) {
            strip.setContentOffset({std::max(x, 0.0), 0});
            driver.step();
        }
        // Ends at offset 0 however far the loop reached, so the first tab must be in view.
        strip.setContentOffset({0, 0});
        driver.step();
        ASSERT_TRUE(strip.btnAt(0)) << "the first tab is back in view";
        EXPECT_EQ(strip.btnAt(0)->currentTitle(), "第1类");
        EXPECT_LE(buttons(), kMostButtons) << "buttons taken by the tabs that came into view";
        // Set only on the first run, the one with ten sorts.
        if (!withTen) withTen = work();
        EXPECT_EQ(work(), *withTen) << "three lists made; one page view shown";
        // The first, last and next-to-last tabs' lists are made, and only the current page view is
        // kept.
        EXPECT_EQ(work(), (Work{3, 1}));
    }
}
