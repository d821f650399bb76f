// The app as the sign-in tests need it: the application delegate with its window, a drawer whose
// centre stack has a plain root screen, the app frame's toast and HUDs, and the account screens
// installed; helpers that open the sign-in screen and fill its form the way a person does; and the
// service side of the field cipher, so a fake service can read what the client sealed.
#pragma once

#include "account/AccountScreens.h"
#include "account/AfterSignIn.h"
#include "account/LoginViewController.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/_Des.h"
#include "frame/AppDelegate.h"
#include "frame/AppFrame.h"
#include "frame/BaseNavigationController.h"
#include "frame/CommonViewController.h"
#include "frame/LumoProgressHUD.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Alert.h"
#include "support/FakeService.h"
#include "support/SealedFields.h"
#include "support/TestEnvironment.h"
#include "support/UiDriver.h"

#include <BuildConfig.h>

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace signin_test {

// The centre's root screen, as the market board stands there in the app.
class RootScreen : public CommonViewController {
  public:
    void viewDidLoad() override {
        CommonViewController::viewDidLoad();
        setTitle(QStringLiteral("行情中心"));
    }
};

// A screen pushed above the root that opens sign-in, as the item detail does.
class PushedScreen : public CommonViewController {
  public:
    void viewDidLoad() override {
        CommonViewController::viewDidLoad();
        setTitle(QStringLiteral("藏品详情"));
    }
};

using testing_support::keyMaterialOf;
using testing_support::openField;

// A reply field sealed under the key of `material`.
inline QString sealFor(const QString& material, const QString& text) {
    return _Des::TripleDES(text, _Des::kEncrypt, AppUtils::defaultDESKEYForMaterial(material),
                           AppUtils::defaultDESIVForMaterial(material));
}

// A sign-in reply: the user record sealed under the key of `material`, and the new token.
inline QJsonObject payloadFor(const QString& material, const QJsonObject& record, const QString& token) {
    return {{"user_info",
             sealFor(material, QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)))},
            {"token", token}};
}

struct SignInFrame {
    SignInFrame() {
        AppFrame::install();
        AccountScreens::install();
        AppDelegate::install(delegate);
        delegate->installMainViews(std::make_shared<CommonViewController>(), centre);
        platform::NotificationCenter::defaultCenter().addObserver(
            counter, AfterSignIn::kReloadUserInfoNotify,
            [this](const platform::Notification&) { ++reloads; });
        driver.step();
    }

    // Opens sign-in as the app delegate does, and lets the push end.
    std::shared_ptr<LoginViewController> openSignIn() {
        delegate->showLoginVC();
        driver.advance(1);
        auto screen = std::dynamic_pointer_cast<LoginViewController>(centre->topViewController());
        EXPECT_TRUE(screen) << "the sign-in screen is on top";
        return screen;
    }

    // Taps the field and types into it.
    void typeInto(ui::TextField& field, const QString& text) {
        EXPECT_TRUE(driver.tap(field));
        driver.type(text);
    }
    void fillForm(LoginViewController& screen, const QString& phone, const QString& password) {
        typeInto(*screen.loginTextField(), phone);
        typeInto(*screen.passWordTextField(), password);
    }
    void tapLogin(LoginViewController& screen) { EXPECT_TRUE(driver.tap(*screen.loginButton())); }

    // The message of the alert on top, after checking that it is a form's alert ("提示" with the one
    // button "确定"); the alert is then closed and given `fade` seconds on the clock to go.
    QString takeAlert(double fade = 1) {
        auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Alert::topmost());
        if (!alert) return QStringLiteral("<no alert>");
        EXPECT_EQ(alert->title(), "提示");
        EXPECT_EQ(alert->numberOfButtons(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
        const QString message = alert->message();
        driver.clickAlert("确定");
        testing_support::advance(platform::Seconds(fade));
        return message;
    }

    QStringList toasts() const {
        QStringList texts;
        for (const auto& toast : AppUtils::sharedAppUtilsInstance().visibleToasts()) texts << toast.text;
        return texts;
    }
    QStringList stack() const { return driver.navigationStack(); }

    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
    std::shared_ptr<RootScreen> root = std::make_shared<RootScreen>();
    std::shared_ptr<BaseNavigationController> centre = std::make_shared<BaseNavigationController>(root);
    std::shared_ptr<int> counter = std::make_shared<int>(0);
    int reloads = 0;
    testing_support::UiDriver driver;
};

}  // namespace signin_test
