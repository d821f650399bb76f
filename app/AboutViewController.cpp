/*
 * Titles the about screen, forwards its pans to the drawer, and points its page at the about-us
 * endpoint.
 */
#include "app/AboutViewController.h"

#include "core/Endpoints.h"

void AboutViewController::viewDidLoad() {
    VTWebViewController::viewDidLoad();
    setTitle(QStringLiteral("关于我们"));
    configureDrawerChild(*this, Pan::ForwardedToDrawer);
}

QUrl AboutViewController::pageURL() const {
    return api::aboutUs.url(NoArguments{});
}
