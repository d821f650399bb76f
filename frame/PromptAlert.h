// The app's validation alert: the title "提示", a message and the one button "确定", shown at once
// over the key window. Main thread only.
#pragma once

#include <QString>

inline const QString kPromptAlertTitle = QStringLiteral("提示");
inline const QString kPromptAlertButton = QStringLiteral("确定");

void showPromptAlert(const QString& message);
