/*
 * Keeps one full-window overlay whose panel shows either a spinner or a drawn tick above an
 * optional one-line label, in a dark or light style. showWaiting and showSuccess record the text,
 * touch mode and content. present then puts the view on the key window, lays it out and fades it
 * in when it is not yet visible, and arm schedules dismiss after a delay. Each fade takes a new
 * transition_ number, and only the completion whose number is still current moves phase_ on, so a
 * stale completion has no effect.
 */
#include "frame/ProgressHUDView.h"

#include "frame/Style.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// The panel is 100 points high and at least as wide. With text the indicator rises to 36 and the
// label starts at 62.
constexpr double kPanelSide = 100;
constexpr double kPanelPadding = 12;
constexpr double kIndicatorCentreWithText = 36;
constexpr double kTextTop = 62;
constexpr double kMarkSide = 28;
}  // namespace

// The success mark: a tick drawn in the HUD's ink.
class ProgressHUDView::SuccessMark : public ui::View {
  public:
    // Fixed at 28 points square, and it takes no touches.
    explicit SuccessMark(ui::Color ink) : View({0, 0, kMarkSide, kMarkSide}), ink_(ink) {
        setOpaque(false);
        setUserInteractionEnabled(false);
    }
    void draw(QPainter& painter, const ui::Rect& rect) override {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        const double w = rect.width(), h = rect.height();
        QPainterPath tick;
        tick.moveTo(rect.x() + w * 0.12, rect.y() + h * 0.52);
        tick.lineTo(rect.x() + w * 0.40, rect.y() + h * 0.80);
        tick.lineTo(rect.x() + w * 0.90, rect.y() + h * 0.22);
        // The pen is never thinner than 2: for the 28-point mark it is 28/9, about 3.1 points.
        painter.setPen(QPen(ink_.toQt(), std::max(2.0, w / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
        // Restoring the saved painter state keeps the pen and antialiasing from leaking into later
        // drawing.
        painter.restore();
    }

  private:
    ui::Color ink_;
};

// Covers the screen bounds but takes no touches until present applies the touch mode.
ProgressHUDView::ProgressHUDView(Style style) : View(ui::screenBounds()), style_(style) {
    setOpaque(false);
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
    setAlpha(0);

    const bool dark = style == Style::Dark;
    // The light style has no panel colour and no rounding, and the tick uses the light mark colour
    // rather than the text's.
    const ui::Color ink = dark ? ::Style::kTextOnColour : ::Style::kHUDLightText;

    panel_ = std::make_shared<ui::View>(ui::Rect{0, 0, kPanelSide, kPanelSide});
    panel_->setOpaque(false);
    panel_->setBackgroundColor(dark ? ::Style::kHUDPanel : ui::Color::clear());
    panel_->layer().setCornerRadius(dark ? 14 : 0);
    addSubview(panel_);

    spinner_ = std::make_shared<ui::ActivityIndicatorView>(dark ? ui::ActivityIndicatorStyle::WhiteLarge
                                                                : ui::ActivityIndicatorStyle::Gray);
    if (!dark) spinner_->setColor(::Style::kHUDLightMark);
    panel_->addSubview(spinner_);

    mark_ = std::make_shared<SuccessMark>(dark ? ::Style::kTextOnColour : ::Style::kHUDLightMark);
    mark_->setHidden(true);
    panel_->addSubview(mark_);

    label_ = std::make_shared<ui::Label>();
    label_->setFont(::Style::kHUDFont);
    label_->setTextColor(ink);
    label_->setTextAlignment(ui::TextAlignment::Center);
    label_->setNumberOfLines(1);
    label_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    panel_->addSubview(label_);
}

ProgressHUDView::~ProgressHUDView() = default;

// Grows with text length: 10 characters give 0.3 + 0.6 = 0.9 seconds, and from 79 characters on it
// stays at the 5-second cap.
double ProgressHUDView::successSeconds(const QString& text) {
    return std::min(5.0, 0.3 + 0.06 * static_cast<double>(text.size()));
}

void ProgressHUDView::showWaiting(const QString& text, LumoProgressHUDMaskType mask) {
    text_ = text;
    mask_ = mask;
    content_ = Content::Spinner;
    present();
    // A waiting HUD dismisses itself after this delay unless a later show arms the timer again.
    arm(kSelfDismissalSeconds);
}

void ProgressHUDView::showSuccess(const QString& text) {
    // A success that follows a waiting HUD keeps its touch mode; shown on its own it lets touches by.
    if (!isVisible()) mask_ = LumoProgressHUDMaskType::None;
    text_ = text;
    content_ = Content::Success;
    present();
    arm(successSeconds(text));
}

void ProgressHUDView::present() {
    if (ui::Window* window = ui::Window::keyWindow()) {
        // Added to the key window on first presentation, otherwise raised above anything added
        // since. Without a key window it keeps its current superview and frame.
        if (superview() != window)
            window->addSubview(sharedFromThis());
        else
            window->bringSubviewToFront(this);
        setFrame(window->bounds());
    }
    // Only the Clear mask takes touches, which keeps them from the views beneath. The other masks
    // let them through.
    setUserInteractionEnabled(mask_ == LumoProgressHUDMaskType::Clear);
    label_->setText(text_);
    if (content_ == Content::Spinner) {
        mark_->setHidden(true);
        spinner_->startAnimating();
    } else {
        spinner_->stopAnimating();
        mark_->setHidden(false);
    }
    layoutPanel();
    setNeedsRepaint();

    // A visible HUD only changes its contents, and no new fade starts.
    if (isVisible()) return;
    // Alpha is reset without animation only from Hidden. A HUD caught fading out is not reset
    // first.
    if (phase_ == Phase::Hidden) ui::Animation::performWithoutAnimation([this] { setAlpha(0); });
    phase_ = Phase::Appearing;
    // The new number makes any pending fade-out completion stale, so that completion neither marks
    // the HUD hidden nor removes it.
    const std::uint64_t transition = ++transition_;
    std::weak_ptr<View> weak = weak_from_this();
    ui::Animation::animate(
        kFadeSeconds, [this] { setAlpha(1); },
        [weak, transition](bool) {
            auto self = std::static_pointer_cast<ProgressHUDView>(weak.lock());
            if (!self || self->transition_ != transition || self->phase_ != Phase::Appearing) return;
            self->phase_ = Phase::Shown;
        });
}

void ProgressHUDView::dismiss() {
    // A HUD that is not visible ignores dismiss, so a timer firing after an earlier dismiss
    // changes nothing.
    if (!isVisible()) return;
    phase_ = Phase::Disappearing;
    // A blocking HUD lets touches through from the moment it starts to go.
    setUserInteractionEnabled(false);
    const std::uint64_t transition = ++transition_;
    std::weak_ptr<View> weak = weak_from_this();
    ui::Animation::animate(
        kFadeSeconds, [this] { setAlpha(0); },
        [weak, transition](bool) {
            auto self = std::static_pointer_cast<ProgressHUDView>(weak.lock());
            if (!self || self->transition_ != transition || self->phase_ != Phase::Disappearing) return;
            self->phase_ = Phase::Hidden;
            // Only the newest fade-out's completion stops the spinner and takes the view off the
            // window.
            self->spinner_->stopAnimating();
            self->removeFromSuperview();
        });
}

void ProgressHUDView::arm(double seconds) {
    // The timer belongs to this view, so its firing can never reach a view that has gone; replacing
    // it invalidates the one pending.
    pending_ = platform::Timer::scheduled(platform::Seconds(seconds), platform::Repeat::Once,
                                          [this](platform::Timer&) { dismiss(); });
}

ui::Rect ProgressHUDView::panelFrame() const {
    return panel_->frame();
}

void ProgressHUDView::layoutSubviews() {
    layoutPanel();
}

void ProgressHUDView::layoutPanel() {
    const bool hasText = !text_.isEmpty();
    double textWidth = 0;
    // Text width is capped at kMaxTextWidth. A 150-point text gives a panel of 150 + 2 × 12 = 174
    // points, while short text keeps the 100-point minimum.
    if (hasText) textWidth = std::min(kMaxTextWidth, std::ceil(label_->sizeThatFits({0, 0}).width));
    const double width = std::max(kPanelSide, textWidth + 2 * kPanelPadding);
    const ui::Rect b = bounds();
    panel_->setFrame(
        {std::round(b.midX() - width / 2), std::round(b.midY() - kPanelSide / 2), width, kPanelSide});

    // Without text the spinner or tick sits at the panel's vertical middle, 50. With text both
    // move up to 36.
    const double indicatorY = hasText ? kIndicatorCentreWithText : kPanelSide / 2;
    spinner_->setCenter({width / 2, indicatorY});
    mark_->setCenter({width / 2, indicatorY});
    // Empty text hides the label, leaving only the indicator.
    label_->setHidden(!hasText);
    // The label spans the panel less 12 on each side, one font line high. Longer text is cut at
    // the tail, as set in the constructor.
    label_->setFrame({kPanelPadding, kTextTop, width - 2 * kPanelPadding, label_->font().lineHeight()});
}
