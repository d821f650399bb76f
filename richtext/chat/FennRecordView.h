// The overlay of a voice recording: the loudness as one of nine pictures, or the cancel picture while
// the finger is outside the record button, so that letting go would cancel. The chat input bar passes
// it the record button's events; the screen that records sets the loudness. Held by
// std::shared_ptr; main thread only.
#pragma once

#include "platform/ui/ImageView.h"

#include <memory>

class FennRecordView : public ui::View {
  public:
    static std::shared_ptr<FennRecordView> initWithFrame(ui::Rect frame);
    explicit FennRecordView(ui::Rect frame);

    bool isOutSide() const { return isOutSide_; }
    const std::shared_ptr<ui::ImageView>& recordAnimationView() const { return recordAnimationView_; }

    void recordButtonTouchDown();
    void recordButtonTouchUpInside();
    void recordButtonTouchUpOutside();
    void recordButtonDragInside();
    void recordButtonDragOutside();
    // Loudness from 0 to 1; each step's upper bound belongs to it.
    void setVoiceImageWithVoiceSound(double voiceSound);

  private:
    void show(const QString& imageName);

    bool isOutSide_ = false;
    std::shared_ptr<ui::ImageView> recordAnimationView_;
};
