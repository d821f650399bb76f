/*
 * Supplies the per-sort list for the featured area: each tab gets a news list bound to its sort.
 */
#include "community/FeaturedTopicViewController.h"

#include "community/NewsListTVC.h"

std::shared_ptr<ui::ViewController> FeaturedTopicViewController::makeSortList(
    std::shared_ptr<TopicModel> topic) const {
    auto list = std::make_shared<NewsListTVC>();
    list->setTopic(std::move(topic));
    return list;
}
