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
        // The first page's refresh comes to rest and the avatars on screen have come in.
        for (int i = 0; i < 120; ++i) {
            testing_support::pumpUntil([] { return false; }, std::chrono::milliseconds(2));
            frame();
        }
    }

    ui::TableView& table() const { return *feed->tableView(); }
    bool moving() const { return AppInWindow::moving(table()); }
};

}  // namespace bench_community
