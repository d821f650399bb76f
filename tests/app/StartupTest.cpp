// Start-up and push routing as the platform drives them: the launch builds the frame and starts the
// kits, the push token registers the device, notifications become an alert or a screen, and URLs
// from other apps reach the share kit first.
#include "AppFixture.h"

#include "community/AnnounceDetailViewController.h"
#include "frame/BaseNavigationController.h"
#include "frame/VTAlertView.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/PushKit.h"
#include "platform/kits/QQLoginKit.h"
#include "platform/kits/ShareKit.h"
#include "support/FakeService.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QVariantMap>

#include <limits>
#include <optional>

using app_fixture::App;
using LogLines = testing_support::ConsoleCapture;
using kits::PushKit;
using kits::ShareKit;
using testing_support::FakeReply;
using testing_support::FakeService;

namespace {

// Builds a push payload with the alert nested under "aps" and the type and noticid at the top
// level, leaving out any key whose value is an invalid QVariant. For example, payload("公告") gives
// {"aps": {"alert": "公告"}, "type": "news", "noticid": "42"}.
QVariantMap payload(const QVariant& alert, const QVariant& type = QString("news"),
                    const QVariant& noticid = QString("42")) {
    QVariantMap aps;
    // With an invalid alert there is no "aps" key at all, which is the shape that
    // payload(QVariant()) feeds to the alert-text tests.
    if (alert.isValid()) aps.insert("aps", QVariantMap{{"alert", alert}});
    if (type.isValid()) aps.insert("type", type);
    if (noticid.isValid()) aps.insert("noticid", noticid);
    return aps;
}

// Each test gets a fresh fake service that answers the device registration with "srv-9", serves
// the markets, and answers the announcement request.
class StartupTest : public ::testing::Test {
  protected:
    StartupTest() {
        service.on("/app/init", app_fixture::registration("srv-9"));
        app_fixture::answerMarkets(service);
        // The announcement detail is answered with an HTML page rather than an enveloped JSON
        // reply.
        FakeReply page;
        page.contentType = "text/html";
        page.body = "<p>公告正文</p>";
        service.on("/news/getNewsInfo", page);
    }
    // The announcement on top of the stack in the drawer's centre, or null.
    static std::shared_ptr<AnnounceDetailViewController> shownAnnouncement(App& app) {
        // Settling first lets a push started by an alert button finish. The cast yields null
        // whenever the top screen is anything else, such as the board.
        app.settle();
        return std::dynamic_pointer_cast<AnnounceDetailViewController>(
            app.delegate->rootNavigationController()->topViewController());
    }
    FakeService service;
};

}  // namespace

TEST_F(StartupTest, LaunchBuildsTheDrawerWithTheMenuAndTheBoardAndStartsTheKits) {
    // The badge is set before the launch, so finding it at 0 afterwards shows that the launch
    // clears it.
    ui::Application::shared().setApplicationIconBadgeNumber(3);
    App app(service.baseUrl());

    ASSERT_TRUE(app.window);
    EXPECT_EQ(app.window, app.delegate->window());
    EXPECT_TRUE(app.window->isKeyWindow());
    EXPECT_EQ(app.window->rootViewController(), app.drawer);
    EXPECT_EQ(app.drawer->leftViewController(), app.menu);
    EXPECT_EQ(app.drawer->centerViewController(), app.delegate->rootNavigationController());
    EXPECT_EQ(app.menu->drawer(), app.drawer);
    EXPECT_EQ(app.driver.navigationStack(), QStringList{"BoardViewController"});
    EXPECT_FALSE(app.menu->isViewLoaded()) << "the menu loads at the drawer's first opening";
    EXPECT_EQ(ui::Application::shared().applicationState(), ui::ApplicationState::Active);
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::LightContent);

    auto& push = PushKit::shared();
    EXPECT_TRUE(push.isStarted());
    EXPECT_EQ(push.registeredTypes(), 7);
    // Exactly one category is registered, holding two actions: a foreground confirm, and a
    // background reject that is destructive and needs authentication.
    ASSERT_EQ(push.categories().size(), 1u);
    const PushKit::Category& category = push.categories()[0];
    EXPECT_EQ(category.identifier, "category1");
    ASSERT_EQ(category.actions.size(), 2u);
    EXPECT_EQ(category.actions[0].identifier, "action1_identifier");
    EXPECT_EQ(category.actions[0].title, "确认");
    EXPECT_EQ(category.actions[0].activation, PushKit::Activation::Foreground);
    EXPECT_FALSE(category.actions[0].destructive);
    EXPECT_EQ(category.actions[1].identifier, "action2_identifier");
    EXPECT_EQ(category.actions[1].title, "拒绝");
    EXPECT_EQ(category.actions[1].activation, PushKit::Activation::Background);
    EXPECT_TRUE(category.actions[1].authenticationRequired);
    EXPECT_TRUE(category.actions[1].destructive);
    EXPECT_TRUE(push.logEnabled());
    EXPECT_FALSE(push.autoAlert());

    auto& share = ShareKit::shared();
    // The WeChat share URL is expected to be the service's own base URL.
    EXPECT_EQ(share.wechatUrl(), service.baseUrl().toString());
    EXPECT_EQ(share.hiddenPlatforms(), (QStringList{"qq", "qzone", "wxsession", "wxtimeline"}));

    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
    // EXPECT_GE is used because other start-up paths may also cancel local notifications; the
    // launch must do it at least once.
    EXPECT_GE(ui::Application::shared().cancelAllLocalNotificationsCount(), 1);

    // The push token arrives from the kit and registers the device, while the board asks for the
    // markets (before the service gave a device id) and then for the first market's first page.
    ASSERT_TRUE(app.runUntil([&] { return app.showsBoardRows(); })) << "the first page's rows show";
    // Letting the remaining requests finish makes the request counts below final.
    app.finishRequests();
    EXPECT_TRUE(app.driver.viewWithText("澄江邮币卡")) << "the first market titles the board";
    ASSERT_EQ(service.countTo("/market/allMarketPrice"), 1u);
    // The empty udid is the expected value, because the markets request goes out before the
    // registration reply stores the server's id.
    EXPECT_EQ(service.requestsTo("/market/allMarketPrice")[0].queryValue("udid"), "");
    const auto page = service.requestsTo("/market/marketStockPrice");
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].queryValue("market_id"), "21");
    EXPECT_EQ(page[0].queryValue("page_flag"), "1");
    ASSERT_EQ(service.countTo("/app/init"), 1u);
    // The device is registered under the hex form of the push kit's token bytes.
    EXPECT_EQ(service.requestsTo("/app/init")[0].queryValue("device_id"),
              QString::fromLatin1(push.deviceToken().toHex()));
    EXPECT_EQ(push.registeredTokens().size(), 1u);
    // The "srv-9" answer set up in the fixture ends up as the cached server UDID.
    EXPECT_EQ(AppCache::getServerUDID(), "srv-9");
}

TEST_F(StartupTest, TheNextStartRemovesTheCopiesThatKilledWritesLeftBesideTheirFiles) {
    // A distinctive token means that a search of the files for the record finds only real copies
    // of it.
    const QString token = QStringLiteral("tok-secret-4417");
    // The files under the home whose bytes hold `bytes`.
    auto filesHolding = [](const QByteArray& bytes) {
        // Walks every file under the home, hidden ones included, through all subfolders. A file
        // the sandbox cannot read counts as empty, so it never matches.
        QStringList found;
        QDirIterator it(testing_support::home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (platform::Sandbox::read(it.next()).value_or(QByteArray()).contains(bytes))
                found << it.filePath();
        return found;
    };
    // What a write killed before its rename leaves: the whole new content under the writer's
    // temporary name beside the file.
    auto killedWriteOf = [](const QString& path, const QByteArray& bytes) {
        const QFileInfo target(path);
        // The copy is named as a dot, the file's name, then the writer's suffix, in the same
        // folder. For example, .../Preferences/a.plist becomes .../Preferences/.a.plist.q7Rk2Z.
        const QString temporary = target.absolutePath() + "/." + target.fileName() + ".q7Rk2Z";
        // The folder is made first, because the key file's folder may not exist yet when the copy
        // is planted.
        QDir().mkpath(target.absolutePath());
        QFile file(temporary);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };

    // A run signed in, killed while writing its settings and a key file.
    auto app = std::make_unique<App>(service.baseUrl());
    app->signIn("1001", token, {{"nick_name", "邮海拾贝"}});
    const QString settings = platform::UserDefaults::standard().filePath();
    // Flushing pending writes makes the settings file on disk hold the signed-in state before its
    // bytes are captured.
    platform::Sandbox::finishWrites();
    const QByteArray signedIn = platform::Sandbox::read(settings).value_or(QByteArray());
    // The user record with its token, as the settings file holds it.
    const QByteArray record =
        platform::UserDefaults::standard().dataForKey(AppCache::kUserInfoKey)->toBase64();
    ASSERT_TRUE(QByteArray::fromBase64(record).contains(token.toUtf8()));
    ASSERT_TRUE(signedIn.contains(record));
    app.reset();
    QThreadPool::globalInstance()->waitForDone();  // what the run did in the background ends with it
    // The whole signed-in settings file is planted as a leftover under the temporary name, token
    // included.
    killedWriteOf(settings, signedIn);
    // (Its text differs from the key that the next run's registration stores.)
    killedWriteOf(platform::Sandbox::documents() + "/.openssl_rsa/publicKey",
                  "-----BEGIN PUBLIC KEY----- of a killed write");

    // The next run; the user signs out.
    platform::resetAll();
    App again(service.baseUrl());
    // Signing out removes the record from the real settings, so any file that still holds it
    // afterwards can only be a leftover copy.
    again.signOutFromProfile();
    again.finishRequests();
    // The test polls because the cleanup may run in the background. The failure message lists
    // whichever files still hold the record.
    EXPECT_TRUE(testing_support::pumpUntil([&] { return filesHolding(record).isEmpty(); }))
        << "the signed-in record stays in " << filesHolding(record).join(' ').toStdString();
    EXPECT_TRUE(testing_support::pumpUntil([&] { return filesHolding("of a killed write").isEmpty(); }));
    // The cleanup must remove only the temporary copies, never the file they sat beside.
    EXPECT_TRUE(platform::Sandbox::fileExists(settings)) << "the settings themselves stay";
}

TEST_F(StartupTest, NothingTheAppMakesInItsHomeIsOpenToOtherUsers) {
    App app(service.baseUrl());
    ASSERT_TRUE(app.runUntil([&] { return app.showsBoardRows(); }));
    app.finishRequests();
    app.settle(2);
    platform::Sandbox::finishWrites();
    QStringList folders, open;
    // NoDotAndDotDot keeps "." and ".." out of the walk, while Hidden lets dot-folders such as
    // .openssl_rsa be both listed and checked.
    QDirIterator it(testing_support::home(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (entry.isDir()) folders << entry.fileName();
        // Any group or other bit counts as open, and owner bits are ignored. For example, a file
        // with mode 0644 is flagged for its group-read bit.
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                            QFile::WriteOther | QFile::ExeOther;
        if (entry.permissions() & others) open << entry.filePath();
    }
    // Checking that these folders were walked shows that `open` is empty because nothing was open,
    // not because nothing was there.
    for (const char* folder : {"Library", "Preferences", "AppCache", "PushKit", "inbox", ".openssl_rsa"})
        EXPECT_TRUE(folders.contains(folder)) << folder;
    EXPECT_TRUE(open.isEmpty()) << open.join(' ').toStdString();
}

TEST_F(StartupTest, BelowVersionEightNoCategoryIsRegistered) {
    // The version is set before the App is built, because categories are decided during the
    // launch.
    platform::Device::setSystemVersion("7.1");
    App app(service.baseUrl());
    EXPECT_EQ(PushKit::shared().registeredTypes(), 7);
    EXPECT_TRUE(PushKit::shared().categories().empty());
}

TEST_F(StartupTest, AFailedPushRegistrationIsLoggedAndRegistersNothing) {
    PushKit::shared().setRegistrationFailure(QString("no push service"));
    // The capture starts before the launch, so the kit's registration error is caught.
    LogLines log;
    App app(service.baseUrl());
    app.finishRequests();
    EXPECT_TRUE(log.contains("Error in registration. Error: no push service"));
    // Without a token, the device is never registered with the service.
    EXPECT_EQ(service.countTo("/app/init"), 0u);
}

TEST_F(StartupTest, PhotosPreparedForAnUploadInAnEarlierRunAreRemoved) {
    const QString folder = platform::Sandbox::tmp() + "/PhotoUtils";
    QDir().mkpath(folder);
    QFile left(folder + "/0F9C1D2E-1111-2222-3333-444455556666.jpg");
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("jpeg");
    left.close();
    App app(service.baseUrl());
    // The whole PhotoUtils folder is gone after the launch, not just the leftover photo.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(StartupTest, EveryReturnToTheForegroundClearsTheBadge) {
    App app(service.baseUrl());
    auto& application = ui::Application::shared();
    // This is a baseline, because the launch itself already cancelled local notifications at least
    // once.
    const int cancelled = application.cancelAllLocalNotificationsCount();

    application.setApplicationIconBadgeNumber(4);
    application.enterBackground();
    EXPECT_EQ(application.applicationIconBadgeNumber(), 4) << "going away clears nothing";
    application.enterForeground();
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
    // Entering the foreground both clears the badge and cancels local notifications, once each.
    EXPECT_EQ(application.cancelAllLocalNotificationsCount(), cancelled + 1);

    application.setApplicationIconBadgeNumber(2);
    // Becoming active does the same again, adding one more cancel.
    application.becomeActive();
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(application.cancelAllLocalNotificationsCount(), cancelled + 2);
}

TEST_F(StartupTest, ANotificationInTheForegroundAsksFirst) {
    App app(service.baseUrl());
    auto& application = ui::Application::shared();
    struct Case {
        const char* title;
        QVariantMap payload;
        const char* button;
        bool opens;
    };
    // Only a "news" payload answered with 查看 whose noticid fits an announcement id opens a screen.
    // The 1e30 id is out of range, so it opens nothing even after 查看.
    const Case cases[] = {
        {"news, 查看", payload("新品上市公告"), "查看", true},
        {"news, 取消", payload("新品上市公告"), "取消", false},
        {"another type, 查看", payload("行情提醒", "market"), "查看", false},
        {"no type, 查看", payload("行情提醒", QVariant()), "查看", false},
        {"an id beyond range, 查看", payload("新品上市公告", "news", 1e30), "查看", false},
    };
    for (const Case& c : cases) {
        LogLines log;
        // Clicks are counted from this point, because earlier cases add to the same kit log.
        const std::size_t clicks = PushKit::shared().clickedNotifications().size();
        application.setApplicationIconBadgeNumber(5);
        application.receiveRemoteNotification(c.payload);
        EXPECT_EQ(application.applicationIconBadgeNumber(), 0) << c.title;
        ASSERT_EQ(app.driver.alerts().size(), 1u) << c.title;
        auto alert = std::dynamic_pointer_cast<VTAlertView>(app.driver.alerts()[0]);
        ASSERT_TRUE(alert) << c.title;
        EXPECT_EQ(alert->title(), "推送消息") << c.title;
        // The message is compared with alertText, so this stays right for whatever text the
        // payload yields.
        EXPECT_EQ(alert->message(), StartupAppDelegate::alertText(c.payload)) << c.title;
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "查看");
        EXPECT_FALSE(shownAnnouncement(app)) << "nothing opens before the answer";

        app.driver.clickAlert(c.button);
        app.settle();
        EXPECT_TRUE(app.driver.alerts().empty()) << c.title;
        const bool viewed = QString(c.button) == "查看";
        // A click is recorded for every 查看, including the cases that open nothing, such as the
        // "market" type.
        EXPECT_EQ(PushKit::shared().clickedNotifications().size(), clicks + (viewed ? 1 : 0)) << c.title;
        if (viewed) {
            EXPECT_EQ(PushKit::shared().clickedNotifications().back(), c.payload) << c.title;
        }
        const auto announcement = shownAnnouncement(app);
        EXPECT_EQ(announcement != nullptr, c.opens) << c.title;
        if (announcement) {
            EXPECT_EQ(announcement->title(), "新品上市公告") << c.title;
            // Popping back to the board lets the next case start with no announcement on top.
            app.delegate->rootNavigationController()->popToRootViewController(false);
        }
    }
}

TEST_F(StartupTest, ANotificationOpenedByTheUserOpensAtOnceAndOneInTheBackgroundOpensNothing) {
    App app(service.baseUrl());
    auto& application = ui::Application::shared();

    // In the background the badge is still cleared, but nothing is shown or opened.
    application.enterBackground();
    {
        LogLines log;
        application.setApplicationIconBadgeNumber(5);
        application.receiveRemoteNotification(payload("公告"));
        EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
        EXPECT_TRUE(app.driver.alerts().empty());
        EXPECT_FALSE(shownAnnouncement(app));
    }
    application.enterForeground();  // inactive until it becomes active: the user tapped the notice
    {
        LogLines log;
        application.receiveRemoteNotification(payload("公告"));
        EXPECT_TRUE(app.driver.alerts().empty()) << "no alert for a notification the user opened";
        const auto announcement = shownAnnouncement(app);
        ASSERT_TRUE(announcement);
        EXPECT_EQ(announcement->title(), "公告");
        // The announcement's id of 42 comes from the payload's default noticid.
        EXPECT_EQ(announcement->newsModel()->hostID(), 42);
        // Neither the background receipt nor the opened one records a click in the push kit.
        EXPECT_TRUE(PushKit::shared().clickedNotifications().empty());
    }
}

TEST_F(StartupTest, AnAlertThatIsNotATextShowsAnEmptyMessageWithoutFailing) {
    App app(service.baseUrl());
    const QVariantMap asDictionary = payload(QVariantMap{{"body", "新品上市"}, {"action-loc-key", "查看"}});
    const QVariantMap asNumber = payload(12);
    const QVariantMap apsNotADictionary{{"aps", "新品上市"}, {"type", "news"}, {"noticid", "3"}};
    // Four payload shapes are tried: a dictionary alert, a number, an "aps" that is a string, and
    // no "aps" at all. Each must still raise exactly one alert with an empty message.
    for (const QVariantMap& p : {asDictionary, asNumber, apsNotADictionary, payload(QVariant())}) {
        EXPECT_EQ(StartupAppDelegate::alertText(p), "");
        ui::Application::shared().receiveRemoteNotification(p);
        ASSERT_EQ(app.driver.alerts().size(), 1u);
        EXPECT_EQ(std::dynamic_pointer_cast<ui::AlertView>(app.driver.alerts()[0])->message(), "");
        // Dismissing each alert means the next shape starts with none showing.
        app.driver.clickAlert("查看");
        app.settle();
    }
    EXPECT_EQ(StartupAppDelegate::alertText(payload("新品上市")), "新品上市");
}

// The expected ids follow the integer value of noticid. Strings count their leading digits after
// spaces, so "15abc" gives 15 and " 7 " gives 7. Text with no digits and missing values give 0.
// Doubles drop their fraction, so 42.9 gives 42. A value is dropped only when it leaves the qint64
// range: -2^63 still fits, while 2^63, ±1e30, infinity and NaN give no id.
TEST(PushRouting, TheAnnouncementIdIsTheIntegerValueOfNoticidAndNoneBeyondItsRange) {
    const std::pair<QVariant, std::optional<qint64>> cases[] = {
        {QString("42"), 42},
        {42, 42},
        {42.9, 42},
        {QString(" 7 "), 7},
        {QString("15abc"), 15},
        {QString("abc"), 0},
        {QVariant(), 0},
        {QString("-3"), -3},
        {QVariantMap{}, 0},
        {QString("9223372036854775807"), Q_INT64_C(9223372036854775807)},
        {-9223372036854775808.0, std::numeric_limits<qint64>::min()},
        {1e30, std::nullopt},
        {-1e30, std::nullopt},
        {9223372036854775808.0, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {QString("9223372036854775808"), std::nullopt},
    };
    for (const auto& [noticid, id] : cases) {
        QVariantMap p{{"type", "news"}};
        // An invalid noticid leaves the key out, so that case checks a payload with no noticid.
        if (noticid.isValid()) p.insert("noticid", noticid);
        EXPECT_EQ(StartupAppDelegate::announcementId(p), id) << noticid.toString().toStdString();
    }
}

TEST_F(StartupTest, OpenedURLsGoToTheShareKitFirstThenToTheQQLoginKit) {
    App app(service.baseUrl());
    ShareKit::shared().setWechatAppId("wx5af7", "secret", service.baseUrl().toString());
    // The empty weak_ptr means the kit has no delegate. It is kept alive only so that it can be
    // offered URLs.
    auto qq = std::make_shared<kits::QQLoginKit>("100424", std::weak_ptr<kits::QQLoginKitDelegate>());
    auto& application = ui::Application::shared();

    // The scheme made from the WeChat app id is claimed by the share kit, so the QQ kit never sees
    // it.
    EXPECT_TRUE(application.openURLFromOtherApp(QUrl("wx5af7://oauth?code=1"), "com.tencent.xin"));
    EXPECT_TRUE(kits::QQLoginKit::log().offeredURLs.empty()) << "a URL the share kit claims stops there";

    // The tencent scheme with the QQ app id reaches the QQ kit, which claims it.
    EXPECT_TRUE(application.openURLFromOtherApp(QUrl("tencent100424://qzapp/mqzone/0")));
    ASSERT_EQ(kits::QQLoginKit::log().offeredURLs.size(), 1u);
    EXPECT_TRUE(kits::QQLoginKit::log().offeredURLs[0].claimed);

    // A URL that neither kit claims returns false. By now the share kit has seen all three URLs,
    // and the QQ kit has seen the two the share kit let through.
    EXPECT_FALSE(application.openURLFromOtherApp(QUrl("other://x")));
    ASSERT_EQ(ShareKit::shared().offeredURLs().size(), 3u) << "the share kit sees every URL first";
    EXPECT_EQ(kits::QQLoginKit::log().offeredURLs.size(), 2u);
}
