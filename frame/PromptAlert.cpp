/*
 * Shows an alert with the fixed title, the message, one button and no delegate.
 */
#include "frame/PromptAlert.h"

#include "platform/ui/Alert.h"

void showPromptAlert(const QString& message) {
    std::make_shared<ui::AlertView>(kPromptAlertTitle, message, std::weak_ptr<ui::AlertViewDelegate>(),
                                    kPromptAlertButton)
        ->show();
}
