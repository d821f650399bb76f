#include "frame/VTWebViewController.h"

void VTWebViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    if (!vcTitle_.isEmpty()) setTitle(vcTitle_);
    webView_ = std::make_shared<ui::WebView>(view()->bounds());
    webView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view()->addSubview(webView_);
    webView_->loadRequest(pageURL());
}

QUrl VTWebViewController::pageURL() const {
    return QUrl(webUrl_);
}
