#include "richtext/chat/FennRecordView.h"

namespace {

const QString kCancelImage = QStringLiteral("NewVoiceFeedbackCancle");
constexpr int kSteps = 9;

QString loudnessImage(int step) {
    return QStringLiteral("NewVoiceFeedback%1").arg(step, 3, 10, QLatin1Char('0'));
}

}  // namespace

std::shared_ptr<FennRecordView> FennRecordView::initWithFrame(ui::Rect frame) {
    return std::make_shared<FennRecordView>(frame);
}

FennRecordView::FennRecordView(ui::Rect frame) : ui::View(frame) {
    recordAnimationView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, frame.width(), frame.height()});
    recordAnimationView_->setImage(ui::Image::named(loudnessImage(1)));
    addSubview(recordAnimationView_);
}

void FennRecordView::show(const QString& imageName) {
    recordAnimationView_->setImage(ui::Image::named(imageName));
}

void FennRecordView::recordButtonTouchDown() {
    isOutSide_ = false;
    show(loudnessImage(1));
}

void FennRecordView::recordButtonDragInside() {
    isOutSide_ = false;
    show(loudnessImage(1));
}

void FennRecordView::recordButtonDragOutside() {
    isOutSide_ = true;
    show(kCancelImage);
}

// Letting go changes nothing here: the input bar takes the overlay off screen.
void FennRecordView::recordButtonTouchUpInside() {}
void FennRecordView::recordButtonTouchUpOutside() {}

void FennRecordView::setVoiceImageWithVoiceSound(double voiceSound) {
    if (isOutSide_) {
        show(kCancelImage);
        return;
    }
    // Eighths of the loudness above silence; comparisons keep a loudness that is not a number on the
    // loudest step rather than on no step at all.
    int step = kSteps;
    if (voiceSound <= 0) {
        step = 1;
    } else {
        for (int k = 1; k < kSteps - 1; ++k)
            if (voiceSound <= k * 0.125) {
                step = k + 1;
                break;
            }
    }
    show(loudnessImage(step));
}
