// "关于我们": the service's about page for this device, in a web view. A screen at the root of the
// drawer's centre, made anew by every tap on its side-menu entry. Main thread only.
#pragma once

#include "frame/DrawerChildScreen.h"
#include "frame/VTWebViewController.h"

class AboutViewController : public VTWebViewController, public DrawerChildScreen {
  public:
    AboutViewController() = default;

    void viewDidLoad() override;

  protected:
    // "/help/aboutUs" with this device's server id ("udid", empty when none is stored).
    QUrl pageURL() const override;
};
