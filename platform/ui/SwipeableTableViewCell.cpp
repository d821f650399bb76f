#include "SwipeableTableViewCell.h"

#include "Animation.h"
#include "Button.h"
#include "Gesture.h"

#include <cmath>

namespace ui {

namespace {
constexpr double kButtonPadding = 15;
constexpr double kButtonMinimumWidth = 64;
constexpr double kOpenVelocity = 300;  // points per second that open or close the cell whatever its place
const Font kButtonFont = Font::systemFont(15);

// A utility button's width: its title with padding, and no narrower than the minimum.
double buttonWidth(const UtilityButton& button) {
    TextStyle style;
    style.font = kButtonFont;
    return std::max(kButtonMinimumWidth,
                    std::ceil(measureText(button.title, style, {}).width) + 2 * kButtonPadding);
}
}  // namespace

// The horizontal pan of the cell: it begins only for a sideways move that opens (left) or closes the
// cell, so that vertical drags stay with the table.
class SwipeableTableViewCell::SwipePan : public PanGestureRecognizer {
  public:
    SwipePan()
        : PanGestureRecognizer([](GestureRecognizer& g) {
              if (auto* cell = dynamic_cast<SwipeableTableViewCell*>(g.view()))
                  cell->panChanged(static_cast<PanGestureRecognizer&>(g));
          }) {}

    void touchesBegan(const Touches& touches) override {
        PanGestureRecognizer::touchesBegan(touches);
        if (!touches.empty()) start_ = touches.front()->windowLocation;
    }
    void touchesMoved(const Touches& touches) override {
        if (state() == State::Possible && !touches.empty()) {
            const Point d = touches.front()->windowLocation - start_;
            if (std::hypot(d.x, d.y) > kTouchSlop) {
                auto* cell = dynamic_cast<SwipeableTableViewCell*>(view());
                const bool sideways = std::fabs(d.x) > std::fabs(d.y);
                bool allowed = cell && sideways && !cell->buttons_.empty();
                if (allowed && !cell->isShowingUtilityButtons()) {
                    auto delegate = cell->swipeDelegate();
                    allowed = d.x < 0 && (!delegate || delegate->canSwipeToShowUtilityButtons(*cell));
                }
                if (!allowed) {
                    setState(State::Failed);
                    return;
                }
            }
        }
        PanGestureRecognizer::touchesMoved(touches);
    }

  private:
    Point start_;
};

SwipeableTableViewCell::SwipeableTableViewCell(TableViewCellStyle style, const QString& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
    buttonsView_ = std::make_shared<View>();
    buttonsView_->setHidden(true);
    buttonsView_->setClipsToBounds(true);
    insertSubviewBelow(buttonsView_, contentView().get());
    pan_ = std::make_shared<SwipePan>();
    addGestureRecognizer(pan_);
}

SwipeableTableViewCell::~SwipeableTableViewCell() = default;

void SwipeableTableViewCell::setRightUtilityButtons(std::vector<UtilityButton> buttons) {
    buttons_ = std::move(buttons);
    rebuildButtons();
    if (buttons_.empty())
        setRevealed(0, false);
    else if (revealed_ > 0)
        setRevealed(utilityButtonsWidth(), false);
}

double SwipeableTableViewCell::utilityButtonsWidth() const {
    double total = 0;
    for (const auto& b : buttons_) total += buttonWidth(b);
    return total;
}

std::vector<ViewPtr> SwipeableTableViewCell::utilityButtonViews() const {
    return buttonsView_->subviews();
}

void SwipeableTableViewCell::rebuildButtons() {
    for (const auto& v : std::vector<ViewPtr>(buttonsView_->subviews())) v->removeFromSuperview();
    for (int i = 0; i < int(buttons_.size()); ++i) {
        auto button = std::make_shared<Button>();
        button->setTag(i);
        button->setBackgroundColor(buttons_[std::size_t(i)].color);
        button->setTitle(buttons_[std::size_t(i)].title);
        button->setTitleColor(Color::whiteColor());
        button->titleLabel()->setFont(kButtonFont);
        // A button reaches its cell through the tree, so one that was let go reaches nothing.
        button->addTarget(
            [](Control& sender) {
                View* row = sender.superview() ? sender.superview()->superview() : nullptr;
                if (auto* cell = dynamic_cast<SwipeableTableViewCell*>(row)) cell->buttonTapped(sender.tag());
            },
            ControlEventTouchUpInside);
        buttonsView_->addSubview(button);
    }
    layoutSubviews();
}

void SwipeableTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect b = bounds();
    const double total = utilityButtonsWidth();
    buttonsView_->setFrame({b.width() - total, 0, total, b.height()});
    double x = 0;
    const auto& views = buttonsView_->subviews();
    for (std::size_t i = 0; i < views.size() && i < buttons_.size(); ++i) {
        const double w = buttonWidth(buttons_[i]);
        views[i]->setFrame({x, 0, w, b.height()});
        x += w;
    }
}

Rect SwipeableTableViewCell::contentFrame() const {
    return TableViewCell::contentFrame().offsetBy(-revealed_, 0);
}

void SwipeableTableViewCell::setRevealed(double width, bool animated) {
    width = std::clamp(width, 0.0, utilityButtonsWidth());
    const std::uint64_t generation = ++slideGeneration_;
    revealed_ = width;
    if (width > 0) buttonsView_->setHidden(false);
    auto slide = [this] { contentView()->setFrame(contentFrame()); };
    if (!animated) {
        Animation::performWithoutAnimation(slide);
        buttonsView_->setHidden(revealed_ <= 0);
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    Animation::animate(kSlideDuration, slide, [weak, generation](bool) {
        auto self = std::static_pointer_cast<SwipeableTableViewCell>(weak.lock());
        if (self && self->slideGeneration_ == generation) self->buttonsView_->setHidden(self->revealed_ <= 0);
    });
}

void SwipeableTableViewCell::showRightUtilityButtons(bool animated) {
    if (!buttons_.empty()) setRevealed(utilityButtonsWidth(), animated);
}

void SwipeableTableViewCell::hideUtilityButtons(bool animated) {
    setRevealed(0, animated);
}

void SwipeableTableViewCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    setRevealed(0, false);
}

void SwipeableTableViewCell::panChanged(PanGestureRecognizer& pan) {
    switch (pan.state()) {
        case GestureRecognizer::State::Began:
            panStart_ = revealed_;
            break;
        case GestureRecognizer::State::Changed:
            setRevealed(panStart_ - pan.translationInView(this).x, false);
            break;
        case GestureRecognizer::State::Ended: {
            const double v = pan.velocityInView(this).x;
            const bool open =
                v < -kOpenVelocity || (v <= kOpenVelocity && revealed_ > utilityButtonsWidth() / 2);
            setRevealed(open ? utilityButtonsWidth() : 0, true);
            break;
        }
        case GestureRecognizer::State::Cancelled:
            setRevealed(panStart_, true);
            break;
        default:
            break;
    }
}

void SwipeableTableViewCell::buttonTapped(int index) {
    auto keep = sharedFromThis();
    if (auto d = swipeDelegate()) d->didTriggerRightUtilityButtonWithIndex(*this, index);
}

// A touch on the content of an open cell closes it and selects nothing.
void SwipeableTableViewCell::touchesBegan(const Touches& touches) {
    closingTouch_ = isShowingUtilityButtons();
    if (!closingTouch_) TableViewCell::touchesBegan(touches);
}

void SwipeableTableViewCell::touchesMoved(const Touches& touches) {
    if (!closingTouch_) TableViewCell::touchesMoved(touches);
}

void SwipeableTableViewCell::touchesEnded(const Touches& touches) {
    if (!closingTouch_) {
        TableViewCell::touchesEnded(touches);
        return;
    }
    closingTouch_ = false;
    hideUtilityButtons(true);
}

void SwipeableTableViewCell::touchesCancelled(const Touches& touches) {
    if (!closingTouch_) TableViewCell::touchesCancelled(touches);
    closingTouch_ = false;
}

}  // namespace ui
