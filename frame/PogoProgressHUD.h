// The toast's HUD: one line of bold white text on a black panel, laid over the whole window at a
// vertical offset from its centre. It fades in, and on hiding fades out and leaves the window. Each
// toast is its own instance, owned by the window while it shows. Main thread only.
#pragma once

#include "platform/ui/View.h"

#include <QString>

#include <memory>

namespace ui {
class Label;
}

class PogoProgressHUD : public ui::View {
  public:
    static constexpr double kFadeSeconds = 0.3;

    explicit PogoProgressHUD(const ui::Rect& frame);

    QString labelText() const;
    void setLabelText(const QString& text);
    // Between the panel's edge and the text.
    double margin() const { return margin_; }
    void setMargin(double margin);
    // The panel's centre lies this far below the view's centre.
    double yOffset() const { return yOffset_; }
    void setYOffset(double offset);

    void show(bool animated);
    // Hides the HUD and takes it off its superview once hidden.
    void hide(bool animated);
    bool isShowing() const { return showing_; }

    // The panel in this view's points.
    ui::Rect panelFrame() const;

    QString shownText() const override;
    void layoutSubviews() override;

  private:
    void layoutPanel();

    double margin_ = 20;
    double yOffset_ = 0;
    bool showing_ = false;
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ui::Label> label_;
};
