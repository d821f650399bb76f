// An alert that carries one value from the code that shows it to the delegate that hears the answer
// (the payload of a push notification, say). Held by std::shared_ptr while it shows; main thread only.
#pragma once

#include "platform/ui/Alert.h"

#include <QVariant>

class VTAlertView : public ui::AlertView {
  public:
    using ui::AlertView::AlertView;

    const QVariant& data() const { return data_; }
    void setData(QVariant data) { data_ = std::move(data); }

  private:
    QVariant data_;
};
