// A label of attributed text with links: the text takes the label's font, colour and paragraph
// settings over its whole range, links are ranges of the text drawn with link attributes (active
// while a finger is on one), and a tap on a link is reported. It lays its text out with the toolkit's
// typesetter, which honours inline objects, and measures with the very layout it draws: one layout
// per text, width and line limit, shared by every label through a cache, so a row measured by one
// label and drawn by another is set once. Subclasses draw over each laid-out frame through a hook.
// Held by std::shared_ptr like every view; main thread only.
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"

#include <memory>
#include <optional>
#include <vector>

// A range of the label's text and what it stands for, as text checking reports it.
struct TextCheckingResult {
    enum class Type { Correction, Link };
    Type resultType = Type::Correction;
    ui::TextRange range;
    QString replacementString;
    bool operator==(const TextCheckingResult&) const = default;
};

class AttributedLabel;

class AttributedLabelDelegate {
  public:
    virtual ~AttributedLabelDelegate() = default;
    virtual void didSelectLinkWithTextCheckingResult(AttributedLabel& /*label*/,
                                                     const TextCheckingResult& /*result*/) {}
};

class AttributedLabel : public ui::Label {
  public:
    explicit AttributedLabel(ui::Rect frame = {});

    // What the label lays over a text it is given: its font, text colour and paragraph settings.
    struct LabelAttributes {
        ui::Font font;
        ui::Color color;
        ui::ParagraphStyle paragraph;
        bool operator==(const LabelAttributes&) const = default;
    };
    LabelAttributes labelAttributes() const;

    // Takes the text with the label's attributes laid over its whole range, empties the links and
    // clears the active link. An empty text shows nothing. A touch that began on a link goes on: it
    // chooses a link only when the finger lifts on the same link (range and address) of the new text.
    void setText(const ui::AttributedString& text);
    void setText(const QString& text);
    const ui::AttributedString& attributedText() const;

    // Adds `attributes` over each result's range and keeps the results as links.
    void addLinksWithTextCheckingResults(const std::vector<TextCheckingResult>& results,
                                         const ui::TextAttributes& attributes);
    const std::vector<TextCheckingResult>& links() const;
    // The link under a point of the bounds, or null.
    const TextCheckingResult* linkAtPoint(ui::Point point) const;
    // The link a finger is on now, or null.
    const TextCheckingResult* activeLink() const;

    const ui::TextAttributes& linkAttributes() const { return linkAttributes_; }
    void setLinkAttributes(ui::TextAttributes attributes) { linkAttributes_ = std::move(attributes); }
    const ui::TextAttributes& activeLinkAttributes() const { return activeLinkAttributes_; }
    void setActiveLinkAttributes(ui::TextAttributes attributes) {
        activeLinkAttributes_ = std::move(attributes);
    }
    const ui::TextAttributes& inactiveLinkAttributes() const { return inactiveLinkAttributes_; }
    void setInactiveLinkAttributes(ui::TextAttributes attributes) {
        inactiveLinkAttributes_ = std::move(attributes);
    }

    // Paragraph settings laid over the text by setText().
    double lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(double spacing) { lineSpacing_ = spacing; }
    double lineHeightMultiple() const { return lineHeightMultiple_; }
    void setLineHeightMultiple(double multiple) { lineHeightMultiple_ = multiple; }
    ui::EdgeInsets textInsets() const { return textInsets_; }
    void setTextInsets(ui::EdgeInsets insets);

    std::shared_ptr<AttributedLabelDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AttributedLabelDelegate> delegate) { delegate_ = std::move(delegate); }

    // The size of a text within `constraints` (a width or height of 0 or less is unbounded) and a line
    // limit (0: none), rounded up to whole points.
    static ui::Size sizeThatFitsAttributedString(const ui::AttributedString& text, ui::Size constraints,
                                                 int numberOfLines);

    ui::Size sizeThatFits(ui::Size size) const override;
    QString shownText() const override { return attributedText().string(); }
    void draw(QPainter& painter, const ui::Rect& rect) override;

    void touchesBegan(const ui::Touches& touches) override;
    void touchesMoved(const ui::Touches& touches) override;
    void touchesEnded(const ui::Touches& touches) override;
    void touchesCancelled(const ui::Touches& touches) override;

  protected:
    // The same as the public setters, with the attributes given, and without asking for a redraw.
    void assignText(const ui::AttributedString& text, const LabelAttributes& attributes);
    // For a text made with the label's attributes over every character already.
    void assignStyledText(ui::AttributedString text);
    // Equal label attributes give copies of one map, so that the texts of many labels share it and
    // compare their spans by identity.
    static ui::TextAttributes textAttributes(const LabelAttributes& attributes);
    void appendLinks(const std::vector<TextCheckingResult>& results, const ui::TextAttributes& attributes);
    // Called before the text or the links are read, measured, drawn or touched: a subclass that sets
    // its text when it is first needed sets it now.
    virtual void prepareText() const {}
    // After a frame is drawn: the frame, the rectangle it was laid out in and the painter, in the
    // label's bounds.
    virtual void didDrawTextFrame(const ui::TextFrame& /*frame*/, const ui::Rect& /*rect*/,
                                  QPainter& /*painter*/) {}
    // A tap on a link; tells the delegate.
    virtual void didSelectLinkWithTextCheckingResult(const TextCheckingResult& result);

  private:
    // The text laid out for the bounds as drawn, and where it stands in them (vertically centred).
    std::shared_ptr<const ui::TextFrame> frameForBounds(const ui::AttributedString& text,
                                                        ui::Rect* textRect) const;
    void setActiveLink(std::optional<std::size_t> index);
    std::optional<std::size_t> touchedLinkUnder(const ui::Touches& touches) const;

    ui::AttributedString attributed_;
    std::vector<TextCheckingResult> links_;
    std::optional<std::size_t> activeLink_;
    // The link a touch began on, while the touch lasts: kept as a value, as the text may be set
    // again under the finger.
    std::optional<TextCheckingResult> touchedLink_;
    ui::TextAttributes linkAttributes_;
    ui::TextAttributes activeLinkAttributes_;
    ui::TextAttributes inactiveLinkAttributes_;
    double lineSpacing_ = 0;
    double lineHeightMultiple_ = 0;
    ui::EdgeInsets textInsets_;
    std::weak_ptr<AttributedLabelDelegate> delegate_;
};
