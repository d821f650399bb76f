// Colours of the view toolkit: RGBA components from 0 to 1, compared exactly in tests.
#pragma once

#include <QColor>

namespace ui {

struct Color {
    double r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color&) const = default;

    // Components from 0 to 255, alpha from 0 to 1.
    static Color rgb(double r255, double g255, double b255, double alpha = 1.0) {
        return {r255 / 255.0, g255 / 255.0, b255 / 255.0, alpha};
    }
    static Color white(double w, double alpha = 1.0) { return {w, w, w, alpha}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color whiteColor() { return {1, 1, 1, 1}; }
    static Color blackColor() { return {0, 0, 0, 1}; }
    static Color grayColor() { return white(0.5); }
    static Color lightGrayColor() { return white(2.0 / 3.0); }
    static Color darkGrayColor() { return white(1.0 / 3.0); }
    static Color redColor() { return {1, 0, 0, 1}; }
    static Color greenColor() { return {0, 1, 0, 1}; }
    static Color blueColor() { return {0, 0, 1, 1}; }

    // The colours the toolkit draws its own parts with.
    // The tint of buttons, bar items, carets and selections unless a view sets its own.
    static Color defaultTintColor() { return rgb(0, 122, 255); }
    // Destructive choices (an action sheet's red button).
    static Color destructiveColor() { return rgb(255, 59, 48); }
    // Secondary text and glyphs (a cell's detail text, the search bar's magnifier).
    static Color secondaryTextColor() { return rgb(142, 142, 147); }
    // The frosted white of bars and alert panels.
    static Color chromeColor() { return white(0.97, 0.98); }

    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    bool isClear() const { return a <= 0; }
    QColor toQt() const { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }
    static Color fromQt(const QColor& c) { return {c.redF(), c.greenF(), c.blueF(), c.alphaF()}; }
};

}  // namespace ui
