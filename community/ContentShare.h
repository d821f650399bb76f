// Sharing a page of the community (an article, an announcement) through the share kit: the link on
// the service's web host goes to both WeChat targets as their URL, the title followed by the link to
// Sina Weibo as its text, and the kit's sheet shows "[Vantorel]" with the title, the app's icon and
// the targets WeChat chat, WeChat moments and Sina Weibo in this order. A success is only logged.
// Class operations; main thread only.
#pragma once

#include "platform/kits/ShareKit.h"

#include <QString>

#include <memory>

namespace ui {
class ViewController;
}

namespace ContentShare {

inline const QString kSheetPrefix = QStringLiteral("[Vantorel]");
inline const QString kAppIcon = QStringLiteral("ImageAppIcon");

// Fills the kit's default share data for `link` and `title`, then presents its sheet over `owner`;
// `delegate` hears the outcome.
void present(const std::shared_ptr<ui::ViewController>& owner, const QString& link, const QString& title,
             std::weak_ptr<kits::ShareKitDelegate> delegate);

// What a sharing screen does with the kit's answer: a success logs the platform it went to.
void logResult(const kits::ShareResponse& response);

}  // namespace ContentShare
