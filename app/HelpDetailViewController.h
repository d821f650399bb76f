// One help topic: the page its link names, titled with the topic's title. The link is loaded as the
// service gave it; a topic without a usable http or https link shows a blank page. Pushed by the help
// list; main thread only.
#pragma once

#include "core/models/HelpModel.h"
#include "frame/VTWebViewController.h"

#include <memory>

class HelpDetailViewController : public VTWebViewController {
  public:
    HelpDetailViewController() = default;

    const std::shared_ptr<HelpModel>& helpModel() const { return helpModel_; }
    // Set before the push.
    void setHelpModel(std::shared_ptr<HelpModel> model);

  private:
    std::shared_ptr<HelpModel> helpModel_;
};
