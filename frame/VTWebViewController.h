// A screen that shows one web page of the service or of a link: a web view over the whole page that
// loads the page's address once the view loads, titled by `vcTitle` when that is set. The page is
// shown as the web view shows it; a failed load leaves the page blank, and an address that is not
// http or https loads nothing. Base of the help and about pages. Held by its navigation stack; main
// thread only.
#pragma once

#include "frame/CommonViewController.h"
#include "platform/ui/WebView.h"

#include <QString>
#include <QUrl>

#include <memory>

class VTWebViewController : public CommonViewController {
  public:
    VTWebViewController() = default;

    QString webUrl() const { return webUrl_; }
    void setWebUrl(const QString& url) { webUrl_ = url; }
    QString vcTitle() const { return vcTitle_; }
    void setVcTitle(const QString& title) { vcTitle_ = title; }

    void viewDidLoad() override;

    // Made with the view: it fills the page and follows its size.
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

  protected:
    // The address the page loads from: `webUrl` as it stands.
    virtual QUrl pageURL() const;

  private:
    QString webUrl_;
    QString vcTitle_;
    std::shared_ptr<ui::WebView> webView_;
};
