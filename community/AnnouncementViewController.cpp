/*
 * Makes each announcement sort's tab: a new announcement list for that sort's topic.
 */
#include "community/AnnouncementViewController.h"

#include "community/AnnounceListVC.h"

std::shared_ptr<ui::ViewController> AnnouncementViewController::makeSortList(
    std::shared_ptr<TopicModel> topic) const {
    auto list = std::make_shared<AnnounceListVC>();
    list->setTopic(std::move(topic));
    return list;
}
