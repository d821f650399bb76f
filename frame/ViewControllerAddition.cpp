#include "frame/ViewControllerAddition.h"

#include "frame/Style.h"

namespace ViewControllerAddition {

ui::Size autoAjustedSizeAccordingToString(const QString& text, const std::optional<ui::Font>& font,
                                          ui::Size constrainedSize) {
    if (text.isNull()) return {};
    ui::TextStyle style;
    style.font = font.value_or(Style::kRowTextFont);
    style.lineBreak = ui::LineBreakMode::WordWrap;
    style.numberOfLines = 0;
    return ui::measureText(text, style, constrainedSize);
}

}  // namespace ViewControllerAddition
