// A screen with a plain table of 1000 rows of Chinese text under the status bar, for the tests and
// benchmarks of the list views. It records what its table tells it as the scroll delegate.
#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QString>

#include <memory>
#include <vector>

namespace testing_support {

class ThousandRowsScreen : public ui::ViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
  public:
    static constexpr int kRows = 1000;
    static constexpr double kRowHeight = 60;

    struct Event {
        QString what;
        double offset = 0;
        bool dragging = false;
        bool decelerating = false;
    };

    std::shared_ptr<ui::TableView> table;
    std::vector<Event> events;  // delegate calls other than did-scroll
    std::vector<Event> scrolls;
    int cellsMade = 0;
    // Where the table starts in the screen's view: under the status bar when the screen is the
    // window's root, at the top when a navigation bar stands above it.
    double tableTop = ui::kStatusBarHeight;

    void viewDidLoad() override {
        const ui::Rect b = view()->bounds();
        view()->setBackgroundColor(ui::Color::whiteColor());
        table = std::make_shared<ui::TableView>(ui::Rect{0, tableTop, b.width(), b.height() - tableTop});
        table->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        table->setRowHeight(kRowHeight);
        table->setTableFooterView(std::make_shared<ui::View>());
        auto self = std::dynamic_pointer_cast<ThousandRowsScreen>(shared_from_this());
        table->setDataSource(self);
        table->setDelegate(self);
        view()->addSubview(table);
    }

    static QString title(int row) { return QStringLiteral("上海邮币卡 第%1号藏品「熊猫金币」").arg(row + 1); }
    static QString detail(int row) {
        return QStringLiteral("今日成交活跃，涨幅 %1.%2%，成交 %3 手")
            .arg(row % 10)
            .arg((row * 7) % 10)
            .arg(100 + row * 3);
    }

    int numberOfRowsInSection(ui::TableView&, int) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t,
                                                             const ui::IndexPath& path) override {
        auto cell = t.dequeueReusableCellWithIdentifier("CollectibleCell");
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "CollectibleCell");
            cell->textLabel()->setFont(ui::Font::systemFont(16));
            cell->detailTextLabel()->setFont(ui::Font::systemFont(13));
            cell->detailTextLabel()->setTextColor(ui::Color::rgb(196, 35, 45));
            ++cellsMade;
        }
        cell->textLabel()->setText(title(path.row));
        cell->detailTextLabel()->setText(detail(path.row));
        return cell;
    }

    void note(ui::ScrollView& s, const QString& what) {
        events.push_back({what, s.contentOffset().y, s.isDragging(), s.isDecelerating()});
    }
    void scrollViewDidScroll(ui::ScrollView& s) override {
        scrolls.push_back({"scroll", s.contentOffset().y, s.isDragging(), s.isDecelerating()});
    }
    void scrollViewWillBeginDragging(ui::ScrollView& s) override { note(s, "willBeginDragging"); }
    void scrollViewDidEndDragging(ui::ScrollView& s, bool decelerate) override {
        note(s, decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ui::ScrollView& s) override { note(s, "willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ui::ScrollView& s) override { note(s, "didEndDecelerating"); }

    std::vector<QString> eventNames() const {
        std::vector<QString> names;
        for (const auto& e : events) names.push_back(e.what);
        return names;
    }
};

}  // namespace testing_support
