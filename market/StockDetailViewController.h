// The screen of one quoted item: a quote heading (latest price, quote time, change amount and
// percentage coloured by direction, a watch-list button), a grid of six day figures, the service's
// minute and day chart pages, and a menu bar at the bottom. The quote area is the header of the
// screen's table, so it scrolls away with what the table lists under it. The opener sets `stock`
// (at least market_id, stock_code and stock_name) and pushes it; the screen fetches the fresh quote
// once and toggles the item in the signed-in user's watch-list. Under the quote the table previews the
// item's discussion: its first page of posts, then a tip row that leads to the whole discussion. The
// menu bar writes a post about the item, opens the discussion (its button shows the number of posts)
// and shares the item. Held by its navigation stack; the delegate is held weakly; main thread only.
#pragma once

#include "community/AppShare.h"
#include "community/DynamicCell.h"
#include "community/DynamicDelegates.h"
#include "core/models/StockModel.h"
#include "list/CoreListVC.h"
#include "market/AddCommentOnStockViewController.h"
#include "market/StockDetailVCDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"

#include <QJsonValue>

#include <array>
#include <memory>

class StockDetailViewController : public CoreLTVC,
                                  public DynamicCellDelegate,
                                  public ForwardDynamicDelegate,
                                  public AddCommentOnStockDelegate,
                                  public AppShareDelegate {
  public:
    static inline const QString kNoDiscussion = QStringLiteral("暂时无讨论");
    static inline const QString kMoreDiscussion = QStringLiteral("点击查看更多讨论");
    static constexpr double kMenuHeight = 44;
    static constexpr double kMinuteChartHeight = 200;
    static constexpr double kDayChartHeight = 300;

    StockDetailViewController() = default;

    const std::shared_ptr<StockModel>& stock() const { return stock_; }
    void setStock(std::shared_ptr<StockModel> stock) { stock_ = std::move(stock); }
    std::shared_ptr<StockDetailVCDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<StockDetailVCDelegate> delegate) { delegate_ = std::move(delegate); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // A tap on a row of an item list: deselects it and pushes the detail of the row's item onto the
    // list's navigation stack; a row the list does not hold opens nothing.
    static void openRow(CoreListVC& list, ui::TableView& table, const ui::IndexPath& path,
                        std::weak_ptr<StockDetailVCDelegate> delegate = {});

    // --- the steps of the screen ---
    void prepareViewsAndData();
    // The discussion preview under the quote: one page of the item's posts, no refresh controls.
    void config();
    // The number of the item's posts, on the discussion button.
    void fetchCommentNum();
    // The fresh quote of the item's market and code.
    void fetchDataFromServer();
    // Fills the quote panel from `stock`, loads both chart pages and titles the watch-list buttons
    // by the cached watch-list.
    void loadViewsData();
    // Adds the item to the watch-list or removes it, as the cached watch-list has it now.
    void addOrDeleteCollect();
    // Pushes a new sign-in screen onto this screen's navigation stack.
    void showLoginVC();

    // --- actions of the buttons ---
    void selfCollectAction() { addOrDeleteCollect(); }
    void userCollectAction() { addOrDeleteCollect(); }
    // Signed in, the item comment composer; otherwise the sign-in screen.
    void commentOnStockAction();
    // The item's whole discussion.
    void showCommentAction();
    // The item's page and its quote through the share kit's sheet, once the quote has arrived.
    void shareAction();
    // The Sina Weibo text of a share of `stock` linking to `link`.
    static QString shareText(const StockModel& stock, const QString& link);

    // --- the discussion preview ---
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void forwardDynamic(const std::shared_ptr<DynamicModel>& post) override;
    void commentOnDynamic(const std::shared_ptr<DynamicModel>& post) override;
    void showDynamicDetail(const std::shared_ptr<DynamicModel>& post) override;
    void showObjDynamicDetail(const std::shared_ptr<DynamicModel>& post) override;
    void likeDynamic(const std::shared_ptr<DynamicModel>& post) override;
    // After a post from the composer: the preview's first page again.
    void reloadCommentData() override;

    // --- views ---
    const std::shared_ptr<ui::ScrollView>& tableHeaderView() const { return tableHeaderView_; }
    const std::shared_ptr<ui::View>& infoContainerView() const { return infoContainerView_; }
    const std::shared_ptr<ui::Label>& currPriceLabel() const { return currPriceLabel_; }
    const std::shared_ptr<ui::Label>& dateInfoLabel() const { return dateInfoLabel_; }
    const std::shared_ptr<ui::Label>& priceChangedLabel() const { return priceChangedLabel_; }
    const std::shared_ptr<ui::Label>& percentChangedLabel() const { return percentChangedLabel_; }
    const std::shared_ptr<ui::Button>& selfSelectButton() const { return selfSelectButton_; }
    const std::shared_ptr<ui::View>& priceInfoContainerView() const { return priceInfoContainerView_; }
    const std::shared_ptr<ui::Label>& priceTodayOpenLabel() const { return cells_[kTodayOpen].value; }
    const std::shared_ptr<ui::Label>& priceMaxLabel() const { return cells_[kMax].value; }
    const std::shared_ptr<ui::Label>& allNumLabel() const { return cells_[kAllNum].value; }
    const std::shared_ptr<ui::Label>& priceYesterdayLabel() const { return cells_[kYesterday].value; }
    const std::shared_ptr<ui::Label>& priceMinLabel() const { return cells_[kMin].value; }
    const std::shared_ptr<ui::Label>& allMoneyLabel() const { return cells_[kAllMoney].value; }
    const std::shared_ptr<ui::View>& priceTodayOpenContainerView() const {
        return cells_[kTodayOpen].container;
    }
    const std::shared_ptr<ui::View>& priceMaxContainerView() const { return cells_[kMax].container; }
    const std::shared_ptr<ui::View>& allNumContainerView() const { return cells_[kAllNum].container; }
    const std::shared_ptr<ui::View>& priceYesterdayOpenContainerView() const {
        return cells_[kYesterday].container;
    }
    const std::shared_ptr<ui::View>& priceMinContainerView() const { return cells_[kMin].container; }
    const std::shared_ptr<ui::View>& allMoneyContainerView() const { return cells_[kAllMoney].container; }
    const std::shared_ptr<ui::WebView>& kLineMinuteWebView() const { return kLineMinuteWebView_; }
    const std::shared_ptr<ui::WebView>& kLineDayWebView() const { return kLineDayWebView_; }
    const std::shared_ptr<ui::View>& menuContainerView() const { return menuContainerView_; }
    const std::shared_ptr<ui::Button>& menuButton1() const { return menuButtons_[0]; }
    const std::shared_ptr<ui::Button>& menuButton2() const { return menuButtons_[1]; }
    const std::shared_ptr<ui::Button>& menuButton3() const { return menuButtons_[2]; }
    const std::shared_ptr<ui::Button>& menuButton4() const { return menuButtons_[3]; }

  protected:
    // The preview's status overlay stands in the table's content under the quote area, where the
    // posts would be, and the table makes room to scroll it into view.
    std::shared_ptr<ui::View> statusOverlayHost() override;

  private:
    enum Cell { kTodayOpen, kMax, kAllNum, kYesterday, kMin, kAllMoney, kCellCount };
    struct GridCell {
        std::shared_ptr<ui::View> container;
        std::shared_ptr<ui::Label> caption;
        std::shared_ptr<ui::Label> value;
    };

    std::shared_ptr<StockDetailViewController> self();
    // The screen's views as its layout gives them, before the set-up sizes and places them.
    void setUpViews();
    // A button action that runs `method` on this screen while it lives; it does not keep the screen.
    ui::Control::Action action(void (StockDetailViewController::*method)());
    std::shared_ptr<ui::Button> makeMenuButton(const QString& title,
                                               void (StockDetailViewController::*method)());
    void quoteArrived(const std::shared_ptr<StockModel>& quote);
    // The item's key in the community: market id and item code joined by "-".
    QString objectId() const;
    std::shared_ptr<DynamicModel> postAt(const ui::IndexPath& path) const;
    void showCollectState(bool collected);
    // Places a figure of the grid beside its caption and fits it in: it never reaches the caption.
    static void fitFigure(const GridCell& cell);
    // The view that holds the preview's status overlay over the table's content.
    void installPreviewStatus();
    // Shows that view while it holds an overlay, with the room below the tip row to see it.
    void makeRoomForPreviewStatus(bool shown);

    std::shared_ptr<StockModel> stock_;
    std::weak_ptr<StockDetailVCDelegate> delegate_;
    bool isStockCollected_ = false;
    // The fresh quote has arrived: a share carries its figures.
    bool quoteLoaded_ = false;
    bool fetchingQuote_ = false;

    std::shared_ptr<ui::ScrollView> tableHeaderView_;
    std::shared_ptr<ui::View> infoContainerView_;
    std::shared_ptr<ui::Label> currPriceLabel_;
    std::shared_ptr<ui::Label> dateInfoLabel_;
    std::shared_ptr<ui::Label> priceChangedLabel_;
    std::shared_ptr<ui::Label> percentChangedLabel_;
    std::shared_ptr<ui::Button> selfSelectButton_;
    std::shared_ptr<ui::View> priceInfoContainerView_;
    std::array<GridCell, kCellCount> cells_;
    std::shared_ptr<ui::WebView> kLineMinuteWebView_;
    std::shared_ptr<ui::WebView> kLineDayWebView_;
    std::shared_ptr<ui::View> menuContainerView_;
    std::array<std::shared_ptr<ui::Button>, 4> menuButtons_;
    std::shared_ptr<ui::View> previewStatus_;
};
