#include "platform/kits/FieldSheet.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <algorithm>
#include <utility>

namespace kits {

namespace {
constexpr double kWidth = 270;
constexpr double kHeaderHeight = 44;
constexpr double kPadding = 16;
constexpr double kFieldHeight = 36;
constexpr double kButtonHeight = 44;
}  // namespace

FieldSheet::FieldSheet(const Look& look, const QString& text, Completion completion)
    : look_(look), completion_(std::move(completion)) {
    setTitle(look.title);
    addButtonWithTitle(look.cancelTitle);
    addButtonWithTitle(look.actionTitle);
    setCancelButtonIndex(kCancelIndex);
    field_ = std::make_shared<ui::TextField>();
    field_->setText(text);
    field_->setPlaceholder(look.placeholder);
    field_->setFont(ui::Font(15));
}

FieldSheet::~FieldSheet() = default;

void FieldSheet::buildPanel(ui::Size windowSize) {
    clearPanel();
    const double w = kWidth, inner = w - 2 * kPadding;
    auto add = [this](const ui::ViewPtr& v) {
        addSubview(v);
        panelViews_.push_back(v);
    };

    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, w, kHeaderHeight});
    header->setBackgroundColor(look_.headingColour);
    auto heading = std::make_shared<ui::Label>(header->bounds());
    heading->setText(title());
    heading->setFont(ui::Font(17, true));
    heading->setTextColor(ui::Color::whiteColor());
    heading->setTextAlignment(ui::TextAlignment::Center);
    header->addSubview(heading);
    add(header);

    double y = kHeaderHeight + 14;
    message_ = std::make_shared<ui::Label>();
    message_->setFont(ui::Font(13));
    message_->setNumberOfLines(0);
    message_->setTextAlignment(ui::TextAlignment::Center);
    // As tall as the longer of the explanation and the note, which takes its place.
    double messageHeight = 0;
    for (const QString& text : {look_.emptyNote, look_.message}) {
        message_->setText(text);
        messageHeight = std::max(messageHeight, message_->sizeThatFits({inner, 0}).height);
    }
    showMessage();
    message_->setFrame({kPadding, y, inner, messageHeight});
    add(message_);
    y += messageHeight + 12;

    auto box = std::make_shared<ui::View>(ui::Rect{kPadding, y, inner, kFieldHeight});
    box->setBackgroundColor(ui::Color::whiteColor());
    box->layer().setBorderWidth(0.5);
    box->layer().setBorderColor(ui::Color::white(0.75));
    box->layer().setCornerRadius(4);
    field_->removeFromSuperview();
    field_->setFrame({8, 0, inner - 16, kFieldHeight});
    box->addSubview(field_);
    add(box);
    y += kFieldHeight + 16;

    addSeparator(*this, {0, y, w, 0.5});
    add(makeButton(kCancelIndex, {0, y, w / 2, kButtonHeight}, 17, false, false));
    add(makeButton(kActionIndex, {w / 2, y, w / 2, kButtonHeight}, 17, true, false));
    addSeparator(*this, {w / 2, y, 0.5, kButtonHeight});
    y += kButtonHeight;

    setBackgroundColor(ui::Color::white(0.97));
    layer().setCornerRadius(8);
    setClipsToBounds(true);
    // Above the keyboard's top when there is room, so that the field can be edited in sight.
    const double keyboardTop = windowSize.height - ui::Keyboard::kDefaultHeight;
    const double top = std::max(20.0, std::min((windowSize.height - y) / 2, keyboardTop - y - 12));
    setFrame({(windowSize.width - w) / 2, top, w, y});
}

void FieldSheet::showIn(ui::Window* window) {
    presentIn(window);
    if (!window || !field_->becomeFirstResponder()) return;
    // The text a card offers is a suggestion: selected, so that what is typed replaces it and an
    // arrow key keeps it.
    field_->selectAll();
}

QString FieldSheet::message() const {
    return refused_ ? look_.emptyNote : look_.message;
}

void FieldSheet::showMessage() {
    message_->setText(message());
    message_->setTextColor(refused_ ? ui::Color::destructiveColor() : ui::Color::white(0.4));
}

bool FieldSheet::acceptsClick(int index) {
    if (index != kActionIndex || look_.emptyNote.isEmpty() || !field_->text().trimmed().isEmpty())
        return true;
    refused_ = true;
    if (message_) showMessage();
    // The field keeps the keyboard, for the text the card asks for.
    if (!field_->isFirstResponder()) field_->becomeFirstResponder();
    return false;
}

void FieldSheet::tellClicked(int index) {
    if (index == kActionIndex) chosen_ = chosen(field_->text().trimmed());
}

void FieldSheet::tellWillDismiss(int) {
    if (field_->isFirstResponder()) field_->resignFirstResponder();
}

void FieldSheet::tellDidDismiss(int) {
    Completion done = std::exchange(completion_, nullptr);
    if (done) done(chosen_);
}

}  // namespace kits
