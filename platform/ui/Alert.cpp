#include "Alert.h"

#include "Animation.h"
#include "Button.h"
#include "Label.h"
#include "Window.h"

#include "platform/foundation/Reset.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kAlertWidth = 270;
constexpr double kAlertPadding = 16;
constexpr double kAlertTextMargin = 20;  // above the title and below the message
constexpr double kAlertMargin = 20;      // between the panel and the window's edges, at least
constexpr double kAlertButtonHeight = 44;
constexpr double kSheetMargin = 8;
constexpr double kSheetButtonHeight = 57;
constexpr double kFadeDuration = 0.2;
constexpr double kSheetDuration = 0.3;

std::vector<std::shared_ptr<Alert>>& registry() {
    static std::vector<std::shared_ptr<Alert>> showing;
    static const bool registered = (platform::registerReset([] { showing.clear(); }), true);
    (void)registered;
    return showing;
}

// A title or message of a panel: centred, wrapped over as many lines as it needs within `height`
// (the last line it shows ends with an ellipsis), `width` wide.
std::shared_ptr<Label> wrappedLabel(const QString& text, const Font& font, Color colour, double width,
                                    double height) {
    auto label = std::make_shared<Label>();
    label->setText(laidOutPart(text, Alert::kMostLaidOutText));
    label->setFont(font);
    label->setTextColor(colour);
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(std::max(1, int(std::floor(height / font.lineHeight()))));
    label->setLineBreakMode(LineBreakMode::TruncateTail);
    label->setFrame({0, 0, width, std::ceil(label->sizeThatFits({width, 0}).height)});
    return label;
}

}  // namespace

// The dimmed layer over the window that holds a panel; a tap on it (outside the panel) goes to the
// panel.
class AlertOverlay : public View {
  public:
    AlertOverlay(Rect frame, std::weak_ptr<View> alert) : View(frame), alert_(std::move(alert)) {
        setBackgroundColor(Color::blackColor().withAlpha(0.4));
        setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    }
    void touchesBegan(const Touches&) override {}
    void touchesMoved(const Touches&) override {}
    void touchesCancelled(const Touches&) override {}
    void touchesEnded(const Touches& touches) override {
        auto alert = std::static_pointer_cast<Alert>(alert_.lock());
        if (!alert || touches.empty()) return;
        if (alert->frame().contains(touches.front()->locationIn(this))) return;
        alert->tappedOutside();
    }

  private:
    std::weak_ptr<View> alert_;
};

// --- Alert ------------------------------------------------------------------------------------------

Alert::Alert() {
    setBackgroundColor(Color::clear());
}

Alert::~Alert() = default;

std::vector<std::shared_ptr<Alert>> Alert::showing() {
    return registry();
}

std::shared_ptr<Alert> Alert::topmost() {
    const auto& all = registry();
    return all.empty() ? nullptr : all.back();
}

void Alert::setTitle(const QString& title) {
    title_ = title;
    rebuildIfShowing();
}

int Alert::addButtonWithTitle(const QString& title) {
    buttons_.push_back(title);
    rebuildIfShowing();
    return int(buttons_.size()) - 1;
}

QString Alert::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < int(buttons_.size()) ? buttons_[std::size_t(index)] : QString();
}

void Alert::setCancelButtonIndex(int index) {
    cancelIndex_ = index;
    rebuildIfShowing();
}

int Alert::indexOfButton(const QString& title) const {
    auto it = std::find(buttons_.begin(), buttons_.end(), title);
    return it == buttons_.end() ? -1 : int(it - buttons_.begin());
}

std::vector<int> Alert::displayOrder() const {
    std::vector<int> order;
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_) order.push_back(i);
    // Two buttons stand side by side with cancel on the left; otherwise cancel comes last.
    if (cancelIndex_ >= 0 && cancelIndex_ < numberOfButtons()) {
        if (numberOfButtons() == 2)
            order.insert(order.begin(), cancelIndex_);
        else
            order.push_back(cancelIndex_);
    }
    return order;
}

void Alert::rebuildIfShowing() {
    if (!showing_) return;
    auto overlay = overlay_.lock();
    if (!overlay) return;
    Animation::performWithoutAnimation([&] { buildPanel(overlay->bounds().size); });
}

void Alert::clearPanel() {
    for (auto& v : panelViews_) v->removeFromSuperview();
    panelViews_.clear();
}

ViewPtr Alert::makeButton(int index, const Rect& frame, double fontSize, bool bold, bool destructive) {
    auto button = std::make_shared<Button>(frame);
    button->setTitle(buttonTitleAtIndex(index));
    button->setTitleColor(destructive ? Color::destructiveColor() : Color::defaultTintColor());
    button->titleLabel()->setFont(Font(fontSize, bold));
    button->setContentEdgeInsets({0, 12, 0, 12});
    button->setBackgroundImage(Image::filled(Color::white(0.85)), ControlStateHighlighted);
    std::weak_ptr<View> weak = weak_from_this();
    button->addTarget(
        [weak, index](Control&) {
            if (auto panel = std::static_pointer_cast<Alert>(weak.lock())) panel->click(index);
        },
        ControlEventTouchUpInside);
    return button;
}

void Alert::addSeparator(View& into, const Rect& frame) {
    auto line = std::make_shared<View>(frame);
    line->setBackgroundColor(Color::white(0.78));
    line->setUserInteractionEnabled(false);
    into.addSubview(line);
    if (&into == this) panelViews_.push_back(line);
}

void Alert::presentIn(Window* window) {
    if (showing_) return;
    auto self = std::static_pointer_cast<Alert>(shared_from_this());
    showing_ = true;
    for (auto& older : registry())
        if (auto o = older->overlay_.lock()) o->setHidden(true);
    registry().push_back(self);
    if (!window) return;
    auto overlay = std::make_shared<AlertOverlay>(window->bounds(), weak_from_this());
    overlay_ = overlay;
    Rect final;
    Animation::performWithoutAnimation([&] {
        buildPanel(window->bounds().size);
        final = frame();
        overlay->addSubview(self);
        overlay->setAlpha(0);
        setFrame(offscreenFrame(window->bounds().size));
    });
    window->addSubview(overlay);
    // Alerts stand above the keyboard, as on the platform.
    window->bringSubviewToFront(overlay.get());
    const double duration = offscreenFrame(window->bounds().size) == final ? kFadeDuration : kSheetDuration;
    Animation::animate(duration, [&] {
        overlay->setAlpha(1);
        setFrame(final);
    });
}

void Alert::click(int index) {
    if (!showing_ || index < 0 || index >= numberOfButtons()) return;
    auto keep = shared_from_this();
    if (!acceptsClick(index)) return;
    tellClicked(index);
    dismissWithClickedButtonIndex(index, true);
}

void Alert::tappedOutside() {
    const int index = indexForTapOutside();
    if (index >= 0) click(index);
}

void Alert::dismissWithClickedButtonIndex(int index, bool animated) {
    if (!showing_) return;
    auto self = std::static_pointer_cast<Alert>(shared_from_this());
    showing_ = false;
    std::erase(registry(), self);
    tellWillDismiss(index);
    auto overlay = overlay_.lock();
    auto finish = [self, overlay, index] {
        if (overlay) overlay->removeFromSuperview();
        self->tellDidDismiss(index);
        // The panel that was waiting underneath shows again.
        if (auto top = Alert::topmost())
            if (auto o = top->overlay_.lock()) o->setHidden(false);
    };
    if (!overlay || !animated) {
        finish();
        return;
    }
    overlay->setUserInteractionEnabled(false);
    const Size size = overlay->bounds().size;
    const bool slides = offscreenFrame(size) != frame();
    Animation::animate(
        slides ? kSheetDuration : kFadeDuration,
        [&] {
            overlay->setAlpha(0);
            if (slides) setFrame(offscreenFrame(size));
        },
        [finish](bool) { finish(); });
}

// --- AlertView --------------------------------------------------------------------------------------

AlertView::AlertView(const QString& title, const QString& message, std::weak_ptr<AlertViewDelegate> delegate,
                     const QString& cancelButtonTitle, const QStringList& otherButtonTitles)
    : message_(message), delegate_(std::move(delegate)) {
    setTitle(title);
    if (!cancelButtonTitle.isEmpty()) cancelIndex_ = addButtonWithTitle(cancelButtonTitle);
    for (const QString& t : otherButtonTitles) addButtonWithTitle(t);
}

void AlertView::setMessage(const QString& message) {
    message_ = message;
    rebuildIfShowing();
}

int AlertView::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_) return i;
    return -1;
}

int AlertView::defaultButtonIndex() const {
    const int other = firstOtherButtonIndex();
    return other >= 0 ? other : cancelIndex_;
}

void AlertView::show() {
    presentIn(Window::keyWindow());
}

void AlertView::buildPanel(Size windowSize) {
    clearPanel();
    const double w = kAlertWidth, textWidth = w - 2 * kAlertPadding;
    const std::vector<int> order = displayOrder();
    const bool hasTitle = !title().isEmpty(), hasMessage = !message_.isEmpty();
    // The texts have what the window leaves beside the margins and the buttons: the title at most half
    // of it when a message follows, the message the rest.
    const double buttons = kAlertButtonHeight * double(order.size() == 2 ? 1 : order.size());
    double room = windowSize.height - 2 * kAlertMargin - buttons - 2 * kAlertTextMargin -
                  (hasTitle && hasMessage ? 4 : 0);
    double y = 0;
    auto addText = [&](const QString& text, const Font& font, double height) {
        auto label = wrappedLabel(text, font, Color::blackColor(), textWidth, height);
        label->setFrame(label->frame().offsetBy(kAlertPadding, y));
        addSubview(label);
        panelViews_.push_back(label);
        y += label->frame().height();
        room -= label->frame().height();
    };
    if (hasTitle || hasMessage) {
        y = kAlertTextMargin;
        if (hasTitle) addText(title(), Font(17, true), hasMessage ? room / 2 : room);
        if (hasMessage) {
            if (hasTitle) y += 4;
            addText(message_, Font(13), room);
        }
        y += kAlertTextMargin;
    }
    auto addButton = [&](int index, const Rect& f) {
        auto b = makeButton(index, f, 17, index == cancelIndex_, false);
        addSubview(b);
        panelViews_.push_back(b);
    };
    if (order.size() == 2) {
        if (y > 0) addSeparator(*this, {0, y, w, kHairline});
        addButton(order[0], {0, y, w / 2, kAlertButtonHeight});
        addButton(order[1], {w / 2, y, w / 2, kAlertButtonHeight});
        addSeparator(*this, {w / 2, y, kHairline, kAlertButtonHeight});
        y += kAlertButtonHeight;
    } else {
        for (int index : order) {
            if (y > 0) addSeparator(*this, {0, y, w, kHairline});
            addButton(index, {0, y, w, kAlertButtonHeight});
            y += kAlertButtonHeight;
        }
    }
    setBackgroundColor(Color::chromeColor());
    layer().setCornerRadius(7);
    setClipsToBounds(true);
    setFrame({(windowSize.width - w) / 2, std::max(kAlertMargin, (windowSize.height - y) / 2), w, y});
}

void AlertView::tellClicked(int index) {
    if (auto d = delegate()) d->clickedButtonAtIndex(*this, index);
}
void AlertView::tellWillDismiss(int index) {
    if (auto d = delegate()) d->willDismissWithButtonIndex(*this, index);
}
void AlertView::tellDidDismiss(int index) {
    if (auto d = delegate()) d->didDismissWithButtonIndex(*this, index);
}

// --- ActionSheet ------------------------------------------------------------------------------------

ActionSheet::ActionSheet(const QString& title, std::weak_ptr<ActionSheetDelegate> delegate,
                         const QString& cancelButtonTitle, const QString& destructiveButtonTitle,
                         const QStringList& otherButtonTitles)
    : delegate_(std::move(delegate)) {
    setTitle(title);
    if (!destructiveButtonTitle.isEmpty()) destructiveIndex_ = addButtonWithTitle(destructiveButtonTitle);
    for (const QString& t : otherButtonTitles) addButtonWithTitle(t);
    if (!cancelButtonTitle.isEmpty()) cancelIndex_ = addButtonWithTitle(cancelButtonTitle);
}

void ActionSheet::showInView(View* view) {
    Window* window = view ? view->window() : nullptr;
    presentIn(window ? window : Window::keyWindow());
}

void ActionSheet::buildPanel(Size windowSize) {
    clearPanel();
    const double gw = windowSize.width - 2 * kSheetMargin;
    auto group = std::make_shared<View>();
    group->setBackgroundColor(Color::chromeColor());
    group->layer().setCornerRadius(12);
    group->setClipsToBounds(true);
    double y = 0;
    if (!title().isEmpty()) {
        // The title has what the window leaves above the buttons.
        double buttons = 0;
        for (int index : displayOrder())
            buttons += kSheetButtonHeight + (index == cancelIndex_ ? kSheetMargin : 0);
        auto label = wrappedLabel(title(), Font(13), Color::rgb(143, 143, 143), gw - 32,
                                  windowSize.height - kAlertMargin - buttons - kSheetMargin - 28);
        label->setFrame(label->frame().offsetBy(16, 14));
        group->addSubview(label);
        y = label->frame().height() + 28;
    }
    for (int index : displayOrder()) {
        if (index == cancelIndex_) continue;
        if (y > 0) addSeparator(*group, {0, y, gw, kHairline});
        group->addSubview(
            makeButton(index, {0, y, gw, kSheetButtonHeight}, 20, false, index == destructiveIndex_));
        y += kSheetButtonHeight;
    }
    double total = 0;
    if (y > 0) {
        group->setFrame({0, 0, gw, y});
        addSubview(group);
        panelViews_.push_back(group);
        total = y;
    }
    if (cancelIndex_ >= 0) {
        if (total > 0) total += kSheetMargin;
        auto cancelGroup = std::make_shared<View>(Rect{0, total, gw, kSheetButtonHeight});
        cancelGroup->setBackgroundColor(Color::whiteColor());
        cancelGroup->layer().setCornerRadius(12);
        cancelGroup->setClipsToBounds(true);
        cancelGroup->addSubview(makeButton(cancelIndex_, {0, 0, gw, kSheetButtonHeight}, 20, true, false));
        addSubview(cancelGroup);
        panelViews_.push_back(cancelGroup);
        total += kSheetButtonHeight;
    }
    setBackgroundColor(Color::clear());
    setFrame({kSheetMargin, windowSize.height - total - kSheetMargin, gw, total});
}

Rect ActionSheet::offscreenFrame(Size windowSize) const {
    const Rect f = frame();
    return {f.x(), windowSize.height, f.width(), f.height()};
}

void ActionSheet::tellClicked(int index) {
    if (auto d = delegate()) d->clickedButtonAtIndex(*this, index);
}
void ActionSheet::tellWillDismiss(int index) {
    if (auto d = delegate()) d->willDismissWithButtonIndex(*this, index);
}
void ActionSheet::tellDidDismiss(int index) {
    if (auto d = delegate()) d->didDismissWithButtonIndex(*this, index);
}

}  // namespace ui
