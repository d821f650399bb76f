// "私信" against FakeService, which opens the sealed fields as the service does: what is sent
// (trimmed, faces as codes), the blank alert, a reply's quote and caret, errors with the text kept,
// one request at a time, cancel, and a composer without a receiver.
#include "MessageFixture.h"

#include "community/AddMsgViewController.h"
#include "community/CommunityScreens.h"
#include "frame/LumoProgressHUD.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Keyboard.h"

using community_test::FakeReply;
using community_test::MessageFixture;
using community_test::openField;
using community_test::RecordedRequest;

namespace {

// Each test starts signed in as 1001 with a plain screen in the drawer, and the addMessage path
// answers success unless a test replaces it. The open helper presents a new composer in a
// navigation controller of its own.
class MessageComposerTest : public MessageFixture {
  protected:
    std::shared_ptr<AddMsgViewController> composer;

    void SetUp() override {
        MessageFixture::SetUp();
        service.on("/message/addMessage", FakeReply::envelope(QJsonObject()));
        signIn("1001", "tok-1");
        installInDrawer(std::make_shared<CommonViewController>());
    }
    // The quote defaults to empty. settle(1) lets the animated presentation finish and the
    // keyboard appear before a test types.
    void open(const QString& to, const QString& quote = QString()) {
        composer = std::make_shared<AddMsgViewController>();
        composer->setToUserId(to);
        composer->setContentStr(quote);
        centre->present(std::make_shared<BaseNavigationController>(composer), true);
        settle(1);
    }
    ui::TextView& text() const { return *composer->richEditView()->textView(); }
    // The composer counts as open while any controller is presented over the centre.
    bool isOpen() const { return !driver.presentedControllers().empty(); }
    // The receiver and the text as the service reads them.
    std::pair<QString, QString> sent(std::size_t i = 0) const {
        const RecordedRequest r = service.requestsTo("/message/addMessage").at(i);
        return {openField(r, "user_id_to"), openField(r, "content")};
    }
};

TEST_F(MessageComposerTest, SendsTheTrimmedTextWithFaceCodesAndTheReceiverSealed) {
    // Leading and trailing spaces and newlines are trimmed, while inner newlines and spaces are
    // kept. Known face names become codes, for example [微笑] becomes [#&1], and an unknown
    // bracketed name stays as typed.
    const struct {
        QString typed, content;
    } cases[] = {
        {"  周末邮市见\n", "周末邮市见"},
        {"\n收到[微笑][大笑] 谢谢 \n\n", "收到[#&1][#&2] 谢谢"},
        {"这个[不认识]留着", "这个[不认识]留着"},
        {"第一行\n第二行", "第一行\n第二行"},
    };
    // The reply is held so the HUD's waiting text can be read before the answer arrives.
    service.on("/message/addMessage", FakeReply::held(FakeReply::envelope(QJsonObject())));
    for (const auto& c : cases) {
        service.clearRequests();
        open("1004");
        EXPECT_EQ(composer->title(), "私信");
        EXPECT_TRUE(ui::Keyboard::shared().isVisible()) << "the keyboard opens at once";
        EXPECT_EQ(composer->richEditView()->placeHolderLabel()->text(), "写点什么...");
        driver.type(c.typed);
        ASSERT_TRUE(driver.tapShown("发送"));
        EXPECT_EQ(LumoProgressHUD::sharedView().text(), "请稍候...");
        ASSERT_TRUE(service.release("/message/addMessage")) << "the reply comes while the HUD shows";
        ASSERT_TRUE(runUntil([&] { return !isOpen(); })) << c.typed.toStdString();
        const RecordedRequest r = service.requestsTo("/message/addMessage").at(0);
        // user_id travels in plain text, while user_id_to and content are read only through
        // openField.
        EXPECT_EQ(r.queryValue("user_id"), "1001") << "plain";
        EXPECT_EQ(r.queryValue("token"), "tok-1");
        EXPECT_EQ(sent(), (std::pair<QString, QString>{"1004", c.content})) << c.typed.toStdString();
        EXPECT_EQ(LumoProgressHUD::sharedView().text(), "发表成功");
        // The settle lets the success HUD go away before the next case opens a new composer.
        settle(3);
    }
}

TEST_F(MessageComposerTest, ABlankTextIsRefusedWithAnAlertAndStays) {
    open("1004");
    // Only spaces and newlines are typed, so after trimming nothing is left to send.
    driver.type(" \n  \n");
    ASSERT_TRUE(driver.tapShown("发送"));
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Alert::topmost());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "内容不能为空");
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    EXPECT_FALSE(LumoProgressHUD::isVisible());
    EXPECT_TRUE(driver.clickAlert("确定"));
    settle(1);
    EXPECT_TRUE(isOpen());
    // The refused text stays exactly as typed, whitespace included.
    EXPECT_EQ(text().text(), " \n  \n");
    EXPECT_EQ(service.countTo("/message/addMessage"), 0u);
}

TEST_F(MessageComposerTest, AReplyStartsWithTheCaretBeforeTheQuoteAndSendsTheQuoteLineAlone) {
    // The quote starts with a newline, so a caret at 0 sits on an empty first line above it. The
    // face code in the quote is shown by name in the editor.
    const QString quote = "\n//@阿明:可以，给你留着[#&6]";
    open("1002", quote);
    EXPECT_EQ(text().text(), "\n//@阿明:可以，给你留着[开心]") << "faces edit as names";
    EXPECT_EQ(text().selectedRange(), (ui::TextRange{0, 0}));
    EXPECT_TRUE(composer->richEditView()->placeHolderLabel()->isHidden());
    ASSERT_TRUE(driver.tapShown("发送"));
    ASSERT_TRUE(runUntil([&] { return !isOpen(); }));
    // Sent without typing, the leading newline is trimmed and the face name goes back to its code.
    EXPECT_EQ(sent(), (std::pair<QString, QString>{"1002", "//@阿明:可以，给你留着[#&6]"}));

    // Typed before the quote, the answer leads it.
    settle(3);
    open("1002", quote);
    driver.type("好的");
    ASSERT_TRUE(driver.tapShown("发送"));
    ASSERT_TRUE(runUntil([&] { return !isOpen(); }));
    // Index 1 is used because requests are not cleared between the two sends.
    EXPECT_EQ(sent(1).second, "好的\n//@阿明:可以，给你留着[#&6]");
}

TEST_F(MessageComposerTest, TheBarUnderTheEditorRisesWithTheKeyboardAndFoldsWhenItGoes) {
    open("1004");
    const auto& bar = composer->richEditView()->editToolBar();
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    // The bottom edge is recorded while the keyboard is up, to compare after it folds.
    const double bottom = bar->frame().maxY();
    EXPECT_EQ(bar->frame().height(), RichEditToolBar::defaultHeight() + ui::Keyboard::kDefaultHeight)
        << "the bar stands on the keyboard";
    text().resignFirstResponder();
    settle(1);
    EXPECT_EQ(bar->frame().height(), RichEditToolBar::defaultHeight());
    EXPECT_EQ(bar->frame().maxY(), bottom) << "the bar keeps its bottom edge";
}

TEST_F(MessageComposerTest, AFacePickedBeforeTypingKeepsTheQuote) {
    open("1002", "\n//@阿明:周末见");
    driver.tap(*composer->richEditView()->editToolBar()->faceButton());
    settle(1);
    bool tapped = false;
    // The test looks through every ImageView on screen for the first one with tag 1 inside the
    // face view, and taps it.
    for (ui::View* v : driver.findByClass(QStringLiteral("ImageView"))) {
        if (v->tag() != 1 || !v->isDescendantOf(composer->richEditView()->editToolBar()->faceView().get()))
            continue;
        tapped = driver.tap(*v);
        break;
    }
    ASSERT_TRUE(tapped);
    // The face goes in at the caret, ahead of the quote.
    EXPECT_EQ(text().text(), "[微笑]\n//@阿明:周末见");
    ASSERT_TRUE(driver.tapShown("发送"));
    ASSERT_TRUE(runUntil([&] { return !isOpen(); }));
    EXPECT_EQ(sent().second, "[#&1]\n//@阿明:周末见");
}

TEST_F(MessageComposerTest, AFailedSendSaysWhyKeepsTheTextAndCanBeSentAgain) {
    const struct {
        const char* name;
        FakeReply reply;
        QString toast;
    } cases[] = {
        {"refused", FakeReply::envelope(QJsonValue(), "1", "用户不存在"), "用户不存在"},
        {"a long refusal", FakeReply::envelope(QJsonValue(), "1", QString(30, u'错')),
         RESTError::kGenericHint},
        {"no reply", FakeReply::drop(), RESTError::kMaintenanceText},
    };
    open("1004");
    // The text is typed once, and each failure must keep it for the next press.
    driver.type("在吗");
    for (const auto& c : cases) {
        service.on("/message/addMessage", c.reply);
        service.clearRequests();
        ASSERT_TRUE(driver.tapShown("发送")) << c.name;
        ASSERT_TRUE(runUntil([&] { return toasts().contains(c.toast); })) << c.name;
        EXPECT_FALSE(LumoProgressHUD::isVisible()) << c.name;
        EXPECT_TRUE(isOpen()) << c.name;
        EXPECT_EQ(text().text(), "在吗") << c.name;
        settle(3);
    }
    // A final success after the failures shows the kept text can still be sent.
    service.on("/message/addMessage", FakeReply::envelope(QJsonObject()));
    service.clearRequests();
    ASSERT_TRUE(driver.tapShown("发送"));
    ASSERT_TRUE(runUntil([&] { return !isOpen(); }));
    EXPECT_EQ(sent().second, "在吗");
}

TEST_F(MessageComposerTest, ASecondPressWhileTheMessageIsOnItsWaySendsNothing) {
    service.on("/message/addMessage", FakeReply::held(FakeReply::envelope(QJsonObject())));
    open("1004");
    driver.type("在吗");
    ASSERT_TRUE(driver.tapShown("发送"));
    // The second press reaches the button because the indicator does not block touches, yet only
    // one request may be recorded.
    ASSERT_TRUE(driver.tapShown("发送")) << "the indicator lets touches through";
    ASSERT_TRUE(service.release("/message/addMessage")) << "the reply comes after the second press";
    ASSERT_TRUE(runUntil([&] { return !isOpen(); }));
    settle(1);
    EXPECT_EQ(service.countTo("/message/addMessage"), 1u);
}

TEST_F(MessageComposerTest, CancelClosesAndSendsNothing) {
    open("1004");
    driver.type("算了");
    ASSERT_TRUE(driver.tapShown("取消"));
    settle(1);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(service.countTo("/message/addMessage"), 0u);
}

TEST_F(MessageComposerTest, WithoutAReceiverNothingOpensAndNothingIsSent) {
    // The factory returns nothing and logs when it has no receiver, but returns a composer for
    // "1004".
    EXPECT_FALSE(CommunityScreens::makeAddMsgViewController(QString(), "\n//@系统消息:欢迎"));
    EXPECT_TRUE(logged("AddMsgViewController needs a receiver"));
    EXPECT_TRUE(CommunityScreens::makeAddMsgViewController("1004"));

    // open builds the composer directly, so a composer without a receiver still appears. Pressing
    // 发送 keeps it open, sends nothing and logs.
    open(QString());
    driver.type("你好");
    ASSERT_TRUE(driver.tapShown("发送"));
    settle(1);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(service.countTo("/message/addMessage"), 0u);
    EXPECT_TRUE(logged("has no receiver"));
}

}  // namespace
