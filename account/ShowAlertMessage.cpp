/*
 * Builds and shows the one-button alert at once, with an empty delegate, so nothing hears its
 * button.
 */
#include "account/ShowAlertMessage.h"

#include "platform/ui/Alert.h"

#include <memory>

void ShowAlertMessage(const QString& title, const QString& message) {
    std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(),
                                    kShowAlertMessageButton)
        ->show();
}
