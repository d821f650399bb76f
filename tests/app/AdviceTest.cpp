// The feedback form, reached from the push settings: its checks before sending, the two sealed
// fields on the wire and opened on the service's side, one sending however often it is asked for,
// and what success and failure leave.
#include "AppFixture.h"

#include "app/AdviceViewController.h"
#include "app/PushSettingViewController.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "tools/sample-service/SampleService.h"

using app_fixture::App;
using testing_support::FakeReply;
using testing_support::FakeService;

namespace {

// The app shown, the push settings picked from the menu, its feedback row tapped: the form.
std::shared_ptr<AdviceViewController> openAdvice(App& app) {
    // Waits for the board's first stock row so start-up has issued its requests, and finishes them
    // before opening the menu; the push settings' own requests are finished before its feedback
    // row is tapped. It returns null when the top screen is not the form, so callers assert on the
    // result.
    EXPECT_TRUE(app.runUntil([&] { return app.driver.viewWithClass("StockTableViewCell") != nullptr; }));
    app.finishRequests();
    app.openMenu();
    EXPECT_TRUE(app.driver.tapShown("推送设置"));
    app.settle();
    app.finishRequests();
    app.settle();
    EXPECT_TRUE(app.driver.tapShown("意见反馈"));
    app.settle();
    return std::dynamic_pointer_cast<AdviceViewController>(app.driver.topViewController());
}

void fill(AdviceViewController& form, const QString& phone, const QString& content) {
    form.phoneTextField()->setText(phone);
    form.contentTextView()->setText(content);
}

// The message of the alert on screen, answered with its button; empty when none shows.
QString answerAlert(App& app) {
    // Only the first alert is read and answered; settling afterwards dismisses it before the next
    // case fills the form.
    const auto alerts = app.driver.alerts();
    if (alerts.empty()) return {};
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(alerts.front());
    EXPECT_EQ(alert->title(), "提示");
    const QString message = alert->message();
    EXPECT_TRUE(app.driver.clickAlert("确定"));
    app.settle();
    return message;
}

// Registers a device registration with server id srv-1, the market pages, an empty news sort list,
// and a successful /user/liuyan reply; a test that registers /user/liuyan again relies on its own
// reply being served instead.
class AdviceTest : public ::testing::Test {
  protected:
    AdviceTest() {
        service.on("/app/init", app_fixture::registration("srv-1"));
        app_fixture::answerMarkets(service);
        service.on("/app/newsPushSort", FakeReply::envelope(QJsonObject{{"sort_list", QJsonArray()}}));
        service.on("/user/liuyan", FakeReply::envelope(QJsonObject()));
    }
    FakeService service;
};

}  // namespace

TEST_F(AdviceTest, ThePhoneAndTheAdviceAreCheckedBeforeAnythingIsSent) {
    struct Case {
        QString phone, content, alert;
    };
    // An empty phone is reported before an empty advice. Blanks around the number, 10 or 12
    // digits, and a second digit of 2 or 6 are all rejected, while 11 digits starting 13 pass on
    // to the content check.
    const Case cases[] = {
        {"", "", "手机号不能为空"},
        {"", "很好用", "手机号不能为空"},
        {" 13800000001", "很好用", "请填写正确格式的手机号"},
        {"13800000001 ", "很好用", "请填写正确格式的手机号"},
        {"1380000000", "很好用", "请填写正确格式的手机号"},
        {"138000000011", "很好用", "请填写正确格式的手机号"},
        {"12800000001", "很好用", "请填写正确格式的手机号"},
        {"16800000001", "很好用", "请填写正确格式的手机号"},
        {"13800000001", "", "建议内容不能为空"},
    };
    App app(service.baseUrl());
    auto form = openAdvice(app);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "意见反馈");
    for (const Case& c : cases) {
        SCOPED_TRACE((c.phone + " / " + c.content).toStdString());
        fill(*form, c.phone, c.content);
        ASSERT_TRUE(app.driver.tap(*form->submitButton()));
        EXPECT_EQ(answerAlert(app), c.alert);
        EXPECT_EQ(app.driver.topViewController(), form) << "the form stays";
        EXPECT_EQ(form->phoneTextField()->text(), c.phone) << "and keeps what was typed";
    }
    // Requests are finished before counting, so a send slipped in by any case would show up.
    app.finishRequests();
    EXPECT_EQ(service.countTo("/user/liuyan"), 0u);

    // An advice of blanks only passes.
    fill(*form, "15800000004", "   ");
    // The advice is checked for emptiness without trimming, so three blanks count as content and
    // the form sends.
    ASSERT_TRUE(app.driver.tap(*form->submitButton()));
    EXPECT_EQ(answerAlert(app), "");
    app.finishRequests();
    EXPECT_EQ(service.countTo("/user/liuyan"), 1u);
}

TEST_F(AdviceTest, BothButtonsSendTheFieldsSealedWithTheKeyOfTheMomentAndSuccessClosesWithThanks) {
    struct Case {
        const char* who;
        std::function<void(App&)> setUp;
        QString material;
        std::function<void(App&, AdviceViewController&)> submit;
    };
    // Signed out, the fields are sealed with a key from the build's seed; signed in, with a key
    // from the user's token, e.g. "tok-1" in the second case.
    const QString seed = QString::fromUtf8(buildconfig::kKeySeed);
    const Case cases[] = {
        {"signed out, the bar's button", [](App&) {}, seed,
         [](App& app, AdviceViewController& form) { ASSERT_TRUE(app.driver.tap(*form.rightBarButton())); }},
        {"signed in, the form's button", [](App& app) { app.storeUser("1001", "tok-1"); }, "tok-1",
         [](App& app, AdviceViewController& form) { ASSERT_TRUE(app.driver.tap(*form.submitButton())); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        service.clearRequests();
        // A new app for each case keeps one case's sign-in from reaching the next, and clearing
        // the requests beforehand makes the count per case.
        App app(service.baseUrl());
        c.setUp(app);
        auto form = openAdvice(app);
        ASSERT_TRUE(form);
        fill(*form, "13800000001", "希望增加 K 线 & 成交明细");
        c.submit(app, *form);
        app.finishRequests();
        ASSERT_EQ(service.countTo("/user/liuyan"), 1u);
        const auto request = service.requestsTo("/user/liuyan")[0];
        // Sealing the same text again with a key from the same material must reproduce the query
        // value, so the test depends on sealing giving the same output each time for a given key
        // and text.
        const FieldKey key = FieldKey::forMaterial(c.material);
        EXPECT_EQ(request.queryValue("mobile"), key.encrypt("13800000001"));
        EXPECT_EQ(request.queryValue("content"), key.encrypt("希望增加 K 线 & 成交明细"));
        // The thanks are checked as soon as the requests finish, before settling advances the
        // clock.
        EXPECT_TRUE(App::hudShows("感谢您的建议！"));
        app.settle();
        EXPECT_EQ(app.driver.navigationStack(), QStringList{"PushSettingViewController"})
            << "the form closed";
        EXPECT_FALSE(form->isViewLoaded() && form->view()->window());
    }
}

TEST_F(AdviceTest, TapsWhileTheAdviceIsUnderWaySendNothingMoreAndAFailureKeepsTheForm) {
    // The refusal is held, so every tap below lands while the only request is still unanswered.
    service.on("/user/liuyan", FakeReply::held(FakeReply::envelope(QJsonValue::Null, "1", "留言太频繁")));
    App app(service.baseUrl());
    auto form = openAdvice(app);
    ASSERT_TRUE(form);
    fill(*form, "13800000001", "建议");
    // Both buttons are tried, three taps in all, and none of them after the first may start a
    // second sending.
    ASSERT_TRUE(app.driver.tap(*form->rightBarButton()));
    ASSERT_TRUE(app.driver.tap(*form->submitButton()));
    ASSERT_TRUE(app.driver.tap(*form->rightBarButton()));
    EXPECT_TRUE(form->isSending());
    ASSERT_TRUE(service.release("/user/liuyan")) << "the refusal comes after the taps";
    app.finishRequests();
    EXPECT_EQ(service.countTo("/user/liuyan"), 1u) << "one sending";
    // The service's refusal message is the only toast shown.
    EXPECT_EQ(app.toasts(), QStringList{"留言太频繁"});
    EXPECT_FALSE(form->isSending());
    EXPECT_EQ(app.driver.topViewController(), form) << "a failure keeps the form";
    EXPECT_EQ(form->phoneTextField()->text(), "13800000001");
    EXPECT_EQ(form->contentTextView()->text(), "建议");

    // Once answered, the advice can be sent again.
    ASSERT_TRUE(app.driver.tap(*form->submitButton()));
    app.finishRequests();
    EXPECT_EQ(service.countTo("/user/liuyan"), 2u);
}

TEST_F(AdviceTest, TheHintShowsOverAnEmptyAdviceOnly) {
    App app(service.baseUrl());
    auto form = openAdvice(app);
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->placeholder()->isHidden());
    // Typing through the driver, rather than setting the text, goes through the text view's own
    // editing; one character hides the hint and removing it brings the hint back.
    ASSERT_TRUE(app.driver.tap(*form->contentTextView()));
    app.driver.type("好");
    EXPECT_TRUE(form->placeholder()->isHidden());
    app.driver.backspace();
    EXPECT_FALSE(form->placeholder()->isHidden());
}

// The sample service opens both fields with the sender's key and keeps them.
TEST(AdviceEndToEnd, TheServiceKeepsTheAdviceOpened) {
    sample::SampleService service;
    // A failed listen reports the service's error string in the assertion message.
    ASSERT_TRUE(service.listen()) << service.errorString().toStdString();
    App app(service.baseUrl());
    auto form = openAdvice(app);
    ASSERT_TRUE(form);
    // Two blanks pass the form's check and reach the service, which keeps them unchanged once
    // opened.
    fill(*form, "13900000003", "  ");
    ASSERT_TRUE(app.driver.tap(*form->submitButton()));
    app.finishRequests();
    EXPECT_TRUE(App::hudShows("感谢您的建议！"));
    const auto advice = service.receivedAdvice();
    ASSERT_EQ(advice.size(), 1u);
    EXPECT_EQ(advice[0].mobile, "13900000003");
    EXPECT_EQ(advice[0].content, "  ");
}
