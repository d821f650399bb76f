// The spinning activity indicator: twelve spokes that turn while animating. Stopped, it hides itself
// unless told not to. It turns on the app's clock and only while it is in a window. Held by
// std::shared_ptr; main thread only.
#pragma once

#include "View.h"

#include <memory>

namespace platform {
class Timer;
}

namespace ui {

enum class ActivityIndicatorStyle { WhiteLarge = 0, White = 1, Gray = 2 };

class ActivityIndicatorView : public View {
  public:
    static constexpr double kStepSeconds = 1.0 / 12;

    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
    ~ActivityIndicatorView() override;

    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle style);
    Color color() const { return color_; }
    void setColor(Color color);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    // Which spoke is brightest now; moves on every step while animating.
    int phase() const { return phase_; }

    Size sizeThatFits(Size size) const override;
    void draw(QPainter& painter, const Rect& rect) override;
    void didMoveToWindow() override;

  private:
    void updateTimer();

    ActivityIndicatorStyle style_;
    Color color_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    int phase_ = 0;
    std::shared_ptr<platform::Timer> timer_;
};

}  // namespace ui
