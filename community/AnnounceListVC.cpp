/*
 * Gives the announcement list its row class and the page that a tapped row opens.
 */
#include "community/AnnounceListVC.h"

#include "community/AnnounceDetailViewController.h"
#include "community/AnounceCellTableViewCell.h"

CellClass AnnounceListVC::cellClass() const {
    return CellClass::of<AnounceCellTableViewCell>();
}

// Each tap makes a new page, which takes over the tapped row's model.
std::shared_ptr<ui::ViewController> AnnounceListVC::makeDetail(std::shared_ptr<AnounceModel> row) const {
    auto page = std::make_shared<AnnounceDetailViewController>();
    page->setNewsModel(std::move(row));
    return page;
}
