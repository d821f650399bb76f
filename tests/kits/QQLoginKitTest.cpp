#include "platform/foundation/Clock.h"
#include "platform/foundation/Reset.h"
#include "platform/kits/QQLoginKit.h"
#include "platform/kits/QQLoginSheet.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "support/Desk.h"
#include "support/TestEnvironment.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

using kits::QQIdentity;
using kits::QQLoginKit;
using testing_support::advance;
using testing_support::pumpEvents;

namespace {

const QStringList kPermissions{"get_user_info", "get_simple_userinfo"};

struct LoginRecorder : kits::QQLoginKitDelegate {
    QStringList events;
    std::optional<kits::QQResponse> reply;
    void didLogin() override { events << "login"; }
    void didNotLogin(bool cancelled) override { events << (cancelled ? "cancelled" : "failed"); }
    void didNotNetwork() override { events << "no network"; }
    void getUserInfoResponse(const kits::QQResponse& response) override {
        events << "user info";
        reply = response;
    }
};

class QQLoginKitTest : public ::testing::Test {
  protected:
    std::shared_ptr<LoginRecorder> recorder = std::make_shared<LoginRecorder>();
    std::shared_ptr<QQLoginKit> kit = std::make_shared<QQLoginKit>("1104719", recorder);
};

}  // namespace

TEST_F(QQLoginKitTest, AnAuthorisedUserHasATokenAndAProfile) {
    QQLoginKit::answerNextAuthorize({"8A1F0C", "TOKEN42", "集邮老张", "http://q.example/avatar/100"});
    ASSERT_TRUE(kit->authorize(kPermissions));
    EXPECT_TRUE(recorder->events.isEmpty()) << "the answer comes back later, as from the QQ app";
    EXPECT_TRUE(kit->accessToken().isEmpty());
    pumpEvents();
    EXPECT_EQ(recorder->events, QStringList{"login"});
    EXPECT_EQ(kit->accessToken(), "TOKEN42");
    EXPECT_EQ(kit->openId(), "8A1F0C");
    const double now = platform::Clock::current().now();
    EXPECT_EQ(kit->expirationDate().toMSecsSinceEpoch(),
              qint64(now * 1000) + QQLoginKit::kTokenLifetimeSeconds * 1000);
    ASSERT_EQ(QQLoginKit::log().authorizations.size(), 1u);
    EXPECT_EQ(QQLoginKit::log().authorizations[0].appId, "1104719");
    EXPECT_EQ(QQLoginKit::log().authorizations[0].permissions, kPermissions);
    EXPECT_FALSE(QQLoginKit::log().authorizations[0].inSafari);

    ASSERT_TRUE(kit->getUserInfo());
    pumpEvents();
    ASSERT_TRUE(recorder->reply);
    EXPECT_EQ(recorder->reply->retCode, 0);
    const QJsonObject info = recorder->reply->jsonResponse;
    EXPECT_EQ(info.value("nickname").toString(), "集邮老张");
    EXPECT_EQ(info.value("figureurl_qq_2").toString(), "http://q.example/avatar/100");
    EXPECT_EQ(info.value("ret").toInt(-1), 0);
    EXPECT_TRUE(info.contains("gender"));
    EXPECT_EQ(QQLoginKit::log().userInfoRequests, std::vector<QString>{"8A1F0C"});
}

TEST_F(QQLoginKitTest, AFailedAuthorisationLeavesNoTokenAndTheKitReadyAgain) {
    struct Case {
        QQLoginKit::Failure failure;
        QString heard;
    };
    const std::vector<Case> cases = {{QQLoginKit::Failure::Cancelled, "cancelled"},
                                     {QQLoginKit::Failure::Failed, "failed"},
                                     {QQLoginKit::Failure::NoNetwork, "no network"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heard.toStdString());
        recorder->events.clear();
        QQLoginKit::failNextAuthorize(c.failure);
        ASSERT_TRUE(kit->authorize(kPermissions));
        EXPECT_FALSE(kit->authorize(kPermissions)) << "one authorisation at a time";
        pumpEvents();
        EXPECT_EQ(recorder->events, QStringList{c.heard});
        EXPECT_TRUE(kit->accessToken().isEmpty());
        EXPECT_TRUE(kit->openId().isEmpty());
        EXPECT_FALSE(kit->getUserInfo()) << "no profile without a token";
    }
    pumpEvents();
    EXPECT_EQ(recorder->events.size(), 1) << "nothing more arrives";
    EXPECT_TRUE(QQLoginKit::log().userInfoRequests.empty());
}

TEST_F(QQLoginKitTest, AnswersForAnObjectThatIsGoneOrFromBeforeAResetAreDropped) {
    QQLoginKit::answerNextAuthorize({"1", "T", "n", "u"});
    kit->authorize(kPermissions);
    kit.reset();
    pumpEvents();

    kit = std::make_shared<QQLoginKit>("1104719", recorder);
    QQLoginKit::answerNextAuthorize({"1", "T", "n", "u"});
    kit->authorize(kPermissions);
    platform::resetAll();
    pumpEvents();
    EXPECT_TRUE(recorder->events.isEmpty());
    EXPECT_TRUE(QQLoginKit::log().authorizations.empty());
}

TEST_F(QQLoginKitTest, InTheWindowTheSheetAsksForTheNicknameToSignInWith) {
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    testing_support::UiDriver driver(window.get());

    ASSERT_TRUE(kit->authorize(kPermissions));
    advance(platform::Seconds(0.2));
    EXPECT_TRUE(driver.shown("QQ登录"));
    auto sheet = std::dynamic_pointer_cast<kits::QQLoginSheet>(ui::Alert::topmost());
    ASSERT_TRUE(sheet);
    const QString sample = kit->sampleIdentity().nickname;
    EXPECT_EQ(sheet->nicknameField()->text(), sample);
    EXPECT_TRUE(driver.shown(sample));

    // The user types another nickname; the card stays above the keyboard.
    ASSERT_TRUE(driver.tap(*sheet->nicknameField()));
    for (int i = 0; i < sample.size(); ++i) driver.backspace();
    driver.type("小王");
    advance(platform::Seconds(0.3));
    EXPECT_LE(sheet->frame().maxY(), ui::Keyboard::shared().frame().y());
    ASSERT_TRUE(driver.clickAlert("授权登录"));
    EXPECT_TRUE(recorder->events.isEmpty());
    advance(platform::Seconds(0.3));
    EXPECT_EQ(recorder->events, QStringList{"login"});
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(kit->openId(), kit->identityForNickname("小王").openId);
    EXPECT_EQ(kit->accessToken().size(), 32);

    ASSERT_TRUE(kit->getUserInfo());
    pumpEvents();
    ASSERT_TRUE(recorder->reply);
    EXPECT_EQ(recorder->reply->jsonResponse.value("nickname").toString(), "小王");
    EXPECT_FALSE(recorder->reply->jsonResponse.value("figureurl_qq_2").toString().isEmpty());

    // Cancelling a later attempt tells the delegate and keeps the earlier sign-in.
    const QString firstToken = kit->accessToken();
    recorder->events.clear();
    ASSERT_TRUE(kit->authorize(kPermissions));
    ASSERT_TRUE(driver.clickAlert("取消"));
    advance(platform::Seconds(0.3));
    EXPECT_EQ(recorder->events, QStringList{"cancelled"});
    EXPECT_EQ(kit->accessToken(), firstToken) << "a cancelled attempt keeps the earlier sign-in";
    EXPECT_TRUE(ui::Alert::showing().empty());
}

TEST_F(QQLoginKitTest, TheSheetTakesReturnAndEscapeAsAnAlertDoes) {
    auto window = std::make_shared<ui::Window>();
    desk::Desk d(window);
    testing_support::UiDriver driver(window.get());
    struct Case {
        int key;
        QString heard;
    };
    for (const Case& c : {Case{Qt::Key_Escape, "cancelled"}, Case{Qt::Key_Return, "login"}}) {
        recorder->events.clear();
        ASSERT_TRUE(kit->authorize(kPermissions));
        advance(platform::Seconds(0.2));
        auto sheet = std::dynamic_pointer_cast<kits::QQLoginSheet>(ui::Alert::topmost());
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(driver.tap(*sheet->nicknameField()));
        d.key(c.key);
        advance(platform::Seconds(0.3));
        EXPECT_EQ(recorder->events, QStringList{c.heard}) << c.key;
        EXPECT_TRUE(ui::Alert::showing().empty());
    }
    EXPECT_EQ(kit->openId(), kit->sampleIdentity().openId) << "Return signed in the sample user";
}
