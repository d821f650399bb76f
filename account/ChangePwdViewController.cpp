/*
 * Builds and runs the password change form. viewDidLoad lays out three secure fields and the
 * submit button through setUpViews. The screen is the delegate of every field, so the highlighted
 * border follows the field being edited and Return walks the fields in order. The button and
 * Return in the last field both reach changePwd, which tests the texts, shows a progress HUD and
 * sends api::editPassword. The reply shows either the service's hint or signs the user out and
 * returns to the root.
 */
#include "account/ChangePwdViewController.h"

#include "account/AccountForm.h"
#include "account/AfterSignIn.h"
#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "core/RESTError.h"
#include "core/StringRegular.h"
#include "frame/LumoProgressHUD.h"
#include "frame/Style.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

#include <array>

void ChangePwdViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    setUpViews();
    setTitle(QStringLiteral("修改密码"));
    // The fields exist only once setUpViews has run, so their borders are set after it.
    for (const auto& field : {oldPwdTextField(), kNewPwdTextField(), repeatNewPwdTextField()}) {
        field->setUnHighlightedBorder(Style::kLine);
        field->setBackgroundColor(Style::kSurface);
    }
}

void ChangePwdViewController::setUpViews() {
    const ui::ViewPtr& page = view();
    // The fields tell the screen as they begin editing and as Return is pressed in them.
    std::shared_ptr<ui::TextFieldDelegate> delegate(shared_from_this(),
                                                    static_cast<ui::TextFieldDelegate*>(this));

    // Each row gives a field's placeholder, tag, Return key and the weak outlet it is stored in;
    // Done marks the last field, the one whose Return sends.
    struct Row {
        const char* placeholder;
        int tag;
        ui::ReturnKeyType returnKey;
        std::weak_ptr<CustomeTextField>* outlet;
    };
    const Row rows[] = {
        {"请输入旧密码", kOldPwdTextFieldTag, ui::ReturnKeyType::Next, &oldPwdTextField_},
        {"请输入新密码（6-16位）", kNewPwdTextFieldTag, ui::ReturnKeyType::Next, &kNewPwdTextField_},
        {"请再次输入新密码", kRepeatNewPwdTextFieldTag, ui::ReturnKeyType::Done, &repeatNewPwdTextField_},
    };
    // Fields stand 56 points apart from y 20: at 20, 76 and 132, which leaves y at 188, so the
    // button's top is at 196.
    double y = 20;
    for (const Row& row : rows) {
        auto field = std::make_shared<CustomeTextField>(ui::Rect{15, y, 290, 44});
        field->setPlaceholder(QString::fromUtf8(row.placeholder));
        field->setFont(Style::kFieldFont);
        field->setSecureTextEntry(true);
        field->setReturnKeyType(row.returnKey);
        field->setTag(row.tag);
        field->setAutoresizingMask(ui::FlexibleWidth);
        field->setDelegate(delegate);
        // The page holds the field; the outlet holds it weakly and reads as null once the page
        // lets go of it.
        page->addSubview(field);
        *row.outlet = field;
        y += 56;
    }

    auto submit = AccountForm::makeButton({15, y + 8, 290, 44}, QStringLiteral("确认修改"), kSubmitButtonTag);
    submit->setBackgroundColor(Style::kBarRed);
    submit->setTitleColor(Style::kTextOnColour, ui::ControlStateNormal);
    submit->layer().setCornerRadius(3);
    submit->setAutoresizingMask(ui::FlexibleWidth);
    // The button holds the screen weakly, so a tap after the screen is gone does nothing.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    submit->addTarget(
        [weakSelf](ui::Control&) {
            if (auto self = std::dynamic_pointer_cast<ChangePwdViewController>(weakSelf.lock()))
                self->didClickOnSubmitButton();
        },
        ui::ControlEventTouchUpInside);
    page->addSubview(submit);
    submitButton_ = submit;
}

// In form order, only the first field found editing gets the gold border; the others get the plain
// line, and fields already gone are skipped.
void ChangePwdViewController::textFieldDidBeginEditing(ui::TextField&) {
    const std::array<std::shared_ptr<CustomeTextField>, 3> fields = {oldPwdTextField(), kNewPwdTextField(),
                                                                     repeatNewPwdTextField()};
    bool highlighted = false;
    for (const auto& field : fields) {
        if (!field) continue;
        if (!highlighted && field->isEditing()) {
            field->setHighlightedBorder(Style::kGold);
            highlighted = true;
        } else {
            field->setUnHighlightedBorder(Style::kLine);
        }
    }
}

bool ChangePwdViewController::textFieldShouldReturn(ui::TextField& textField) {
    // Fields are matched by address. Return in the last one sends the form, and every path lets
    // the return go through.
    if (&textField == oldPwdTextField().get())
        kNewPwdTextField()->becomeFirstResponder();
    else if (&textField == kNewPwdTextField().get())
        repeatNewPwdTextField()->becomeFirstResponder();
    else if (&textField == repeatNewPwdTextField().get())
        changePwd();
    return true;
}

void ChangePwdViewController::touchesBegan(const ui::Touches&) {
    for (const auto& field : {oldPwdTextField(), kNewPwdTextField(), repeatNewPwdTextField()})
        if (field && field->isFirstResponder()) field->resignFirstResponder();
}

void ChangePwdViewController::changePwd() {
    // Editing ends first so the keyboard is gone before any alert or HUD appears.
    view()->endEditing(true);
    const QString oldPassword = oldPwdTextField()->text();
    const QString newPassword = kNewPwdTextField()->text();
    const QString repeat = repeatNewPwdTextField()->text();

    // The length counts the new password as typed, blanks included.
    const std::pair<bool, const char*> tests[] = {
        {!StringRegular::isNotEmpty(oldPassword), "旧密码不能为空"},
        {!StringRegular::isNotEmpty(newPassword), "新密码不能为空"},
        {newPassword.size() < kMinimumLength, "新密码不能少于6位"},
        {newPassword.size() > kMaximumLength, "新密码不可多于16位"},
        {!StringRegular::isNotEmpty(repeat), "重复新密码不能为空"},
        {newPassword != repeat, "两次输入的新密码不一致，请重新输入"},
    };
    // The first failing test shows its message and stops the send, so at most one alert appears.
    // Example: old "x", new "abc": both are non-empty, then "abc" has 3 characters, fewer than 6,
    // so "新密码不能少于6位" shows and the repeat is never checked.
    for (const auto& [failed, message] : tests) {
        if (failed) {
            AccountForm::showAlert(QString::fromUtf8(message));
            return;
        }
    }

    // The HUD stays up until the reply comes, whichever way it goes.
    LumoProgressHUD::showWithStatus(kWaitingText, LumoProgressHUDMaskType::Clear);
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // The change is sent for the mobile number held in AppCache, together with the old and new
    // passwords.
    APIOperation::send(
        api::editPassword, api::PasswordChange{AppCache::getMobile(), oldPassword, newPassword},
        [weakSelf](const reading::Nothing&, const std::optional<RESTError>& error) {
            // Dismissed before both branches, so neither the hint nor the alert sits under the
            // HUD.
            LumoProgressHUD::dismiss();
            if (error) {
                AppUtils::sharedAppUtilsInstance().showHint(RESTError::hintText(error));
                return;
            }
            AccountForm::showAlert(QStringLiteral("修改密码成功,请登录"));
            // Sign-out and the notification below happen even when the screen is gone; only the
            // pop to the root needs the screen alive.
            AppUtils::sharedAppUtilsInstance().appLogoutAction();
            if (auto self = weakSelf.lock())
                if (auto navigation = self->navigationController()) navigation->popToRootViewController(true);
            platform::NotificationCenter::defaultCenter().post(AfterSignIn::kReloadUserInfoNotify);
        });
}
