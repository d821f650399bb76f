// What the page of an article and the page of an announcement share: titled with the record's title,
// it loads the record's page of the service (its id, the server device id and the signed-in user's id
// in the address) in a web view and shows the progress HUD "加载中..." as it comes in; the HUD goes
// when the page has loaded. Its share button hands the share kit the record's link on the service's web host.
// The page has no failure of its own: a page that does not load leaves the HUD to go by itself or with the
// screen. A link of the page (its related reading) opens in the same web view; that page shows under its
// own title, from its top. Each twin says which record, which pages and how its web view is laid out. Held by
// its navigation stack; main thread only.
#pragma once

#include "core/Endpoints.h"
#include "frame/CommonViewController.h"
#include "platform/kits/ShareKit.h"
#include "platform/ui/WebView.h"

#include <QUrl>

#include <memory>

class ContentPageViewController : public CommonViewController,
                                  public ui::WebViewDelegate,
                                  public kits::ShareKitDelegate {
  public:
    static inline const QString kLoadingText = QStringLiteral("加载中...");

    void viewDidLoad() override;
    // The first time, while the page still loads: the HUD "加载中...".
    void viewWillAppear(bool animated) override;

    // The address of the record's page, as the web view loads it.
    QUrl pageURL() const;
    // The record's link on the service's web host, as a share hands it out.
    QString shareLink() const;
    void shareAction();

    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

    void webViewDidFinishLoad(ui::WebView& webView) override;
    void didFinishShare(const kits::ShareResponse& response) override;

  protected:
    // The record shown; either may be empty when the screen opens from a notification.
    virtual qint64 recordId() const = 0;
    virtual QString recordTitle() const = 0;
    virtual const PageEndpoint<api::ContentPage>& pageEndpoint() const = 0;
    virtual const PageEndpoint<api::ShareLink>& shareEndpoint() const = 0;
    // Lays the screen out with the web view given.
    virtual void setUpViews(const std::shared_ptr<ui::WebView>& webView) = 0;
    // After the page has loaded, before the HUD goes.
    virtual void pageDidLoad() {}
    // Another page than the record's has come on screen (a link of the page was followed): the
    // screen brings it in at its top.
    virtual void otherPageShown() {}

  private:
    // Every page the web view brings on screen, the record's first.
    void pageShown();

    std::shared_ptr<ui::WebView> webView_;
    bool hudShown_ = false;
    bool recordShown_ = false;
};
