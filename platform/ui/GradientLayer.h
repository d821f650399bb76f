// A layer that fills its bounds with a linear gradient: colours spread from a start point to an end
// point given in unit coordinates of the bounds ((0, 0) the top left, (1, 1) the bottom right), each
// colour at its location from 0 to 1 (evenly spread when none are given). Before the start and after
// the end the first and the last colour hold. As a mask it lets through what its alpha lets through.
// Held by std::shared_ptr; main thread only.
#pragma once

#include "View.h"

#include <vector>

namespace ui {

class GradientLayer : public Layer {
  public:
    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::vector<Color> colors) { set(colors_, colors); }
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> locations) { set(locations_, locations); }
    Point startPoint() const { return startPoint_; }
    void setStartPoint(Point p) { set(startPoint_, p); }
    Point endPoint() const { return endPoint_; }
    void setEndPoint(Point p) { set(endPoint_, p); }

    void drawInContext(QPainter& painter, const Rect& bounds) const override;

  private:
    std::vector<Color> colors_;
    std::vector<double> locations_;
    Point startPoint_{0.5, 0};
    Point endPoint_{0.5, 1};
};

}  // namespace ui
