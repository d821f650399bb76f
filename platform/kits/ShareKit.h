// Stand-in for the share kit of another firm. The app gives it its application key, the WeChat and
// Sina Weibo settings and the platforms to hide when their apps are missing; before a share it fills
// the kit's shared default data for each target, then has the kit present its own sheet over a
// screen. Choosing a target records the share (this stand-in posts nothing anywhere) and reports
// success to the delegate once the sheet has gone; cancelling reports the kit's cancel code. The kit
// claims opened URLs of its own schemes. Everything is recorded for tests. One shared instance, reset
// with the app's shared state; main thread only.
#pragma once

#include "platform/ui/Image.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace ui {
class ViewController;
}

namespace kits {

class ShareSheet;

// The names of the share targets, as the app hands them to the kit.
namespace SharePlatform {
inline constexpr const char* kWechatSession = "wxsession";
inline constexpr const char* kWechatTimeline = "wxtimeline";
inline constexpr const char* kSina = "sina";
}  // namespace SharePlatform

// What one target posts when it is chosen; empty fields fall back to the sheet's text.
struct ShareTargetData {
    QString title;
    QString text;
    QString url;
};

// The kit's shared default share data: it stays as the app last set it until it is set again.
struct ShareData {
    ShareTargetData wechatSession;
    ShareTargetData wechatTimeline;
    ShareTargetData sina;
};

// The outcome of a share, as the kit reports it: the response code, the platform chosen (empty on
// cancel) and the data keyed by that platform's name.
struct ShareResponse {
    static constexpr int kSuccess = 200;
    // The kit's own code for a sheet closed without a share.
    static constexpr int kCancel = 5001;

    int responseCode = 0;
    QString platformName;
    QVariantMap data;
};

class ShareKitDelegate {
  public:
    virtual ~ShareKitDelegate() = default;
    virtual void didFinishShare(const ShareResponse& /*response*/) {}
};

class ShareKit {
  public:
    // One sheet the app asked for.
    struct SheetRecord {
        std::weak_ptr<ui::ViewController> owner;
        QString appKey;
        QString text;
        ui::Image image;
        QStringList platformNames;
    };
    // One share the user made through a sheet.
    struct ShareRecord {
        QString platformName;
        QString title;
        QString text;
        QString url;
        bool hasImage = false;
        bool operator==(const ShareRecord&) const = default;
    };
    // A URL handed to the kit, and whether the kit claimed it.
    struct OfferedURL {
        QUrl url;
        bool claimed = false;
    };

    static ShareKit& shared();

    // --- settings ---
    void setAppKey(const QString& appKey);
    // The WeChat handler: the application id (also the scheme WeChat returns with), its secret and the
    // page the shares link to when a target has no link of its own.
    void setWechatAppId(const QString& appId, const QString& appSecret, const QString& url);
    void setSinaRedirectURL(const QString& redirectUrl);
    // The platforms to leave out of the sheet when their apps are missing. This stand-in takes every
    // target's app as installed, so the list is only recorded.
    void hideNotInstalledPlatforms(const QStringList& platformNames);

    ShareData& defaultData() { return data_; }
    const ShareData& defaultData() const { return data_; }

    // Shows the kit's sheet over the owner's window (the key window when it is in none) with a target
    // for each known platform name, in the order given. The delegate hears the outcome.
    void presentShareSheet(const std::shared_ptr<ui::ViewController>& owner, const QString& appKey,
                           const QString& text, const ui::Image& image, const QStringList& platformNames,
                           std::weak_ptr<ShareKitDelegate> delegate);

    // True only for URLs of the kit's own schemes: the WeChat application id, and "sina." followed by
    // the application key.
    bool handleOpenURL(const QUrl& url);

    // The title the sheet shows for a platform name, or an empty text for a name it does not know.
    static QString titleForPlatform(const QString& platformName);

    // --- what tests read ---
    QString appKey() const { return appKey_; }
    QString wechatAppId() const { return wechatAppId_; }
    QString wechatAppSecret() const { return wechatAppSecret_; }
    QString wechatUrl() const { return wechatUrl_; }
    QString sinaRedirectUrl() const { return sinaRedirectUrl_; }
    QStringList hiddenPlatforms() const { return hiddenPlatforms_; }
    const std::vector<SheetRecord>& sheets() const { return sheets_; }
    const std::vector<ShareRecord>& shares() const { return shares_; }
    const std::vector<OfferedURL>& offeredURLs() const { return offeredURLs_; }
    // The sheet on screen now, or null.
    std::shared_ptr<ShareSheet> visibleSheet() const;

  private:
    friend class ShareSheet;
    ShareKit() = default;
    // Called by the sheet: the share as it goes out for the chosen target.
    ShareRecord share(const QString& platformName, const QString& sheetText, bool hasImage);

    QString appKey_;
    QString wechatAppId_;
    QString wechatAppSecret_;
    QString wechatUrl_;
    QString sinaRedirectUrl_;
    QStringList hiddenPlatforms_;
    ShareData data_;
    std::vector<SheetRecord> sheets_;
    std::vector<ShareRecord> shares_;
    std::vector<OfferedURL> offeredURLs_;
    std::weak_ptr<ShareSheet> sheet_;
};

}  // namespace kits
