#include "SearchBar.h"

#include <QPainter>

namespace ui {

namespace {

constexpr double kFieldHeight = 28;
constexpr double kMargin = 8;
constexpr double kCancelWidth = 52;
const QString kCancelTitle = QStringLiteral("取消");

// The magnifier at the start of the search field.
class MagnifierView : public View {
  public:
    MagnifierView() : View({0, 0, 26, kFieldHeight}) { setUserInteractionEnabled(false); }
    void draw(QPainter& painter, const Rect& rect) override {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Color::secondaryTextColor().toQt(), 1.5));
        painter.setBrush(Qt::NoBrush);
        const QPointF c(rect.width() / 2 + 1, rect.height() / 2 - 1);
        painter.drawEllipse(c, 5, 5);
        painter.drawLine(c + QPointF(3.6, 3.6), c + QPointF(7.5, 7.5));
    }
};

}  // namespace

// Turns the search field's delegate calls and events into the bar's delegate calls.
class SearchBar::FieldEvents : public TextFieldDelegate {
  public:
    explicit FieldEvents(SearchBar& bar) : bar_(bar) {}
    bool textFieldShouldBeginEditing(TextField&) override {
        auto d = bar_.delegate();
        return !d || d->searchBarShouldBeginEditing(bar_);
    }
    void textFieldDidBeginEditing(TextField&) override {
        if (auto d = bar_.delegate()) d->searchBarTextDidBeginEditing(bar_);
    }
    bool textFieldShouldEndEditing(TextField&) override {
        auto d = bar_.delegate();
        return !d || d->searchBarShouldEndEditing(bar_);
    }
    void textFieldDidEndEditing(TextField&) override {
        if (auto d = bar_.delegate()) d->searchBarTextDidEndEditing(bar_);
    }
    bool shouldChangeCharactersInRange(TextField&, TextRange range, const QString& replacement) override {
        auto d = bar_.delegate();
        return !d || d->shouldChangeTextInRange(bar_, range, replacement);
    }
    bool textFieldShouldReturn(TextField&) override {
        if (auto d = bar_.delegate()) d->searchBarSearchButtonClicked(bar_);
        return false;
    }
    void textChanged() {
        if (auto d = bar_.delegate()) d->textDidChange(bar_, bar_.text());
    }
    void cancelTapped() {
        if (auto d = bar_.delegate()) d->searchBarCancelButtonClicked(bar_);
    }

  private:
    SearchBar& bar_;
};

SearchBar::SearchBar(Rect frame)
    : View(frame), field_(std::make_shared<TextField>()), events_(std::make_shared<FieldEvents>(*this)) {
    setContentMode(ContentMode::Redraw);
    field_->setFont(Font(14));
    field_->setBackgroundColor(Color::whiteColor());
    field_->layer().setCornerRadius(5);
    field_->setClipsToBounds(true);
    field_->setLeftView(std::make_shared<MagnifierView>());
    field_->setLeftViewMode(TextFieldViewMode::Always);
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setEnablesReturnKeyAutomatically(true);
    field_->setDelegate(events_);
    // The field and the button may be kept by others; they reach the bar only while it lives.
    field_->addTarget(
        [events = std::weak_ptr<FieldEvents>(events_)](Control&) {
            if (auto e = events.lock()) e->textChanged();
        },
        ControlEventEditingChanged);
    addSubview(field_);
    layoutSubviews();
}

SearchBar::~SearchBar() {
    field_->setDelegate({});
}

void SearchBar::setBackgroundImage(const Image& image) {
    backgroundImage_ = image;
    setNeedsDisplay();
}

void SearchBar::setShowsCancelButton(bool shows) {
    if (shows == showsCancelButton_) return;
    showsCancelButton_ = shows;
    if (shows) {
        cancelButton_ = std::make_shared<Button>();
        cancelButton_->setTitle(kCancelTitle);
        cancelButton_->titleLabel()->setFont(Font(16));
        cancelButton_->addTarget(
            [events = std::weak_ptr<FieldEvents>(events_)](Control&) {
                if (auto e = events.lock()) e->cancelTapped();
            },
            ControlEventTouchUpInside);
        addSubview(cancelButton_);
    } else if (cancelButton_) {
        cancelButton_->removeFromSuperview();
        cancelButton_.reset();
    }
    layoutSubviews();
}

void SearchBar::layoutSubviews() {
    const Rect b = bounds();
    const double cancel = showsCancelButton_ ? kCancelWidth : 0;
    const double height = std::min(kFieldHeight, std::max(0.0, b.height() - 4));
    field_->setFrame(
        {kMargin, (b.height() - height) / 2, std::max(0.0, b.width() - 2 * kMargin - cancel), height});
    if (cancelButton_) {
        cancelButton_->setFrame({b.width() - cancel - kMargin / 2, 0, cancel, b.height()});
        // In the tint of the bar, as the platform's system buttons are.
        cancelButton_->setTitleColor(tintColor());
        cancelButton_->setTitleColor(tintColor().withAlpha(0.4), ControlStateHighlighted);
    }
}

void SearchBar::setFrame(const Rect& frame) {
    View::setFrame(frame);
    layoutSubviews();
}

void SearchBar::draw(QPainter& painter, const Rect& rect) {
    if (!backgroundImage_.isNull())
        backgroundImage_.draw(painter, rect);
    else
        painter.fillRect(rect.toQt(), Color::rgb(201, 201, 206).toQt());
}

}  // namespace ui
