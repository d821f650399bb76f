/*
 * Lets the announcement's web view fill the whole screen and stretch with it.
 */
#include "community/AnnounceDetailViewController.h"

void AnnounceDetailViewController::setUpViews(const std::shared_ptr<ui::WebView>& webView) {
    webView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view()->addSubview(webView);
}
