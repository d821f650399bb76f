// The registration screen: a mobile phone number, an SMS code the service sends to it
// (api::sendCode), then a nickname and the password twice (api::reg). A registration that the
// service accepts signs the new user in at once with the same phone and password (api::login) and
// ends in the after-sign-in sequence without a success text. The send-code button counts down a
// minute on the app's clock before it takes another tap; the countdown's timer belongs to the screen
// and ends with it. Made fresh by the sign-in screen's register button and pushed onto its stack,
// which owns it. Main thread only.
#pragma once

#include "frame/CommonViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

#include <memory>

class RegisterViewController : public CommonViewController {
  public:
    // Tags of the form's controls, by which walks find them.
    static constexpr int kPhoneTextFieldTag = 511;
    static constexpr int kSendCodeButtonTag = 512;
    static constexpr int kMessageCodeTextFieldTag = 513;
    static constexpr int kNickNameTextFieldTag = 514;
    static constexpr int kPassWordTextFieldTag = 515;
    static constexpr int kRepeatPasswdTextFieldTag = 516;
    static constexpr int kSignUpButtonTag = 517;

    static constexpr int kCountdownSeconds = 59;
    static inline const QString kSendCodeTitle = QStringLiteral("点击发送验证码到该手机");
    static inline const QString kWaitingText = QStringLiteral("请稍候...");

    RegisterViewController() = default;

    void viewDidLoad() override;
    // Ends editing after the base screen has dismissed its HUDs.
    void viewWillDisappear(bool animated) override;

    // --- actions of the form ---
    // Asks the service to send a code to the phone, once the phone passes its tests and the service's
    // key is there to seal it; the countdown starts before the request leaves.
    void sendMessageAction();
    // Registers with the form's texts once none is blank and the two passwords agree.
    void signUpAction();

    // The send-code button shows the seconds left and takes no touch until they have run out.
    void countdownAnimation();
    bool isCountingDown() const { return countdown_ != nullptr; }

    // Fits the scroll view above the keyboard as it shows, and back to the page as it hides.
    void keyboardWillShowOrHide(const platform::Notification& notification);

    // --- outlets (held by the view tree) ---
    std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_.lock(); }
    std::shared_ptr<ui::View> phoneView() const { return phoneView_.lock(); }
    std::shared_ptr<ui::TextField> phoneTextField() const { return phoneTextField_.lock(); }
    std::shared_ptr<ui::Button> sendCodeButton() const { return sendCodeButton_.lock(); }
    std::shared_ptr<ui::View> infoView() const { return infoView_.lock(); }
    std::shared_ptr<ui::TextField> messageCodeTextField() const { return messageCodeTextField_.lock(); }
    std::shared_ptr<ui::TextField> nickNameTextField() const { return nickNameTextField_.lock(); }
    std::shared_ptr<ui::TextField> passWordTextField() const { return passWordTextField_.lock(); }
    std::shared_ptr<ui::TextField> repeatPasswdTextField() const { return repeatPasswdTextField_.lock(); }
    std::shared_ptr<ui::Button> signUpButton() const { return signUpButton_.lock(); }

  private:
    // The form as laid out for a 320-point-wide screen, before prepareViewsAndData adjusts it.
    void setUpViews();
    void prepareViewsAndData();
    // One second of the countdown: the seconds left on the button, or the button given back.
    void tick();

    std::weak_ptr<ui::ScrollView> scrollView_;
    std::weak_ptr<ui::View> phoneView_;
    std::weak_ptr<ui::TextField> phoneTextField_;
    std::weak_ptr<ui::Button> sendCodeButton_;
    std::weak_ptr<ui::View> infoView_;
    std::weak_ptr<ui::TextField> messageCodeTextField_;
    std::weak_ptr<ui::TextField> nickNameTextField_;
    std::weak_ptr<ui::TextField> passWordTextField_;
    std::weak_ptr<ui::TextField> repeatPasswdTextField_;
    std::weak_ptr<ui::Button> signUpButton_;

    // The seconds the button still waits, and the timer that counts them down (null when none runs).
    int remaining_ = 0;
    std::shared_ptr<platform::Timer> countdown_;
};
