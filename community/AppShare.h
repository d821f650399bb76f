// How a screen shares what it shows through the share kit (a post, an article, an announcement, an
// item): the link for both WeChat targets, the Sina Weibo text, and the kit's sheet over the screen
// with "[...]" text, the app's icon and the targets WeChat chat, WeChat moments and Sina Weibo, in
// that order, with the application key of the build. A screen that shares derives from
// AppShareDelegate, which hears the kit's result and only logs a success. Main thread only.
#pragma once

#include "platform/kits/ShareKit.h"

#include <QString>

#include <memory>

namespace ui {
class ViewController;
}

namespace AppShare {

inline const QString kSheetPrefix = QStringLiteral("[Vantorel]");

struct Content {
    QString link;       // the page on the service's web host, for both WeChat targets
    QString sinaText;   // what the Sina Weibo target posts
    QString sheetText;  // what the sheet shows
};

// What a post or a page of the community shares: its link, the title followed by the link for Sina
// Weibo, and "[Vantorel]" with the title on the sheet.
Content titled(const QString& link, const QString& title);

// Sets the kit's shared default data (it stays until the next share sets it again) and presents the
// sheet over `owner`; `delegate` hears the outcome.
void present(const std::shared_ptr<ui::ViewController>& owner, const Content& content,
             std::weak_ptr<kits::ShareKitDelegate> delegate);

}  // namespace AppShare

class AppShareDelegate : public kits::ShareKitDelegate {
  public:
    // A share the kit reports as done is written to the console with the service it went to;
    // nothing else is shown, for success or failure.
    void didFinishShare(const kits::ShareResponse& response) override;
};
