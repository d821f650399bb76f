// An alert that only informs: a title, a message and the single button "我知道了", shown at once
// over the key window. Main thread only.
#pragma once

#include <QString>

inline const QString kShowAlertMessageButton = QStringLiteral("我知道了");

void ShowAlertMessage(const QString& title, const QString& message);
