// A screen with a plain table of 44-point rows, 504 points high as a list screen's table is, in a
// window, with a refresh target that counts what the header and footer tell it.
#pragma once

#include "list/ScrollViewRefresh.h"
#include "support/TestEnvironment.h"

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>

namespace list_test {

class RowsSource : public ui::TableViewDataSource {
  public:
    int rows = 20;
    int numberOfRowsInSection(ui::TableView&, int) override { return rows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t,
                                                             const ui::IndexPath& p) override {
        auto cell = t.dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell)
            cell =
                std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, QStringLiteral("row"));
        cell->textLabel()->setText(QStringLiteral("第%1行").arg(p.row + 1));
        return cell;
    }
};

class RefreshTarget : public CoreHeaderViewDelegate {
  public:
    int headerActions = 0;
    int footerActions = 0;
    int endCalls = 0;
    void headerViewDidEndRefresh() override { ++endCalls; }
};

struct RefreshFixture : ::testing::Test {
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::TableView> table = std::make_shared<ui::TableView>(ui::Rect{0, 0, 320, 504});
    std::shared_ptr<RowsSource> source = std::make_shared<RowsSource>();
    std::shared_ptr<RefreshTarget> target = std::make_shared<RefreshTarget>();

    void SetUp() override {
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        table->setDataSource(source);
        screen->view()->addSubview(table);
        table->reloadData();
    }
    void TearDown() override {
        // A header left refreshing keeps its ring turning; end it so the test ends quietly.
        table.reset();
    }

    void installHeader(const QString& customStr = QString()) {
        std::weak_ptr<RefreshTarget> weak = target;
        ScrollViewRefresh::addHeaderWithTarget(
            table, target,
            [weak](CoreRefreshView&) {
                if (auto t = weak.lock()) ++t->headerActions;
            },
            customStr);
        testing_support::pumpEvents();
    }
    void installFooter() {
        std::weak_ptr<RefreshTarget> weak = target;
        ScrollViewRefresh::addFooterWithTarget(table, target, [weak](CoreRefreshView&) {
            if (auto t = weak.lock()) ++t->footerActions;
        });
        testing_support::pumpEvents();
    }
    std::shared_ptr<CoreHeaderView> header() const { return ScrollViewRefresh::header(*table); }
    std::shared_ptr<CoreFooterView> footer() const { return ScrollViewRefresh::footer(*table); }

    // Pulls the list down until it shows `pull` points above its top, the finger still down.
    void pullTo(double pull) {
        if (!table->isDragging()) table->beginDrag();
        table->dragTo({0, -pull - table->contentInset().top});
        testing_support::pumpEvents();
    }
    // Lets go and runs one frame of the spring back.
    void letGo(ui::Point velocity = {}) {
        table->endDrag(velocity);
        advance(1.0 / 60);
    }
    static void advance(double seconds) { testing_support::advance(platform::Seconds(seconds)); }
    // Runs the clock until the list is at rest.
    void settle() {
        for (int i = 0; i < 600 && table->isDecelerating(); ++i) advance(1.0 / 60);
    }
};

}  // namespace list_test
