// Qt's own line breaking of a text, whatever the text: the reference that the fast typesetter of
// TextFrame is held to (a test compares their breaks on the app's texts). Main thread.
#pragma once

#include "TextLayout.h"

#include <vector>

namespace ui {

// The range of every line that Qt's text layout makes of `text` at `width`, paragraph by paragraph,
// as TextFrame::make gives them for an unbounded height and no line limit.
std::vector<TextRange> qtLineRanges(const AttributedString& text, double width);

}  // namespace ui
