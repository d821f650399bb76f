/*
 * Builds the feedback form and sends it. Loading lays out the phone box, the advice box with a
 * hint label over it, and a submit button. It then routes the bar item and the button to one
 * submission handler. Edits of the advice come back through the text view delegate to show or hide
 * the hint.
 */
#include "app/AdviceViewController.h"

#include "core/APIOperation.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "core/StringRegular.h"
#include "frame/LumoProgressHUD.h"
#include "frame/PromptAlert.h"
#include "frame/Style.h"
#include "platform/ui/NavigationController.h"

namespace {

// Side inset of every field and of the button; each of them is the view's width less twice this.
constexpr double kMargin = 10;

std::shared_ptr<ui::View> makeFieldBackground(const ui::Rect& frame) {
    auto background = std::make_shared<ui::View>(frame);
    background->setBackgroundColor(Style::kSurface);
    background->layer().setBorderWidth(Style::kHairline);
    background->layer().setBorderColor(Style::kLine);
    background->layer().setCornerRadius(5);
    return background;
}

}  // namespace

void AdviceViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    setUpViews();
    setTitle(QStringLiteral("意见反馈"));
    contentTextView_->setDelegate(std::weak_ptr<ui::TextViewDelegate>(
        std::static_pointer_cast<AdviceViewController>(shared_from_this())));
    submitButton_->layer().setCornerRadius(5);
    // Held weakly, so the handler kept by the bar item and the button does not keep the form
    // alive.
    const std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto submit = [weak] {
        if (auto self = std::static_pointer_cast<AdviceViewController>(weak.lock())) self->submitAdvice();
    };
    // Both triggers share the handler, and so they share the one-at-a-time guard.
    configureBarbuttonItemStyle(BarButtonItemStyle::Submit, submit);
    submitButton_->addTarget([submit](ui::Control&) { submit(); }, ui::ControlEventTouchUpInside);
}

// The form: the phone field, the advice under it with its hint, and the form's own submit button.
void AdviceViewController::setUpViews() {
    // Rows stack downward: the phone box from 15 to 59, the advice box from 71 to 231 and the
    // button from 251 to 295. On a 320-point view each is 300 wide.
    const double width = view()->bounds().width() - 2 * kMargin;

    phoneContainerView_ = makeFieldBackground({kMargin, 15, width, 44});
    view()->addSubview(phoneContainerView_);
    phoneTextField_ = std::make_shared<ui::TextField>(ui::Rect{10, 0, width - 20, 44});
    phoneTextField_->setPlaceholder(QStringLiteral("请输入您的手机号码"));
    phoneTextField_->setFont(Style::kFieldFont);
    phoneContainerView_->addSubview(phoneTextField_);

    cotentContainerView_ = makeFieldBackground({kMargin, 71, width, 160});
    view()->addSubview(cotentContainerView_);
    contentTextView_ = std::make_shared<ui::TextView>(ui::Rect{5, 5, width - 10, 150});
    contentTextView_->setFont(Style::kFieldFont);
    contentTextView_->setBackgroundColor(ui::Color::clear());
    cotentContainerView_->addSubview(contentTextView_);
    placeholder_ = std::make_shared<ui::Label>(ui::Rect{10, 12, width - 20, 20});
    placeholder_->setText(QStringLiteral("请写下您的意见或建议，我们会努力改进"));
    placeholder_->setFont(Style::kFieldFont);
    placeholder_->setTextColor(Style::kPlaceholderFeedback);
    // Taps pass through the hint to the text view beneath it.
    placeholder_->setUserInteractionEnabled(false);
    cotentContainerView_->addSubview(placeholder_);

    submitButton_ = std::make_shared<ui::Button>(ui::Rect{kMargin, 251, width, 44});
    submitButton_->setTitle(QStringLiteral("提交"));
    submitButton_->setTitleColor(Style::kTextOnColour);
    submitButton_->setBackgroundColor(Style::kAccent);
    view()->addSubview(submitButton_);
}

void AdviceViewController::textViewDidChange(ui::TextView& textView) {
    // The hint is hidden as soon as the advice holds any character, a blank included.
    placeholder_->setHidden(!textView.text().isEmpty());
}

void AdviceViewController::submitAdvice() {
    // One sending at a time: taps while it is under way would send the same advice again.
    if (sending_) return;
    view()->endEditing(true);
    // As typed: blanks count.
    const QString phone = phoneTextField_->text();
    const QString content = contentTextView_->text();
    // Checks run in this order and stop at the first failure, so a form with both fields empty
    // reports only the phone.
    if (phone.isEmpty()) {
        showPromptAlert(QStringLiteral("手机号不能为空"));
        return;
    }
    if (!StringRegular::isPhoneNumber(phone)) {
        showPromptAlert(QStringLiteral("请填写正确格式的手机号"));
        return;
    }
    if (content.isEmpty()) {
        showPromptAlert(QStringLiteral("建议内容不能为空"));
        return;
    }
    // Set only after the checks pass, so a rejected form can be corrected and sent again straight
    // away.
    sending_ = true;
    const std::weak_ptr<ui::ViewController> weak = weak_from_this();
    APIOperation::send(api::liuyan, api::Advice{phone, content},
                       [weak](const reading::Nothing&, const std::optional<RESTError>& error) {
                           auto self = std::static_pointer_cast<AdviceViewController>(weak.lock());
                           // Cleared on error and on success alike, but only while the form still
                           // exists.
                           if (self) self->sending_ = false;
                           if (error) {
                               // The fields keep what was typed, and the hint shows even when the
                               // form has closed.
                               AppUtils::sharedAppUtilsInstance().showHint(RESTError::hintText(error));
                               return;
                           }
                           // Pops only while the form is the navigation's top screen, so a reply
                           // arriving after the user moved on never closes some other screen.
                           if (auto navigation = self ? self->navigationController() : nullptr;
                               navigation && navigation->topViewController() == self)
                               navigation->popViewController(true);
                           LumoProgressHUD::showSuccessWithStatus(kThanks);
                       });
}
