// The password change of the signed-in user: the old password, the new one twice, then
// api::editPassword. A change the service accepts signs the user out on this device and returns the
// stack to its root, so that the user signs in again with the new password. The field being edited
// shows a highlighted border; Return moves from field to field and sends from the last. Made fresh
// by the own profile and pushed onto its stack, which owns it. Main thread only.
#pragma once

#include "frame/CommonViewController.h"
#include "frame/CustomeTextField.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <memory>

class ChangePwdViewController : public CommonViewController, public ui::TextFieldDelegate {
  public:
    // Tags of the form's controls, by which walks find them.
    static constexpr int kOldPwdTextFieldTag = 521;
    static constexpr int kNewPwdTextFieldTag = 522;
    static constexpr int kRepeatNewPwdTextFieldTag = 523;
    static constexpr int kSubmitButtonTag = 524;

    static constexpr int kMinimumLength = 6;
    static constexpr int kMaximumLength = 16;
    static inline const QString kWaitingText = QStringLiteral("请稍候...");

    ChangePwdViewController() = default;

    void viewDidLoad() override;

    // Tests the three texts in order and sends the change when they pass.
    void changePwd();
    void didClickOnSubmitButton() { changePwd(); }

    // --- the fields' delegate ---
    void textFieldDidBeginEditing(ui::TextField& textField) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;
    // A touch on the page outside the fields puts the keyboard away.
    void touchesBegan(const ui::Touches& touches) override;

    // --- outlets (held by the view tree) ---
    std::shared_ptr<CustomeTextField> oldPwdTextField() const { return oldPwdTextField_.lock(); }
    std::shared_ptr<CustomeTextField> kNewPwdTextField() const { return kNewPwdTextField_.lock(); }
    std::shared_ptr<CustomeTextField> repeatNewPwdTextField() const { return repeatNewPwdTextField_.lock(); }
    std::shared_ptr<ui::Button> submitButton() const { return submitButton_.lock(); }

  private:
    void setUpViews();

    std::weak_ptr<CustomeTextField> oldPwdTextField_;
    std::weak_ptr<CustomeTextField> kNewPwdTextField_;
    std::weak_ptr<CustomeTextField> repeatNewPwdTextField_;
    std::weak_ptr<ui::Button> submitButton_;
};
