// The app as the program starts it, against a loopback service, with the automation driver and the
// helpers a test needs to act like a person: open the side menu, sign a user in or out as the
// account screens do, read the toasts and the progress HUD.
#pragma once

#include "account/AfterSignIn.h"
#include "app/LeftBoardViewController.h"
#include "app/Startup.h"
#include "app/StartupAppDelegate.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/FieldKey.h"
#include "core/ServiceConfig.h"
#include "frame/CommonViewController.h"
#include "frame/LumoProgressHUD.h"
#include "frame/PellDrawerController.h"
#include "frame/SingleData.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reset.h"
#include "platform/ui/Application.h"
#include "support/ConsoleCapture.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"
#include "support/UiDriver.h"

#include <BuildConfig.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace app_fixture {

// The service's RSA public key, as device registration hands it out.
inline const QString kServiceKey = QStringLiteral(
    "-----BEGIN PUBLIC KEY-----\n"
    "MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQDC3bH5A5C6bikbggD9sS40eAUM\n"
    "DVYRpWs4TnmkoKBbMVBbUkuubDdzNYM0A7p4TlK9Uzy5MHvPpJnIyll+7he7I7w+\n"
    "NK3DF1jPoZdx474BHzezeRwMlU8dzRzPKW5/SPU68XOowRaDHLP7ZwCwsfNyt4t9\n"
    "beppbga3ANQvDm8+SQIDAQAB\n"
    "-----END PUBLIC KEY-----\n");

// A reply of device registration: the server device id, and the RSA key sealed under the key of a
// device that nobody is signed in on.
inline testing_support::FakeReply registration(const QString& udid) {
    const FieldKey seed = FieldKey::forMaterial(QString::fromUtf8(buildconfig::kKeySeed));
    return testing_support::FakeReply::envelope(
        QJsonObject{{"udid", udid}, {"rsakey", seed.encrypt(kServiceKey)}});
}

// Two exchanges and a first page of three items, as the board asks for them; kFirstItem is the
// name of the page's first row.
inline constexpr char kFirstItem[] = "庚申猴票";
inline void answerMarkets(testing_support::FakeService& service) {
    using testing_support::FakeReply;
    service.on("/market/allMarketPrice",
               FakeReply::envelope(QJsonObject{
                   {"all_market_price",
                    QJsonArray{QJsonObject{{"market_id", "21"}, {"market_name", "澄江邮币卡"}},
                               QJsonObject{{"market_id", "22"}, {"market_name", "青州文交所"}}}}}));
    QJsonArray rows;
    const QStringList names{kFirstItem, "梅兰芳小型张", "熊猫金币"};
    for (int i = 0; i < names.size(); ++i)
        rows.append(QJsonObject{{"id", i + 1},
                                {"market_id", "21"},
                                {"stock_code", QString("60000%1").arg(i + 1)},
                                {"stock_name", names[i]},
                                {"price_curr", "12.50"},
                                {"percent_change", "1.25"}});
    service.on("/market/marketStockPrice", FakeReply::envelope(QJsonObject{{"market_price", rows}}));
}

class App {
  public:
    // Starts the app against `baseUrl` and lets the push token's registration leave.
    explicit App(const QUrl& baseUrl) {
        ServiceConfig::setBaseUrl(baseUrl.toString());
        window = startApplication();
        delegate = std::static_pointer_cast<StartupAppDelegate>(AppDelegate::shared());
        menu = delegate->sideMenu();
        drawer = SingleData::shared().draw();
        driver.step();
    }
    ~App() { stopApplication(); }

    // Lets animations end and queued work run.
    void settle(double seconds = 1) { testing_support::advance(platform::Seconds(seconds)); }
    // Waits until every request has been answered and the work the answers started (files among
    // them) is done, then runs what they queued.
    void finishRequests() {
        ASSERT_TRUE(testing_support::finishOutsideWork());
        driver.step();
    }

    // Runs the app until `done` holds: the event loop in real time for the service's replies (the
    // lists' own requests among them), the virtual clock a frame at a time.
    bool runUntil(const std::function<bool()>& done, int frames = 400) {
        return driver.runUntil(done, frames);
    }
    // The board in the centre shows the first page that answerMarkets serves.
    bool showsBoardRows() const { return driver.viewWithText(kFirstItem) != nullptr; }

    // The drawer button of the screen in the centre (the bar's left button), tapped.
    void openMenu() {
        ui::View* button = nullptr;
        for (ui::View* item : driver.findByClass("BarItemView"))
            if (!button || driver.visibleRect(*item).x() < driver.visibleRect(*button).x()) button = item;
        ASSERT_TRUE(button) << "no bar button on screen";
        ASSERT_TRUE(driver.tap(*button));
        settle();
        ASSERT_EQ(drawer->drawerState(), PellDrawerState::Open);
    }
    void closeMenu() {
        drawer->close();
        settle();
    }
    bool menuOpen() const { return drawer->drawerState() == PellDrawerState::Open; }

    // What the account screens do after a sign-in: the record stored and held, then the notice.
    void signIn(const QString& userId, const QString& token, const QJsonObject& fields = {}) {
        storeUser(userId, token, fields);
        platform::NotificationCenter::defaultCenter().post(AfterSignIn::kReloadUserInfoNotify);
    }
    // A sign-in stored without telling anyone, as before the menu ever loaded.
    void storeUser(const QString& userId, const QString& token, const QJsonObject& fields = {}) {
        QJsonObject record = fields;
        record.insert("user_id", userId);
        auto user = JSONModel::initWithDictionary<LocalUserInfoModelClass>(record);
        user->setToken(token);
        AppCache::cacheObject(*user, AppCache::kUserInfoKey);
        delegate->setLoginUser(user);
    }
    void signOutFromProfile() {
        AppUtils::sharedAppUtilsInstance().appLogoutAction();
        platform::NotificationCenter::defaultCenter().post(AfterSignIn::kReloadUserInfoNotify);
    }

    QStringList toasts() const {
        QStringList texts;
        for (const auto& toast : AppUtils::sharedAppUtilsInstance().visibleToasts()) texts << toast.text;
        return texts;
    }
    static bool hudShows(const QString& text) {
        return LumoProgressHUD::isVisible() && LumoProgressHUD::sharedView().text() == text;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<StartupAppDelegate> delegate;
    std::shared_ptr<LeftBoardViewController> menu;
    std::shared_ptr<PellDrawerController> drawer;
    testing_support::UiDriver driver;
};

}  // namespace app_fixture
