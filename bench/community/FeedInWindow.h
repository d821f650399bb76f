// The collectors' feed at the root of the drawer's centre, filled with the thousand posts of
// FeedPosts.h from the loopback FakeService and shown in the desktop window at scale 2 (AppInWindow),
// the avatars on screen come in from the image cache.
#pragma once

#include "FeedPosts.h"

#include "bench/support/AppInWindow.h"
#include "community/DynamicViewController.h"

#include <memory>

namespace bench_community {

struct FeedInWindow : bench_support::AppInWindow {
    std::shared_ptr<DynamicViewController> feed = std::make_shared<DynamicViewController>();
    bool filled = false;

    FeedInWindow() {
        serveFeed(service);
        show(feed);
        filled = runUntil([&] {
            return feed->listModel()->rows().size() == std::size_t(kPosts) &&
                   table().visibleCells().size() > 2;
        });
        settle();
    }

    ui::TableView& table() const { return *feed->tableView(); }
};

}  // namespace bench_community
