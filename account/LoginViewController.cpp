/*
 * Runs the sign-in screen. viewDidLoad builds the form at fixed frames, then fits it to the
 * screen, creates the QQ login kit and watches the keyboard. A password sign-in goes loginAction,
 * then sendSignIn with api::login; a QQ sign-in goes loginByQQ, then the kit's didLogin,
 * getUserInfoResponse and sendSignIn with api::opLogin. Each reply ends either in the error hint
 * or in AfterSignIn::run. Outlets are held weakly and the closures capture the screen weakly.
 */
#include "account/LoginViewController.h"

#include "account/AccountForm.h"
#include "account/RegisterViewController.h"
#include "core/APIOperation.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "core/RESTError.h"
#include "core/StringRegular.h"
#include "frame/LumoProgressHUD.h"
#include "frame/Style.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "views/ViewAddBorder.h"
#include "views/ViewFrame.h"

#include <BuildConfig.h>

namespace {

using AccountForm::makeButton;
using AccountForm::makeField;

// The "%@" text of a profile value; nothing when the reply lacks it.
std::optional<QString> profileText(const QJsonValue& value) {
    // Numbers print with up to 17 significant digits, so 12345 becomes "12345" and 1.5 becomes
    // "1.5"; a missing key, null, bool, array or object gives nothing.
    if (value.isString()) return value.toString();
    if (value.isDouble()) return QString::number(value.toDouble(), 'g', 17);
    return std::nullopt;
}

}  // namespace

void LoginViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    // prepareViewsAndData reads the outlets that setUpViews fills, so this order is needed;
    // reversed, its locks would give null pointers.
    setUpViews();
    prepareViewsAndData();
}

void LoginViewController::setUpViews() {
    const ui::ViewPtr& page = view();

    auto scroll = AccountForm::addScrollView(*page);
    scrollView_ = scroll;

    // The frames stack with 20-point gaps: the 88-high form at y 20 ends at 108, the login button
    // at 128 ends at 172, the other box at 192 ends at 302, and the sign-up button sits at 322.
    auto form = std::make_shared<ui::View>(ui::Rect{4, 20, 312, 88});
    form->setBackgroundColor(Style::kSurface);
    scroll->addSubview(form);
    loginView_ = form;

    auto phone = makeField({0, 0, 312, 44}, QStringLiteral("账号"), QStringLiteral("请输入手机号码"),
                           kLoginTextFieldTag);
    phone->setKeyboardType(ui::KeyboardType::NumberPad);
    phone->setAutoresizingMask(ui::FlexibleWidth);
    form->addSubview(phone);
    loginTextField_ = phone;

    auto password = makeField({0, 44, 312, 44}, QStringLiteral("密码"), QStringLiteral("请输入登录密码"),
                              kPassWordTextFieldTag);
    password->setSecureTextEntry(true);
    password->setReturnKeyType(ui::ReturnKeyType::Done);
    // Return puts the keyboard away.
    password->addTarget([](ui::Control&) {}, ui::ControlEventEditingDidEndOnExit);
    password->setAutoresizingMask(ui::FlexibleWidth);
    form->addSubview(password);
    passWordTextField_ = password;

    auto login = makeButton({10, 128, 300, 44}, QStringLiteral("登录"), kLoginButtonTag);
    login->setBackgroundColor(Style::kBarRed);
    login->setTitleColor(Style::kTextOnColour, ui::ControlStateNormal);
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // Turns a member action into a control handler that locks the screen at tap time, so a tap
    // after the screen is gone does nothing; the cast is needed because weak_from_this yields the
    // ViewController base.
    auto target = [weakSelf](void (LoginViewController::*action)()) {
        return [weakSelf, action](ui::Control&) {
            if (auto self = std::dynamic_pointer_cast<LoginViewController>(weakSelf.lock()))
                ((*self).*action)();
        };
    };
    login->addTarget(target(&LoginViewController::loginAction), ui::ControlEventTouchUpInside);
    scroll->addSubview(login);
    loginButton_ = login;

    auto other = std::make_shared<ui::View>(ui::Rect{4, 192, 312, 110});
    other->setBackgroundColor(Style::kSurface);
    scroll->addSubview(other);
    otherLoginView_ = other;

    auto caption = std::make_shared<ui::Label>(ui::Rect{0, 8, 312, 20});
    caption->setText(QStringLiteral("其他方式登录"));
    caption->setFont(Style::kCaptionFont);
    caption->setTextColor(Style::kSecondaryTextSystem);
    caption->setTextAlignment(ui::TextAlignment::Center);
    caption->setAutoresizingMask(ui::FlexibleWidth);
    other->addSubview(caption);

    // x 131 centres the 50-wide button in the 312-wide box, (312 − 50) / 2, and a radius of 25,
    // half its side, makes it round.
    auto qq = makeButton({131, 34, 50, 50}, QStringLiteral("QQ"), kQQButtonTag);
    qq->setBackgroundColor(Style::kQQBlue);
    qq->setTitleColor(Style::kTextOnColour, ui::ControlStateNormal);
    qq->layer().setCornerRadius(25);
    qq->addTarget(target(&LoginViewController::loginByQQ), ui::ControlEventTouchUpInside);
    other->addSubview(qq);
    qqButton_ = qq;

    auto qqCaption = std::make_shared<ui::Label>(ui::Rect{0, 88, 312, 16});
    qqCaption->setText(QStringLiteral("QQ登录"));
    qqCaption->setFont(Style::kRowDetailFont);
    qqCaption->setTextColor(Style::kSecondaryTextSystem);
    qqCaption->setTextAlignment(ui::TextAlignment::Center);
    qqCaption->setAutoresizingMask(ui::FlexibleWidth);
    other->addSubview(qqCaption);

    auto signUp = makeButton({10, 322, 300, 44}, QStringLiteral("注册新用户"), kRegisterButtonTag);
    signUp->setBackgroundColor(Style::kSurface);
    signUp->setTitleColor(Style::kBarRed, ui::ControlStateNormal);
    signUp->layer().setBorderColor(Style::kLine);
    signUp->layer().setBorderWidth(Style::kHairline);
    signUp->addTarget(target(&LoginViewController::signUpAction), ui::ControlEventTouchUpInside);
    scroll->addSubview(signUp);
    registerButton_ = signUp;
}

void LoginViewController::prepareViewsAndData() {
    setTitle(QStringLiteral("登录"));
    auto form = loginView();
    auto other = otherLoginView();
    for (ui::View* box : {other.get(), form.get()}) {
        box->layer().setBorderColor(Style::kLine);
        box->layer().setBorderWidth(Style::kHairline);
    }

    const double screenWidth = ui::screenBounds().width();
    // With a 4-point inset on each side the width is the screen's less 8; the fields follow it
    // through their flexible width.
    ViewFrame::setWidth(*form, screenWidth - 8);
    // A 0.5-high line at 88 × 0.5 − 0.5 = 43.5 separates the two 44-high fields.
    ViewAddBorder::addBorderWithFrame(*form,
                                      {0, ViewFrame::height(*form) * 0.5 - 0.5, ViewFrame::width(*form), 0.5},
                                      Style::kLine, Style::kHairline);

    loginButton()->layer().setCornerRadius(3);
    registerButton()->layer().setCornerRadius(3);
    // The content reaches 20 points below the sign-up button: 322 + 44 + 20 = 386.
    scrollView()->setContentSize({screenWidth, ViewFrame::bottom(*registerButton()) + 20});

    // The kit answers through a weak reference to the screen as its delegate.
    std::shared_ptr<kits::QQLoginKitDelegate> delegate(shared_from_this(),
                                                       static_cast<kits::QQLoginKitDelegate*>(this));
    // The delegate pointer comes from the aliasing constructor: it points at the screen's QQ
    // delegate side while sharing the screen's ownership count.
    tencentOAuth_ = std::make_shared<kits::QQLoginKit>(QString::fromUtf8(buildconfig::kQQAppId), delegate);

    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    AccountForm::observeKeyboard(*this, [weakSelf](const platform::Notification& notification) {
        if (auto self = std::dynamic_pointer_cast<LoginViewController>(weakSelf.lock()))
            self->keyboardWillShowOrHide(notification);
    });
}

void LoginViewController::viewWillDisappear(bool animated) {
    CommonViewController::viewWillDisappear(animated);
    // Only a loaded view has editing to end.
    if (isViewLoaded()) view()->endEditing(true);
}

void LoginViewController::loginAction() {
    // Editing ends before any alert, and the phone is checked before the password, so at most one
    // alert shows.
    view()->endEditing(true);
    const QString phone = loginTextField()->text();
    const QString password = passWordTextField()->text();
    if (!StringRegular::isNotEmpty(phone)) {
        AccountForm::showAlert(QStringLiteral("请输入账号"));
        return;
    }
    if (!StringRegular::isNotEmpty(password)) {
        AccountForm::showAlert(QStringLiteral("请输入密码"));
        return;
    }
    LumoProgressHUD::showWithStatus(kSigningInText, LumoProgressHUDMaskType::Clear);
    // The texts go as typed; only the emptiness test trims them.
    sendSignIn(api::login, api::PasswordSignIn{phone, password}, WaitingHUD::Replace);
}

void LoginViewController::loginByQQ() {
    // Nothing happens until prepareViewsAndData has made the kit.
    if (tencentOAuth_) tencentOAuth_->authorize(kQQPermissions, false);
}

void LoginViewController::signUpAction() {
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<RegisterViewController>(), true);
}

void LoginViewController::didLogin() {
    // Without an access token the QQ path stops here and the user stays on the form.
    if (!tencentOAuth_ || tencentOAuth_->accessToken().isEmpty()) return;
    tencentOAuth_->getUserInfo();
}

// These kit answers are ignored: no HUD is shown on the QQ path before the profile arrives, so
// there is nothing to dismiss.
void LoginViewController::didNotLogin(bool /*cancelled*/) {}

void LoginViewController::didNotNetwork() {}

void LoginViewController::getUserInfoResponse(const kits::QQResponse& response) {
    const std::optional<QString> nickname =
        profileText(response.jsonResponse.value(QStringLiteral("nickname")));
    const std::optional<QString> icon =
        profileText(response.jsonResponse.value(QStringLiteral("figureurl_qq_2")));
    // Both values are needed for the service's sign-in; without either, nothing is sent and the
    // generic hint shows.
    if (!nickname || !icon) {
        platform::log(QStringLiteral("QQ profile reply without a nickname or an avatar"));
        AppUtils::sharedAppUtilsInstance().showHint(RESTError::kGenericHint);
        return;
    }
    // An absent kit gives an empty open id.
    const QString openId = tencentOAuth_ ? tencentOAuth_->openId() : QString();
    // Unlike the password path, this HUD is dismissed as soon as the reply arrives.
    LumoProgressHUD::showWithStatus(kSigningInText, LumoProgressHUDMaskType::None);
    sendSignIn(api::opLogin, api::QQSignIn{openId, *nickname, *icon}, WaitingHUD::Dismiss);
}

template <class Args>
void LoginViewController::sendSignIn(const Endpoint<Args, api::SignedIn>& endpoint, const Args& args,
                                     WaitingHUD hud) {
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    const bool dismissFirst = hud == WaitingHUD::Dismiss;
    APIOperation::send(
        endpoint, args,
        [weakSelf, dismissFirst](const api::SignedIn& reply, const std::optional<RESTError>& error) {
            // On the Dismiss path the HUD goes before the hint or the after-sign-in sequence; on
            // Replace it stays up until one of them replaces it.
            if (dismissFirst) LumoProgressHUD::dismiss();
            // An error ends the reply with its hint, and no sign-in happens.
            if (error) {
                AppUtils::sharedAppUtilsInstance().showHint(RESTError::hintText(error));
                return;
            }
            // A screen that has already left still signs the user in; only the pop needs it.
            auto self = weakSelf.lock();
            AfterSignIn::run(reply.user, AfterSignIn::kSuccessText,
                             self ? self->navigationController() : nullptr);
        });
}

void LoginViewController::keyboardWillShowOrHide(const platform::Notification& notification) {
    // If the scroll view is gone the notification is ignored.
    if (auto scroll = scrollView()) AccountForm::fitScrollViewToKeyboard(*scroll, *view(), notification);
}
