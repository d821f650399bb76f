#include "market/BoardViewController.h"

#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "frame/Style.h"
#include "list/LTConfigModel.h"
#include "list/SignedInList.h"
#include "market/CascadeTableViewCell.h"
#include "market/StockDetailViewController.h"
#include "market/StockResultViewController.h"
#include "market/StockTableViewCell.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "views/ViewAddBorder.h"
#include "views/ViewFrame.h"

#include <algorithm>
#include <numbers>

std::weak_ptr<BoardViewController> BoardViewController::weakBoard() {
    return std::static_pointer_cast<BoardViewController>(shared_from_this());
}

// --- start --------------------------------------------------------------------------------------

void BoardViewController::viewDidLoad() {
    CoreLTVC::viewDidLoad();
    std::weak_ptr<BoardViewController> weak = weakBoard();
    configureBarbuttonItemStyle(BarButtonItemStyle::Search, [weak] {
        if (auto board = weak.lock()) board->showSearchResultVC();
    });
    navigationItem().setBackBarButtonItem(
        ui::BarButtonItem::withTitle(QStringLiteral("返回"), ui::BarButtonItemStyle::Plain, {}));
    view()->setBackgroundColor(Style::kPage);
    tableView()->setBackgroundColor(Style::kPage);
    tableView()->setTableFooterView(std::make_shared<ui::View>());

    if (isCommonStyle_) {
        setTitle(vcTitle_);
    } else {
        configureDrawerChild(*this, Pan::ForwardedToDrawer);
        if (isMarketMode())
            navigationItem().setTitleView(naviTitleView());
        else
            setTitle(QStringLiteral("自选藏品"));
    }

    sortByString_ = QStringLiteral("stockCode");
    sortOrder_ = QStringLiteral("ASC");
    codeLabelTitle_ = QStringLiteral("藏品");
    priceLabelTitle_ = QStringLiteral("最新价");
    plusMinusLabelTitle_ = QStringLiteral("涨跌幅");

    loadMarketList();
}

void BoardViewController::viewDidAppear(bool animated) {
    // A market list without markets leaves nothing to load: the board stays an empty list instead of
    // waiting under the list's loading overlay. The drawer's watch-list is the signed-in user's.
    const auto listUser = [this](const QString& userId) {
        userIdQuery_ = userId;
        if (marketListLoaded_) config();
    };
    if (hasNoMarketToList() ||
        (followsSignedInUser() && !SignedInList::prepareToAppear(*this, userIdQuery_, listUser))) {
        CommonViewController::viewDidAppear(animated);
        return;
    }
    CoreLTVC::viewDidAppear(animated);
}

bool BoardViewController::followsSignedInUser() const {
    return isUserSelfCollect_ && !isCommonStyle_;
}

bool BoardViewController::hasNoMarketToList() const {
    return marketListLoaded_ && isMarketMode() && !selectedMarket_;
}

// --- the market list ------------------------------------------------------------------------------

void BoardViewController::loadMarketList() {
    std::weak_ptr<BoardViewController> weak = weakBoard();
    APIOperation::send(
        api::allMarketPrice, NoArguments{},
        [weak](const reading::Records<MarketModel>& markets, const std::optional<RESTError>& error) {
            auto board = weak.lock();
            if (!board) return;
            if (error) {
                AppUtils::sharedAppUtilsInstance().showHint(error->hintText());
                return;
            }
            board->marketListArrived(markets);
        });
}

void BoardViewController::marketListArrived(const reading::Records<MarketModel>& markets) {
    marketArray_.insert(marketArray_.end(), markets.list.begin(), markets.list.end());
    // A reply that carries no market list says nothing about the markets: the list cached from an
    // earlier reply stays for the push settings.
    if (markets.present)
        AppCache::cacheMarketItems(marketArray_);
    else
        platform::log(QStringLiteral("market list reply without its markets; the cached list stays"));
    marketListLoaded_ = true;
    selectedMarket_ = marketArray_.empty() ? nullptr : marketArray_.front();
    if (isMarketMode())
        naviTitleLabel()->setText(selectedMarket_ ? selectedMarket_->market_name() : QString());
    if (hasNoMarketToList()) {
        listModel()->clearRows();
        reloadData();
        return;
    }
    reloadMarketStockTableView();
}

// --- the list -------------------------------------------------------------------------------------

void BoardViewController::config() {
    if (followsSignedInUser() && !SignedInList::signedInUserId()) {
        SignedInList::showSignedOut(*this);
        return;
    }
    auto c = std::make_shared<LTConfigModel>();
    if (isMarketMode()) {
        c->setSource(api::marketStockPrice,
                     api::MarketItems{selectedMarket_ ? selectedMarket_->market_id() : QString(),
                                      sortByString_, sortOrder_});
        c->setRefreshControlType(RefreshControls::HeaderOnly);
    } else {
        // The rows of the earlier order go at once, cells and all; the watch-list pages, so it
        // starts over.
        listModel()->clearRows();
        reloadData();
        c->setSource(api::collectStockList, api::WatchList{userIdQuery_, sortByString_, sortOrder_});
        c->setRefreshControlType(RefreshControls::HeaderAndFooter);
    }
    c->setHttpMethod(ListHttpMethod::Get);
    c->setCustomeEndStatusMsg(QStringLiteral("数据更新完毕"));
    c->setViewForCellClass(CellClass::of<StockTableViewCell>());
    c->setLid(QStringLiteral("BoardViewController"));
    c->setServicePaging(kPageSize);
    c->setRowHeight(kRowHeight);
    c->setRemoveBackToTopBtn(true);
    setConfigModel(c);
}

void BoardViewController::reloadMarketStockTableView() {
    if (hasNoMarketToList()) return;
    config();
    reloadDataWithheaderViewStateRefresh();
}

void BoardViewController::reloadStockList() {
    if (marketListLoaded_) reloadMarketStockTableView();
}

std::shared_ptr<ui::TableViewCell> BoardViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                              const ui::IndexPath& path) {
    auto cell = CoreLTVC::cellForRowAtIndexPath(table, path);
    // Watch-list rows mix markets, so each names its own.
    if (auto stockCell = std::dynamic_pointer_cast<StockTableViewCell>(cell))
        stockCell->marketButton()->setHidden(!isUserSelfCollect_);
    return cell;
}

void BoardViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    StockDetailViewController::openRow(*this, table, path,
                                       std::static_pointer_cast<BoardViewController>(shared_from_this()));
}

// --- the column header ------------------------------------------------------------------------------

ui::ViewPtr BoardViewController::viewForHeaderInSection(ui::TableView&, int) {
    return tableHeaderView();
}

const std::shared_ptr<ui::View>& BoardViewController::tableHeaderView() {
    if (tableHeaderView_) return tableHeaderView_;
    const double w = ui::screenBounds().width();
    tableHeaderView_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, kColumnHeaderHeight});
    tableHeaderView_->setBackgroundColor(Style::kPage);
    codeLabel_ = makeColumnLabel(0, Column::Code);
    priceLabel_ = makeColumnLabel(w / 3, Column::Price);
    plusMinusLabel_ = makeColumnLabel(2 * w / 3, Column::PlusMinus);
    codeLabel_->setText(codeLabelTitle_ + QStringLiteral("↑"));
    priceLabel_->setText(priceLabelTitle_);
    plusMinusLabel_->setText(plusMinusLabelTitle_);
    ViewAddBorder::addTopBorderWithColor(*tableHeaderView_, Style::kLine, Style::kHairline);
    ViewAddBorder::addBottomBorderWithColor(*tableHeaderView_, Style::kLine, Style::kHairline);
    return tableHeaderView_;
}

std::shared_ptr<ui::Label> BoardViewController::makeColumnLabel(double x, Column column) {
    const double w = ui::screenBounds().width();
    auto label = std::make_shared<ui::Label>(ui::Rect{x, 0, w / 3, kColumnHeaderHeight});
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(Style::kColumnTitleFont);
    label->setTextColor(Style::kText);
    // Clear over the header's page colour, so that the header's border lines stay in sight.
    label->setBackgroundColor(ui::Color::clear());
    label->setUserInteractionEnabled(true);
    std::weak_ptr<BoardViewController> weak = weakBoard();
    label->addGestureRecognizer(std::make_shared<VTTapGesture>([weak, column](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureRecognizer::Recognized) return;
        if (auto board = weak.lock()) board->sortTapped(column, static_cast<VTTapGesture&>(g));
    }));
    tableHeaderView_->addSubview(label);
    return label;
}

const std::shared_ptr<ui::Label>& BoardViewController::codeLabel() {
    tableHeaderView();
    return codeLabel_;
}
const std::shared_ptr<ui::Label>& BoardViewController::priceLabel() {
    tableHeaderView();
    return priceLabel_;
}
const std::shared_ptr<ui::Label>& BoardViewController::plusMinusLabel() {
    tableHeaderView();
    return plusMinusLabel_;
}

void BoardViewController::sortTapped(Column column, VTTapGesture& gesture) {
    gesture.setSelected(!gesture.isSelected());
    sortOrder_ = gesture.isSelected() ? QStringLiteral("DESC") : QStringLiteral("ASC");
    const QString arrow = gesture.isSelected() ? QStringLiteral("↓") : QStringLiteral("↑");
    codeLabel()->setText(codeLabelTitle_);
    priceLabel()->setText(priceLabelTitle_);
    plusMinusLabel()->setText(plusMinusLabelTitle_);
    switch (column) {
        case Column::Code:
            sortByString_ = QStringLiteral("stockCode");
            codeLabel_->setText(codeLabelTitle_ + arrow);
            break;
        case Column::Price:
            sortByString_ = QStringLiteral("stockzxj");
            priceLabel_->setText(priceLabelTitle_ + arrow);
            break;
        case Column::PlusMinus:
            sortByString_ = QStringLiteral("stockzdf");
            plusMinusLabel_->setText(plusMinusLabelTitle_ + arrow);
            break;
    }
    reloadTableViewData();
}

// --- the market title view and the picker -----------------------------------------------------------

const std::shared_ptr<ui::View>& BoardViewController::naviTitleView() {
    if (naviTitleView_) return naviTitleView_;
    naviTitleView_ = std::make_shared<ui::View>(ui::Rect{0, 0, 115, 44});
    naviTitleButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 115, 44});
    std::weak_ptr<BoardViewController> weak = weakBoard();
    naviTitleButton_->addTarget(
        [weak](ui::Control&) {
            if (auto board = weak.lock()) board->titleButtonDidClick();
        },
        ui::ControlEventTouchUpInside);
    naviTitleView_->addSubview(naviTitleButton_);
    naviTitleLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 100, 44});
    naviTitleLabel_->setTextAlignment(ui::TextAlignment::Center);
    naviTitleLabel_->setTextColor(Style::kGold);
    naviTitleLabel_->setText(QStringLiteral("zorid"));
    naviTitleView_->addSubview(naviTitleLabel_);
    naviImageView_ = std::make_shared<ui::ImageView>(ui::Rect{100, 18, 15, 9});
    naviImageView_->setImage(ui::Image::named(QStringLiteral("Image_naviDownArrow")));
    naviTitleView_->addSubview(naviImageView_);
    return naviTitleView_;
}

const std::shared_ptr<ui::Label>& BoardViewController::naviTitleLabel() {
    naviTitleView();
    return naviTitleLabel_;
}

const std::shared_ptr<ui::ImageView>& BoardViewController::naviImageView() {
    naviTitleView();
    return naviImageView_;
}

void BoardViewController::titleButtonDidClick() {
    auto arrow = naviImageView();
    if (arrow->transform().isIdentity()) {
        ui::Animation::animate(kPickerDuration,
                               [&] { arrow->setTransform(ui::AffineTransform::rotation(std::numbers::pi)); });
        showFilterListViewWithArray(false);
    } else {
        ui::Animation::animate(kPickerDuration,
                               [&] { arrow->setTransform(ui::AffineTransform::identity()); });
        showFilterListViewWithArray(true);
    }
}

const std::shared_ptr<CascadeTableView>& BoardViewController::cascadeTableView() {
    if (cascadeTableView_) return cascadeTableView_;
    const ui::Rect screen = ui::screenBounds();
    cascadeTableView_ = CascadeTableView::loadFromNib();
    cascadeTableView_->setFrame({0, 0, screen.width(), screen.height() / 2});
    cascadeTableView_->setCasableDelegate(std::weak_ptr<CascadeTableViewDelegate>(weakBoard().lock()));
    cascadeTableView_->kTableView()->registerCell(CascadeTableViewCell::kReuseIdentifier, [](const QString&) {
        return std::static_pointer_cast<ui::TableViewCell>(ui::makeCell<CascadeTableViewCell>());
    });
    return cascadeTableView_;
}

const std::shared_ptr<ui::View>& BoardViewController::maskView() {
    if (maskView_) return maskView_;
    const ui::Rect screen = ui::screenBounds();
    maskView_ = std::make_shared<ui::View>(
        ui::Rect{0, 0, screen.width(), screen.height() - ui::kNavigationBarHeight - ui::kStatusBarHeight});
    maskView_->setBackgroundColor(Style::kDimmer);
    maskView_->setAlpha(0.5);
    std::weak_ptr<BoardViewController> weak = weakBoard();
    maskView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
            if (g.state() != ui::GestureRecognizer::Recognized) return;
            if (auto board = weak.lock()) board->hideCategoryView();
        }));
    return maskView_;
}

void BoardViewController::showFilterListViewWithArray(bool hidden) {
    auto mask = maskView();
    auto picker = cascadeTableView();
    view()->addSubview(mask);
    view()->addSubview(picker);
    const double height =
        std::min(CascadeTableView::kRowHeight * double(marketArray_.size()), ui::screenBounds().height() / 2);
    ViewFrame::setHeight(*picker, height);
    picker->setDataArray(marketArray_);
    if (!hidden) {
        ViewFrame::setBottom(*picker, 0);
        mask->setAlpha(0);
        ui::Animation::animate(kPickerDuration, [&] {
            ViewFrame::setTop(*picker, 0);
            mask->setAlpha(0.5);
        });
    } else {
        ViewFrame::setTop(*picker, 0);
        mask->setAlpha(0.5);
        ui::Animation::animate(kPickerDuration, [&] {
            ViewFrame::setBottom(*picker, 0);
            mask->setAlpha(0);
        });
    }
}

void BoardViewController::hideCategoryView() {
    maskView()->removeFromSuperview();
    auto picker = cascadeTableView();
    std::weak_ptr<ui::View> weakPicker = picker;
    ui::Animation::animate(
        kPickerHideDuration, [&] { ViewFrame::setBottom(*picker, 0); },
        [weakPicker](bool) {
            if (auto p = weakPicker.lock()) p->removeFromSuperview();
        });
    auto arrow = naviImageView();
    const bool rotated = !arrow->transform().isIdentity();
    ui::Animation::animate(kPickerDuration, [&] {
        arrow->setTransform(rotated ? ui::AffineTransform::identity()
                                    : ui::AffineTransform::rotation(std::numbers::pi));
    });
}

void BoardViewController::filterDidSelectedInRow(int row) {
    hideCategoryView();
    if (row < 0 || std::size_t(row) >= marketArray_.size()) return;
    selectedMarket_ = marketArray_[std::size_t(row)];
    naviTitleLabel()->setText(selectedMarket_->market_name());
    reloadTableViewData();
}

// --- search ----------------------------------------------------------------------------------------

void BoardViewController::showSearchResultVC() {
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<StockResultViewController>(), true);
}
