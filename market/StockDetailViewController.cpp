/*
 * Shows one item's quote: a scrolling header with the latest price and change, a six-cell grid of
 * the day's figures and two chart pages, then a preview of the item's discussion as table rows,
 * and a menu bar fixed at the bottom. viewDidLoad builds the views with setUpViews before
 * prepareViewsAndData sizes them, installs the preview's status area, configures the discussion
 * list and starts the quote and comment-count requests. When the quote arrives, quoteArrived
 * replaces stock_ and loadViewsData fills the labels, colours, charts and watch-list state.
 * quoteLoaded_ and fetchingQuote_ are shared between the quote request and shareAction, and the
 * watch-list actions and the composer ask for sign-in first.
 */
#include "market/StockDetailViewController.h"

#include "community/CommentLst.h"
#include "community/CommunityScreens.h"
#include "community/ObjectReference.h"
#include "community/PostLike.h"
#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "frame/AppDelegate.h"
#include "frame/LumoProgressHUD.h"
#include "frame/Style.h"
#include "frame/TipCell.h"
#include "list/CMView.h"
#include "list/LTConfigModel.h"
#include "market/QuoteText.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Values.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "views/ViewAddBorder.h"
#include "views/ViewFrame.h"

#include <QUrl>

#include <algorithm>
#include <functional>

namespace {
// The header button's two titles; showCollectState picks one from the watch-list state.
const QString kAddTitle = QStringLiteral("＋自选");
const QString kRemoveTitle = QStringLiteral("取消自选");
// Handed to the discussion list as its lid in config.
const QString kListId = QStringLiteral("StockDetailViewController");
// How many posts each page of the discussion preview asks the service for.
constexpr int kPreviewPageSize = 10;
// The grid's figures (in Style::kTableFigureFont): the smallest size their font shrinks to, and the
// room kept around them.
constexpr double kSmallestFigureFontSize = 8;
// kFigureGap is the room between the caption's text and its figure, and kCellMargin is the room
// kept at the cell's right edge; fitFigure uses both.
constexpr double kFigureGap = 4;
constexpr double kCellMargin = 6;

// Where the discussion preview's status overlay stands: over the table's whole content, so that the
// overlay, placed the quote area's height down, starts where the preview's rows start and scrolls
// with them. It holds nothing but the overlay: touches elsewhere pass through to the table, and it
// tells the screen when an overlay comes or goes, so that the table makes room to scroll it into view.
class PreviewStatusArea : public ui::View {
  public:
    std::function<void(bool shown)> overlaysChanged;

    // Only the overlays added as subviews take touches: a touch on the area's own empty space
    // returns null, so the table under it gets it.
    ui::View* hitTest(ui::Point p) override {
        ui::View* hit = ui::View::hitTest(p);
        return hit == this ? nullptr : hit;
    }
    // Only CMView subviews count as overlays; any other subview added here is not reported.
    void didAddSubview(ui::View* subview) override {
        if (dynamic_cast<CMView*>(subview) && overlaysChanged) overlaysChanged(true);
    }
    // The leaving overlay is still among subviews() at this point, so it is skipped by pointer;
    // when one of two overlays goes, the other keeps the report at true.
    void willRemoveSubview(ui::View* subview) override {
        if (!dynamic_cast<CMView*>(subview) || !overlaysChanged) return;
        const bool others = std::any_of(subviews().begin(), subviews().end(), [&](const auto& v) {
            return v.get() != subview && dynamic_cast<CMView*>(v.get());
        });
        overlaysChanged(others);
    }
};

// Builds a label with its frame, font, colour and alignment set; the caller adds it to a parent.
std::shared_ptr<ui::Label> makeLabel(ui::Rect frame, const ui::Font& font, ui::Color colour,
                                     ui::TextAlignment alignment = ui::TextAlignment::Left) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(font);
    label->setTextColor(colour);
    label->setTextAlignment(alignment);
    return label;
}
}  // namespace

// shared_from_this needs the controller to be owned by a shared_ptr already, so this is only
// called after the controller is made with make_shared, as openRow does.
std::shared_ptr<StockDetailViewController> StockDetailViewController::self() {
    return std::static_pointer_cast<StockDetailViewController>(shared_from_this());
}

// --- the screen's views ---------------------------------------------------------------------------

// The layout: a white heading with the big latest price, the change amount and percentage under
// it, the watch-list button and the quote time on the right; a white grid of the day's figures,
// caption on the left of each cell and value on the right; the chart pages; the menu bar at the
// bottom with compose, discussion, watch-list and share.
void StockDetailViewController::setUpViews() {
    // The header starts zero high; prepareViewsAndData gives it the height of its content once the
    // charts are placed.
    const double w = ui::screenBounds().width();
    tableHeaderView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, w, 0});
    tableHeaderView_->setBackgroundColor(Style::kPage);

    infoContainerView_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, 86});
    infoContainerView_->setBackgroundColor(Style::kSurface);
    currPriceLabel_ = makeLabel({12, 8, 170, 40}, Style::kPriceFont, Style::kText);
    currPriceLabel_->setText(QStringLiteral("--"));
    infoContainerView_->addSubview(currPriceLabel_);
    priceChangedLabel_ = makeLabel({12, 52, 76, 22}, Style::kFigureFont, Style::kText);
    priceChangedLabel_->setText(QStringLiteral("--"));
    infoContainerView_->addSubview(priceChangedLabel_);
    percentChangedLabel_ = makeLabel({92, 52, 100, 22}, Style::kFigureFont, Style::kText);
    percentChangedLabel_->setText(QStringLiteral("--"));
    infoContainerView_->addSubview(percentChangedLabel_);
    // Right-aligned by hand: at w - 94 with a width of 82 it ends 12 points from the screen's
    // right edge, like dateInfoLabel_ below.
    selfSelectButton_ = std::make_shared<ui::Button>(ui::Rect{w - 94, 12, 82, 30});
    selfSelectButton_->setTitle(kAddTitle);
    selfSelectButton_->setTitleColor(Style::kAccent);
    selfSelectButton_->setTitleColor(Style::kDisabledText, ui::ControlStateDisabled);
    selfSelectButton_->titleLabel()->setFont(Style::kButtonFont);
    selfSelectButton_->layer().setBorderWidth(Style::kHairline);
    selfSelectButton_->layer().setBorderColor(Style::kGold);
    selfSelectButton_->layer().setCornerRadius(3);
    selfSelectButton_->addTarget(action(&StockDetailViewController::selfCollectAction),
                                 ui::ControlEventTouchUpInside);
    infoContainerView_->addSubview(selfSelectButton_);
    dateInfoLabel_ = makeLabel({w - 182, 56, 170, 18}, Style::kRowMetaFont, Style::kSecondaryText130,
                               ui::TextAlignment::Right);
    infoContainerView_->addSubview(dateInfoLabel_);
    tableHeaderView_->addSubview(infoContainerView_);

    // Starts 8 points under the 86-point heading and is inset 8 points on each side.
    priceInfoContainerView_ = std::make_shared<ui::View>(ui::Rect{8, 94, w - 16, 64});
    priceInfoContainerView_->setBackgroundColor(Style::kSurface);
    const QString captions[kCellCount] = {QStringLiteral("今开"),   QStringLiteral("最高"),
                                          QStringLiteral("成交量"), QStringLiteral("昨收"),
                                          QStringLiteral("最低"),   QStringLiteral("成交额")};
    // Cells 0 to 2 form the top row and cells 3 to 5 the bottom row, 32 points lower; the width of
    // 100 is provisional, and prepareViewsAndData sets each width and chains the x positions.
    for (int i = 0; i < kCellCount; ++i) {
        GridCell& cell = cells_[std::size_t(i)];
        // Clear, so the grid's hairlines drawn on the grid itself stay in sight.
        cell.container = std::make_shared<ui::View>(ui::Rect{0, i < 3 ? 0.0 : 32.0, 100, 32});
        cell.caption = makeLabel({6, 0, 40, 32}, Style::kRowDetailFont, Style::kSecondaryText130);
        cell.caption->setText(captions[i]);
        cell.container->addSubview(cell.caption);
        // Provisional frame; fitFigure replaces it with the room the caption leaves.
        cell.value = makeLabel({40, 0, 54, 32}, Style::kTableFigureFont, Style::kTextDarkMarket,
                               ui::TextAlignment::Right);
        cell.value->setText(QStringLiteral("--"));
        cell.container->addSubview(cell.value);
        priceInfoContainerView_->addSubview(cell.container);
    }
    tableHeaderView_->addSubview(priceInfoContainerView_);

    // Both chart views get their frames in prepareViewsAndData and their pages in loadViewsData.
    kLineMinuteWebView_ = std::make_shared<ui::WebView>();
    kLineMinuteWebView_->setBackgroundColor(Style::kSurface);
    tableHeaderView_->addSubview(kLineMinuteWebView_);
    kLineDayWebView_ = std::make_shared<ui::WebView>();
    kLineDayWebView_->setBackgroundColor(Style::kSurface);
    tableHeaderView_->addSubview(kLineDayWebView_);

    const double viewHeight = view()->bounds().height();
    // The width of 320 is provisional and is set to the screen's width in prepareViewsAndData; the
    // flexible top margin keeps the bar at the bottom when the view's height changes.
    menuContainerView_ = std::make_shared<ui::View>(ui::Rect{0, viewHeight - kMenuHeight, 320, kMenuHeight});
    menuContainerView_->setBackgroundColor(Style::kPage);
    menuContainerView_->setAutoresizingMask(ui::FlexibleTopMargin);
    // The array's order is the bar's left-to-right order in prepareViewsAndData; the second
    // button's title is later replaced by the comment count.
    menuButtons_[0] =
        makeMenuButton(QStringLiteral("评论"), &StockDetailViewController::commentOnStockAction);
    menuButtons_[1] = makeMenuButton(QStringLiteral("讨论"), &StockDetailViewController::showCommentAction);
    menuButtons_[2] = makeMenuButton(QStringLiteral("自选"), &StockDetailViewController::userCollectAction);
    menuButtons_[2]->setImage(ui::Image::named(QStringLiteral("Image_selfSelect")));
    menuButtons_[3] = makeMenuButton(QStringLiteral("分享"), &StockDetailViewController::shareAction);
    menuButtons_[3]->setImage(ui::Image::named(QStringLiteral("Image_share")));
    view()->addSubview(menuContainerView_);
}

// The target holds the controller weakly, so a button does not keep its screen alive, and a tap
// after the screen is gone does nothing.
ui::Control::Action StockDetailViewController::action(void (StockDetailViewController::*method)()) {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    return [weak, method](ui::Control&) {
        if (auto me = std::static_pointer_cast<StockDetailViewController>(weak.lock())) (me.get()->*method)();
    };
}

// Adds the button to menuContainerView_, so the bar must exist before the first call, as
// setUpViews ensures; the frame's width and x are set later.
std::shared_ptr<ui::Button> StockDetailViewController::makeMenuButton(
    const QString& title, void (StockDetailViewController::*method)()) {
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 6, 69, 32});
    button->setTitle(title);
    button->setTitleColor(Style::kTextDarkMarket);
    button->titleLabel()->setFont(Style::kButtonFont);
    button->setBackgroundColor(Style::kSurface);
    button->addTarget(action(method), ui::ControlEventTouchUpInside);
    menuContainerView_->addSubview(button);
    return button;
}

// --- set-up ---------------------------------------------------------------------------------------

void StockDetailViewController::openRow(CoreListVC& list, ui::TableView& table, const ui::IndexPath& path,
                                        std::weak_ptr<StockDetailVCDelegate> delegate) {
    // A row outside the list only gets deselected. If the row is not a StockModel the cast gives
    // null, and viewDidLoad then starts the screen with an empty item.
    table.deselectRowAtIndexPath(path, true);
    const auto& rows = list.listModel()->rows();
    if (path.row < 0 || std::size_t(path.row) >= rows.size()) return;
    auto detail = std::make_shared<StockDetailViewController>();
    detail->setDelegate(std::move(delegate));
    detail->setStock(std::dynamic_pointer_cast<StockModel>(rows[std::size_t(path.row)]));
    if (auto navigation = list.navigationController()) navigation->pushViewController(detail, true);
}

void StockDetailViewController::viewDidLoad() {
    CoreLTVC::viewDidLoad();
    // An item is always present from here on, so the many stock_-> calls below need no null check.
    if (!stock_) stock_ = std::make_shared<StockModel>();
    setUpViews();
    prepareViewsAndData();
}

// Runs on every appearance, as the list may add views over the bar after prepareViewsAndData.
void StockDetailViewController::viewDidAppear(bool animated) {
    CoreLTVC::viewDidAppear(animated);
    // Whatever the list puts over the view, the menu bar stays in reach.
    view()->bringSubviewToFront(menuContainerView_.get());
}

void StockDetailViewController::prepareViewsAndData() {
    const ui::Rect screen = ui::screenBounds();
    const double w = screen.width();
    // The list gets what the screen leaves under the status and navigation bars and above the menu
    // bar; the header first takes the same height until its content height replaces it below.
    const double listHeight = screen.height() - ui::kStatusBarHeight - ui::kNavigationBarHeight - kMenuHeight;
    ViewFrame::setHeight(*tableView(), listHeight);
    setTitle(stock_->stock_name());
    ViewFrame::setHeight(*tableHeaderView_, listHeight);

    ViewFrame::setWidth(*menuContainerView_, w);
    ViewAddBorder::addTopBorderWithColor(*menuContainerView_, Style::kLine, Style::kHairline);

    // With a 320-point screen each cell is (320 - 16) / 3, about 101.3 points wide. Widths are set
    // before fitFigure, which reads them; the x positions don't matter to it.
    const double cellWidth = (w - 16) / 3;
    for (auto& cell : cells_) {
        ViewFrame::setWidth(*cell.container, cellWidth);
        fitFigure(cell);
    }
    // Each row's second cell starts at its first's right edge and the third at the second's.
    ViewFrame::setLeft(*priceMaxContainerView(), ViewFrame::right(*priceTodayOpenContainerView()));
    ViewFrame::setLeft(*allNumContainerView(), ViewFrame::right(*priceMaxContainerView()));
    ViewFrame::setLeft(*priceMinContainerView(), ViewFrame::right(*priceYesterdayOpenContainerView()));
    ViewFrame::setLeft(*allMoneyContainerView(), ViewFrame::right(*priceMinContainerView()));
    ui::View& grid = *priceInfoContainerView_;
    ViewFrame::setWidth(grid, w - 16);
    const double gw = ViewFrame::width(grid), gh = ViewFrame::height(grid);
    // Hairlines at a third and two thirds of the width and at half the height; with a grid 304
    // wide they stand about 100.8 and 202.2 from the left, each moved half a point back so it ends
    // on the column's edge.
    ViewAddBorder::addBorderWithFrame(grid, {gw / 3 - 0.5, 0, 0.5, gh}, Style::kLine, Style::kHairline);
    ViewAddBorder::addBorderWithFrame(grid, {2 * gw / 3 - 0.5, 0, 0.5, gh}, Style::kLine, Style::kHairline);
    ViewAddBorder::addBorderWithFrame(grid, {0, gh / 2 - 0.5, gw, 0.5}, Style::kLine, Style::kHairline);

    // 44 is the 10-point margin on each side plus three 8-point gaps: on a 320-point screen each
    // button is 69 wide, at x 10, 87, 164 and 241, the last ending at 310.
    const double buttonWidth = (w - 44) / 4;
    double x = 10;
    for (auto& button : menuButtons_) {
        ViewFrame::setWidth(*button, buttonWidth);
        ViewFrame::setLeft(*button, x);
        x = ViewFrame::right(*button) + 8;
        button->layer().setCornerRadius(3);
        button->setClipsToBounds(true);
        button->layer().setBorderWidth(Style::kHairline);
        button->layer().setBorderColor(Style::kMenuButtonBorder);
    }

    // The charts stack under the grid, 10 points apart.
    kLineMinuteWebView_->setFrame({8, ViewFrame::bottom(grid) + 10, w - 16, kMinuteChartHeight});
    kLineDayWebView_->setFrame({8, ViewFrame::bottom(*kLineMinuteWebView_) + 10, w - 16, kDayChartHeight});

    // The header's height becomes its content's bottom, so the whole header scrolls with the table
    // instead of within itself.
    tableHeaderView_->setContentSize({w, ViewFrame::bottom(*kLineDayWebView_)});
    ViewFrame::setHeight(*tableHeaderView_, tableHeaderView_->contentSize().height);
    tableView()->setTableHeaderView(tableHeaderView_);
    // Both installPreviewStatus and config read the header's final height, so they must come after
    // the line above.
    installPreviewStatus();
    // Configured once the quote area has its height, so that the list's overlays start under it.
    config();
    tableView()->reloadData();

    // Stays disabled until loadViewsData runs after a quote reply, so the watch-list button can't
    // act on an item with no quote shown yet.
    selfSelectButton_->setEnabled(false);
    view()->bringSubviewToFront(menuContainerView_.get());

    // Two independent requests; their completions may arrive in either order.
    fetchDataFromServer();
    fetchCommentNum();
}

// --- the quote ------------------------------------------------------------------------------------

void StockDetailViewController::fetchDataFromServer() {
    LumoProgressHUD::showWithMaskType(LumoProgressHUDMaskType::None);
    // Cleared in the completion on success and failure alike; shareAction reads it so as not to
    // send a second request while one is out.
    fetchingQuote_ = true;
    // The completion keeps the screen until it has run: a late quote still fills it.
    auto me = self();
    APIOperation::send(api::stockPrice, api::ItemQuote{stock_->market_id(), stock_->stock_code()},
                       [me](const std::shared_ptr<StockModel>& quote, const std::optional<RESTError>& error) {
                           me->fetchingQuote_ = false;
                           LumoProgressHUD::dismiss();
                           if (error) {
                               AppUtils::sharedAppUtilsInstance().showHint(error->hintText());
                               return;
                           }
                           me->quoteArrived(quote);
                       });
}

// Also reached when the reply had no error but no quote: loadViewsData still runs, which loads the
// charts and enables the watch-list button with the opened item's code and market.
void StockDetailViewController::quoteArrived(const std::shared_ptr<StockModel>& quote) {
    // A reply without a quote leaves the item the screen was opened with, so that its market and
    // code still serve the charts and the watch-list.
    if (quote) {
        stock_ = quote;
        // Only set here; shareAction refuses to share until it is true.
        quoteLoaded_ = true;
    } else
        platform::log(QStringLiteral("quote reply without the item's quote; the opened item stays"));
    loadViewsData();
}

// Called both at layout and after each quote, as the room a figure gets depends on its caption's
// text and the cell's width.
void StockDetailViewController::fitFigure(const GridCell& cell) {
    // The figure takes what its caption leaves of the cell, a gap away from the caption's text.
    const double captionRight = ViewFrame::left(*cell.caption) + cell.caption->sizeThatFits({}).width;
    const double left = captionRight + kFigureGap;
    // A caption wider than its cell leaves the figure zero wide instead of a negative width.
    const double width = std::max(0.0, ViewFrame::width(*cell.container) - kCellMargin - left);
    cell.value->setFrame({left, 0, width, ViewFrame::height(*cell.container)});
    // A figure too long for it shrinks, half a point at a time, until it fits.
    double size = Style::kTableFigureFont.pointSize();
    cell.value->setFont(Style::kTableFigureFont);
    while (size > kSmallestFigureFontSize && cell.value->sizeThatFits({}).width > width) {
        size -= 0.5;
        cell.value->setFont(ui::Font::systemFont(size));
    }
}

void StockDetailViewController::loadViewsData() {
    const StockModel& s = *stock_;
    currPriceLabel_->setText(s.price_curr());
    dateInfoLabel_->setText(s.data_time());
    priceChangedLabel_->setText(QuoteText::changeAmountText(s));
    // The percentage text from the model gets a full-width percent sign appended.
    percentChangedLabel_->setText(s.percent_change() + QStringLiteral("％"));
    priceTodayOpenLabel()->setText(s.price_today_open());
    priceYesterdayLabel()->setText(s.price_today_close());
    priceMaxLabel()->setText(s.price_max());
    priceMinLabel()->setText(s.price_min());
    allNumLabel()->setText(s.all_num());
    // The amount is shown as the number QuoteText::integerValue makes of the text, printed in
    // decimal.
    allMoneyLabel()->setText(QString::number(QuoteText::integerValue(s.all_money())));
    // Refits every cell, as the new texts may be longer or shorter than the ones the layout was
    // fitted to.
    for (const GridCell& cell : cells_) fitFigure(cell);

    // The sign of direction picks the colour shared by the price and both change labels: rise
    // above zero, fall below, flat at zero.
    const int direction = QuoteText::direction(s);
    const ui::Color colour =
        direction > 0 ? Style::kRiseDetail : (direction < 0 ? Style::kFall : Style::kFlat);
    currPriceLabel_->setTextColor(colour);
    priceChangedLabel_->setTextColor(colour);
    percentChangedLabel_->setTextColor(colour);

    // The values are escaped, so that an item's code or market can never add to or change the
    // query; plain codes and ids reach the service as they are.
    const api::ChartPage chart{s.stock_code(), s.market_id()};
    // Both charts load again on each quote, from the code and market that stock_ now holds.
    kLineMinuteWebView_->loadRequest(api::kLineM.url(chart));
    kLineDayWebView_->loadRequest(api::kLineD.url(chart));

    // The watch-list state is read from the cache at every quote.
    selfSelectButton_->setEnabled(true);
    isStockCollected_ = AppCache::isStockUserCollect(s.stock_code(), s.market_id());
    showCollectState(isStockCollected_);
}

// Updates both the header button and the menu bar's watch-list button, so the two always show the
// same state.
void StockDetailViewController::showCollectState(bool collected) {
    selfSelectButton_->setTitle(collected ? kRemoveTitle : kAddTitle, ui::ControlStateNormal);
    menuButton3()->setTitle(collected ? QStringLiteral("取消") : QStringLiteral("自选"),
                            ui::ControlStateNormal);
    menuButton3()->setImage(ui::Image::named(collected ? QStringLiteral("Image_selfSelectdel")
                                                       : QStringLiteral("Image_selfSelect")),
                            ui::ControlStateNormal);
}

// --- the watch-list -------------------------------------------------------------------------------

void StockDetailViewController::addOrDeleteCollect() {
    // The cached watch-list decides, not what the button shows.
    isStockCollected_ = AppCache::isStockUserCollect(stock_->stock_code(), stock_->market_id());
    // Captured by value: the completion acts on the state seen when the request went out, whatever
    // the button shows by then.
    const bool collected = isStockCollected_;
    // Without a signed-in user no request is sent; the sign-in screen opens instead.
    if (!AppCache::getUserInfo()) {
        showLoginVC();
        return;
    }
    // On failure the completion dismisses this; on success the success message takes its place.
    LumoProgressHUD::showWithStatus(QStringLiteral("请稍候..."), LumoProgressHUDMaskType::None);
    // The completion keeps the screen until it has run: a late success still brings the cached
    // watch-list in step.
    auto me = self();
    // An item on the watch-list is deleted from it, any other is added.
    APIOperation::send(collected ? api::collectStockDel : api::collectStockAdd,
                       api::WatchListItem{AppCache::getUserId(), stock_->market_id(), stock_->stock_code()},
                       [me, collected](const reading::Nothing&, const std::optional<RESTError>& error) {
                           if (error) {
                               LumoProgressHUD::dismiss();
                               AppUtils::sharedAppUtilsInstance().showHint(error->hintText());
                               return;
                           }
                           // isStockCollected_ is not set here; the next call reads the cache
                           // again, which the line below has brought in step.
                           me->showCollectState(!collected);
                           AppCache::setStockUserCollect(me->stock_, !collected);
                           LumoProgressHUD::showSuccessWithStatus(collected ? QStringLiteral("取消自选成功")
                                                                            : QStringLiteral("添加自选成功"));
                       });
}

// Pushed onto this screen's own navigation stack; without a sign-in screen or a stack the request
// is only logged.
void StockDetailViewController::showLoginVC() {
    auto login = AppDelegate::makeLoginViewController();
    auto navigation = navigationController();
    if (!login || !navigation) {
        platform::log(QStringLiteral("StockDetailViewController: no sign-in screen to open yet"));
        return;
    }
    navigation->pushViewController(login, true);
}

// --- the discussion preview -----------------------------------------------------------------------

std::shared_ptr<ui::View> StockDetailViewController::statusOverlayHost() {
    // Once installPreviewStatus has run, the list's status overlays go into the preview area
    // instead of the base class's host.
    return previewStatus_ ? previewStatus_ : CoreLTVC::statusOverlayHost();
}

void StockDetailViewController::installPreviewStatus() {
    auto area = std::make_shared<PreviewStatusArea>();
    const double listHeight = ViewFrame::height(*tableView());
    // Covers the header plus one list height, from the top of the table's content, so an overlay
    // placed the header's height down covers exactly the preview rows. It stays hidden until the
    // first overlay comes.
    area->setFrame({0, 0, ViewFrame::width(*tableView()), ViewFrame::height(*tableHeaderView_) + listHeight});
    area->setHidden(true);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Held weakly: the controller owns the table, which owns this area, so a strong capture would
    // keep the controller alive.
    area->overlaysChanged = [weak](bool shown) {
        if (auto me = std::static_pointer_cast<StockDetailViewController>(weak.lock()))
            me->makeRoomForPreviewStatus(shown);
    };
    tableView()->addSubview(area);
    previewStatus_ = area;
}

// Hiding follows the report even when the footer needs no change.
void StockDetailViewController::makeRoomForPreviewStatus(bool shown) {
    previewStatus_->setHidden(!shown);
    // An overlay takes the list's whole height under the quote area: the table reaches that far
    // below the tip row, which the overlay covers.
    auto table = tableView();
    // With a table 400 points high and a tip row 44 high, the footer becomes 356 high; when no
    // overlay is left, it shrinks to zero.
    const double room = shown ? std::max(0.0, ViewFrame::height(*table) - TipCell::kRowHeight) : 0;
    auto footer = table->tableFooterView();
    // A footer already the right height is left alone, so reports that change nothing don't reset
    // the table's footer.
    if (footer && ViewFrame::height(*footer) == room) return;
    if (!footer) footer = std::make_shared<ui::View>();
    ViewFrame::setHeight(*footer, room);
    table->setTableFooterView(footer);
    // The area goes in front again, as setting the footer may put the footer's view above it.
    table->bringSubviewToFront(previewStatus_.get());
}

// The market id and the code joined by a hyphen: market "1" and code "600000" give "1-600000". The
// preview, the count, the full discussion and the share link all use this key.
QString StockDetailViewController::objectId() const {
    return stock_->market_id() + QLatin1Char('-') + stock_->stock_code();
}

// The preview has no pull-to-refresh, no load-more control and no back-to-top button; its status
// offset is the header's height, so overlays start under the quote area.
void StockDetailViewController::config() {
    auto c = std::make_shared<LTConfigModel>();
    c->setSource(api::getCommentList, {objectId()});
    c->setHttpMethod(ListHttpMethod::Get);
    c->setViewForCellClass(CellClass::of<DynamicCell>());
    c->setLid(kListId);
    c->setServicePaging(kPreviewPageSize);
    // A default height; heightForRowAtIndexPath gives each post its own.
    c->setRowHeight(130);
    c->setRefreshControlType(RefreshControls::Neither);
    c->setHiddenNetWorkStausManager(true);
    c->setCoreViewNetWorkStausManagerOffsetY(ViewFrame::height(*tableHeaderView_));
    c->setRemoveBackToTopBtn(true);
    setConfigModel(c);
}

void StockDetailViewController::fetchCommentNum() {
    // Held weakly, unlike the quote request: a count arriving after the screen is gone is dropped.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    APIOperation::send(api::getCommentNum, {objectId()},
                       [weak](const std::optional<QString>& num, const std::optional<RESTError>& error) {
                           // A count that cannot be had leaves the button as it is.
                           auto me = std::static_pointer_cast<StockDetailViewController>(weak.lock());
                           if (error || !num || !me) return;
                           me->menuButton2()->setTitle(*num, ui::ControlStateNormal);
                       });
}

// Null for the tip row, which sits one past the last post, and for any row that isn't a
// DynamicModel.
std::shared_ptr<DynamicModel> StockDetailViewController::postAt(const ui::IndexPath& path) const {
    const auto& rows = listModel()->rows();
    if (path.row < 0 || std::size_t(path.row) >= rows.size()) return nullptr;
    return std::dynamic_pointer_cast<DynamicModel>(rows[std::size_t(path.row)]);
}

int StockDetailViewController::numberOfRowsInSection(ui::TableView&, int) {
    // One tip row always follows the posts, so an empty preview still has one row.
    return int(listModel()->rows().size()) + 1;
}

std::shared_ptr<ui::TableViewCell> StockDetailViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // The delegate is set each time, as cells are reused; the object box is hidden to match the
    // height computed with ObjBox::Hidden below.
    if (postAt(path)) {
        auto cell = CoreLTVC::cellForRowAtIndexPath(table, path);
        if (auto postCell = std::dynamic_pointer_cast<DynamicCell>(cell)) {
            postCell->setDelegate(std::static_pointer_cast<DynamicCellDelegate>(self()));
            postCell->setHiddenObjView(true);
        }
        return cell;
    }
    // The selected background is set only when a cell is newly made; a reused tip cell keeps it.
    auto tip = std::dynamic_pointer_cast<TipCell>(
        table.dequeueReusableCellWithIdentifier(TipCell::kReuseIdentifier));
    if (!tip) {
        tip = ui::makeCell<TipCell>();
        auto selected = std::make_shared<ui::View>();
        selected->setBackgroundColor(Style::kPage);
        tip->setSelectedBackgroundView(selected);
    }
    if (auto label = tip->tipLabel())
        label->setText(listModel()->rows().empty() ? kNoDiscussion : kMoreDiscussion);
    return tip;
}

double StockDetailViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    const auto post = postAt(path);
    // Keeps each post row's height in step with the hidden object box set in
    // cellForRowAtIndexPath.
    return post ? DynamicCell::heightForDynamic(*post, DynamicCell::ObjBox::Hidden) : TipCell::kRowHeight;
}

void StockDetailViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // The tip row opens the full discussion only when there is at least one post; with none, a tap
    // just deselects it.
    const bool tipRow = path.row == int(listModel()->rows().size());
    if (tipRow && !listModel()->rows().empty()) showCommentAction();
}

// Pushes the full discussion list, keyed by the same objectId as the preview.
void StockDetailViewController::showCommentAction() {
    auto list = std::make_shared<CommentLst>();
    list->setVcTitle(stock_->stock_name());
    list->setObj_id(objectId());
    if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}

void StockDetailViewController::forwardDynamic(const std::shared_ptr<DynamicModel>& post) {
    CommunityScreens::presentForward(self(), post, std::static_pointer_cast<ForwardDynamicDelegate>(self()));
}

// Commenting on a post opens the post's detail, the same as tapping it.
void StockDetailViewController::commentOnDynamic(const std::shared_ptr<DynamicModel>& post) {
    showDynamicDetail(post);
}

void StockDetailViewController::showDynamicDetail(const std::shared_ptr<DynamicModel>& post) {
    CommunityScreens::pushDynamicDetail(self(), *post);
}

void StockDetailViewController::showObjDynamicDetail(const std::shared_ptr<DynamicModel>& post) {
    ObjectReference::open(*post, navigationController());
}

void StockDetailViewController::likeDynamic(const std::shared_ptr<DynamicModel>& post) {
    // PostLike gets the table, as the like's result belongs in the table's rows.
    PostLike::send(post, tableView());
}

// --- the composer and the share -------------------------------------------------------------------

void StockDetailViewController::commentOnStockAction() {
    // Composing needs a signed-in user, like the watch-list.
    if (!AppCache::getUserInfo()) {
        showLoginVC();
        return;
    }
    auto composer = std::make_shared<AddCommentOnStockViewController>();
    composer->setStock(stock_);
    composer->setDelegate(std::static_pointer_cast<AddCommentOnStockDelegate>(self()));
    CommunityScreens::presentComposer(self(), composer);
}

// Starts the preview again from page one, so that the list is fetched anew.
void StockDetailViewController::reloadCommentData() {
    listModel()->setPage(1);
    listModel()->loadCurrentPage();
}

QString StockDetailViewController::shareText(const StockModel& s, const QString& link) {
    // The change is labelled as the percentage it is.
    const QString percent = s.percent_change().isEmpty() ? QStringLiteral("0.00") : s.percent_change();
    return QStringLiteral("最新价：%1 涨跌幅：%2% 成交额：%3 %4")
        .arg(s.price_curr(), percent, QString::number(QuoteText::integerValue(s.all_money())), link);
}

void StockDetailViewController::shareAction() {
    // Without the quote the share would carry empty figures: the tap says so, and asks for the quote
    // again when none is on its way (the last request failed).
    if (!quoteLoaded_) {
        // Without a request on its way, the tap also sends one, so a failed quote can be asked for
        // again from here.
        AppUtils::sharedAppUtilsInstance().showHint(AppUtils::kNotLoadedHint);
        if (!fetchingQuote_) fetchDataFromServer();
        return;
    }
    // One link, made from objectId, serves both as the share's link and at the end of its text;
    // the title is the market name in brackets before the item's name.
    const QString link = api::shareStock.url({objectId()}).toString();
    AppShare::present(self(),
                      {link, shareText(*stock_, link),
                       QStringLiteral("[%1]%2").arg(stock_->market_name(), stock_->stock_name())},
                      std::static_pointer_cast<kits::ShareKitDelegate>(self()));
}
