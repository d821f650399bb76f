#include "frame/ViewControllerAddition.h"

namespace ViewControllerAddition {

ui::Size autoAjustedSizeAccordingToString(const QString& text, const std::optional<ui::Font>& font,
                                          ui::Size constrainedSize) {
    if (text.isNull()) return {};
    ui::TextStyle style;
    style.font = font.value_or(ui::Font::systemFont(14));
    style.lineBreak = ui::LineBreakMode::WordWrap;
    style.numberOfLines = 0;
    return ui::measureText(text, style, constrainedSize);
}

}  // namespace ViewControllerAddition
