/*
 * Fills the share kit's default data, then presents its sheet with three targets. logResult then
 * reports only a successful share.
 */
#include "community/ContentShare.h"

#include "BuildConfig.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"

namespace ContentShare {

void present(const std::shared_ptr<ui::ViewController>& owner, const QString& link, const QString& title,
             std::weak_ptr<kits::ShareKitDelegate> delegate) {
    auto& kit = kits::ShareKit::shared();
    // A reference to the kit's own data, so these values stay in the kit after the call.
    kits::ShareData& data = kit.defaultData();
    data.wechatSession.url = link;
    data.wechatTimeline.url = link;
    // The title and link are joined with no separator.
    data.sina.text = title + link;
    kit.presentShareSheet(owner, QString::fromUtf8(buildconfig::kShareAppKey), kSheetPrefix + title,
                          ui::Image::named(kAppIcon),
                          {QString::fromLatin1(kits::SharePlatform::kWechatSession),
                           QString::fromLatin1(kits::SharePlatform::kWechatTimeline),
                           QString::fromLatin1(kits::SharePlatform::kSina)},
                          std::move(delegate));
}

void logResult(const kits::ShareResponse& response) {
    if (response.responseCode != kits::ShareResponse::kSuccess) return;
    // The first key of the response data names the platform when there is data; otherwise the
    // response's platformName is used.
    const QString platformName = response.data.isEmpty() ? response.platformName : response.data.firstKey();
    platform::log(QStringLiteral("share to sns name is %1").arg(platformName));
}

}  // namespace ContentShare
