/*
 * Sets up row text labels one way, and keeps one label, made when first needed and set up the same
 * way, for measuring row text.
 */
#include "community/RowTextLabel.h"

#include "frame/Style.h"
#include "platform/foundation/Reset.h"
#include "richtext/VeskEmojHelper.h"

namespace RowTextLabel {

void setUp(RovaEmojiLabel& label) {
    label.setFont(Style::kPostTextFont);
    label.setDisableEmoji(false);
    label.setBackgroundColor(ui::Color::clear());
    label.setIsNeedAtAndPoundSign(true);
    label.setNumberOfLines(0);
    label.setLineBreakMode(ui::LineBreakMode::WordWrap);
    label.setCustomEmojiRegex(VeskEmojHelper::kEmojCodePattern);
    label.setCustomEmojiPlistName(QStringLiteral("expression"));
}

RovaEmojiLabel& measuring() {
    static RovaEmojiLabel* label = nullptr;
    // The static initializer registers the reset hook once, on the first call; the hook deletes
    // the label so that the next call builds a new one.
    static const bool registered = (platform::registerReset([] {
                                        delete label;
                                        label = nullptr;
                                    }),
                                    true);
    (void)registered;
    // Built on first use or after a reset, and set up before it is handed out.
    if (!label) {
        label = new RovaEmojiLabel;
        setUp(*label);
    }
    return *label;
}

}  // namespace RowTextLabel
