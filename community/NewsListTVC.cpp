/*
 * Binds the article tab to its row class and to the article page a tapped row opens, handing that
 * page the row's own article.
 */
#include "community/NewsListTVC.h"

#include "community/NewsListCell.h"
#include "community/TopicDetailViewController.h"

CellClass NewsListTVC::cellClass() const {
    return CellClass::of<NewsListCell>();
}

std::shared_ptr<ui::ViewController> NewsListTVC::makeDetail(std::shared_ptr<NewsListModel> row) const {
    auto page = std::make_shared<TopicDetailViewController>();
    page->setNewsModel(std::move(row));
    return page;
}
