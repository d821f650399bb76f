#include "platform/kits/ShareKit.h"

#include "platform/foundation/Reset.h"
#include "platform/kits/ShareSheet.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace kits {

ShareKit& ShareKit::shared() {
    static platform::SharedInstance<ShareKit> shared;
    return shared.get([] { return new ShareKit(); });
}

QString ShareKit::titleForPlatform(const QString& platformName) {
    if (platformName == QLatin1String(SharePlatform::kWechatSession)) return QStringLiteral("微信好友");
    if (platformName == QLatin1String(SharePlatform::kWechatTimeline)) return QStringLiteral("微信朋友圈");
    if (platformName == QLatin1String(SharePlatform::kSina)) return QStringLiteral("新浪微博");
    return {};
}

void ShareKit::setAppKey(const QString& appKey) {
    appKey_ = appKey;
}

void ShareKit::setWechatAppId(const QString& appId, const QString& appSecret, const QString& url) {
    wechatAppId_ = appId;
    wechatAppSecret_ = appSecret;
    wechatUrl_ = url;
}

void ShareKit::setSinaRedirectURL(const QString& redirectUrl) {
    sinaRedirectUrl_ = redirectUrl;
}

void ShareKit::hideNotInstalledPlatforms(const QStringList& platformNames) {
    hiddenPlatforms_ = platformNames;
}

void ShareKit::presentShareSheet(const std::shared_ptr<ui::ViewController>& owner, const QString& appKey,
                                 const QString& text, const ui::Image& image,
                                 const QStringList& platformNames, std::weak_ptr<ShareKitDelegate> delegate) {
    sheets_.push_back({owner, appKey, text, image, platformNames});
    auto sheet = std::make_shared<ShareSheet>(text, !image.isNull(), platformNames, std::move(delegate));
    sheet_ = sheet;
    ui::Window* window = owner && owner->isViewLoaded() ? owner->view()->window() : nullptr;
    sheet->showIn(window ? window : ui::Window::keyWindow());
}

std::shared_ptr<ShareSheet> ShareKit::visibleSheet() const {
    auto sheet = sheet_.lock();
    return sheet && sheet->isVisible() ? sheet : nullptr;
}

ShareKit::ShareRecord ShareKit::share(const QString& platformName, const QString& sheetText, bool hasImage) {
    ShareRecord record{platformName, {}, sheetText, {}, hasImage};
    const bool wechat = platformName == QLatin1String(SharePlatform::kWechatSession) ||
                        platformName == QLatin1String(SharePlatform::kWechatTimeline);
    const ShareTargetData& target =
        platformName == QLatin1String(SharePlatform::kWechatSession)    ? data_.wechatSession
        : platformName == QLatin1String(SharePlatform::kWechatTimeline) ? data_.wechatTimeline
                                                                        : data_.sina;
    record.title = target.title;
    if (!target.text.isEmpty()) record.text = target.text;
    record.url = target.url.isEmpty() && wechat ? wechatUrl_ : target.url;
    shares_.push_back(record);
    return record;
}

bool ShareKit::handleOpenURL(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    const bool claimed =
        !scheme.isEmpty() && ((!wechatAppId_.isEmpty() && scheme == wechatAppId_.toLower()) ||
                              (!appKey_.isEmpty() && scheme == QStringLiteral("sina.") + appKey_.toLower()));
    offeredURLs_.push_back({url, claimed});
    return claimed;
}

}  // namespace kits
