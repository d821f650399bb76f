// The collection flavour of the paged list: the market list as a grid of two items a line, against
// FakeService like the table flavour.
#include "ListScreenFixture.h"

namespace {

using GridFixture = list_test::MarketListFixture<list_test::StockGridScreen>;
using list_test::StockItemCell;

struct CollectionList : GridFixture {
    std::shared_ptr<ui::CollectionView> grid() const { return screen->collectionView(); }
};

TEST_F(CollectionList, OneSectionOfTheListsRowsEachCellByItsClassNameFilledFromItsRow) {
    showAndLoad();
    auto view = grid();
    EXPECT_EQ(view->frame(), screen->view()->bounds()) << "over the whole of the screen's view";
    EXPECT_EQ(view->autoresizingMask(), unsigned(ui::FlexibleWidth | ui::FlexibleHeight));
    EXPECT_EQ(view->dataSource(), screen);
    EXPECT_EQ(view->delegate(), screen);
    EXPECT_EQ(view->collectionViewLayout()->itemSize(), (ui::Size{160, 60})) << "the screen's layout";
    EXPECT_EQ(view->numberOfSections(), 1);
    EXPECT_EQ(view->numberOfItemsInSection(0), 20);

    auto cell = std::dynamic_pointer_cast<StockItemCell>(screen->cellForItemAtIndexPath(*view, {0, 2}));
    ASSERT_TRUE(cell) << "a cell of the row class the screen registered";
    EXPECT_EQ(cell->reuseIdentifier(), "StockItemCell");
    EXPECT_EQ(cell->model(), screen->listModel()->rows()[2]);
    EXPECT_EQ(cell->fills, 1) << "filled at once";
    EXPECT_EQ(cell->label->text(), "熊猫金币第3号  10.75");
    EXPECT_EQ(cell->indexPath(), ui::IndexPath{}) << "the collection flavour sets no index path";

    // Rows set and reloaded: the view shows them from the next turn of the main queue on.
    const CoreListVC::Models five(screen->listModel()->rows().begin(),
                                  screen->listModel()->rows().begin() + 5);
    screen->listModel()->setRows(five);
    screen->reloadData();
    EXPECT_EQ(view->numberOfItemsInSection(0), 20);
    EXPECT_FALSE(std::dynamic_pointer_cast<StockItemCell>(screen->cellForItemAtIndexPath(*view, {0, 12})))
        << "an item the view still counts but the list no longer holds gets an empty cell";
    testing_support::pumpEvents();
    EXPECT_EQ(view->numberOfItemsInSection(0), 5);
    window->layoutIfNeeded();
    auto shown = std::dynamic_pointer_cast<StockItemCell>(view->cellForItemAtIndexPath({0, 4}));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->label->text(), "熊猫金币第5号  11.25");
}

TEST_F(CollectionList, PagesLikeATableUntilAnEmptyPageEndsTheList) {
    showAndLoad();
    ASSERT_EQ(service.countTo(kPath), 1u);
    EXPECT_EQ(service.requestsTo(kPath)[0].queryKeys(),
              (std::vector<QString>{"req_num", "page_flag", "market_id", "sort_str", "orderby"}));
    EXPECT_TRUE(screen->alreadySetupFooterRefreshControl());

    advance(CoreFooterView::kInsetDelay);
    flingPastTheEnd();
    waitOutcomes(2);
    EXPECT_EQ(requestedPages(), (std::vector<int>{1, 2}));
    EXPECT_EQ(grid()->numberOfItemsInSection(0), 40);
    EXPECT_EQ(shownNames().back(), "熊猫金币第40号");
    advance(CoreFooterView::kShownDuration);

    flingPastTheEnd();
    waitOutcomes(3);
    EXPECT_EQ(requestedPages(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(footer()->messageLabel()->text(), "数据已全部加载");
    EXPECT_EQ(screen->listModel()->page(), 2);
    EXPECT_EQ(grid()->numberOfItemsInSection(0), 40);
}

TEST_F(CollectionList, AFailedFirstPageShowsTheNetworkOverlayOverTheGrid) {
    service.on(kPath, testing_support::FakeReply::drop());
    showAndLoad();
    EXPECT_EQ(overlayTexts(), (QStringList{"网络错误", "当前网络出错，请点击屏幕重新加载。"}));
    EXPECT_EQ(header()->messageLabel()->text(), "刷新失败");
    EXPECT_EQ(grid()->numberOfItemsInSection(0), 0);
}

}  // namespace
