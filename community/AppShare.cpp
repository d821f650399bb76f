/*
 * Builds what the community shares and hands it to the share kit. The kit's outcome comes back to
 * AppShareDelegate, which only logs a success.
 */
#include "community/AppShare.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"

#include <BuildConfig.h>

namespace AppShare {

// The title and link are joined with no space for Sina Weibo. For example, title "A" and link "L"
// give "AL", and the sheet shows "[Vantorel]A".
Content titled(const QString& link, const QString& title) {
    return {link, title + link, kSheetPrefix + title};
}

void present(const std::shared_ptr<ui::ViewController>& owner, const Content& content,
             std::weak_ptr<kits::ShareKitDelegate> delegate) {
    auto& kit = kits::ShareKit::shared();
    // Only these three fields of the kit's shared default data are set here.
    kits::ShareData& data = kit.defaultData();
    data.wechatSession.url = content.link;
    data.wechatTimeline.url = content.link;
    data.sina.text = content.sinaText;
    kit.presentShareSheet(owner, QString::fromUtf8(buildconfig::kShareAppKey), content.sheetText,
                          ui::Image::named(QStringLiteral("ImageAppIcon")),
                          {QString::fromLatin1(kits::SharePlatform::kWechatSession),
                           QString::fromLatin1(kits::SharePlatform::kWechatTimeline),
                           QString::fromLatin1(kits::SharePlatform::kSina)},
                          std::move(delegate));
}

}  // namespace AppShare

void AppShareDelegate::didFinishShare(const kits::ShareResponse& response) {
    if (response.responseCode != kits::ShareResponse::kSuccess) return;
    // The service logged is the first key of the response's data, or the platform name when that
    // data is empty.
    const QString service = response.data.isEmpty() ? response.platformName : response.data.firstKey();
    platform::log(QStringLiteral("share to sns name is %1").arg(service));
}
