#include "platform/foundation/Log.h"
#include "platform/ui/Animation.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace ui;
using testing_support::advance;

namespace {

// Rows whose counts, heights and titles the test sets; it records what the table asked for.
struct Rows : TableViewDataSource, TableViewDelegate {
    std::vector<int> counts{1000};
    std::function<double(IndexPath)> height;
    std::function<double(int)> headerHeight;
    std::vector<QString> titles;
    std::vector<IndexPath> asked;      // cells asked for
    std::vector<IndexPath> displayed;  // will-display calls
    std::vector<QString> selections;
    int cellsMade = 0;

    int numberOfSectionsInTableView(TableView&) override { return int(counts.size()); }
    int numberOfRowsInSection(TableView&, int section) override { return counts[std::size_t(section)]; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        asked.push_back(path);
        auto cell = table.dequeueReusableCellWithIdentifier("Row");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Row");
            ++cellsMade;
        }
        cell->textLabel()->setText(QStringLiteral("%1-%2").arg(path.section).arg(path.row));
        return cell;
    }
    QString titleForHeaderInSection(TableView&, int section) override {
        return std::size_t(section) < titles.size() ? titles[std::size_t(section)] : QString();
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath& p) override {
        return height ? height(p) : kTableAutomaticDimension;
    }
    double heightForHeaderInSection(TableView&, int section) override {
        return headerHeight ? headerHeight(section) : kTableAutomaticDimension;
    }
    void willDisplayCell(TableView& table, TableViewCell&, const IndexPath& p) override {
        displayed.push_back(p);
        if (onDisplay) onDisplay(table);
    }
    std::function<void(TableView&)> onDisplay;
    void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override {
        selections.push_back(QStringLiteral("select %1-%2").arg(p.section).arg(p.row));
    }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& p) override {
        selections.push_back(QStringLiteral("deselect %1-%2").arg(p.section).arg(p.row));
    }
};

struct TableFixture : ::testing::Test {
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect{0, 0, 320, 568});
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::vector<QString> log;

    void SetUp() override {
        platform::setLogSink([this](const QString& line) { log.push_back(line); });
        window->addSubview(table);
        table->setDataSource(rows);
        table->setDelegate(rows);
    }
    void TearDown() override { platform::setLogSink({}); }

    std::vector<int> visibleRows() const {
        std::vector<int> out;
        for (const auto& p : table->indexPathsForVisibleRows()) out.push_back(p.row);
        return out;
    }
    void tap(Point p) {
        window->sendTouch(Touch::Phase::Began, p);
        window->sendTouch(Touch::Phase::Ended, p);
        advance(platform::Seconds(1));  // not a double tap
    }
};

std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

}  // namespace

TEST_F(TableFixture, OnlyTheVisibleRowsHaveCellsAndCellsThatLeaveAreReused) {
    auto header = std::make_shared<View>(Rect{0, 0, 1, 100});
    table->setTableHeaderView(header);
    table->setTableFooterView(std::make_shared<View>(Rect{0, 0, 1, 50}));
    table->reloadData();
    EXPECT_EQ(table->contentSize(), (Size{320, 100 + 1000 * 44 + 50}));
    EXPECT_EQ(header->frame(), (Rect{0, 0, 320, 100}));
    EXPECT_EQ(visibleRows(), range(0, 10)) << "rows from 100 to 568";
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3})->frame(), (Rect{0, 100 + 3 * 44, 320, 44}));
    EXPECT_EQ(rows->displayed.size(), 11u);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 11}), nullptr);

    // Scroll through the whole list a screen at a time: no more than a screenful of cells is ever made.
    for (double y = 0; y <= 44150 - 568; y += 300) table->setContentOffset({0, y});
    table->setContentOffset({0, 44150 - 568});
    EXPECT_EQ(visibleRows(), range(988, 999));
    EXPECT_LE(rows->cellsMade, 14);
    EXPECT_LE(table->visibleCells().size() + table->reusableCellCount(), 14u + 13u);
    for (const auto& p : rows->asked) EXPECT_LT(p.row, 1000);
    auto last = table->cellForRowAtIndexPath({0, 999});
    EXPECT_EQ(last->textLabel()->text(), "0-999");
    EXPECT_EQ(table->indexPathForCell(*last), (IndexPath{0, 999}));
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 100 + 999 * 44 + 1}), (IndexPath{0, 999}));
    EXPECT_FALSE(table->indexPathForRowAtPoint({10, 50}).has_value()) << "the table header";
}

// A table as tall as its rows on a scrolling page (below 1000 points of it) has cells only for the
// rows the page shows, and for others once the page scrolls there.
TEST_F(TableFixture, ATableAsTallAsItsRowsOnAScrollingPageHasCellsOnlyForTheRowsShown) {
    auto page = std::make_shared<ScrollView>(Rect{0, 0, 320, 568});
    window->addSubview(page);
    page->addSubview(table);
    rows->counts = {50000};
    table->reloadData();
    const double height = table->contentSize().height;
    table->setFrame({0, 1000, 320, height});
    page->setContentSize({320, 1000 + height});
    EXPECT_TRUE(visibleRows().empty()) << "the page shows none of the table";

    page->setContentOffset({0, 1000});
    EXPECT_EQ(visibleRows(), range(0, 12));
    page->setContentOffset({0, page->contentSize().height - 568});
    EXPECT_EQ(visibleRows(), range(49987, 49999));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 49999})->textLabel()->text(), "0-49999");
    EXPECT_LE(rows->cellsMade, 14);
}

TEST_F(TableFixture, ItNeverAsksForRowsBeyondTheCountsOfTheLastReload) {
    rows->counts = {30};
    table->reloadData();
    rows->counts = {5};  // the rows changed; the table has not reloaded yet
    table->setContentOffset({0, 30 * 44 - 568});
    rows->counts = {1000};
    table->setContentOffset({0, 30 * 44});
    for (const auto& p : rows->asked) EXPECT_LT(p.row, 30);
    EXPECT_EQ(table->numberOfRowsInSection(0), 30);

    // Heights come from the delegate when it gives them.
    rows->height = [](IndexPath p) { return p.row % 2 ? 60.0 : 30.0; };
    table->setContentOffset({0, 0});
    table->reloadData();
    EXPECT_EQ(table->contentSize().height, 500 * 90);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}), (Rect{0, 30 + 60 + 30, 320, 60}));
}

TEST_F(TableFixture, AReloadOrScrollAskedForWhileCellsArePlacedFollowsAfterwards) {
    rows->counts = {50};
    int reloads = 0;
    rows->onDisplay = [&](TableView& t) {
        if (reloads++ == 0) {
            rows->counts = {40};
            t.reloadData();
            t.setContentOffset({0, 40 * 44 - 568});
        }
    };
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(0), 40);
    EXPECT_EQ(visibleRows(), range(27, 39));
    for (const auto& c : table->visibleCells()) EXPECT_EQ(c->superview(), table.get());
    EXPECT_EQ(table->visibleCells().size(), 13u);
}

TEST_F(TableFixture, SectionHeadersStayAtTheTopWhileTheirSectionScrolls) {
    rows->counts = {20, 20, 20};
    rows->headerHeight = [](int section) { return section == 2 ? kTableAutomaticDimension : 30.0; };
    rows->titles = {"第一节", "第二节", "第三节"};
    table->reloadData();
    const double sectionHeight = 30 + 20 * 44;
    EXPECT_EQ(table->rectForHeaderInSection(2).height(), 22) << "a title without a height: the table's own";
    struct Case {
        double offset;
        int section;
        double headerY;
    } cases[] = {
        {0, 0, 0},                                      // at its place
        {100, 0, 100},                                  // stays at the top
        {sectionHeight - 10, 0, sectionHeight - 30},    // pushed up by the next section
        {sectionHeight + 200, 1, sectionHeight + 200},  // the next one stays in turn
        {2 * sectionHeight + 10, 2, 2 * sectionHeight + 10},
    };
    for (const auto& c : cases) {
        table->setContentOffset({0, c.offset});
        auto header = table->headerViewForSection(c.section);
        ASSERT_NE(header, nullptr) << c.offset;
        EXPECT_EQ(header->frame().y(), c.headerY) << c.offset;
    }
    EXPECT_EQ(table->headerViewForSection(0), nullptr) << "off screen, gone";
    EXPECT_EQ(table->headerViewForSection(2)->frame().height(), 22);

    // With a content inset the header stays below it.
    table->setContentInset({64, 0, 0, 0});
    table->setContentOffset({0, 100});
    EXPECT_EQ(table->headerViewForSection(0)->frame().y(), 164);
}

TEST_F(TableFixture, ATapSelectsTheRowAndTellsTheDelegateWhileDragsAndStoppingTouchesDoNot) {
    table->reloadData();
    tap({100, 44 * 2 + 10});
    EXPECT_EQ(rows->selections, (std::vector<QString>{"select 0-2"}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isHighlighted());
    tap({100, 44 * 5 + 10});
    EXPECT_EQ(rows->selections, (std::vector<QString>{"select 0-2", "deselect 0-2", "select 0-5"}));
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());

    // Programmatic deselection is silent; the selected look fades out.
    rows->selections.clear();
    table->deselectRowAtIndexPath({0, 5}, true);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 5})->isSelected());
    EXPECT_EQ(Animation::records().back()->duration, 0.25);
    EXPECT_TRUE(rows->selections.empty());

    // A drag that starts on a row highlights it only until the drag takes over.
    window->sendTouch(Touch::Phase::Began, {100, 300});
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 6})->isHighlighted());
    advance(platform::Seconds(0.5));
    window->sendTouch(Touch::Phase::Moved, {100, 250});
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 6})->isHighlighted());
    advance(platform::Seconds(0.5));
    window->sendTouch(Touch::Phase::Ended, {100, 250});
    EXPECT_TRUE(rows->selections.empty());

    // A touch that stops a fling selects nothing.
    table->beginDrag();
    table->endDrag({0, 2000});
    advance(platform::Seconds(0.1));
    ASSERT_TRUE(table->isDecelerating());
    tap({100, 300});
    EXPECT_FALSE(table->isDecelerating());
    EXPECT_TRUE(rows->selections.empty());

    // Selection is not offered at all when it is off.
    table->setAllowsSelection(false);
    tap({100, 300});
    EXPECT_TRUE(rows->selections.empty());
}

TEST_F(TableFixture, RowChangesAreCheckedAgainstTheDataSourceAndAMismatchReloads) {
    rows->counts = {20};
    table->reloadData();
    table->selectRowAtIndexPath({0, 5}, false, TableViewScrollPosition::None);
    auto fifth = table->cellForRowAtIndexPath({0, 5});

    // Delete two rows above the selection: the rows below move up and keep their cells.
    rows->counts = {18};
    rows->asked.clear();
    table->deleteRowsAtIndexPaths({{0, 1}, {0, 2}}, TableViewRowAnimation::Automatic);
    EXPECT_EQ(table->numberOfRowsInSection(0), 18);
    EXPECT_EQ(table->contentSize().height, 18 * 44);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), fifth);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
    EXPECT_EQ(fifth->frame().y(), 3 * 44) << "the model frame is final at once";
    EXPECT_TRUE(fifth->isAnimating()) << "the row slides up on screen";
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 11})->alpha(), 1) << "rows that came into view fade in";
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 11})->isAnimating());
    EXPECT_EQ(rows->asked, (std::vector<IndexPath>{{0, 11}, {0, 12}})) << "only the rows that came into view";
    advance(platform::Seconds(0.5));
    EXPECT_EQ(table->visibleCells().size(), 13u);

    // Insert and reload together between begin and end.
    rows->counts = {19};
    rows->asked.clear();
    table->beginUpdates();
    table->insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::None);
    table->reloadRowsAtIndexPaths({{0, 7}}, TableViewRowAnimation::None);
    table->endUpdates();
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 4}));
    EXPECT_EQ(rows->asked, (std::vector<IndexPath>{{0, 0}, {0, 8}}));
    EXPECT_TRUE(log.empty());

    // The data source disagrees: the change is reported and the table shows what it has.
    struct Case {
        int count;
        std::vector<IndexPath> deleted;
    } mismatches[] = {{17, {{0, 0}}}, {19, {{0, 0}}}, {18, {{0, 40}}}, {17, {{0, 3}, {0, 3}}}};
    for (const auto& c : mismatches) {
        log.clear();
        rows->counts = {c.count};
        table->deleteRowsAtIndexPaths(c.deleted, TableViewRowAnimation::Fade);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_TRUE(log[0].contains("invalid update")) << log[0].toStdString();
        EXPECT_EQ(table->numberOfRowsInSection(0), c.count);
        EXPECT_EQ(table->contentSize().height, c.count * 44);
        rows->counts = {19};
        table->reloadData();
    }
}

TEST_F(TableFixture, AChangeAsksTheHeightsOfTheRowsItBringsWhateverStandsAboveThem) {
    // Each row has an identity and its height follows from it, so that a height left behind at the
    // wrong row shows; the heights asked are recorded.
    std::vector<int> ids;
    std::vector<IndexPath> measured;
    rows->height = [&](IndexPath p) {
        measured.push_back(p);
        return 20.0 + ids[std::size_t(p.row)] % 7;
    };
    auto shownAsTheRowsSay = [&] {
        double top = 0;
        for (int r = 0; r < int(ids.size()); ++r) {
            const Rect rect = table->rectForRowAtIndexPath({0, r});
            if (rect.y() != top || rect.height() != 20.0 + ids[std::size_t(r)] % 7) return false;
            top += rect.height();
        }
        return table->contentSize().height == top;
    };
    auto paths = [](std::initializer_list<int> rowsOf) {
        std::vector<IndexPath> out;
        for (int r : rowsOf) out.push_back({0, r});
        return out;
    };
    for (const int above : {100, 10000}) {
        SCOPED_TRACE(above);
        ids.clear();
        for (int i = 0; i < above; ++i) ids.push_back(i);
        int nextId = above;
        rows->counts = {above};
        table->reloadData();
        EXPECT_EQ(measured.size(), std::size_t(above)) << "a reload asks every row";
        table->setContentOffset({0, table->maximumContentOffset().y});

        // A page of ten at the end.
        measured.clear();
        std::vector<IndexPath> page;
        for (int i = 0; i < 10; ++i) {
            page.push_back({0, int(ids.size())});
            ids.push_back(nextId++);
        }
        rows->counts = {int(ids.size())};
        table->insertRowsAtIndexPaths(page, TableViewRowAnimation::None);
        ASSERT_EQ(measured.size(), page.size()) << "only the page's rows are asked";
        EXPECT_EQ(measured, page);
        EXPECT_TRUE(shownAsTheRowsSay());

        // Rows deleted: nothing is asked.
        measured.clear();
        for (int r : {50, 2, 1}) ids.erase(ids.begin() + r);
        rows->counts = {int(ids.size())};
        table->deleteRowsAtIndexPaths(paths({1, 2, 50}), TableViewRowAnimation::None);
        EXPECT_TRUE(measured.empty());
        EXPECT_TRUE(shownAsTheRowsSay());

        // Two rows inserted at the top and one reloaded (row 5 before, row 7 after): those three.
        measured.clear();
        ids.insert(ids.begin(), {nextId, nextId + 1});
        nextId += 2;
        ids[7] = nextId++;
        rows->counts = {int(ids.size())};
        table->beginUpdates();
        table->insertRowsAtIndexPaths(paths({0, 1}), TableViewRowAnimation::None);
        table->reloadRowsAtIndexPaths(paths({5}), TableViewRowAnimation::None);
        table->endUpdates();
        EXPECT_EQ(measured, paths({0, 1, 7}));
        EXPECT_TRUE(shownAsTheRowsSay());
        EXPECT_TRUE(log.empty());
        measured.clear();
    }
}

// With an estimated row height, only the rows that come into the area shown are asked their heights,
// each once: a reload of fifty thousand rows, a scroll and a page added cost what shows. Rows are placed
// by the heights asked, the others by the estimate, and rows shorter than their estimate never leave
// the offset past the end.
TEST_F(TableFixture, WithAnEstimateOnlyTheRowsThatShowAreAskedTheirHeightsEachOnce) {
    std::vector<int> measured;
    rows->height = [&](IndexPath p) {
        measured.push_back(p.row);
        return 30.0;
    };
    rows->counts = {50000};
    table->setEstimatedRowHeight(60);
    table->reloadData();
    EXPECT_EQ(visibleRows(), range(0, 18)) << "568 points of 30-point rows";
    EXPECT_EQ(measured, range(0, 18));
    EXPECT_EQ(table->contentSize().height, 19 * 30 + (50000 - 19) * 60.0);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 18}), (Rect{0, 18 * 30, 320, 30}));

    measured.clear();
    table->setContentOffset({0, 3000});
    EXPECT_LE(measured.size(), 20u);
    for (const int row : measured) EXPECT_GT(row, 18);
    for (const int row : visibleRows())
        EXPECT_NE(std::find(measured.begin(), measured.end(), row), measured.end());
    measured.clear();
    table->setContentOffset({0, 0});
    EXPECT_TRUE(measured.empty()) << "rows already asked keep their heights";

    // A page at the end is asked nothing until it shows; at the end, the content ends with its rows.
    rows->counts = {50010};
    std::vector<IndexPath> page;
    for (int r = 50000; r < 50010; ++r) page.push_back({0, r});
    table->insertRowsAtIndexPaths(page, TableViewRowAnimation::None);
    EXPECT_TRUE(measured.empty());
    table->setContentOffset({0, table->maximumContentOffset().y});
    advance(platform::Seconds(0.1));
    EXPECT_LE(measured.size(), 40u);
    EXPECT_EQ(visibleRows().back(), 50009);
    EXPECT_LE(table->contentOffset().y, table->maximumContentOffset().y);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 50009}).maxY(), table->contentSize().height);
    EXPECT_TRUE(log.empty());
}

TEST_F(TableFixture, ScrollsARowToTheTopMiddleBottomOrJustIntoView) {
    table->reloadData();
    struct Case {
        TableViewScrollPosition position;
        double from;
        double to;
    } cases[] = {
        {TableViewScrollPosition::Top, 0, 100 * 44},
        {TableViewScrollPosition::Middle, 0, 100 * 44 + 22 - 284},
        {TableViewScrollPosition::Bottom, 0, 101 * 44 - 568},
        {TableViewScrollPosition::None, 0, 101 * 44 - 568},
        {TableViewScrollPosition::None, 100 * 44 + 10, 100 * 44},
        {TableViewScrollPosition::None, 100 * 44 - 100, 100 * 44 - 100},
    };
    for (const auto& c : cases) {
        table->setContentOffset({0, c.from});
        table->scrollToRowAtIndexPath({0, 100}, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.to) << int(c.position) << " from " << c.from;
    }
    table->scrollToRowAtIndexPath({0, 999}, TableViewScrollPosition::Top, true);
    EXPECT_EQ(table->contentOffset().y, 1000 * 44 - 568) << "no further than the end";
    EXPECT_NE(table->cellForRowAtIndexPath({0, 999}), nullptr);
    advance(platform::Seconds(0.1));
    EXPECT_GT(table->visibleCells().size(), 13u) << "rows on the way are shown while the animation runs";
    advance(platform::Seconds(0.5));
    EXPECT_EQ(visibleRows(), range(987, 999));
}

TEST_F(TableFixture, SeparatorsRunOnBelowTheRowsUnlessTheFooterEndsThem) {
    rows->counts = {3};
    table->reloadData();
    auto cell = table->cellForRowAtIndexPath({0, 0});
    EXPECT_FALSE(cell->separatorView()->isHidden());
    EXPECT_EQ(cell->separatorView()->frame(), (Rect{15, 43.5, 305, 0.5}));
    EXPECT_EQ(cell->separatorView()->backgroundColor(), Color::rgb(200, 199, 204));
    auto fillerShown = [&] {
        for (const auto& v : table->subviews())
            if (v->className() == "FillerSeparators") return !v->isHidden();
        return false;
    };
    EXPECT_TRUE(fillerShown());
    table->setTableFooterView(std::make_shared<View>());
    EXPECT_FALSE(fillerShown());
    cell->setSeparatorInset({});
    EXPECT_EQ(cell->separatorView()->frame().x(), 0);
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    EXPECT_TRUE(cell->separatorView()->isHidden());
}

TEST(TableViewCell, TheDefaultPartsArePlacedAgainWhenTheirTextOrImageChangesAndHighlightWithTheRow) {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "Cell");
    cell->textLabel()->setText(QStringLiteral("成交价"));
    cell->detailTextLabel()->setText("1");
    cell->layoutIfNeeded();
    const double narrow = cell->detailTextLabel()->frame().width();
    EXPECT_EQ(cell->textLabel()->frame().x(), 15);

    // A reused cell gets new content without a new frame: the parts follow it.
    cell->detailTextLabel()->setText("12345.67");
    cell->imageView()->setImage(Image::filled(Color::redColor(), {30, 30}));
    cell->layoutIfNeeded();
    EXPECT_GT(cell->detailTextLabel()->frame().width(), narrow + 20);
    EXPECT_EQ(cell->imageView()->frame(), (Rect{15, 7, 30, 30}));
    EXPECT_EQ(cell->textLabel()->frame().x(), 15 + 30 + 15);

    cell->textLabel()->setHighlightedTextColor(Color::whiteColor());
    cell->setSelected(true);
    EXPECT_TRUE(cell->textLabel()->isHighlighted());
    EXPECT_EQ(cell->textLabel()->textStyle().color, Color::whiteColor());
    cell->prepareForReuse();
    EXPECT_EQ(cell->textLabel()->textStyle().color, Color::blackColor());
}

// An animated jump across a long list asks the heights and cells of the rows its frames show, not
// those of every row it passes over.
TEST_F(TableFixture, AnAnimatedScrollAcrossALongListAsksOnlyTheRowsItsFramesShow) {
    int measured = 0;
    rows->height = [&](IndexPath) {
        ++measured;
        return 30.0;
    };
    rows->counts = {10000};
    table->setEstimatedRowHeight(60);
    table->reloadData();
    table->scrollToRowAtIndexPath({0, 9999}, TableViewScrollPosition::Bottom, true);
    EXPECT_NE(table->cellForRowAtIndexPath({0, 9999}), nullptr) << "the destination at once";
    advance(platform::Seconds(1));
    EXPECT_EQ(visibleRows().back(), 9999);
    EXPECT_LE(measured, 20 * 40) << "some twenty frames of rows, of 10,000";
    EXPECT_LE(rows->cellsMade, 3 * 20);
}
