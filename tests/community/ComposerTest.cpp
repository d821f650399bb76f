// The post and forward composers against a fake service that opens each sealed field as the service
// does: what is sent, what is refused before sending, one request however often "发表" is touched,
// and the order of the HUD, the reply, the closing and the opener's reload.

#include "FeedFixture.h"

#include "community/AddDynamicViewController.h"
#include "community/DynamicViewController.h"
#include "community/ForwardDynamicViewController.h"
#include "frame/LumoProgressHUD.h"
#include "platform/ui/Alert.h"
#include "support/SealedFields.h"

namespace community_test {
namespace {

using testing_support::openField;

class ComposerTest : public FeedFixture {
  protected:
    std::shared_ptr<DynamicViewController> feed;

    void SetUp() override {
        FeedFixture::SetUp();
        signIn("1001", "tok-1");
        service.on("/topic/dongtai",
                   feedPage(QJsonArray{post(6004, "回调到位了", {{"nick_name", "卡友阿明"}})}));
        feed = std::make_shared<DynamicViewController>();
        installInDrawer(feed);
        // SetUp stops here if the single row never arrives, so the test bodies can rely on one
        // post being shown and on cells[0] existing.
        ASSERT_TRUE(runUntil([&] { return feed->listModel()->rows().size() == 1; }));
        settle();
    }

    // The cast gives null whenever the top screen is not a composer; callers catch that with
    // ASSERT_TRUE on the returned pointer.
    std::shared_ptr<ComposeViewController> presentedComposer() {
        return std::dynamic_pointer_cast<ComposeViewController>(driver.topViewController());
    }
    std::shared_ptr<AddDynamicViewController> openPostComposer() {
        // EXPECT rather than ASSERT, because this helper returns a value; a failed tap makes the
        // cast below return null, which the caller's ASSERT stops on.
        EXPECT_TRUE(driver.tapShown("发表"));
        settle(1);
        return std::dynamic_pointer_cast<AddDynamicViewController>(presentedComposer());
    }
    std::shared_ptr<ForwardDynamicViewController> openForwardComposer() {
        // Reads the cells on screen rather than the model rows, so a forward starts only from a
        // row that can actually be touched.
        auto cells = shownCells(*feed->tableView());
        EXPECT_EQ(cells.size(), 1u);
        // Guards cells[0] so that a missing row ends in a null composer instead of an out-of-range
        // index.
        if (cells.empty()) return nullptr;
        EXPECT_TRUE(driver.tap(*cells[0]->forwardView()));
        settle(1);
        return std::dynamic_pointer_cast<ForwardDynamicViewController>(presentedComposer());
    }
    static void write(ComposeViewController& composer, const QString& text) {
        composer.richEditView()->textView()->setText(text);
    }
    // A composer counts as shown while the drawer's centre has any presented screen; a close shows
    // up as this turning false.
    bool composerShown() const { return centre->presentedViewController() != nullptr; }
    // Returns the first alert's message and dismisses that alert with 确定, so the next tap is not
    // blocked by it. Returns empty when there is no alert or the alert is not an AlertView.
    QString alertMessage() {
        const auto alerts = driver.alerts();
        if (alerts.empty()) return {};
        auto alert = std::dynamic_pointer_cast<ui::AlertView>(alerts.front());
        const QString message = alert ? alert->message() : QString();
        driver.clickAlert("确定");
        settle(1);
        return message;
    }
};

TEST_F(ComposerTest, APostIsSentTrimmedWithFaceCodesAndInnerLineBreaks) {
    service.on("/topic/dongtaiAdd", FakeReply::envelope(QJsonObject{}));
    const struct {
        const char* why;
        QString typed, sent;
    } cases[] = {
        {"blanks and line breaks at both ends go", " \n 今天收到 \n", "今天收到"},
        {"inner line breaks stay", "第一行\n\n第二行", "第一行\n\n第二行"},
        {"face names go as face codes, unknown names as typed", "好[微笑][不是脸]", "好[#&1][不是脸]"},
        {"ideographic spaces at the ends go too", "\u3000收到了\u3000", "收到了"},
    };
    // Every case opens a fresh composer and sends once; settle(2) at the end of a case lets it
    // close first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Requests are cleared for each case, so countTo == 1 and front() refer to this case's
        // send alone.
        service.clearRequests();
        auto composer = openPostComposer();
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->title(), "发起讨论");
        EXPECT_TRUE(composer->richEditView()->editToolBar()->hiddenSendButton());
        write(*composer, c.typed);
        ASSERT_TRUE(driver.tapShown("发表"));
        ASSERT_TRUE(runUntil([&] { return service.countTo("/topic/dongtaiAdd") == 1; }));
        const auto sent = service.requestsTo("/topic/dongtaiAdd").front();
        EXPECT_EQ(sent.queryValue("user_id"), "1001");
        // The raw query value must differ from the plain text, which shows the field was sealed.
        // openField then opens it as the service would, e.g. "好[微笑][不是脸]" opens to "好[#&1][不是脸]".
        EXPECT_NE(sent.queryValue("content"), c.sent) << "the text goes sealed";
        EXPECT_EQ(openField(sent, "content"), c.sent);
        settle(2);
        EXPECT_FALSE(composerShown());
    }
}

TEST_F(ComposerTest, ABlankPostIsRefusedWithoutARequestOrAHud) {
    auto composer = openPostComposer();
    ASSERT_TRUE(composer);
    // The three blanks are empty text, ASCII spaces with a newline and tab, and ideographic spaces
    // around a newline; each must be refused before any request.
    for (const QString& blank : {QString(), QString(" \n\t"), QString("\u3000\n\u3000")}) {
        write(*composer, blank);
        ASSERT_TRUE(driver.tapShown("发表"));
        settle(1);
        // alertMessage also dismisses the alert, so the next blank's tap on 发表 reaches the
        // composer.
        EXPECT_EQ(alertMessage(), "内容不能为空");
        EXPECT_FALSE(LumoProgressHUD::isVisible());
        EXPECT_TRUE(composerShown());
        // The text is compared with the blank exactly as written, so a refusal must not trim what
        // the editor holds.
        EXPECT_EQ(composer->richEditView()->textView()->text(), blank) << "the text stays as it was";
    }
    // Counted once after the loop: none of the three refused taps reached the service.
    EXPECT_EQ(service.countTo("/topic/dongtaiAdd"), 0u);
}

TEST_F(ComposerTest, ASuccessShowsItsHudClosesAndOnlyThenReloadsTheFeedOnce) {
    QStringList order;
    service.on("/topic/dongtaiAdd", [&](const RecordedRequest&) {
        // The handler runs when the fake service receives the send, so this entry records whether
        // the HUD was already up by then.
        order << QStringLiteral("sent, HUD %1").arg(LumoProgressHUD::isVisible() ? "up" : "down");
        return FakeReply::envelope(QJsonObject{});
    });
    service.on("/topic/dongtai", [&](const RecordedRequest&) {
        // Recorded when the reload request arrives; "closed" here means the reload came only after
        // the composer had gone.
        order << QStringLiteral("feed reloaded, composer %1").arg(composerShown() ? "open" : "closed");
        return feedPage(posts(1));
    });
    auto composer = openPostComposer();
    ASSERT_TRUE(composer);
    write(*composer, "刚收到一枚庚申猴");
    // Three calls in a row with no event loop between them; any second send would add another
    // "sent" entry and fail the exact comparison below.
    for (int i = 0; i < 3; ++i) composer->addDynamic();
    ASSERT_TRUE(runUntil([&] { return order.size() == 2; }));
    // Extra settling gives a late duplicate send or second reload time to show up in `order`
    // before it is compared.
    settle(2);
    EXPECT_EQ(order, (QStringList{"sent, HUD up", "feed reloaded, composer closed"}))
        << "one request for three touches; the feed reloads once the composer has closed";
}

TEST_F(ComposerTest, AFailureShowsTheDisplayRulesTextAndKeepsTheTextForAnotherTry) {
    const struct {
        const char* why;
        FakeReply reply;
        QString toast;
    } cases[] = {
        {"the service's short text", FakeReply::envelope(QJsonObject{}, "1", "token不正确"), "token不正确"},
        {"a text of 30 characters", FakeReply::envelope(QJsonObject{}, "1", QString(30, u'错')),
         "服务出错或者当前网络连接失败"},
        {"a refusal without a text", FakeReply::envelope(QJsonObject{}, "1", ""),
         "服务出错或者当前网络连接失败"},
        {"a server error page", FakeReply{FakeReply::Mode::Answer, 500, "text/html", "<h1>500</h1>"},
         "服务器维护中，请稍后再试"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The reply is registered before the composer opens, and clearing afterwards makes the
        // count below this case's alone.
        service.on("/topic/forwardAdd", c.reply);
        service.clearRequests();
        auto composer = openForwardComposer();
        ASSERT_TRUE(composer);
        write(*composer, "看好");
        composer->addDynamic();
        // Waits on the toast rather than the request, so the reply has been fully handled before
        // the state is read.
        ASSERT_TRUE(runUntil([&] { return toasts().contains(c.toast); }));
        settle(1);
        EXPECT_TRUE(composerShown());
        EXPECT_FALSE(LumoProgressHUD::isVisible());
        EXPECT_EQ(composer->richEditView()->textView()->text(), "看好");
        EXPECT_FALSE(composer->isSending()) << "发表 can be touched again";
        // The left bar button closes the composer without a request; the count stays at the one
        // failed send.
        composer->clickedLeftBarButtonItemAction();
        settle(2);
        EXPECT_FALSE(composerShown());
        EXPECT_EQ(service.countTo("/topic/forwardAdd"), 1u) << "取消 sends nothing";
        // Waits up to 1000 frames for the toast to go, so the next case's toasts().contains cannot
        // match a leftover.
        ASSERT_TRUE(runUntil([&] { return toasts().isEmpty(); }, 1000));
    }
}

TEST_F(ComposerTest, AForwardPointsAtItsOwnPostTitledWithItsAuthorAndText) {
    // The row is itself a forward of post 5001; the checks below tell its own id and title apart
    // from those of the post it carries.
    service.on("/topic/dongtai", feedPage(QJsonArray{post(6004, "回调到位了",
                                                          {{"nick_name", "卡友阿明"},
                                                           {"obj_sort_id", "3"},
                                                           {"obj_id", "5001"},
                                                           {"obj_title", "@邮海拾贝:年底行情一般"}})}));
    // Reloading the feed takes in the new row; waiting on titles confirms it replaced the SetUp
    // page.
    feed->reloadDynamicData();
    ASSERT_TRUE(runUntil([&] { return titles(*feed) == QStringList{"回调到位了"}; }));
    settle();
    service.on("/topic/forwardAdd", FakeReply::envelope(QJsonObject{}));
    auto composer = openForwardComposer();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->title(), "发起讨论");
    EXPECT_TRUE(composer->richEditView()->editToolBar()->hiddenSendButton())
        << "the face keyboard's send button would send nothing here either";
    write(*composer, " 同意[微笑] ");
    composer->addDynamic();
    ASSERT_TRUE(runUntil([&] { return service.countTo("/topic/forwardAdd") == 1; }));
    const auto sent = service.requestsTo("/topic/forwardAdd").front();
    EXPECT_EQ(sent.queryValue("user_id"), "1001");
    // The sort sent, "3", is the value of the row's obj_sort_id field.
    EXPECT_EQ(openField(sent, "obj_sort_id"), "3");
    EXPECT_EQ(openField(sent, "obj_id"), "6004") << "the forward itself, not the post it forwarded";
    // The title is "@", the author's nick_name, a colon and the row's own text, not the obj_title
    // of the post it forwarded.
    EXPECT_EQ(openField(sent, "obj_title"), "@卡友阿明:回调到位了");
    // Spaces at both ends go, and the face name goes as its face code, as in a post.
    EXPECT_EQ(openField(sent, "content"), "同意[#&1]");
    // A successful forward leaves no toast and closes the composer.
    ASSERT_TRUE(runUntil([&] { return toasts().isEmpty() && !composerShown(); }));
}

}  // namespace
}  // namespace community_test
