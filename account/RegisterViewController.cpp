/*
 * Builds a sign-up form in code: a phone row with a send-code button, four rows for the code,
 * nickname and password twice, and a sign-up button, all inside a scroll view that follows the
 * keyboard. setUpViews makes the views and keeps weak references to them. prepareViewsAndData then
 * adds borders and sizes through those references, so viewDidLoad must run the two in that order.
 * Sending a code starts a countdown that locks the button. Signing up registers the account and,
 * on success, signs in with the same phone and password and hands over to AfterSignIn.
 */
#include "account/RegisterViewController.h"

#include "account/AccountForm.h"
#include "account/AfterSignIn.h"
#include "core/APIOperation.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "core/OpenSSLRSAWrapper.h"
#include "core/RESTError.h"
#include "core/StringRegular.h"
#include "frame/LumoProgressHUD.h"
#include "frame/Style.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Window.h"
#include "views/ViewAddBorder.h"
#include "views/ViewFrame.h"

namespace {

using AccountForm::makeButton;
using AccountForm::makeField;
constexpr double kRowHeight = Style::kRowHeight;
// Wide enough for the four characters of "确认密码" with room on both sides.
constexpr double kCaptionWidth = 80;

// A password row: its text shows as dots, and Return puts the keyboard away.
void makeSecure(ui::TextField& field) {
    field.setSecureTextEntry(true);
    field.setReturnKeyType(ui::ReturnKeyType::Done);
    field.addTarget([](ui::Control&) {}, ui::ControlEventEditingDidEndOnExit);
}

}  // namespace

void RegisterViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    setUpViews();
    prepareViewsAndData();
}

void RegisterViewController::setUpViews() {
    const ui::ViewPtr& page = view();

    auto scroll = AccountForm::addScrollView(*page);
    scrollView_ = scroll;

    // Leaves 4 points of margin on the left. The info box is later set to the screen width minus
    // 8; this box relies on its flexible width instead.
    auto phoneBox = std::make_shared<ui::View>(ui::Rect{4, 20, 312, kRowHeight});
    phoneBox->setBackgroundColor(Style::kSurface);
    phoneBox->setAutoresizingMask(ui::FlexibleWidth);
    scroll->addSubview(phoneBox);
    phoneView_ = phoneBox;

    auto phone = makeField({0, 0, 312, kRowHeight}, QStringLiteral("手机号"),
                           QStringLiteral("请输入手机号码"), kPhoneTextFieldTag, kCaptionWidth);
    phone->setKeyboardType(ui::KeyboardType::NumberPad);
    phone->setAutoresizingMask(ui::FlexibleWidth);
    phoneBox->addSubview(phone);
    phoneTextField_ = phone;

    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // Makes a control handler that calls the given member function through a weak pointer, so the
    // buttons never keep the screen alive and a tap after the screen is gone does nothing.
    auto target = [weakSelf](void (RegisterViewController::*action)()) {
        return [weakSelf, action](ui::Control&) {
            if (auto self = std::dynamic_pointer_cast<RegisterViewController>(weakSelf.lock()))
                ((*self).*action)();
        };
    };

    auto sendCode = makeButton({10, 76, 300, 40}, kSendCodeTitle, kSendCodeButtonTag);
    sendCode->titleLabel()->setFont(Style::kSendCodeFont);
    sendCode->setBackgroundColor(Style::kGold);
    sendCode->setTitleColor(Style::kTextOnColour, ui::ControlStateNormal);
    sendCode->addTarget(target(&RegisterViewController::sendMessageAction), ui::ControlEventTouchUpInside);
    scroll->addSubview(sendCode);
    sendCodeButton_ = sendCode;

    auto info = std::make_shared<ui::View>(ui::Rect{4, 132, 312, 4 * kRowHeight});
    info->setBackgroundColor(Style::kSurface);
    scroll->addSubview(info);
    infoView_ = info;

    // Each row names the member that receives its field, so the loop can fill the four weak
    // references in order.
    struct Row {
        const char* caption;
        const char* placeholder;
        int tag;
        std::weak_ptr<ui::TextField>* outlet;
    };
    const Row rows[] = {
        {"验证码", "请输入短信验证码", kMessageCodeTextFieldTag, &messageCodeTextField_},
        {"昵称", "请输入昵称", kNickNameTextFieldTag, &nickNameTextField_},
        {"密码", "请输入密码", kPassWordTextFieldTag, &passWordTextField_},
        {"确认密码", "请再次输入密码", kRepeatPasswdTextFieldTag, &repeatPasswdTextField_},
    };
    double y = 0;
    // Rows stack from y 0 in steps of kRowHeight and fill the 4 * kRowHeight box exactly.
    for (const Row& row : rows) {
        auto field = makeField({0, y, 312, kRowHeight}, QString::fromUtf8(row.caption),
                               QString::fromUtf8(row.placeholder), row.tag, kCaptionWidth);
        field->setAutoresizingMask(ui::FlexibleWidth);
        // The info view holds the field from here on; the outlet set next keeps only a weak
        // reference to it.
        info->addSubview(field);
        *row.outlet = field;
        y += kRowHeight;
    }
    // These accessors read the references just filled in, so they must come after the loop.
    messageCodeTextField()->setKeyboardType(ui::KeyboardType::NumberPad);
    nickNameTextField()->setReturnKeyType(ui::ReturnKeyType::Done);
    nickNameTextField()->addTarget([](ui::Control&) {}, ui::ControlEventEditingDidEndOnExit);
    makeSecure(*passWordTextField());
    makeSecure(*repeatPasswdTextField());

    auto signUp = makeButton({10, 328, 300, 44}, QStringLiteral("注册"), kSignUpButtonTag);
    signUp->setBackgroundColor(Style::kBarRed);
    signUp->setTitleColor(Style::kTextOnColour, ui::ControlStateNormal);
    signUp->addTarget(target(&RegisterViewController::signUpAction), ui::ControlEventTouchUpInside);
    scroll->addSubview(signUp);
    signUpButton_ = signUp;
}

void RegisterViewController::prepareViewsAndData() {
    setTitle(QStringLiteral("注册"));
    auto phoneBox = phoneView();
    auto info = infoView();
    // The same hairline border frames both boxes.
    for (ui::View* box : {phoneBox.get(), info.get()}) {
        box->layer().setBorderWidth(Style::kHairline);
        box->layer().setBorderColor(Style::kLine);
    }

    const double screenWidth = ui::screenBounds().width();
    ViewFrame::setWidth(*info, screenWidth - 8);
    const double height = ViewFrame::height(*info);
    // Separators at a quarter, a half and three quarters of the height fall on the three
    // boundaries between the four rows. Each is 0.5 high and lifted by 0.5, so it ends exactly on
    // its boundary.
    for (const double share : {0.25, 0.5, 0.75})
        ViewAddBorder::addBorderWithFrame(*info, {0, height * share - 0.5, ViewFrame::width(*info), 0.5},
                                          Style::kLine, Style::kHairline);

    sendCodeButton()->layer().setCornerRadius(3);
    signUpButton()->layer().setCornerRadius(3);
    // The content ends 20 points below the sign-up button, so the whole form can be scrolled into
    // view.
    scrollView()->setContentSize({screenWidth, ViewFrame::bottom(*signUpButton()) + 20});

    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    AccountForm::observeKeyboard(*this, [weakSelf](const platform::Notification& notification) {
        if (auto self = std::dynamic_pointer_cast<RegisterViewController>(weakSelf.lock()))
            self->keyboardWillShowOrHide(notification);
    });
}

void RegisterViewController::viewWillDisappear(bool animated) {
    CommonViewController::viewWillDisappear(animated);
    // Checked first so that leaving never forces the view to load just to end editing.
    if (isViewLoaded()) view()->endEditing(true);
}

void RegisterViewController::sendMessageAction() {
    const QString phone = phoneTextField()->text();
    // The checks run in order, and the first failure shows its alert and stops, so nothing is sent
    // for an empty or malformed number.
    if (!StringRegular::isNotEmpty(phone)) {
        AccountForm::showAlert(QStringLiteral("手机号码不能为空"));
        return;
    }
    // The format test takes the text as typed: a blank around the digits fails it.
    if (!StringRegular::isPhoneNumber(phone)) {
        AccountForm::showAlert(QStringLiteral("请输入正确格式的手机号码"));
        return;
    }
    // Until device registration has stored the service's key the phone cannot be sealed: no code is
    // asked for, so no countdown should promise one.
    if (!OpenSSLRSAWrapper::shareInstance().hasPublicKey()) {
        platform::log(QStringLiteral("sendMessageAction: no RSA key of the service is stored yet"));
        AppUtils::sharedAppUtilsInstance().showHint(RESTError::kGenericHint);
        return;
    }
    // The countdown starts before the request goes out. The button is therefore locked while the
    // reply is pending, and a failed reply does not stop the countdown.
    countdownAnimation();
    APIOperation::send(api::sendCode, api::SmsCode{phone},
                       [](const reading::Nothing&, const std::optional<RESTError>& error) {
                           // Whatever its length, and the countdown goes on: the user may ask again
                           // once it has run out.
                           if (error) AccountForm::showAlert(error->errorMsg().value_or(QString()));
                       });
}

void RegisterViewController::countdownAnimation() {
    // Assigning a new handle lets go of any earlier one.
    remaining_ = kCountdownSeconds;
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // The handle is the screen's: when the screen goes, so does the timer.
    countdown_ = platform::Timer::scheduled(
        platform::Seconds(1), platform::Repeat::Forever, [weakSelf](platform::Timer&) {
            if (auto self = std::dynamic_pointer_cast<RegisterViewController>(weakSelf.lock())) self->tick();
        });
    // The first tick runs at once, so the button shows the full count and locks without waiting a
    // second.
    tick();
}

void RegisterViewController::tick() {
    auto button = sendCodeButton();
    // After the tick that shows 01, remaining_ is 0, and this branch stops the timer and restores
    // the title and touches.
    if (remaining_ <= 0) {
        countdown_.reset();
        if (button) {
            button->setTitle(kSendCodeTitle, ui::ControlStateNormal);
            button->setUserInteractionEnabled(true);
        }
        return;
    }
    // Blocked through its touches, not its enabled state, so that the button keeps its look.
    if (button) {
        // Seconds are shown modulo 60 with two digits: with 7 left the title reads 07秒后重新发送.
        button->setTitle(QStringLiteral("%1秒后重新发送").arg(remaining_ % 60, 2, 10, QLatin1Char('0')),
                         ui::ControlStateNormal);
        button->setUserInteractionEnabled(false);
    }
    --remaining_;
}

void RegisterViewController::signUpAction() {
    // Editing ends first, so the keyboard goes away before any alert or HUD appears.
    view()->endEditing(true);
    const QString code = messageCodeTextField()->text();
    const QString nickname = nickNameTextField()->text();
    const QString password = passWordTextField()->text();
    const QString repeat = repeatPasswdTextField()->text();
    const QString phone = phoneTextField()->text();

    const std::pair<const QString*, const char*> required[] = {
        {&phone, "手机号码不能为空"}, {&code, "验证码不能为空"},   {&nickname, "昵称不能为空"},
        {&password, "密码不能为空"},  {&repeat, "请再次输入密码"},
    };
    // The first empty field, in the order phone, code, nickname, password, repeat, gets its alert
    // and nothing is sent.
    for (const auto& [text, message] : required) {
        if (!StringRegular::isNotEmpty(*text)) {
            AccountForm::showAlert(QString::fromUtf8(message));
            return;
        }
    }
    // Only the first password travels: an account made with a mistyped one could not be signed in.
    if (password != repeat) {
        AccountForm::showAlert(QStringLiteral("两次输入的密码不一致，请重新输入"));
        return;
    }

    // The HUD stays up across both requests. Each failure path dismisses it; on success no dismiss
    // is called here.
    LumoProgressHUD::showWithStatus(kWaitingText, LumoProgressHUDMaskType::Clear);
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    APIOperation::send(
        api::reg, api::NewAccount{phone, nickname, code, password},
        [weakSelf, phone, password](const reading::Nothing&, const std::optional<RESTError>& refusal) {
            if (refusal) {
                LumoProgressHUD::dismiss();
                AppUtils::sharedAppUtilsInstance().showHint(RESTError::hintText(refusal));
                return;
            }
            // The account exists: sign in with it under the same HUD.
            APIOperation::send(
                api::login, api::PasswordSignIn{phone, password},
                [weakSelf](const api::SignedIn& reply, const std::optional<RESTError>& error) {
                    if (error) {
                        LumoProgressHUD::dismiss();
                        AppUtils::sharedAppUtilsInstance().showHint(RESTError::hintText(error));
                        return;
                    }
                    auto self = weakSelf.lock();
                    // The sign-in is completed even when the screen is gone, in that case with no
                    // navigation controller.
                    AfterSignIn::run(reply.user, QString(), self ? self->navigationController() : nullptr);
                });
        });
}

void RegisterViewController::keyboardWillShowOrHide(const platform::Notification& notification) {
    // Nothing happens once the scroll view is gone.
    if (auto scroll = scrollView()) AccountForm::fitScrollViewToKeyboard(*scroll, *view(), notification);
}
