/*
 * Builds one table row: the constructor makes a content view and a hidden separator line, and the
 * default labels and image view are made inside the content view on first use. layoutSubviews
 * sizes both backgrounds to the bounds, places the content view by contentFrame, centres the
 * accessory at the right margin, applies the separator frame again and keeps the separator on top,
 * then makes the content view lay out, which calls back into layoutDefaultParts. Selected and
 * highlighted share one look: either flag lights the labels and shows the selected background,
 * unless the selection style is None.
 */
#include "TableViewCell.h"

#include "Animation.h"

#include <cmath>

namespace ui {

namespace {
// Used as the gap left of the image or text, between image and text, right of the text, and
// between the content view and the accessory.
constexpr double kMargin = 15;
// Seconds the selected background takes to fade when the change is animated.
constexpr double kSelectionFade = 0.25;
const Color kSelectedGray = Color::rgb(217, 217, 217);
}  // namespace

// The content view places the cell's default parts whenever one of them changes.
class TableViewCell::ContentView : public View {
  public:
    using View::View;
    void layoutSubviews() override {
        // Acts only while the content view sits inside a cell; the cell's layoutSubviews forces
        // this pass after resizing the content view, so the default parts follow its new width.
        if (auto* cell = dynamic_cast<TableViewCell*>(superview())) cell->layoutDefaultParts();
    }
};

// --- TableViewCell ----------------------------------------------------------------------------------

TableViewCell::TableViewCell(TableViewCellStyle style, const QString& reuseIdentifier)
    : View(Rect{0, 0, 320, 44}), style_(style), reuseIdentifier_(reuseIdentifier) {
    setBackgroundColor(Color::whiteColor());
    // A row at rest is one picture, copied as the list moves, instead of its every part each frame.
    layer().setShouldRasterize(true);
    // Starts at the cell's full bounds; layoutSubviews narrows it when there is an accessory.
    contentView_ = std::make_shared<ContentView>(bounds());
    addSubview(contentView_);
    separatorView_ = std::make_shared<View>();
    // The separator never takes touches and stays hidden until setSeparator shows it.
    separatorView_->setUserInteractionEnabled(false);
    separatorView_->setHidden(true);
    addSubview(separatorView_);
}

const std::shared_ptr<Label>& TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        contentView_->addSubview(textLabel_);
        // The new label has no frame yet; the next layout pass places it.
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    // The Default style never makes a detail label, so every call returns null there.
    if (style_ == TableViewCellStyle::Default) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<Label>();
        // Subtitle puts a smaller black line under the text; Value1 and Value2 use the secondary
        // colour, and only Value1 aligns it right.
        if (style_ == TableViewCellStyle::Subtitle) {
            detailTextLabel_->setFont(Font::systemFont(12));
            detailTextLabel_->setTextColor(Color::blackColor());
        } else {
            detailTextLabel_->setTextColor(Color::secondaryTextColor());
            if (style_ == TableViewCellStyle::Value1)
                detailTextLabel_->setTextAlignment(TextAlignment::Right);
        }
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

const std::shared_ptr<ImageView>& TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    selectionStyle_ = style;
    // Applied at once and unanimated, so switching to None hides the selected background of a cell
    // that is already selected.
    updateSelectionLook(false);
}

void TableViewCell::setBackgroundView(ViewPtr view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        // Index 0 puts it behind every other subview, the selected background and content view
        // included.
        insertSubview(backgroundView_, 0);
        backgroundView_->setFrame(bounds());
    }
}

ViewPtr TableViewCell::selectedBackgroundView() {
    if (!selectedBackgroundView_) {
        auto view = std::make_shared<View>(bounds());
        view->setBackgroundColor(kSelectedGray);
        // The setter inserts the new grey view and sets its alpha from the current state.
        setSelectedBackgroundView(view);
    }
    return selectedBackgroundView_;
}

void TableViewCell::setSelectedBackgroundView(ViewPtr view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    if (!selectedBackgroundView_) return;
    selectedBackgroundView_->setFrame(bounds());
    // Between the background view and the content view, with the alpha the current state needs, so
    // a view swapped in while selected shows at once.
    insertSubviewBelow(selectedBackgroundView_, contentView_.get());
    const bool shown = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    selectedBackgroundView_->setAlpha(shown ? 1 : 0);
}

void TableViewCell::setAccessoryView(ViewPtr view) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
    // Laid out now so the content view gives up room for the accessory straight away.
    layoutIfNeeded();
}

void TableViewCell::setSeparatorInset(EdgeInsets inset) {
    separatorInset_ = inset;
    setNeedsLayout();
    layoutIfNeeded();
}

void TableViewCell::setLayoutMargins(EdgeInsets margins) {
    layoutMargins_ = margins;
    setNeedsLayout();
}

void TableViewCell::setSeparator(bool shown, Color color, EdgeInsets tableInset) {
    separatorShown_ = shown;
    tableSeparatorInset_ = tableInset;
    separatorView_->setBackgroundColor(color);
    separatorView_->setHidden(!shown);
    // The cell's own inset wins over the table's. Example: width 320, left inset 15, right 0 gives
    // a hairline at x 15, 305 wide, on the bottom edge.
    const EdgeInsets inset = separatorInset_.value_or(tableSeparatorInset_);
    const Rect b = bounds();
    separatorView_->setFrame(
        {inset.left, b.height() - kHairline, std::max(0.0, b.width() - inset.left - inset.right), kHairline});
}

void TableViewCell::setSelected(bool selected, bool animated) {
    // An unchanged flag does nothing, so no fade runs again.
    if (selected == selected_) return;
    selected_ = selected;
    updateSelectionLook(animated);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    updateSelectionLook(animated);
}

void TableViewCell::updateSelectionLook(bool animated) {
    const bool on = selected_ || highlighted_;
    const bool shown = on && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (textLabel_) textLabel_->setHighlighted(on);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(on);
    // With nothing to show and no selected background made yet, none is created just to stay
    // hidden.
    if (!shown && !selectedBackgroundView_) return;
    // When the view is made here, the setter has already set its alpha from the current state.
    ViewPtr background = selectedBackgroundView();
    if (animated)
        Animation::animate(kSelectionFade, [&] { background->setAlpha(shown ? 1 : 0); });
    else
        background->setAlpha(shown ? 1 : 0);
}

// Only selection and highlight are cleared; text, image and accessory stay as they were until the
// data source sets them again.
void TableViewCell::prepareForReuse() {
    setSelected(false);
    setHighlighted(false);
}

Rect TableViewCell::contentFrame() const {
    const Rect b = bounds();
    double width = b.width();
    // Example: width 320 with a 24-wide accessory leaves 320 - 24 - 15 = 281 for the content.
    if (accessoryView_) width -= accessoryView_->frame().width() + kMargin;
    return {0, 0, std::max(0.0, width), b.height()};
}

void TableViewCell::layoutSubviews() {
    const Rect b = bounds();
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    contentView_->setFrame(contentFrame());
    if (accessoryView_) {
        const Rect a = accessoryView_->frame();
        accessoryView_->setFrame(
            {b.width() - kMargin - a.width(), (b.height() - a.height()) / 2, a.width(), a.height()});
    }
    setSeparator(separatorShown_, separatorView_->backgroundColor(), tableSeparatorInset_);
    // Subviews added later, such as an accessory, would otherwise cover the line.
    if (subviews().back() != separatorView_) bringSubviewToFront(separatorView_.get());
    contentView_->setNeedsLayout();
    contentView_->layoutIfNeeded();
}

void TableViewCell::layoutDefaultParts() {
    const Rect c = contentView_->bounds();
    double x = kMargin;
    // The image is centred vertically at its own size; an image view without an image gets an
    // empty frame. Example: a 30-wide image starts the text at 15 + 30 + 15 = 60.
    if (imageView_ && !imageView_->image().isNull()) {
        const Size s = imageView_->image().size();
        imageView_->setFrame({kMargin, (c.height() - s.height) / 2, s.width, s.height});
        x = kMargin + s.width + kMargin;
    } else if (imageView_) {
        imageView_->setFrame({});
    }
    const double right = c.width() - kMargin;
    const double width = std::max(0.0, right - x);
    auto lineHeight = [](const std::shared_ptr<Label>& l) {
        // An empty label counts as no height, so a Subtitle cell with an empty detail centres its
        // text line alone.
        return l->text().isEmpty() ? 0.0 : std::ceil(l->sizeThatFits({0, 0}).height);
    };
    switch (style_) {
        case TableViewCellStyle::Subtitle:
            if (textLabel_ && detailTextLabel_) {
                const double h1 = lineHeight(textLabel_), h2 = lineHeight(detailTextLabel_);
                const double top = (c.height() - h1 - h2) / 2;
                textLabel_->setFrame({x, top, width, h1});
                detailTextLabel_->setFrame({x, top + h1, width, h2});
                return;
            }
            // Subtitle without both labels falls through to the plain layout below.
            break;
        case TableViewCellStyle::Value1:
        case TableViewCellStyle::Value2:
            if (detailTextLabel_) {
                const double detailWidth =
                    std::min(width / 2, std::ceil(detailTextLabel_->sizeThatFits({}).width));
                detailTextLabel_->setFrame({right - detailWidth, 0, detailWidth, c.height()});
                if (textLabel_)
                    textLabel_->setFrame({x, 0, std::max(0.0, width - detailWidth - 8), c.height()});
                return;
            }
            break;
        case TableViewCellStyle::Default:
            break;
    }
    // Plain layout: the text label fills the room at full height and any detail label gets an
    // empty frame.
    if (textLabel_) textLabel_->setFrame({x, 0, width, c.height()});
    if (detailTextLabel_) detailTextLabel_->setFrame({});
}

}  // namespace ui
