/*
 * Builds the parts the account forms share: a scroll view that fills the page, captioned text
 * fields, titled buttons and the alert of a refused form. It also wires a screen to the keyboard's
 * will-show and will-hide notifications. The handler that observeKeyboard registers is the place
 * to call fitScrollViewToKeyboard, which shrinks the scroll view by the keyboard's height and
 * scrolls the edited field into view, or gives the page's height back.
 */
#include "account/AccountForm.h"

#include "frame/CommonViewController.h"
#include "frame/PromptAlert.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "views/ViewFrame.h"

#include <QRectF>

namespace AccountForm {

std::shared_ptr<ui::ScrollView> addScrollView(ui::View& page) {
    auto scroll = std::make_shared<ui::ScrollView>(page.bounds());
    scroll->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    scroll->setAlwaysBounceVertical(true);
    page.addSubview(scroll);
    return scroll;
}

std::shared_ptr<ui::TextField> makeField(const ui::Rect& frame, const QString& caption,
                                         const QString& placeholder, int tag, double captionWidth) {
    auto field = std::make_shared<ui::TextField>(frame);
    // The caption spans the field's full height in a column captionWidth wide and becomes the left
    // view, so typed text starts after it; with the default 64, a 300-point field leaves 236
    // points for text.
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, captionWidth, frame.height()});
    label->setText(caption);
    label->setFont(Style::kFieldFont);
    label->setTextColor(Style::kFieldLabel);
    label->setTextAlignment(ui::TextAlignment::Center);
    field->setLeftView(label);
    // The caption shows at all times, not only while the field is being edited.
    field->setLeftViewMode(ui::TextFieldViewMode::Always);
    field->setFont(Style::kFieldFont);
    field->setPlaceholder(placeholder);
    field->setTag(tag);
    return field;
}

std::shared_ptr<ui::Button> makeButton(const ui::Rect& frame, const QString& title, int tag) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle(title, ui::ControlStateNormal);
    button->titleLabel()->setFont(Style::kFormButtonFont);
    button->setTag(tag);
    return button;
}

void showAlert(const QString& message) {
    showPromptAlert(message);
}

void observeKeyboard(CommonViewController& screen,
                     std::function<void(const platform::Notification&)> handler) {
    auto& center = platform::NotificationCenter::defaultCenter();
    // The screen's address is the key of both observers, so the two can be removed together under
    // it.
    const void* owner = static_cast<const void*>(&screen);
    center.addObserver(owner, ui::kKeyboardWillShowNotification, handler);
    // The handler is copied for the first observer and moved into the second, so it is empty after
    // this line.
    center.addObserver(owner, ui::kKeyboardWillHideNotification, std::move(handler));
}

namespace {
// Scrolls as little as shows the field being edited in the form, with a little room around it.
void revealEditedField(ui::ScrollView& scroll) {
    // The first responder may be no view at all, or a view outside this form; in either case
    // nothing scrolls.
    auto* edited = dynamic_cast<ui::View*>(ui::Responder::firstResponder());
    if (!edited || !edited->isDescendantOf(&scroll)) return;
    constexpr double kMargin = 8;
    // The negative inset grows the rect by the margin above and below: a field at y 100 with
    // height 44 asks for y 92 to 152 to be visible.
    const ui::Rect field = edited->convertRectTo(edited->bounds(), &scroll);
    // This is not animated itself, because it runs inside the keyboard's animation block.
    scroll.scrollRectToVisible(field.insetBy(0, -kMargin), false);
}
}  // namespace

void fitScrollViewToKeyboard(ui::ScrollView& scroll, const ui::View& page,
                             const platform::Notification& notification) {
    const double duration = notification.userInfo.value(ui::kKeyboardAnimationDurationUserInfoKey).toDouble();
    const int curve = notification.userInfo.value(ui::kKeyboardAnimationCurveUserInfoKey).toInt();
    const double keyboardHeight =
        notification.userInfo.value(ui::kKeyboardFrameEndUserInfoKey).toRectF().height();
    // Both heights come from the page, not from the scroll view, so a second will-show does not
    // shrink it twice: a 600-point page with a 260-point keyboard gives 340 each time.
    const double pageHeight = ViewFrame::height(page);
    if (notification.name == ui::kKeyboardWillShowNotification) {
        ui::AnimationOptions options;
        options.curve = curve;
        ui::Animation::animate(
            duration,
            [&] {
                // Setting the height inside the animation makes the scroll view move with the
                // keyboard's duration and curve.
                ViewFrame::setHeight(scroll, pageHeight - keyboardHeight);
                revealEditedField(scroll);
            },
            {}, options);
    } else {
        // Any notification other than will-show is taken as the keyboard hiding, and the full
        // height returns without animation.
        ViewFrame::setHeight(scroll, pageHeight);
    }
}

}  // namespace AccountForm
