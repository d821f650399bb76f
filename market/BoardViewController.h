// The market board, the app's home screen: the quotes of one market's items, or the items of one
// user's watch-list, under a column header whose taps ask the service for another order. In market
// mode a title view opens the market picker. It loads the market list once, then builds its list
// configuration anew for every market pick and sort. The watch-list in the drawer is the signed-in
// user's: once that user has signed out it shows the signed-out state, and it lists the watch-list of
// whoever signs in next. Set up by isUserSelfCollect, userIdQuery, isCommonStyle and vcTitle before
// it is shown. Held by its navigation stack; the drawer is held
// weakly; main thread only.
#pragma once

#include "core/Endpoint.h"
#include "core/models/MarketModel.h"
#include "frame/DrawerChildScreen.h"
#include "frame/PellDrawerController.h"
#include "frame/Style.h"
#include "frame/VTTapGesture.h"
#include "list/CoreListVC.h"
#include "market/CascadeTableView.h"
#include "market/StockDetailVCDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QJsonValue>
#include <QString>

#include <memory>
#include <vector>

class BoardViewController : public CoreLTVC,
                            public DrawerChildScreen,
                            public CascadeTableViewDelegate,
                            public StockDetailVCDelegate {
  public:
    static constexpr double kColumnHeaderHeight = 37;
    static constexpr double kRowHeight = Style::kRowHeight;
    static constexpr int kPageSize = 20;
    static constexpr double kPickerDuration = 0.3;
    static constexpr double kPickerHideDuration = 0.2;

    BoardViewController() = default;

    // --- set by the creator ---
    bool isUserSelfCollect() const { return isUserSelfCollect_; }
    void setIsUserSelfCollect(bool on) { isUserSelfCollect_ = on; }
    QString userIdQuery() const { return userIdQuery_; }
    void setUserIdQuery(const QString& userId) { userIdQuery_ = userId; }
    bool isCommonStyle() const { return isCommonStyle_; }
    void setIsCommonStyle(bool on) { isCommonStyle_ = on; }
    QString vcTitle() const { return vcTitle_; }
    void setVcTitle(const QString& title) { vcTitle_ = title; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // --- state ---
    const std::vector<std::shared_ptr<MarketModel>>& marketArray() const { return marketArray_; }
    const std::shared_ptr<MarketModel>& selectedMarket() const { return selectedMarket_; }
    QString sortByString() const { return sortByString_; }
    QString sortOrder() const { return sortOrder_; }

    // The list configuration of the current market or watch-list, order and paging.
    void config();
    // config, then a header refresh of the first page.
    void reloadMarketStockTableView();
    void reloadTableViewData() { reloadMarketStockTableView(); }
    // The market list, once per board.
    void loadMarketList();

    // --- views, made on first use ---
    const std::shared_ptr<ui::View>& tableHeaderView();
    const std::shared_ptr<ui::Label>& codeLabel();
    const std::shared_ptr<ui::Label>& priceLabel();
    const std::shared_ptr<ui::Label>& plusMinusLabel();
    const std::shared_ptr<ui::View>& naviTitleView();
    const std::shared_ptr<ui::Label>& naviTitleLabel();
    const std::shared_ptr<ui::ImageView>& naviImageView();
    const std::shared_ptr<CascadeTableView>& cascadeTableView();
    const std::shared_ptr<ui::View>& maskView();

    // --- actions ---
    void titleButtonDidClick();
    // Opens the picker (hidden false) or slides it away keeping it in the view (hidden true).
    void showFilterListViewWithArray(bool hidden);
    // Removes the mask at once, slides the picker away and out of the view, turns the arrow.
    void hideCategoryView();
    // Pushes a new item search.
    void showSearchResultVC();

    // --- the table ---
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& path) override;
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, int section) override;
    double heightForHeaderInSection(ui::TableView&, int) override { return kColumnHeaderHeight; }
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    // --- the picker and the item detail ---
    void filterDidSelectedInRow(int row) override;
    void reloadStockList() override;

  private:
    enum class Column { Code, Price, PlusMinus };
    std::weak_ptr<BoardViewController> weakBoard();
    void marketListArrived(const reading::Records<MarketModel>& markets);
    void sortTapped(Column column, VTTapGesture& gesture);
    std::shared_ptr<ui::Label> makeColumnLabel(double x, Column column);
    bool isMarketMode() const { return !isUserSelfCollect_; }
    bool hasNoMarketToList() const;
    // The watch-list in the drawer, which lists the signed-in user's own.
    bool followsSignedInUser() const;

    bool isUserSelfCollect_ = false;
    QString userIdQuery_;
    bool isCommonStyle_ = false;
    QString vcTitle_;

    std::vector<std::shared_ptr<MarketModel>> marketArray_;
    std::shared_ptr<MarketModel> selectedMarket_;
    bool marketListLoaded_ = false;
    QString sortByString_ = QStringLiteral("stockCode");
    QString sortOrder_ = QStringLiteral("ASC");
    QString codeLabelTitle_ = QStringLiteral("藏品");
    QString priceLabelTitle_ = QStringLiteral("最新价");
    QString plusMinusLabelTitle_ = QStringLiteral("涨跌幅");

    std::shared_ptr<ui::View> tableHeaderView_;
    std::shared_ptr<ui::Label> codeLabel_;
    std::shared_ptr<ui::Label> priceLabel_;
    std::shared_ptr<ui::Label> plusMinusLabel_;
    std::shared_ptr<ui::View> naviTitleView_;
    std::shared_ptr<ui::Button> naviTitleButton_;
    std::shared_ptr<ui::Label> naviTitleLabel_;
    std::shared_ptr<ui::ImageView> naviImageView_;
    std::shared_ptr<ui::View> maskView_;
    std::shared_ptr<CascadeTableView> cascadeTableView_;
};
