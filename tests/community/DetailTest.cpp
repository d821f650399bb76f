// The post detail and its comment rows against a fake service: the post's load and its failure, the
// header, the comments a page at a time, replies, deleting one's own comment, sending a comment once
// and keeping it when it fails, the table following the bar, and the share.

#include "FeedFixture.h"

#include "community/CommentCell.h"
#include "community/DynamicDetailViewController.h"
#include "frame/LumoProgressHUD.h"
#include "platform/kits/ShareKit.h"
#include "platform/ui/Alert.h"
#include "support/SealedFields.h"

namespace community_test {
namespace {

using testing_support::openField;

// A comment row with the four fields the comment cells and the reply text read.
QJsonObject comment(qint64 id, const QString& userId, const QString& nick, const QString& content) {
    return QJsonObject{{"id", id}, {"user_id", userId}, {"nick_name", nick}, {"content", content}};
}

// Comment pages arrive under "data_news_list" instead of the post feed's default key.
FakeReply commentPage(const QJsonArray& rows) {
    return feedPage(rows, "data_news_list");
}

class DetailTest : public FeedFixture {
  protected:
    std::shared_ptr<DynamicDetailViewController> detail;

    void SetUp() override {
        FeedFixture::SetUp();
        // The post 7001 is by user 1002 and carries counts and a date the header test reads back.
        // Its title's "[#&1]" is the form the send test shows a typed "[微笑]" taking.
        service.on("/topic/getTopicInfo",
                   FakeReply::envelope(QJsonObject{{"topic", post(7001, "熊猫金币又涨了[#&1]",
                                                                  {{"nick_name", "卡友阿明"},
                                                                   {"user_id", "1002"},
                                                                   {"user_check", "1"},
                                                                   {"forward_num", "2"},
                                                                   {"comment_num", "3"},
                                                                   {"love_num", "9"},
                                                                   {"create_time", "2025-12-11 10:07"}})}}));
        // Two comments, by users 1001 and 1003. The second ends with its own quote, "//@卡友阿明:…",
        // which a reply to it must drop.
        service.on("/topic/getCommentList",
                   commentPage(QJsonArray{comment(9001, "1001", "邮海拾贝", "我也收了一枚"),
                                          comment(9002, "1003", "集邮老张", "ok\n//@卡友阿明:早知道")}));
    }

    void open(const QString& id = "7001") {
        installInDrawer(std::make_shared<CommonViewController>());
        detail = std::make_shared<DynamicDetailViewController>();
        detail->setDynamicId(id);
        centre->pushViewController(detail, false);
        // Lets the push finish and the first requests go out before the test reads the screen.
        settle(1);
    }
    // True once both SetUp comments are in the list model. runUntil gives up after its frame
    // budget, 400 frames by default.
    bool loaded() {
        return runUntil([&] { return detail->listModel()->rows().size() == 2; });
    }
    // Visible comment cells sorted by their y position, so index 0 is the top row whatever order
    // visibleCells returns.
    std::vector<std::shared_ptr<CommentCell>> rows() {
        std::vector<std::shared_ptr<CommentCell>> cells;
        for (const auto& cell : detail->tableView()->visibleCells())
            if (auto c = std::dynamic_pointer_cast<CommentCell>(cell)) cells.push_back(c);
        std::sort(cells.begin(), cells.end(),
                  [](const auto& a, const auto& b) { return a->frame().y() < b->frame().y(); });
        return cells;
    }
    QString line() const { return detail->editToolBar()->inputTextView()->text(); }
    // The first alert the driver sees, or null when none shows.
    std::shared_ptr<ui::AlertView> alert() {
        const auto alerts = driver.alerts();
        return alerts.empty() ? nullptr : std::dynamic_pointer_cast<ui::AlertView>(alerts.front());
    }
};

// An error envelope (code "1" with a message) must show only its toast. The title stays the
// default, and there is no bar, no header and no comment request. Sharing does nothing because no
// post was loaded.
TEST_F(DetailTest, AFailedLoadShowsItsToastOnlyWithNoBarAndNoList) {
    service.on("/topic/getTopicInfo", FakeReply::envelope(QJsonObject{}, "1", "动态不存在"));
    open();
    ASSERT_TRUE(runUntil([&] { return toasts().contains("动态不存在"); }));
    settle(1);
    EXPECT_EQ(detail->title(), "讨论详情");
    EXPECT_EQ(detail->editToolBar(), nullptr);
    EXPECT_EQ(detail->tableView()->tableHeaderView(), nullptr);
    EXPECT_EQ(service.countTo("/topic/getCommentList"), 0u);
    detail->shareAction();
    EXPECT_TRUE(kits::ShareKit::shared().sheets().empty()) << "nothing to share before the post has loaded";
}

TEST_F(DetailTest, TheHeaderShowsThePostAndTheCommentsComeAPageAtATime) {
    open();
    ASSERT_TRUE(loaded());
    settle(1);
    const auto asked = service.requestsTo("/topic/getTopicInfo").front();
    EXPECT_EQ(asked.queryValue("id"), "7001");
    const auto page = service.requestsTo("/topic/getCommentList").front();
    EXPECT_EQ(page.queryValue("obj_id"), "7001");
    EXPECT_EQ(page.queryValue("obj_sort_id"), "3");
    EXPECT_EQ(page.queryValue("page_flag"), "1");
    // The first comment page names the post and its sort id, starts at page 1 and asks for 10
    // rows.
    EXPECT_EQ(page.queryValue("req_num"), "10");

    EXPECT_EQ(detail->tableView()->tableHeaderView(), detail->tableHeaderView());
    EXPECT_EQ(detail->nameLabel()->text(), "卡友阿明");
    EXPECT_FALSE(detail->userCheckedView()->isHidden());
    EXPECT_TRUE(detail->objView()->isHidden()) << "the post points at nothing";
    EXPECT_EQ(detail->objView()->frame().height(), 0);
    EXPECT_EQ(detail->forwardLabel()->text(), "2");
    EXPECT_EQ(detail->commentNumLabel()->text(), "3");
    EXPECT_EQ(detail->upNumLabel()->text(), "9");
    EXPECT_EQ(detail->dateLabel()->text(), "2025-12-11 10:07");
    // The header ends 8 points below the menu container.
    EXPECT_EQ(detail->tableHeaderView()->frame().height(), detail->menuContainerView()->frame().maxY() + 8);
    ASSERT_TRUE(detail->editToolBar());
    EXPECT_EQ(detail->editToolBar()->inputTextView()->placeHolder(), "请输入评论内容");
    // The table stops exactly where the bar starts.
    EXPECT_EQ(detail->tableView()->frame().maxY(), detail->editToolBar()->frame().y());

    const auto shown = rows();
    ASSERT_EQ(shown.size(), 2u);
    // No one is signed in, so no comment is the user's own and every row offers reply.
    EXPECT_EQ(shown[0]->menuTitleLabel()->text(), "回复") << "signed out, every comment is another's";
    EXPECT_EQ(shown[1]->menuTitleLabel()->text(), "回复");
    // Each row is as tall as CommentCell computes for its own model.
    EXPECT_EQ(shown[0]->frame().height(), CommentCell::heightForCellWithObject(
                                              *std::static_pointer_cast<DynamicModel>(shown[0]->model())));
}

TEST_F(DetailTest, AReplyQuotesTheCommentBeforeItsOwnQuotesWithTheCaretInFront) {
    open();
    ASSERT_TRUE(loaded());
    settle(1);
    const double barHeight = detail->editToolBar()->frame().height();
    ASSERT_TRUE(driver.tap(*rows()[1]->menuView()));
    settle(1);
    EXPECT_TRUE(driver.alerts().empty()) << "a reply asks nothing";
    EXPECT_TRUE(detail->isReply());
    // The reply cuts the comment "ok\n//@卡友阿明:早知道" at its own quote, keeping "ok". It puts a
    // newline and "//@集邮老张:" in front and leaves the caret at 0, so the user types above the
    // quote.
    EXPECT_EQ(line(), "\n//@集邮老张:ok");
    EXPECT_EQ(detail->editToolBar()->inputTextView()->selectedRange(), (ui::TextRange{0, 0}));
    EXPECT_GT(detail->editToolBar()->frame().height(), barHeight) << "the bar grows to its two lines";
    EXPECT_EQ(detail->tableView()->frame().maxY(), detail->editToolBar()->frame().y())
        << "the table ends where the bar begins";

    // A content offset set in code keeps the keyboard up, while the user's drag below and the tap
    // on the header's name each end editing.
    detail->tableView()->setContentOffset({0, 20});
    settle(1);
    EXPECT_TRUE(detail->editToolBar()->inputTextView()->isFirstResponder())
        << "a scroll the screen makes leaves the keyboard up";
    driver.drag({160, 250}, {160, 120});
    settle(1);
    EXPECT_FALSE(detail->editToolBar()->inputTextView()->isFirstResponder()) << "a drag ends editing";

    detail->editToolBar()->inputTextView()->becomeFirstResponder();
    settle(1);
    ASSERT_TRUE(driver.tap(*detail->nameLabel()));
    settle(1);
    EXPECT_FALSE(detail->editToolBar()->inputTextView()->isFirstResponder()) << "a tap ends editing";
}

TEST_F(DetailTest, ACommentIsSentOnceSealedAndKeptInTheBarWhenItFails) {
    open();
    ASSERT_TRUE(loaded());
    settle(1);
    int sent = 0;
    // The handler counts every request that reaches it. The held refusal keeps the first send in
    // flight while Return is pressed a second time.
    service.on("/topic/commentAdd", [&](const RecordedRequest&) {
        ++sent;
        return FakeReply::held(FakeReply::envelope(QJsonObject{}, "1", "token不正确"));
    });
    detail->editToolBar()->inputTextView()->becomeFirstResponder();
    driver.type("说得对[微笑]");
    driver.pressReturn();
    driver.pressReturn();
    ASSERT_TRUE(service.release("/topic/commentAdd")) << "the refusal comes after the second press";
    ASSERT_TRUE(runUntil([&] { return toasts().contains("token不正确"); }));
    settle(1);
    EXPECT_EQ(sent, 1) << "a second send while the first is under way sends nothing";
    // The refused comment stays in the bar exactly as typed, with "[微笑]" unchanged.
    EXPECT_EQ(line(), "说得对[微笑]") << "the failed comment stays for another try";
    const auto request = service.requestsTo("/topic/commentAdd").front();
    // Body fields are sealed, and openField reads them back. The content shows "[微笑]" sent as
    // "[#&1]", and user_id goes empty because no one is signed in.
    EXPECT_EQ(openField(request, "obj_id"), "7001");
    EXPECT_EQ(openField(request, "obj_sort_id"), "3");
    EXPECT_EQ(openField(request, "obj_title"), "熊猫金币又涨了[#&1]");
    EXPECT_EQ(openField(request, "content"), "说得对[#&1]");
    EXPECT_EQ(request.queryValue("user_id"), "");

    // The service now accepts. The requests are cleared so that a comment-list count of 1 means
    // the reload the accepted comment triggers, starting from page 1.
    service.on("/topic/commentAdd", FakeReply::envelope(QJsonObject{}));
    service.clearRequests();
    driver.pressReturn();
    ASSERT_TRUE(runUntil([&] { return service.countTo("/topic/getCommentList") == 1; }));
    settle(1);
    EXPECT_EQ(line(), "") << "a comment the service has leaves the bar";
    EXPECT_EQ(service.requestsTo("/topic/getCommentList").front().queryValue("page_flag"), "1");

    // Both a space with a newline and an ideographic space (U+3000) count as blank. Each shows the
    // empty-content alert and sends nothing, so the accepted comment stays the only one since the
    // clear.
    for (const QString& blank : {QString(" \n"), QString("\u3000")}) {
        detail->editToolBar()->replaceLineText(blank, {0, 0});
        driver.pressReturn();
        settle(1);
        auto shown = alert();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->message(), "评论内容不能为空");
        driver.clickAlert("确定");
        settle(1);
    }
    EXPECT_EQ(service.countTo("/topic/commentAdd"), 1u);
}

// A comment that succeeds while the next page of comments is on its way: the list is asked from its
// first page again, and the page that was on its way (cut under the old count) is dropped.
TEST_F(DetailTest, ACommentSentWhileAPageLoadsListsEveryCommentOnceAndPagingGoesOn) {
    // 25 comments, 9025 down to 9001.
    QJsonArray all;  // newest first, as the service lists them
    for (int id = 9025; id > 9000; --id)
        all.append(comment(id, "1003", "集邮老张", QString("第%1条").arg(id)));
    bool holdLaterPages = true;
    // Serves page p as rows (p-1)*10 up to min(p*10, size), so page 1 is 9025 to 9016. A missing
    // page_flag counts as page 1. Rows are cut when the request comes in, and while holdLaterPages
    // is set every page after the first is held.
    service.on("/topic/getCommentList", [&](const RecordedRequest& r) {
        const int page = r.queryValue("page_flag").value_or("1").toInt();
        QJsonArray rows;
        for (int i = (page - 1) * 10; i < std::min<int>(page * 10, int(all.size())); ++i) rows.append(all[i]);
        FakeReply reply = commentPage(rows);
        return page > 1 && holdLaterPages ? FakeReply::held(reply) : reply;
    });
    // Each accepted comment puts 9100 first. After that, page 1 is 9100 and 9025 to 9017, and page
    // 2 starts at 9016.
    service.on("/topic/commentAdd", [&](const RecordedRequest&) {
        all.prepend(comment(9100, "1001", "邮海拾贝", "新评论"));
        return FakeReply::envelope(QJsonObject{});
    });
    open();
    ASSERT_TRUE(runUntil([&] { return detail->listModel()->rows().size() == 10; }));
    settle(1);
    ASSERT_TRUE(detail->alreadySetupFooterRefreshControl());

    // Asks for page 2, which stays held. Its rows were cut before the new comment as 9015 to 9006.
    detail->footerRefreshAction();
    ASSERT_TRUE(runUntil([&] { return service.countTo("/topic/getCommentList") == 2; }));
    detail->editToolBar()->inputTextView()->becomeFirstResponder();
    driver.type("新评论");
    driver.pressReturn();
    const auto ids = [&] {
        QStringList shown;
        for (const auto& row : detail->listModel()->rows()) shown << QString::number(row->hostID());
        return shown;
    };
    // The accepted comment makes a third request, for the first page again.
    ASSERT_TRUE(runUntil([&] { return service.countTo("/topic/getCommentList") == 3; }));
    ASSERT_TRUE(runUntil([&] { return ids().value(0) == "9100"; })) << "the new first page is shown";
    // Then the page that was on its way comes back.
    ASSERT_TRUE(service.release("/topic/getCommentList"));
    holdLaterPages = false;
    settle(2);
    QStringList expected{"9100"};
    // 9100 and then 9025 to 9017, ten rows in all.
    for (int id = 9025; id > 9016; --id) expected << QString::number(id);
    EXPECT_EQ(ids(), expected) << "the first page as the service has it now";

    // The next load-more asks for the second page, and every comment shows once.
    service.clearRequests();
    detail->footerRefreshAction();
    ASSERT_TRUE(runUntil([&] {
        return service.countTo("/topic/getCommentList") == 1 && detail->listModel()->rows().size() == 20;
    }));
    EXPECT_EQ(service.requestsTo("/topic/getCommentList").at(0).queryValue("page_flag"), "2");
    // Page 2 is now 9016 to 9007, which gives 20 rows with no id twice and none skipped.
    for (int id = 9016; id > 9006; --id) expected << QString::number(id);
    EXPECT_EQ(ids(), expected);
}

TEST_F(DetailTest, DeletingRemovesTheChosenCommentFoundByItsIdWhenTheReplyArrives) {
    // Signed in as 1001, the top row (9001, written by 1001) offers delete, while 9002 offers
    // reply.
    signIn("1001", "tok-1");
    open();
    ASSERT_TRUE(loaded());
    settle(1);
    const auto own = rows()[0];
    EXPECT_EQ(own->menuTitleLabel()->text(), "删除");
    EXPECT_EQ(rows()[1]->menuTitleLabel()->text(), "回复");

    // Cancelling sends nothing. A confirmed but refused delete shows the toast, keeps both rows
    // and hides the HUD.
    service.on("/topic/topicDel", FakeReply::envelope(QJsonObject{}, "1", "只能删除自己的评论"));
    ASSERT_TRUE(driver.tap(*own->menuView()));
    settle(1);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "您确认要删除吗？");
    driver.clickAlert("取消");
    settle(1);
    EXPECT_EQ(service.countTo("/topic/topicDel"), 0u);

    ASSERT_TRUE(driver.tap(*own->menuView()));
    settle(1);
    driver.clickAlert("确认");
    ASSERT_TRUE(runUntil([&] { return toasts().contains("只能删除自己的评论"); }));
    EXPECT_EQ(detail->listModel()->rows().size(), 2u) << "a refused delete leaves the row";
    EXPECT_FALSE(LumoProgressHUD::isVisible());

    // The rows change under the confirmation: the comment asked about now stands second.
    service.on("/topic/topicDel", FakeReply::envelope(QJsonObject{}));
    ASSERT_TRUE(driver.tap(*rows()[0]->menuView()));
    settle(1);
    // While the confirmation shows, 9000 is put first, so 9001 moves to index 1. Removing by index
    // 0 would drop 9000, and only finding the row by its id gives 9000 and 9002.
    auto newcomer = std::make_shared<CommentModel>();
    newcomer->setKeyValues(comment(9000, "1004", "新人", "刚来"));
    CoreListCommonModel::Models changed{newcomer};
    for (const auto& row : detail->listModel()->rows()) changed.push_back(row);
    detail->listModel()->setRows(changed);
    driver.clickAlert("确认");
    ASSERT_TRUE(runUntil([&] { return detail->listModel()->rows().size() == 2; }));
    const auto request = service.requestsTo("/topic/topicDel").back();
    EXPECT_EQ(request.queryValue("id"), "9001");
    EXPECT_EQ(request.queryValue("user_id"), "1001");
    QStringList left;
    for (const auto& row : detail->listModel()->rows()) left << QString::number(row->hostID());
    EXPECT_EQ(left, (QStringList{"9000", "9002"}));

    // A reply for a comment no longer listed removes nothing.
    detail->deleteComment("12345", {0, 0});
    ASSERT_TRUE(runUntil([&] { return !LumoProgressHUD::isVisible(); }));
    settle(1);
    EXPECT_EQ(detail->listModel()->rows().size(), 2u);
}

TEST_F(DetailTest, ADeleteConfirmedAgainWhileOnItsWayIsSentOnceAndAfterItsReplyAgain) {
    signIn("1001", "tok-1");
    open();
    ASSERT_TRUE(loaded());
    settle(1);
    // The held refusal keeps the first delete in flight through the second confirmation, so only
    // one request may go out.
    service.on("/topic/topicDel", FakeReply::held(FakeReply::envelope(QJsonObject{}, "1", "稍后再试")));
    const auto own = rows()[0];
    auto confirmDelete = [&] {
        ASSERT_TRUE(driver.tap(*own->menuView()));
        settle(0.5);
        driver.clickAlert("确认");
        settle(0.5);
    };
    confirmDelete();
    confirmDelete();
    ASSERT_TRUE(service.release("/topic/topicDel")) << "the refusal comes after the second confirmation";
    ASSERT_TRUE(runUntil([&] { return toasts().contains("稍后再试"); }));
    settle(1);
    EXPECT_EQ(service.countTo("/topic/topicDel"), 1u);

    // Once the refusal is in, a new confirmation sends again, and this time it succeeds and leaves
    // one row.
    service.on("/topic/topicDel", FakeReply::envelope(QJsonObject{}));
    confirmDelete();
    ASSERT_TRUE(runUntil([&] { return detail->listModel()->rows().size() == 1; }));
    EXPECT_EQ(service.countTo("/topic/topicDel"), 2u) << "after the refusal the delete goes again";
}

TEST_F(DetailTest, TheShareLinksThePostsPageWithItsTexts) {
    open();
    ASSERT_TRUE(loaded());
    settle(1);
    detail->shareAction();
    settle(1);
    const auto& kit = kits::ShareKit::shared();
    // The share link is the fake service's base URL plus /share/topic and the post id. The sheet
    // gets the title behind the bracketed prefix and the same three platforms as the content
    // pages.
    const QString link = service.baseUrl().toString() + "/share/topic?id=7001";
    EXPECT_EQ(kit.defaultData().wechatSession.url, link);
    EXPECT_EQ(kit.defaultData().wechatTimeline.url, link);
    EXPECT_EQ(kit.defaultData().sina.text, "熊猫金币又涨了[#&1]" + link);
    ASSERT_EQ(kit.sheets().size(), 1u);
    EXPECT_EQ(kit.sheets()[0].text, "[Vantorel]熊猫金币又涨了[#&1]");
    EXPECT_EQ(kit.sheets()[0].platformNames, (QStringList{"wxsession", "wxtimeline", "sina"}));
}

}  // namespace
}  // namespace community_test
