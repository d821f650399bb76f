// An on/off switch of the platform's fixed size (51 × 31): a rounded track, filled with the on
// colour when on, and a round thumb that slides across. A tap turns it and sends value-changed;
// setting it in code sends nothing. Held by std::shared_ptr; main thread only.
#pragma once

#include "Control.h"

namespace ui {

class Switch : public Control {
  public:
    static constexpr Size kSize{51, 31};
    static constexpr double kAnimationDuration = 0.25;

    explicit Switch(Rect frame = {});

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);

    Color onTintColor() const { return onTint_; }
    void setOnTintColor(Color color);
    Color thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(Color color);
    // The track's outline while off (the view's tint colour otherwise).
    Color offTintColor() const { return offTint_; }
    void setOffTintColor(Color color);

    // The size stays the switch's own; only the origin follows the frame.
    void setFrame(const Rect& frame) override;
    Size sizeThatFits(Size) const override { return kSize; }

    const ViewPtr& thumbView() const { return thumb_; }

  protected:
    void endTracking(const Touch* touch) override;
    void stateDidChange() override;

  private:
    void applyLook();

    bool on_ = false;
    Color onTint_ = Color::rgb(76, 217, 100);
    Color thumbTint_ = Color::whiteColor();
    Color offTint_ = Color::rgb(229, 229, 229);
    ViewPtr track_;
    ViewPtr thumb_;
};

}  // namespace ui
