/*
 * Taking a topic sets the title and page address from it; a null topic blanks both.
 */
#include "app/HelpDetailViewController.h"

void HelpDetailViewController::setHelpModel(std::shared_ptr<HelpModel> model) {
    helpModel_ = std::move(model);
    setVcTitle(helpModel_ ? helpModel_->title() : QString());
    setWebUrl(helpModel_ ? helpModel_->help_link() : QString());
}
