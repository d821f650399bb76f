// The post cell as a row shows it: the author's line, the counts, the quoted box and the heights of
// the rows, and the like it sends itself.
#include "FeedFixture.h"

#include "community/DynamicViewController.h"
#include "frame/Style.h"
#include "frame/ViewControllerAddition.h"
#include "views/ViewFrame.h"

#include <cmath>

using community_test::FakeReply;
using community_test::FeedFixture;
using community_test::Items;
using community_test::RecordedRequest;

namespace {

// Checks the feed's post cell. The free tests build a post from JSON with `postOf`, fill a new
// cell through `filled`, and compare label texts, view frames and `heightForDynamic` with what the
// cell lays out. `LikeTest` shows a feed of two posts served by the fake service and taps a row's
// like view. It then checks the request sent, the count the cell shows and the count kept in the
// list's own record. Frame checks rely on `filled` pumping events after `setModel`, so the layout
// has run before frames are read.
std::shared_ptr<DynamicModel> postOf(const QJsonObject& fields) {
    auto post = std::make_shared<DynamicModel>();
    post->setKeyValues(fields);
    return post;
}

// A new cell, as the list makes it, filled with the post.
std::shared_ptr<DynamicCell> filled(const std::shared_ptr<DynamicModel>& post, bool hiddenBox = false) {
    auto cell = CellClass::of<DynamicCell>().make<DynamicCell>();
    cell->setHiddenObjView(hiddenBox);
    cell->setModel(post);
    testing_support::pumpEvents();
    return cell;
}

std::shared_ptr<DynamicCell> filled(const QJsonObject& fields, bool hiddenBox = false) {
    return filled(postOf(fields), hiddenBox);
}

double bottom(const ui::View& view) {
    return ViewFrame::bottom(view);
}

TEST(PostCellTest, TheAuthorsLineCapsTheNameAndPlacesTheMarkAndTheLevelBadgeBehindIt) {
    const QString longName = QStringLiteral("收藏生肖邮票整整二十年的老藏友");
    const struct {
        QString name, check, level;
        bool mark;
        QString badge;
    } cases[] = {
        {"阿明", "1", "2", true, "Image_level2"},  {"阿明", "2", "3", true, "Image_level3"},
        {"阿明", "0", "1", false, "Image_level1"}, {"阿明", "", "4", false, ""},
        {"阿明", "abc", "0", false, ""},           {longName, "1", "1x", true, "Image_level1"},
    };
    for (const auto& c : cases) {
        auto cell = filled(
            QJsonObject{{"id", 1}, {"nick_name", c.name}, {"user_check", c.check}, {"user_level", c.level}});
        const auto& name = *cell->nameLabel();
        // The name's width cap: 320 - 135 minus the name's left edge. Only the long name reaches
        // it.
        const double cap = 320 - 135 - ViewFrame::left(name);
        if (c.name == longName)
            EXPECT_EQ(ViewFrame::width(name), cap) << "a long name is cut";
        else
            EXPECT_LT(ViewFrame::width(name), cap);
        EXPECT_EQ(!cell->userCheckedView()->isHidden(), c.mark) << qPrintable(c.check);
        const auto& badge = *cell->levelImageView();
        if (c.mark) {
            // A shown mark is 15 wide and sits 8 after the name, and the badge sits 3 after the
            // mark. With the mark hidden, its width is 0 and the badge sits 8 after the name.
            EXPECT_EQ(ViewFrame::left(*cell->userCheckedView()), ViewFrame::right(name) + 8);
            EXPECT_EQ(ViewFrame::width(*cell->userCheckedView()), 15);
            EXPECT_EQ(ViewFrame::left(badge), ViewFrame::right(*cell->userCheckedView()) + 3);
        } else {
            EXPECT_EQ(ViewFrame::width(*cell->userCheckedView()), 0);
            EXPECT_EQ(ViewFrame::left(badge), ViewFrame::right(name) + 8);
        }
        EXPECT_EQ(badge.image().name(), c.badge) << qPrintable(c.level);
        EXPECT_EQ(badge.image().isNull(), c.badge.isEmpty()) << qPrintable(c.level);
    }
}

TEST(PostCellTest, TheCommentCountSaysCommentWhenThereAreNoneAndTheLikesShowAsTheyCame) {
    const struct {
        QString comments, shownComments, likes;
    } cases[] = {
        {"0", "评论", "0"}, {"", "评论", ""}, {"abc", "评论", "5"}, {"12", "12", "12x"}, {"3x", "3x", "7"},
    };
    for (const auto& c : cases) {
        auto cell = filled(QJsonObject{{"id", 1}, {"comment_num", c.comments}, {"love_num", c.likes}});
        EXPECT_EQ(cell->commentNumLabel()->text(), c.shownComments) << qPrintable(c.comments);
        EXPECT_EQ(cell->upNumLabel()->text(), c.likes);
    }
}

TEST(PostCellTest, RowsAreAsTallAsWhatTheyDrawWithOrWithoutTheQuotedBox) {
    using Box = DynamicCell::ObjBox;
    const QJsonObject plain{{"id", 1}, {"title", "年底行情一般，别追高"}};
    QJsonObject quoting = plain;
    quoting.insert("obj_sort_id", "1");
    quoting.insert("obj_id", "21-801001");
    quoting.insert("obj_title", "澄江邮币卡交易中心-牡丹富贵小版张");
    const struct {
        QJsonObject post;
        Box box;
        double height;
        bool boxShown;
    } cases[] = {
        {plain, Box::Shown, 99, false},
        {quoting, Box::Shown, 136, true},
        // The item's own discussion hides the box for good: the same post is 37 shorter.
        {quoting, Box::Hidden, 99, false},
    };
    for (const auto& c : cases) {
        const auto post = postOf(c.post);
        EXPECT_EQ(DynamicCell::heightForDynamic(*post, c.box), c.height);
        auto cell = filled(post, c.box == Box::Hidden);
        EXPECT_EQ(!cell->objView()->isHidden(), c.boxShown);
        EXPECT_EQ(ViewFrame::height(*cell->titleLabel()), 21) << "one line keeps 21 points";
        // The vertical chain is: title, the box 5 below it, then the bar 6 below the box. The
        // bar's bottom is the row height that heightForDynamic returns.
        EXPECT_EQ(ViewFrame::top(*cell->objView()), bottom(*cell->titleLabel()) + 5);
        EXPECT_EQ(ViewFrame::height(*cell->objView()), c.boxShown ? 37 : 0);
        EXPECT_EQ(ViewFrame::top(*cell->menuContainerView()), bottom(*cell->objView()) + 6);
        EXPECT_EQ(bottom(*cell->menuContainerView()), c.height) << "the bar ends the row";
    }
}

TEST(PostCellTest, AFourLinePostWithFacesFitsItsRow) {
    const QString text = QStringLiteral(
        "收藏心得三则：\n一、品相第一[#&77]\n二、量力而行[#&62]\n三、多看少买，慢慢积累眼力。");
    const auto post = postOf(QJsonObject{{"id", 1}, {"title", text}, {"obj_title", "@阿明:好"}});
    auto cell = filled(post);
    const auto& label = *cell->titleLabel();
    // Every line the label lays out stands inside its frame, and the bar follows below it.
    EXPECT_GE(ViewFrame::height(label), label.sizeThatFits({ViewFrame::width(label), 0}).height);
    EXPECT_EQ(bottom(*cell->menuContainerView()),
              DynamicCell::heightForDynamic(*post, DynamicCell::ObjBox::Shown));
    // Measured as plain text without the label's line spacing, the text would come out shorter than
    // it draws, and the row would end inside its last line.
    const double plain = std::ceil(ViewControllerAddition::autoAjustedSizeAccordingToString(
                                       text, Style::kPostTextFont, {DynamicCell::textWidth(), 1e6})
                                       .height);
    // The row uses the label's spaced height, which is more than 10 points taller than a plain
    // measure of the same text.
    EXPECT_GT(ViewFrame::height(label), plain + 10);
}

// --- the like, sent from a row of the feed ----------------------------------------------------------

class LikeTest : public FeedFixture {
  protected:
    void SetUp() override {
        FeedFixture::SetUp();
        // Post 6012's count is "5x" and post 6013's is "40". These counts are what the like tests
        // read.
        service.on("/topic/dongtai", community_test::feedPage(QJsonArray{
                                         community_test::post(6012, "第一条", {{"love_num", "5x"}}),
                                         community_test::post(6013, "第二条", {{"love_num", "40"}})}));
    }
    std::shared_ptr<DynamicViewController> showFeed() {
        auto feed = std::make_shared<DynamicViewController>();
        installInDrawer(feed);
        // Waiting for two shown cells ensures both posts are laid out before a test taps one.
        EXPECT_TRUE(runUntil([&] { return shownCells(*feed->tableView()).size() == 2; }));
        settle();
        return feed;
    }
    std::shared_ptr<DynamicCell> firstCell(DynamicViewController& feed) {
        return shownCells(*feed.tableView()).at(0);
    }
};

// The count is read through its leading integer: "5x" counts 5.
TEST_F(LikeTest, ALikeSendsThePostAndShowsOneMoreForEachSuccess) {
    AppCache::setServerUDID("udid-9");
    signIn("1001", "tok-1");
    service.on("/user/loveTopicAdd", FakeReply::envelope(QJsonObject{}));
    auto feed = showFeed();
    auto cell = firstCell(*feed);
    ASSERT_TRUE(driver.tap(*cell->upView()));
    // The taps come back to back, without waiting for a reply in between.
    ASSERT_TRUE(driver.tap(*cell->upView()));
    // Two successes on "5x" make 7, because the count starts from its leading 5.
    ASSERT_TRUE(runUntil([&] { return cell->upNumLabel()->text() == "7"; }));
    ASSERT_EQ(service.countTo("/user/loveTopicAdd"), 2u) << "each tap sends its own like";
    EXPECT_EQ(service.requestsTo("/user/loveTopicAdd")[0].query,
              (Items{{"user_id", "1001"}, {"topic_id", "6012"}, {"udid", "udid-9"}, {"token", "tok-1"}}));
    EXPECT_EQ(std::static_pointer_cast<DynamicModel>(feed->listModel()->rows()[0])->love_num(), "7")
        << "the list's own record counts the likes";
}

TEST_F(LikeTest, ACellShowingAnotherPostWhenTheLikeReturnsKeepsShowingItsOwn) {
    signIn("1001", "tok-1");
    service.on("/user/loveTopicAdd", FakeReply::held(FakeReply::envelope(QJsonObject{})));
    auto feed = showFeed();
    auto cell = firstCell(*feed);
    const auto liked = std::static_pointer_cast<DynamicModel>(feed->listModel()->rows()[0]);
    const auto other = std::static_pointer_cast<DynamicModel>(feed->listModel()->rows()[1]);
    ASSERT_TRUE(driver.tap(*cell->upView()));
    // The table hands the cell another row before the answer comes.
    cell->setModel(other);
    ASSERT_TRUE(service.release("/user/loveTopicAdd"));
    // The answer adds one to the record the like started from (5 to 6), not to the post the cell
    // shows now.
    ASSERT_TRUE(runUntil([&] { return liked->love_num() == "6"; }));
    settle(0.5);
    EXPECT_EQ(cell->model(), other);
    EXPECT_EQ(cell->upNumLabel()->text(), "40");
    EXPECT_EQ(cell->titleLabel()->emojiText(), "第二条");
}

TEST_F(LikeTest, ARefusedLikeShowsTheServicesTextAndChangesNothing) {
    const struct {
        bool signedIn;
        QString error, userId;
    } cases[] = {{true, "您已经赞过了", "1001"}, {false, "token缺失", ""}};
    for (const auto& c : cases) {
        if (c.signedIn) signIn("1001", "tok-1");
        service.on("/user/loveTopicAdd", FakeReply::envelope(QJsonValue(), "1", c.error));
        service.clearRequests();
        auto feed = showFeed();
        auto cell = firstCell(*feed);
        ASSERT_TRUE(driver.tap(*cell->upView()));
        ASSERT_TRUE(runUntil([&] { return toasts().contains(c.error); })) << c.error.toStdString();
        EXPECT_EQ(service.requestsTo("/user/loveTopicAdd").at(0).queryValue("user_id"), c.userId);
        // A refused like leaves the shown count as it was sent, "5x".
        EXPECT_EQ(cell->upNumLabel()->text(), "5x");
        // Signing out and settling ends each case, so the second case starts signed out.
        AppUtils::sharedAppUtilsInstance().appLogoutAction();
        settle(3);
    }
}

}  // namespace
