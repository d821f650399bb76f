// The label of stored texts (posts, comments, replies, messages): every face code that its image table
// names becomes an inline image one character wide, and every web address becomes a link. Every
// setter renders again from the raw text, so settings may come before or after the text. Rows measure
// their height with preferredSizeWithMaxWidth, from the same layout the label draws.
// Held by std::shared_ptr like every view; main thread only.
#pragma once

#include "richtext/AttributedLabel.h"
#include "richtext/TextDictionary.h"

#include <QRegularExpression>

#include <memory>
#include <optional>
#include <vector>

class RovaEmojiLabel;

class RovaEmojiLabelDelegate {
  public:
    virtual ~RovaEmojiLabelDelegate() = default;
    // `type` 0 is a web address.
    virtual void rovaEmojiLabelDidSelectLink(RovaEmojiLabel& /*label*/, const QString& /*link*/,
                                             int /*type*/) {}
};

class RovaEmojiLabel : public AttributedLabel {
  public:
    // The attribute of a face's placeholder character: the image's name in the bundle.
    static const QString kCustomGlyphAttributeImageName;
    // The replacement text of a link result: this prefix and the address.
    static const QString kURLReplacementPrefix;

    explicit RovaEmojiLabel(ui::Rect frame = {});

    QString emojiText() const { return emojiText_; }
    // Stores the raw text and renders it; an empty text clears the label.
    void setEmojiText(const QString& text);

    bool disableEmoji() const { return disableEmoji_; }
    void setDisableEmoji(bool disable);
    bool disableThreeCommon() const { return disableThreeCommon_; }
    void setDisableThreeCommon(bool disable);
    bool isNeedAtAndPoundSign() const { return isNeedAtAndPoundSign_; }
    void setIsNeedAtAndPoundSign(bool need);

    QString customEmojiRegex() const { return customEmojiRegex_; }
    // Compiled without regard to case; a pattern that does not compile leaves none.
    void setCustomEmojiRegex(const QString& pattern);
    const std::optional<QRegularExpression>& customEmojiRegularExpression() const { return customRegex_; }
    QString customEmojiPlistName() const { return customEmojiPlistName_; }
    // Reads the image table "name.plist" from the bundle's resource folder; none when it cannot.
    void setCustomEmojiPlistName(const QString& name);
    const std::shared_ptr<const TextDictionary>& customEmojiDictionary() const { return customTable_; }

    void setLineBreakMode(ui::LineBreakMode mode);

    std::shared_ptr<RovaEmojiLabelDelegate> emojiDelegate() const { return emojiDelegate_.lock(); }
    void setEmojiDelegate(std::weak_ptr<RovaEmojiLabelDelegate> delegate) {
        emojiDelegate_ = std::move(delegate);
    }

    // The web addresses of the current text, as link results at their rendered ranges.
    const std::vector<TextCheckingResult>& urlResults() const;

    // The text's size within `width` and the line limit, with 5 added to the height.
    ui::Size preferredSizeWithMaxWidth(double width) const;
    // The base's answer, with 1 added to the height when the label holds text.
    ui::Size sizeThatFits(ui::Size size) const override;

  protected:
    void prepareText() const override;
    // Draws each face image where its placeholder character was set.
    void didDrawTextFrame(const ui::TextFrame& frame, const ui::Rect& rect, QPainter& painter) override;
    void didSelectLinkWithTextCheckingResult(const TextCheckingResult& result) override;

  private:
    // Renders again from the raw text: with the settings of this moment, when the text is next needed.
    void render();
    void renderNow(const LabelAttributes& attributes);
    ui::AttributedString renderFaces(const QString& raw, const LabelAttributes& attributes) const;

    bool disableEmoji_ = false;
    bool disableThreeCommon_ = false;
    bool isNeedAtAndPoundSign_ = false;
    QString customEmojiRegex_;
    QString customEmojiPlistName_;
    std::weak_ptr<RovaEmojiLabelDelegate> emojiDelegate_;
    QString emojiText_;
    std::optional<QRegularExpression> customRegex_;
    std::shared_ptr<const TextDictionary> customTable_;
    std::vector<TextCheckingResult> urlResults_;
    // The label's attributes as they were when a render was asked for, until it is done.
    std::optional<LabelAttributes> pendingRender_;
};
