// The beginner's help ("新手必读"): the service's help topics as rows, in the order the service lists
// them; a tap opens the topic's page. A screen at the root of the drawer's centre, made anew by every
// tap on its side-menu entry, which fetches the topics once. Main thread only.
#pragma once

#include "core/models/HelpModel.h"
#include "frame/CommonViewController.h"
#include "frame/DrawerChildScreen.h"
#include "frame/Style.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <vector>

class HelpViewController : public CommonViewController,
                           public DrawerChildScreen,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
  public:
    static inline const QString kReuseIdentifier = QStringLiteral("HelpCell");
    static constexpr double kRowHeight = Style::kRowHeight;

    HelpViewController() = default;

    void viewDidLoad() override;
    // Asks the service for the topics and appends them to the rows.
    void fetchHelpList();

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::vector<std::shared_ptr<HelpModel>>& dataArray() const { return dataArray_; }

    int numberOfRowsInSection(ui::TableView&, int) override { return int(dataArray_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  private:
    std::shared_ptr<ui::TableView> tableView_;
    std::vector<std::shared_ptr<HelpModel>> dataArray_;
};
