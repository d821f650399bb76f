#include "platform/foundation/Log.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <set>

using namespace ui;
using testing_support::advance;

namespace {

struct Tiles : CollectionViewDataSource, CollectionViewDelegate {
    int items = 9;
    std::optional<Size> firstItemSize;
    int cellsMade = 0;
    std::vector<QString> events;

    int numberOfItemsInSection(CollectionView&, int) override { return items; }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& view,
                                                               const IndexPath& path) override {
        return view.dequeueReusableCellWithReuseIdentifier("PushSwitchCell", path);
    }
    std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(
        CollectionView& view, CollectionElementKind kind, const IndexPath& path) override {
        return view.dequeueReusableSupplementaryView(kind, "Note", path);
    }
    std::optional<Size> sizeForItemAtIndexPath(CollectionView&, CollectionViewFlowLayout&,
                                               const IndexPath& p) override {
        return p.row == 0 ? firstItemSize : std::nullopt;
    }
    void didSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override {
        events.push_back(QStringLiteral("select %1").arg(p.row));
    }
    void didDeselectItemAtIndexPath(CollectionView&, const IndexPath& p) override {
        events.push_back(QStringLiteral("deselect %1").arg(p.row));
    }
};

struct CollectionFixture : ::testing::Test {
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<CollectionViewFlowLayout> layout = std::make_shared<CollectionViewFlowLayout>();
    std::shared_ptr<CollectionView> grid;
    std::shared_ptr<Tiles> tiles = std::make_shared<Tiles>();

    void SetUp() override {
        layout->setItemSize({60, 60});
        layout->setSectionInset({10, 10, 10, 10});
        layout->setMinimumInteritemSpacing(10);
        layout->setMinimumLineSpacing(10);
        layout->setHeaderReferenceSize({0, 30});
        layout->setFooterReferenceSize({0, 20});
        grid = std::make_shared<CollectionView>(Rect{0, 0, 320, 568}, layout);
        window->addSubview(grid);
        grid->registerCell("PushSwitchCell", [this] {
            ++tiles->cellsMade;
            return std::make_shared<CollectionViewCell>();
        });
        grid->registerSupplementaryView(CollectionElementKind::SectionHeader, "Note",
                                        [] { return std::make_shared<CollectionReusableView>(); });
        grid->setDataSource(tiles);
        grid->setDelegate(tiles);
    }
    void tap(Point p) {
        window->sendTouch(Touch::Phase::Began, p);
        window->sendTouch(Touch::Phase::Ended, p);
        advance(platform::Seconds(1));
    }
};

}  // namespace

TEST_F(CollectionFixture, ItemsFillLinesSpreadOverTheWidthBetweenHeaderAndFooter) {
    grid->reloadData();
    // Four 60-point items fit in 300 points with 10 between; they spread to the edges of the insets.
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 0}), (Rect{10, 40, 60, 60}));
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 1}), (Rect{90, 40, 60, 60}));
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 3}), (Rect{250, 40, 60, 60}));
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 4}), (Rect{10, 110, 60, 60}));
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 8}), (Rect{130, 180, 60, 60})) << "a lone item is centred";
    EXPECT_EQ(grid->contentSize(), (Size{320, 30 + 10 + 3 * 60 + 2 * 10 + 10 + 20}));
    EXPECT_EQ(grid->visibleCells().size(), 9u);
    ASSERT_NE(grid->supplementaryViewForSection(CollectionElementKind::SectionHeader, 0), nullptr);
    EXPECT_EQ(grid->supplementaryViewForSection(CollectionElementKind::SectionHeader, 0)->frame(),
              (Rect{0, 0, 320, 30}));
    EXPECT_EQ(grid->indexPathForItemAtPoint({95, 115}), (IndexPath{0, 5}));
    EXPECT_FALSE(grid->indexPathForItemAtPoint({80, 115}).has_value()) << "between items";

    // The delegate's size for one item: a taller first item makes its line taller, the others centre.
    tiles->firstItemSize = Size{60, 100};
    grid->reloadData();
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 0}), (Rect{10, 40, 60, 100}));
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 1}), (Rect{90, 60, 60, 60}));
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 4}).y(), 150);
}

TEST_F(CollectionFixture, OnlyVisibleItemsHaveCellsWhichAreReused) {
    tiles->items = 400;  // 100 lines of 70 points
    grid->reloadData();
    const std::size_t onScreen = grid->visibleCells().size();
    EXPECT_EQ(onScreen, 4u * 8u) << "lines from 40 to 568";
    for (double y = 0; y < grid->contentSize().height - 568; y += 200) grid->setContentOffset({0, y});
    EXPECT_LE(tiles->cellsMade, int(onScreen) + 4 * 4);
    auto cell = grid->cellForItemAtIndexPath(grid->indexPathsForVisibleItems().front());
    EXPECT_EQ(grid->indexPathForCell(*cell), grid->indexPathsForVisibleItems().front());
    EXPECT_EQ(cell->reuseIdentifier(), "PushSwitchCell");

    grid->scrollToItemAtIndexPath({0, 200}, CollectionViewScrollPosition::Top, false);
    EXPECT_EQ(grid->contentOffset().y, grid->frameForItemAtIndexPath({0, 200}).y());
    EXPECT_NE(grid->cellForItemAtIndexPath({0, 200}), nullptr);

    std::vector<QString> log;
    platform::setLogSink([&](const QString& line) { log.push_back(line); });
    auto plain = grid->dequeueReusableCellWithReuseIdentifier("Unknown", {0, 0});
    platform::setLogSink({});
    EXPECT_NE(plain, nullptr);
    ASSERT_EQ(log.size(), 1u);
}

// A grid as tall as its content on a scrolling page (below a view of 1000 points) has cells only for
// the part of it that the page shows, and for another part once the page scrolls there.
TEST_F(CollectionFixture, AGridAsTallAsItsContentOnAScrollingPageHasCellsOnlyForThePartShown) {
    auto page = std::make_shared<ScrollView>(Rect{0, 0, 320, 568});
    window->addSubview(page);
    auto section = std::make_shared<View>();
    page->addSubview(section);
    section->addSubview(grid);
    tiles->items = 40000;  // 10,000 lines of 70 points
    grid->reloadData();
    const double height = grid->contentSize().height;
    grid->setFrame({0, 0, 320, height});
    section->setFrame({0, 1000, 320, height});
    page->setContentSize({320, 1000 + height});
    EXPECT_TRUE(grid->visibleCells().empty()) << "the page shows none of the grid";

    // The grid's first 468 points: the lines at 40, 110, ... 460.
    page->setContentOffset({0, 1000 - 100});
    EXPECT_EQ(grid->visibleCells().size(), 4u * 7u);
    EXPECT_NE(grid->cellForItemAtIndexPath({0, 27}), nullptr);
    EXPECT_EQ(grid->indexPathForItemAtPoint({100, 460 + 30}), (IndexPath{0, 25}));

    page->setContentOffset({0, page->contentSize().height - 568});
    auto last = grid->cellForItemAtIndexPath({0, 39999});
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->convertRectTo(last->bounds(), page.get()).intersects(page->bounds()));
    EXPECT_EQ(grid->cellForItemAtIndexPath({0, 27}), nullptr);
    EXPECT_LE(tiles->cellsMade, 4 * 9) << "the cells that left are reused";
}

TEST_F(CollectionFixture, AReusedCellOrHeaderComesBackOpaqueAndUnhighlighted) {
    grid->reloadData();
    std::set<const View*> faded;
    for (const auto& cell : grid->visibleCells()) {
        cell->setAlpha(0.2);
        cell->setHighlighted(true);
        faded.insert(cell.get());
    }
    auto header = grid->supplementaryViewForSection(CollectionElementKind::SectionHeader, 0);
    ASSERT_TRUE(header);
    header->setAlpha(0);
    const int made = tiles->cellsMade;

    grid->reloadData();
    EXPECT_EQ(tiles->cellsMade, made) << "every cell was reused";
    for (const auto& cell : grid->visibleCells()) {
        EXPECT_TRUE(faded.count(cell.get()));
        EXPECT_EQ(cell->alpha(), 1);
        EXPECT_FALSE(cell->isHighlighted());
    }
    EXPECT_EQ(grid->supplementaryViewForSection(CollectionElementKind::SectionHeader, 0), header);
    EXPECT_EQ(header->alpha(), 1);
}

TEST_F(CollectionFixture, TapsSelectOneItemOrToggleSeveral) {
    grid->reloadData();
    tap({40, 70});
    tap({120, 70});
    EXPECT_EQ(tiles->events, (std::vector<QString>{"select 0", "deselect 0", "select 1"}));
    EXPECT_TRUE(grid->cellForItemAtIndexPath({0, 1})->isSelected());
    EXPECT_FALSE(grid->cellForItemAtIndexPath({0, 0})->isSelected());

    tiles->events.clear();
    grid->setAllowsMultipleSelection(true);
    tap({40, 70});
    tap({120, 70});
    EXPECT_EQ(tiles->events, (std::vector<QString>{"select 0", "deselect 1"}));
    grid->selectItemAtIndexPath({0, 5}, false, CollectionViewScrollPosition::None);
    EXPECT_EQ(grid->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 0}, {0, 5}}));
    grid->deselectItemAtIndexPath({0, 0}, false);
    EXPECT_EQ(grid->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 5}}));
    EXPECT_EQ(tiles->events.size(), 2u) << "programmatic selection is silent";
}

// An animated jump to the end of a long grid makes the cells of the frames it shows, not those of the
// thousands of items it passes over: the destination's cells at once, the shown ones on each frame.
TEST_F(CollectionFixture, AnAnimatedScrollAcrossThousandsOfItemsMakesOnlyTheCellsOfTheFramesItShows) {
    tiles->items = 8000;  // 2,000 lines of 70 points
    grid->reloadData();
    const std::size_t screenful = grid->visibleCells().size();
    grid->scrollToItemAtIndexPath({0, 7999}, CollectionViewScrollPosition::Bottom, true);
    EXPECT_NE(grid->cellForItemAtIndexPath({0, 7999}), nullptr) << "the destination at once";
    EXPECT_NE(grid->cellForItemAtIndexPath({0, 0}), nullptr) << "and what the screen still shows";
    EXPECT_LE(grid->visibleCells().size(), 2 * screenful + 8);
    for (int frame = 0; frame < 20; ++frame) {
        advance(platform::Seconds(kFrameInterval));
        const Rect shown = grid->presentationBounds();
        for (const double y : {shown.y() + 35, shown.maxY() - 35}) {
            if (const auto path = grid->indexPathForItemAtPoint({45, y})) {
                EXPECT_NE(grid->cellForItemAtIndexPath(*path), nullptr) << "frame " << frame;
            }
        }
        EXPECT_LE(grid->visibleCells().size(), 2 * screenful + 8) << "frame " << frame;
    }
    EXPECT_NE(grid->cellForItemAtIndexPath({0, 7999}), nullptr);
    EXPECT_LE(grid->visibleCells().size(), screenful + 4);
    EXPECT_LE(std::size_t(tiles->cellsMade), 3 * screenful) << "the cells that left are reused";
}
