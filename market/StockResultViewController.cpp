#include "market/StockResultViewController.h"

#include "core/Endpoints.h"
#include "frame/BaseNavigationController.h"
#include "list/LTConfigModel.h"
#include "market/StockDetailViewController.h"
#include "market/StockTableViewCell.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/NavigationController.h"

void StockResultViewController::viewDidLoad() {
    CoreLTVC::viewDidLoad();
    setTitle(QStringLiteral("搜索结果"));
    stockName_.clear();
    const std::weak_ptr<ui::ViewController> weak = weak_from_this();
    configureBarbuttonItemStyle(BarButtonItemStyle::Search, [weak] {
        if (auto screen = std::dynamic_pointer_cast<StockResultViewController>(weak.lock()))
            screen->showSearchStockVC();
    });
    showSearchStockVC();
}

void StockResultViewController::viewDidAppear(bool animated) {
    // A search is the list's refresh: within the list's cycle after it, an appearance (the input
    // sliding away, the return from an item's detail) asks for nothing, even while the search's page
    // is still on its way.
    const auto& config = configModel();
    if (searchedAt_ && config && platform::Clock::current().now() - *searchedAt_ < config->cycle()) {
        CommonViewController::viewDidAppear(animated);
        return;
    }
    CoreLTVC::viewDidAppear(animated);
}

void StockResultViewController::showSearchStockVC() {
    auto input = std::make_shared<SearchStockViewController>();
    input->setDelegate(std::weak_ptr<SearchStockDelegate>(
        std::dynamic_pointer_cast<StockResultViewController>(shared_from_this())));
    present(std::make_shared<BaseNavigationController>(input), true);
}

void StockResultViewController::searchStockByName(const QString& name) {
    stockName_ = name;
    listModel()->clearRows();
    reloadData();
    config();
    listModel()->loadCurrentPage();
    searchedAt_ = platform::Clock::current().now();
}

void StockResultViewController::config() {
    auto c = std::make_shared<LTConfigModel>();
    c->setSource(api::searchStockPrice,
                 api::ItemSearch{stockName_, QStringLiteral("stockCode"), QStringLiteral("ASC")});
    c->setHttpMethod(ListHttpMethod::Get);
    c->setViewForCellClass(CellClass::of<StockTableViewCell>());
    c->setLid(QStringLiteral("StockResultViewController"));
    c->setServicePaging(kPageSize);
    // No pull-down and no load-more: the first page is all a search shows.
    c->setRefreshControlType(RefreshControls::Neither);
    c->setRowHeight(kRowHeight);
    c->setHiddenNetWorkStausManager(true);
    c->setCustomNoResultMsg(kNoResultMsg);
    c->setRemoveBackToTopBtn(false);
    setConfigModel(c);
}

std::shared_ptr<ui::TableViewCell> StockResultViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = CoreLTVC::cellForRowAtIndexPath(table, path);
    // Results come from every market, so each row names its own.
    if (auto stockCell = std::dynamic_pointer_cast<StockTableViewCell>(cell))
        stockCell->marketButton()->setHidden(false);
    return cell;
}

void StockResultViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    StockDetailViewController::openRow(*this, table, path);
}
