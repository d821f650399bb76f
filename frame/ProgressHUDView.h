// One waiting HUD on the key window: a clear layer over the whole window (catching every touch when
// the HUD blocks them, letting them through otherwise) with a small panel in its centre that shows a
// spinner or a success mark and one line of text. Every waiting show arms a 40-second self-dismissal;
// a success text hides itself after its own display time. LumoProgressHUD and SpinnerHUD each keep
// their shared instances of it for the life of the process. Main thread only.
#pragma once

#include "platform/ui/View.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace platform {
class Timer;
}
namespace ui {
class ActivityIndicatorView;
class Label;
}  // namespace ui

// How a HUD treats touches on the screen beneath it.
enum class LumoProgressHUDMaskType {
    None = 1,   // touches reach the screen under the HUD
    Clear = 2,  // a clear layer over the whole window takes every touch; the screen looks the same
};

class ProgressHUDView : public ui::View {
  public:
    enum class Style {
        Dark,  // a dark panel with a white spinner and white text
        Light  // a clear panel with a small gray spinner and light gray text
    };
    enum class Content { Spinner, Success };
    enum class Phase { Hidden, Appearing, Shown, Disappearing };

    static constexpr double kSelfDismissalSeconds = 40.0;
    static constexpr double kFadeSeconds = 0.15;
    static constexpr double kMaxTextWidth = 200.0;

    explicit ProgressHUDView(Style style);
    ~ProgressHUDView() override;

    // A spinner with the text (none when empty), or, when already on screen, the new text and mask in
    // place. Restarts the self-dismissal either way.
    void showWaiting(const QString& text, LumoProgressHUDMaskType mask);
    // The success mark with the text, shown first when hidden; hides itself after successSeconds().
    void showSuccess(const QString& text);
    // Fades the HUD out and takes it off the window, also while it is still appearing; nothing when it
    // is hidden or already going. The pending timer stays: firing on a hidden HUD does nothing.
    void dismiss();

    // On screen and staying there (appearing or fully shown).
    bool isVisible() const { return phase_ == Phase::Appearing || phase_ == Phase::Shown; }
    Phase phase() const { return phase_; }
    QString text() const { return text_; }
    LumoProgressHUDMaskType maskType() const { return mask_; }
    Content content() const { return content_; }
    Style style() const { return style_; }
    // The panel in this view's (the window's) points.
    ui::Rect panelFrame() const;

    // 0.3 s plus 0.06 s for each UTF-16 unit of the text, at most 5 s.
    static double successSeconds(const QString& text);

    QString shownText() const override { return text_; }
    void layoutSubviews() override;

  private:
    class SuccessMark;
    void present();
    void arm(double seconds);
    void layoutPanel();

    Style style_;
    Phase phase_ = Phase::Hidden;
    QString text_;
    LumoProgressHUDMaskType mask_ = LumoProgressHUDMaskType::None;
    Content content_ = Content::Spinner;
    std::uint64_t transition_ = 0;  // bumped by every fade, so an overtaken fade's end does nothing
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    std::shared_ptr<SuccessMark> mark_;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<platform::Timer> pending_;
};
