// The avatar of a user in the community's rows and the post detail: a tap on it opens that user's
// profile, pushed onto the stack in the drawer's centre (not onto the stack of the screen that shows
// the row). It takes taps itself. Held by std::shared_ptr like every view; main thread only.
#pragma once

#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"

#include <QString>

#include <memory>

class HeadImageView : public ui::ImageView {
  public:
    explicit HeadImageView(ui::Rect frame = {});

    QString userId() const { return userId_; }
    void setUserId(const QString& userId) { userId_ = userId; }

    // Round corners of 5 clipped to them, touches on, and the tap.
    void awakeFromNib();
    void addTapGesture();
    // The tap: nothing without a user id; otherwise a new profile of that user, as another user's.
    void fingerIncidentDetail(ui::GestureRecognizer& recognizer);

  private:
    QString userId_;
};
