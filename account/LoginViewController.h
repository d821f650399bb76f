// The sign-in screen: a phone number and a password (api::login), or a QQ account through the QQ
// login kit whose profile is exchanged for a sign-in of the service (api::opLogin), and the way to
// registration. A successful sign-in ends in the after-sign-in sequence. Made fresh for each opening
// and pushed onto a navigation stack, which owns it; it owns its QQ authorisation object. Main thread
// only.
#pragma once

#include "account/AfterSignIn.h"
#include "core/Endpoints.h"
#include "frame/CommonViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/QQLoginKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

#include <memory>

class LoginViewController : public CommonViewController, public kits::QQLoginKitDelegate {
  public:
    // Tags of the form's controls, by which walks find them.
    static constexpr int kLoginTextFieldTag = 501;
    static constexpr int kPassWordTextFieldTag = 502;
    static constexpr int kLoginButtonTag = 503;
    static constexpr int kRegisterButtonTag = 504;
    static constexpr int kQQButtonTag = 505;

    static inline const QString kSigningInText = QStringLiteral("登录中...");
    static inline const QStringList kQQPermissions{QStringLiteral("get_user_info"),
                                                   QStringLiteral("get_simple_userinfo")};

    LoginViewController() = default;

    void viewDidLoad() override;
    // Ends editing after the base screen has dismissed its HUDs.
    void viewWillDisappear(bool animated) override;

    // --- actions of the form ---
    void loginAction();
    void loginByQQ();
    // Pushes the registration screen onto this screen's stack.
    void signUpAction();

    // --- the QQ login kit's delegate ---
    void didLogin() override;
    void didNotLogin(bool cancelled) override;
    void didNotNetwork() override;
    void getUserInfoResponse(const kits::QQResponse& response) override;

    // Fits the scroll view above the keyboard as it shows, and back to the page as it hides.
    void keyboardWillShowOrHide(const platform::Notification& notification);

    // --- outlets (held by the view tree) ---
    std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_.lock(); }
    std::shared_ptr<ui::View> loginView() const { return loginView_.lock(); }
    std::shared_ptr<ui::View> otherLoginView() const { return otherLoginView_.lock(); }
    std::shared_ptr<ui::TextField> loginTextField() const { return loginTextField_.lock(); }
    std::shared_ptr<ui::TextField> passWordTextField() const { return passWordTextField_.lock(); }
    std::shared_ptr<ui::Button> loginButton() const { return loginButton_.lock(); }
    std::shared_ptr<ui::Button> registerButton() const { return registerButton_.lock(); }
    std::shared_ptr<ui::Button> qqButton() const { return qqButton_.lock(); }
    const std::shared_ptr<kits::QQLoginKit>& tencentOAuth() const { return tencentOAuth_; }

  private:
    // The form as laid out for a 320-point-wide screen, before prepareViewsAndData adjusts it.
    void setUpViews();
    void prepareViewsAndData();
    // What a reply does first with the waiting HUD: the success text or the toast replaces it, or it
    // is dismissed before either shows.
    enum class WaitingHUD { Replace, Dismiss };
    // Sends a sign-in; its reply ends in the after-sign-in sequence or in the error toast.
    template <class Args>
    void sendSignIn(const Endpoint<Args, api::SignedIn>& endpoint, const Args& args, WaitingHUD hud);

    std::weak_ptr<ui::ScrollView> scrollView_;
    std::weak_ptr<ui::View> loginView_;
    std::weak_ptr<ui::View> otherLoginView_;
    std::weak_ptr<ui::TextField> loginTextField_;
    std::weak_ptr<ui::TextField> passWordTextField_;
    std::weak_ptr<ui::Button> loginButton_;
    std::weak_ptr<ui::Button> registerButton_;
    std::weak_ptr<ui::Button> qqButton_;
    std::shared_ptr<kits::QQLoginKit> tencentOAuth_;
};
