// The feedback form ("意见反馈"): a phone number to answer on and the advice, sent sealed with the
// field key of the moment by the bar's "提交" button or the form's own button. A phone number that is
// missing or no mainland mobile number, or an empty advice, brings an alert instead; while a sending
// is under way, further taps send nothing. Success closes the form with a thank-you; a failure keeps
// what was typed. Pushed by the push settings; main thread only.
#pragma once

#include "frame/CommonViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <memory>

class AdviceViewController : public CommonViewController, public ui::TextViewDelegate {
  public:
    static inline const QString kThanks = QStringLiteral("感谢您的建议！");

    AdviceViewController() = default;

    void viewDidLoad() override;

    // Checks the form and sends it.
    void submitAdvice();
    // The placeholder shows over an empty advice only.
    void textViewDidChange(ui::TextView& textView) override;

    // Whether a sending is under way.
    bool isSending() const { return sending_; }

    const std::shared_ptr<ui::View>& phoneContainerView() const { return phoneContainerView_; }
    const std::shared_ptr<ui::View>& cotentContainerView() const { return cotentContainerView_; }
    const std::shared_ptr<ui::TextField>& phoneTextField() const { return phoneTextField_; }
    const std::shared_ptr<ui::TextView>& contentTextView() const { return contentTextView_; }
    const std::shared_ptr<ui::Label>& placeholder() const { return placeholder_; }
    const std::shared_ptr<ui::Button>& submitButton() const { return submitButton_; }

  private:
    void setUpViews();

    std::shared_ptr<ui::View> phoneContainerView_;
    std::shared_ptr<ui::View> cotentContainerView_;
    std::shared_ptr<ui::TextField> phoneTextField_;
    std::shared_ptr<ui::TextView> contentTextView_;
    std::shared_ptr<ui::Label> placeholder_;
    std::shared_ptr<ui::Button> submitButton_;
    bool sending_ = false;
};
