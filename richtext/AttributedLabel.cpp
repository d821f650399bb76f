#include "richtext/AttributedLabel.h"

#include "frame/Style.h"
#include "richtext/TextFrameCache.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

AttributedLabel::AttributedLabel(ui::Rect frame) : ui::Label(frame) {
    setUserInteractionEnabled(true);
    setNumberOfLines(0);
    linkAttributes_ = {{ui::kForegroundColorAttribute, Style::kLinkPlain},
                       {ui::kUnderlineStyleAttribute, int(ui::UnderlineStyle::Single)}};
    activeLinkAttributes_ = {{ui::kForegroundColorAttribute, Style::kLinkPlainTouched},
                             {ui::kBackgroundColorAttribute, Style::kLinkTouchedFill}};
    inactiveLinkAttributes_ = {{ui::kForegroundColorAttribute, Style::kLinkInactive}};
}

AttributedLabel::LabelAttributes AttributedLabel::labelAttributes() const {
    ui::ParagraphStyle paragraph;
    paragraph.alignment = textAlignment();
    paragraph.lineBreakMode = lineBreakMode();
    paragraph.lineSpacing = lineSpacing_;
    paragraph.lineHeightMultiple = lineHeightMultiple_;
    return {font(), textColor(), paragraph};
}

void AttributedLabel::setText(const QString& text) {
    setText(ui::AttributedString(text));
}

void AttributedLabel::setText(const ui::AttributedString& text) {
    assignText(text, labelAttributes());
    setNeedsDisplay();
}

ui::TextAttributes AttributedLabel::textAttributes(const LabelAttributes& attributes) {
    // The few kinds of label on screen at a time, the latest used first.
    constexpr std::size_t kKept = 8;
    static std::vector<std::pair<LabelAttributes, ui::TextAttributes>> made;
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (made[i].first == attributes) {
            std::rotate(made.begin(), made.begin() + std::ptrdiff_t(i), made.begin() + std::ptrdiff_t(i) + 1);
            return made.front().second;
        }
    }
    if (made.size() == kKept) made.pop_back();
    made.insert(made.begin(),
                {attributes, ui::TextAttributes{{ui::kFontAttribute, attributes.font},
                                                {ui::kForegroundColorAttribute, attributes.color},
                                                {ui::kParagraphStyleAttribute, attributes.paragraph}}});
    return made.front().second;
}

void AttributedLabel::assignText(const ui::AttributedString& text, const LabelAttributes& attributes) {
    ui::AttributedString styled = text;
    styled.addAttributes(textAttributes(attributes), {0, styled.length()});
    assignStyledText(std::move(styled));
}

void AttributedLabel::assignStyledText(ui::AttributedString text) {
    attributed_ = std::move(text);
    links_.clear();
    activeLink_.reset();
}

const ui::AttributedString& AttributedLabel::attributedText() const {
    prepareText();
    return attributed_;
}

void AttributedLabel::addLinksWithTextCheckingResults(const std::vector<TextCheckingResult>& results,
                                                      const ui::TextAttributes& attributes) {
    prepareText();
    appendLinks(results, attributes);
    setNeedsDisplay();
}

void AttributedLabel::appendLinks(const std::vector<TextCheckingResult>& results,
                                  const ui::TextAttributes& attributes) {
    for (const auto& result : results) {
        attributed_.addAttributes(attributes, result.range);
        links_.push_back(result);
    }
}

const std::vector<TextCheckingResult>& AttributedLabel::links() const {
    prepareText();
    return links_;
}

void AttributedLabel::setTextInsets(ui::EdgeInsets insets) {
    if (insets == textInsets_) return;
    textInsets_ = insets;
    setNeedsDisplay();
}

ui::Size AttributedLabel::sizeThatFitsAttributedString(const ui::AttributedString& text, ui::Size constraints,
                                                       int numberOfLines) {
    if (text.length() == 0) return {0, 0};
    const auto laidOut = TextFrameCache::frame(text, constraints.width, numberOfLines);
    ui::Size size = laidOut->usedSize();
    if (constraints.height > 0 && size.height > constraints.height + 0.01)
        size = ui::TextFrame::make(text, {0, 0, std::max(0.0, constraints.width), constraints.height},
                                   numberOfLines)
                   .usedSize();
    return {std::ceil(size.width), std::ceil(size.height)};
}

ui::Size AttributedLabel::sizeThatFits(ui::Size size) const {
    const double width = size.width > 0 ? size.width - textInsets_.left - textInsets_.right : 0;
    const double height = size.height > 0 ? size.height - textInsets_.top - textInsets_.bottom : 0;
    const ui::Size text = sizeThatFitsAttributedString(attributedText(), {width, height}, numberOfLines());
    return {text.width + textInsets_.left + textInsets_.right,
            text.height + textInsets_.top + textInsets_.bottom};
}

std::shared_ptr<const ui::TextFrame> AttributedLabel::frameForBounds(const ui::AttributedString& text,
                                                                     ui::Rect* textRect) const {
    const ui::Rect area = bounds().inset(textInsets_);
    // The layout measured for this width serves when its lines fit the height; a label smaller than
    // its text gets a layout of its own that cuts the text where the height ends.
    std::shared_ptr<const ui::TextFrame> laidOut = TextFrameCache::frame(text, area.width(), numberOfLines());
    if (laidOut->usedSize().height > area.height() + 0.01)
        laidOut = std::make_shared<const ui::TextFrame>(
            ui::TextFrame::make(text, {0, 0, area.width(), area.height()}, numberOfLines()));
    const double used = laidOut->usedSize().height;
    *textRect = {area.x(), area.y() + std::max(0.0, (area.height() - used) / 2), area.width(), used};
    return laidOut;
}

void AttributedLabel::draw(QPainter& painter, const ui::Rect&) {
    prepareText();
    if (attributed_.length() == 0) return;
    ui::AttributedString shown = attributed_;
    if (const TextCheckingResult* active = activeLink())
        shown.addAttributes(activeLinkAttributes_, active->range);
    ui::Rect textRect;
    const auto laidOut = frameForBounds(shown, &textRect);
    painter.save();
    painter.translate(textRect.x(), textRect.y());
    laidOut->draw(painter);
    didDrawTextFrame(*laidOut, {0, 0, textRect.width(), textRect.height()}, painter);
    painter.restore();
}

// --- links ----------------------------------------------------------------------------------------

const TextCheckingResult* AttributedLabel::linkAtPoint(ui::Point point) const {
    prepareText();
    if (links_.empty() || attributed_.length() == 0) return nullptr;
    ui::Rect textRect;
    const auto laidOut = frameForBounds(attributed_, &textRect);
    const ui::Point p{point.x - textRect.x(), point.y - textRect.y()};
    const auto& lines = laidOut->lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ui::TextLine& line = lines[i];
        if (p.y < line.top() || p.y >= line.bottom()) continue;
        const double x = p.x - line.origin.x;
        if (x < 0 || x >= line.width) return nullptr;
        // The character whose box holds the point.
        for (int index = line.range.location; index < line.range.end(); ++index) {
            const double left = laidOut->offsetForIndex(int(i), index);
            const double right = laidOut->offsetForIndex(int(i), index + 1);
            if (x < std::min(left, right) || x >= std::max(left, right)) continue;
            for (const auto& link : links_)
                if (link.range.contains(index)) return &link;
            return nullptr;
        }
        return nullptr;
    }
    return nullptr;
}

const TextCheckingResult* AttributedLabel::activeLink() const {
    return activeLink_ && *activeLink_ < links_.size() ? &links_[*activeLink_] : nullptr;
}

void AttributedLabel::setActiveLink(std::optional<std::size_t> index) {
    if (index == activeLink_) return;
    activeLink_ = index;
    setNeedsDisplay();
}

void AttributedLabel::didSelectLinkWithTextCheckingResult(const TextCheckingResult& result) {
    if (auto d = delegate()) d->didSelectLinkWithTextCheckingResult(*this, result);
}

void AttributedLabel::touchesBegan(const ui::Touches& touches) {
    const TextCheckingResult* link = linkAtPoint(touches.front()->locationIn(this));
    if (!link) {
        ui::Label::touchesBegan(touches);
        return;
    }
    touchedLink_ = *link;
    setActiveLink(std::size_t(link - links_.data()));
}

// The link under the touch when it is the one the touch began on, by its position among the links
// of this moment: the text may have been set again since the touch began (a row filled anew before
// the finger lifts), and the touch's link is then gone or stands elsewhere.
std::optional<std::size_t> AttributedLabel::touchedLinkUnder(const ui::Touches& touches) const {
    const TextCheckingResult* under = linkAtPoint(touches.front()->locationIn(this));
    if (!under || !touchedLink_ || !(*under == *touchedLink_)) return std::nullopt;
    return std::size_t(under - links_.data());
}

// A touch that began on a link is the label's to its end: the link looks pressed while the finger is
// on it and is reported when the finger lifts there.
void AttributedLabel::touchesMoved(const ui::Touches& touches) {
    if (!touchedLink_) {
        ui::Label::touchesMoved(touches);
        return;
    }
    setActiveLink(touchedLinkUnder(touches));
}

void AttributedLabel::touchesEnded(const ui::Touches& touches) {
    if (!touchedLink_) {
        ui::Label::touchesEnded(touches);
        return;
    }
    const bool onLink = touchedLinkUnder(touches).has_value();
    const TextCheckingResult result = *std::exchange(touchedLink_, std::nullopt);
    auto keep = weak_from_this().lock();
    setActiveLink(std::nullopt);
    if (onLink) didSelectLinkWithTextCheckingResult(result);
}

void AttributedLabel::touchesCancelled(const ui::Touches& touches) {
    if (!touchedLink_) {
        ui::Label::touchesCancelled(touches);
        return;
    }
    touchedLink_.reset();
    setActiveLink(std::nullopt);
}
