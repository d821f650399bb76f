#include "community/ContentPageViewController.h"

#include "community/ContentShare.h"
#include "core/AppCache.h"
#include "frame/LumoProgressHUD.h"
#include "platform/foundation/Log.h"

void ContentPageViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    setTitle(recordTitle());
    webView_ = std::make_shared<ui::WebView>(view()->bounds());
    webView_->setDelegate(std::dynamic_pointer_cast<ui::WebViewDelegate>(shared_from_this()));
    const std::weak_ptr<ui::ViewController> weakPage = weak_from_this();
    webView_->addPageObserver(this, [weakPage](ui::WebView&) {
        if (auto page = std::dynamic_pointer_cast<ContentPageViewController>(weakPage.lock()))
            page->pageShown();
    });
    setUpViews(webView_);

    const QUrl url = pageURL();
    platform::log(url.toString());
    webView_->loadRequest(url);

    const std::weak_ptr<ui::ViewController> weak = weak_from_this();
    configureBarbuttonItemStyle(BarButtonItemStyle::Share, [weak] {
        if (auto page = std::dynamic_pointer_cast<ContentPageViewController>(weak.lock()))
            page->shareAction();
    });
}

void ContentPageViewController::viewWillAppear(bool animated) {
    CommonViewController::viewWillAppear(animated);
    // Shown as the screen comes in rather than when its view loads: the screen it is pushed over
    // takes every HUD away as it disappears, which comes after the load.
    if (!hudShown_ && webView_->isLoading()) LumoProgressHUD::showWithStatus(kLoadingText);
    hudShown_ = true;
}

QUrl ContentPageViewController::pageURL() const {
    return pageEndpoint().url({QString::number(recordId()), AppCache::getUserId()});
}

QString ContentPageViewController::shareLink() const {
    return shareEndpoint().url({QString::number(recordId())}).toString();
}

void ContentPageViewController::shareAction() {
    ContentShare::present(shared_from_this(), shareLink(), recordTitle(),
                          std::dynamic_pointer_cast<kits::ShareKitDelegate>(shared_from_this()));
}

void ContentPageViewController::pageShown() {
    const bool first = !recordShown_;
    recordShown_ = true;
    if (first) return;
    // A page reached through one of its links (the related reading) is another record's: it shows
    // under its own title and from its top, as a page newly opened does.
    setTitle(webView_->pageTitle());
    otherPageShown();
}

void ContentPageViewController::webViewDidFinishLoad(ui::WebView&) {
    pageDidLoad();
    LumoProgressHUD::dismiss();
}

void ContentPageViewController::didFinishShare(const kits::ShareResponse& response) {
    ContentShare::logResult(response);
}
