// What the two tag lists share: the flow that places chips left to right in rows, the drawn cross of
// a chip's close button, and the tap that a chip and its cross answer. Free functions and a value;
// main thread only.
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

#include <QString>

#include <functional>

class QPainter;

namespace TagChips {

// The gap between chips of a row and between rows.
constexpr double kGap = 5;
// Every chip is this high.
constexpr double kChipHeight = 25;

// A one-line style of the font, by which chips measure and draw their titles.
ui::TextStyle oneLine(const ui::Font& font);
// The title on one line in `Style::kTagFieldFont` (the 14-point system font), as chips measure it.
ui::Size titleSize(const QString& title);

// Places chips one after another: a chip that would reach past `limit` with its gap starts a new row
// at x 0, one chip height and a gap further down.
struct Flow {
    double x = 0;
    double y = 0;
    int inRow = 0;

    ui::Rect place(ui::Size chip, double limit);
};

// The cross of a close button in bounds of `size`: two strokes of `lineWidth` forming a 7 × 7 cross
// whose right end stands 6 points inside the right edge, centred in height.
void drawCross(QPainter& painter, ui::Size size, ui::Color color, double lineWidth);

// A one-finger single tap on `view` runs `action` (the view must still be alive).
void addTap(ui::View& view, std::function<void()> action);

}  // namespace TagChips
