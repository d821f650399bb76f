#include "list/CoreListVC.h"

#include "core/AppUtils.h"
#include "frame/Style.h"
#include "list/CoreViewNetWorkStausManager.h"
#include "list/ListImages.h"
#include "list/ScrollViewRefresh.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Window.h"

namespace {

using Kind = ListChange::Kind;
using Request = ListChange::Request;

const QString kLoadingMsg = QStringLiteral("数据加载中");
const QString kLoadingSubMsg = QStringLiteral("请稍等，即将努力请求数据哦");
const QString kNoDataMsg = QStringLiteral("暂无数据");
const QString kNoDataSubMsg = QStringLiteral("没有新数据，点击屏幕获取试试");
const QString kNetworkMsg = QStringLiteral("网络错误");
const QString kNetworkSubMsg = QStringLiteral("当前网络出错，请点击屏幕重新加载。");

}  // namespace

// --- set-up -------------------------------------------------------------------------------------

std::shared_ptr<CoreListVC> CoreListVC::self() {
    return std::dynamic_pointer_cast<CoreListVC>(shared_from_this());
}

std::weak_ptr<CoreListVC> CoreListVC::weakSelf() {
    return self();
}

void CoreListVC::bindModel() {
    listModel_->setDelegate(std::weak_ptr<ListModelDelegate>(self()));
}

void CoreListVC::viewDidLoad() {
    CommonViewController::viewDidLoad();
    bindModel();
    vcPrepare();
}

void CoreListVC::vcPrepare() {
    view()->setBackgroundColor(Style::kSurface);
    auto scroll = scrollView();
    scroll->setBackgroundColor(ui::Color::clear());
    scroll->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(self()));
}

void CoreListVC::setConfigModel(std::shared_ptr<LTConfigModel> config) {
    bindModel();
    listModel_->setConfig(std::move(config));
    workBegin();
}

void CoreListVC::workBegin() {
    if (!canSetupHeaderRefreshControl()) return;
    std::weak_ptr<CoreListVC> weak = weakSelf();
    ScrollViewRefresh::addHeaderWithTarget(
        scrollView(), weak,
        [weak](CoreRefreshView&) {
            if (auto list = weak.lock()) list->headerRefreshAction();
        },
        configModel()->customeEndStatusMsg());
}

bool CoreListVC::canSetupHeaderRefreshControl() const {
    return configModel() && configModel()->allowsHeader();
}

bool CoreListVC::canSetupFooterRefreshControl() const {
    return configModel() && configModel()->allowsFooter();
}

double CoreListVC::scrollH() {
    return scrollView()->bounds().height();
}

// --- appearance and the refresh throttle ---------------------------------------------------------

void CoreListVC::viewDidAppear(bool animated) {
    CommonViewController::viewDidAppear(animated);
    // A screen that has not configured its list yet has nothing to load: it waits for what the
    // list depends on, under the loading overlay.
    if (!configModel()) {
        if (!listModel_->hasRows()) showLoadingOverlay();
        return;
    }
    if (listModel_->claimRefresh()) triggerTopRefreshAction();
    if (!configModel()->removeBackToTopBtn() && oringinalOffset_ == ui::Point{})
        oringinalOffset_ = scrollView()->contentOffset();
}

// --- starting loads -----------------------------------------------------------------------------

void CoreListVC::triggerTopRefreshAction() {
    if (!configModel()) return;
    if (canSetupHeaderRefreshControl()) {
        // The pair starts the header's refresh from whatever state it is in.
        ScrollViewRefresh::headerSetState(scrollView(), HeaderState::Normal);
        ScrollViewRefresh::headerSetState(scrollView(), HeaderState::Refreshing);
    } else {
        listModel_->loadCurrentPage();
    }
    if (!listModel_->hasRows()) showLoadingOverlay();
}

void CoreListVC::headerRefreshAction() {
    if (!configModel()) return;
    if (!listModel_->hasRows()) showLoadingOverlay();
    listModel_->loadFirstPage();
}

void CoreListVC::footerRefreshAction() {
    listModel_->loadNextPage();
}

void CoreListVC::reloadDataWithheaderViewStateRefresh() {
    std::weak_ptr<CoreListVC> weak = weakSelf();
    platform::dispatchMain([weak] {
        auto list = weak.lock();
        if (!list) return;
        // A header at rest starts a refresh, and one still opening asks with the configuration it
        // finds when it sends its action. Any other header is busy with a refresh that has asked
        // for its page already, perhaps under an earlier configuration whose reply will be
        // dropped, and would not start another: the first page is asked for at once.
        auto header = ScrollViewRefresh::header(*list->scrollView());
        if (header && header->state() != HeaderState::Normal &&
            header->state() != HeaderState::ReleaseToRefresh && !header->isRefreshActionPending()) {
            list->headerRefreshAction();
            return;
        }
        ScrollViewRefresh::headerSetState(list->scrollView(), HeaderState::Refreshing);
    });
}

// --- overlays -----------------------------------------------------------------------------------

std::shared_ptr<ui::View> CoreListVC::statusOverlayHost() {
    return view();
}

bool CoreListVC::isQuiet() const {
    return configModel() && configModel()->hiddenNetWorkStausManager();
}

void CoreListVC::showOverlay(qint32 type, const QString& msg, const QString& subMsg,
                             std::function<void()> retry) {
    CoreViewNetWorkStausManager::show(statusOverlayHost(), type, msg, subMsg,
                                      configModel()->CoreViewNetWorkStausManagerOffsetY(), std::move(retry),
                                      scrollView());
}

void CoreListVC::showLoadingOverlay() {
    const auto& config = configModel();
    const bool quiet = isQuiet();
    const double offsetY = config ? config->CoreViewNetWorkStausManagerOffsetY() : 0;
    CoreViewNetWorkStausManager::show(statusOverlayHost(), quiet ? CMView::Plain : CMView::Loading,
                                      quiet ? QString() : kLoadingMsg, quiet ? QString() : kLoadingSubMsg,
                                      offsetY, {}, scrollView());
}

void CoreListVC::showRefusalOverlay() {
    const bool quiet = isQuiet();
    QString subMsg = quiet ? QString() : kNoDataSubMsg;
    if (!configModel()->customNoResultMsg().isEmpty()) subMsg = configModel()->customNoResultMsg();
    std::function<void()> retry;
    if (!quiet) {
        std::weak_ptr<CoreListVC> weak = weakSelf();
        retry = [weak] {
            if (auto list = weak.lock()) list->reloadDataWithheaderViewStateRefresh();
        };
    }
    showOverlay(CMView::Failed, quiet ? QString() : kNoDataMsg, subMsg, std::move(retry));
}

void CoreListVC::showNoDataOverlay() {
    if (isQuiet()) return;
    std::weak_ptr<CoreListVC> weak = weakSelf();
    showOverlay(CMView::Failed, kNoDataMsg, kNoDataSubMsg, [weak] {
        if (auto list = weak.lock()) list->reloadDataWithheaderViewStateRefresh();
    });
}

void CoreListVC::showNetworkOverlay(Request request) {
    std::weak_ptr<CoreListVC> weak = weakSelf();
    showOverlay(CMView::Failed, kNetworkMsg, kNetworkSubMsg, [weak, request] {
        auto list = weak.lock();
        if (!list) return;
        list->listModel_->requestPage(request);
        if (!list->listModel_->hasRows()) list->showLoadingOverlay();
    });
}

void CoreListVC::dismissOverlay() {
    CoreViewNetWorkStausManager::dismiss(statusOverlayHost());
}

// --- what the model tells -----------------------------------------------------------------------

void CoreListVC::listModelDidChange(const ListChange& change) {
    const bool first = change.request == Request::FirstPage;
    switch (change.kind) {
        case Kind::NewFirstPage:
        case Kind::SameFirstPage:
            dismissOverlay();
            if (change.kind == Kind::SameFirstPage) {
                ScrollViewRefresh::headerSetState(scrollView(), HeaderState::NoNewData);
            } else {
                ScrollViewRefresh::headerSetState(scrollView(), HeaderState::NewData);
                // New first rows: whatever the footer said of the old pages (everything loaded, say)
                // no longer holds, so it is ready to load the next page again.
                if (footerInstalled_) ScrollViewRefresh::footerSetState(scrollView(), FooterState::Normal);
                reloadData();
            }
            if (!change.hadRows) fitFooterToRows();
            return;
        case Kind::NextPage:
            dismissOverlay();
            ScrollViewRefresh::footerSetState(scrollView(), FooterState::PageShown);
            showAppendedRows(change.pageRows);
            return;
        case Kind::NoRows:
            ScrollViewRefresh::headerSetState(scrollView(), HeaderState::NoNewData);
            showNoDataOverlay();
            if (footerInstalled_) removeFooterRefreshControl();
            // The overlay just shown stays: it is inserted on a later turn than this dismissal.
            dismissOverlay();
            reloadData();
            return;
        case Kind::NoMoreRows:
            ScrollViewRefresh::footerSetState(scrollView(), FooterState::AllLoaded);
            return;
        case Kind::Refused: {
            const QString text = change.errorText.value_or(QString());
            if (!text.isEmpty()) AppUtils::sharedAppUtilsInstance().showHint(text);
            if (first)
                ScrollViewRefresh::headerSetState(scrollView(), HeaderState::NoNewData);
            else
                ScrollViewRefresh::footerSetState(scrollView(), FooterState::Normal);
            showRefusalOverlay();
            return;
        }
        case Kind::Unusable:
            // A page that could not be used: the header and footer show a failure, so the list can be
            // pulled and loaded again; a list without rows would otherwise wait under the loading
            // overlay for good.
            if (first)
                ScrollViewRefresh::headerSetState(scrollView(), HeaderState::Failed);
            else
                ScrollViewRefresh::footerSetState(scrollView(), FooterState::Failed);
            if (!change.hadRows) showRefusalOverlay();
            return;
        case Kind::Failed:
            if (!change.hadRows) showNetworkOverlay(change.request);
            if (first)
                ScrollViewRefresh::headerSetState(scrollView(), HeaderState::Failed);
            else
                ScrollViewRefresh::footerSetState(scrollView(), FooterState::Failed);
            if (errorBlock_) errorBlock_(change.code);
            return;
        case Kind::Dropped:
            if (footerInstalled_) ScrollViewRefresh::footerSetState(scrollView(), FooterState::Normal);
            return;
        case Kind::Edited:
            dismissOverlay();
            return;
    }
}

void CoreListVC::fitFooterToRows() {
    // Measured once the rows are laid out, a flavour that reloads on a later turn included: the
    // rows' own heights decide, never the configured estimate, so that a footer never stands under
    // rows that leave it out of a fling's reach.
    std::weak_ptr<CoreListVC> weak = weakSelf();
    platform::dispatchMain([weak] {
        auto list = weak.lock();
        if (!list || !list->configModel()) return;
        const double h = list->scrollH();
        const double r = list->scrollView()->contentSize().height;
        if (list->canSetupFooterRefreshControl() && !list->footerInstalled_ && r >= h)
            list->addFooterRefreshControl();
        else if (list->footerInstalled_ && r < h)
            list->removeFooterRefreshControl();
    });
}

void CoreListVC::addFooterRefreshControl() {
    std::weak_ptr<CoreListVC> weak = weakSelf();
    ScrollViewRefresh::addFooterWithTarget(scrollView(), weak, [weak](CoreRefreshView&) {
        if (auto list = weak.lock()) list->footerRefreshAction();
    });
    footerInstalled_ = true;
}

void CoreListVC::removeFooterRefreshControl() {
    ScrollViewRefresh::removeFooter(scrollView());
    footerInstalled_ = false;
}

std::optional<CoreListVC::CellRow> CoreListVC::cellRowAt(int index) const {
    const auto& config = configModel();
    if (!config || !config->ViewForCellClass()) return std::nullopt;
    const Models& rows = listModel_->rows();
    if (index < 0 || std::size_t(index) >= rows.size()) return std::nullopt;
    return CellRow{&*config->ViewForCellClass(), rows[std::size_t(index)]};
}

// --- back to top --------------------------------------------------------------------------------

void CoreListVC::scrollViewDidScroll(ui::ScrollView& scroll) {
    if (!configModel() || configModel()->removeBackToTopBtn()) return;
    setIsHideBackTopBtn(scroll.contentOffset().y < kBackToTopOffset);
}

const std::shared_ptr<ui::Button>& CoreListVC::backTopBtn() {
    if (backTopBtn_) return backTopBtn_;
    backTopBtn_ = std::make_shared<ui::Button>();
    backTopBtn_->setImage(ListImages::backTop());
    backTopBtn_->setAlpha(0.5);
    const ui::Rect b = view()->bounds();
    backTopBtn_->setFrame({b.width() - 20 - 44, b.height() - 80 - 44, 44, 44});
    backTopBtn_->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleTopMargin);
    std::weak_ptr<CoreListVC> weak = weakSelf();
    backTopBtn_->addTarget(
        [weak](ui::Control&) {
            if (auto list = weak.lock()) list->backToTopAction();
        },
        ui::ControlEventTouchUpInside);
    view()->addSubview(backTopBtn_);
    return backTopBtn_;
}

void CoreListVC::setIsHideBackTopBtn(bool hide) {
    if (hide == isHideBackTopBtn_) return;
    auto button = backTopBtn();
    ui::Animation::animate(0.25, [&] { button->setAlpha(hide ? 0 : 1.0); });
    isHideBackTopBtn_ = hide;
}

void CoreListVC::backToTopAction() {
    scrollView()->setContentOffset(oringinalOffset_, true);
}

// --- the table flavour --------------------------------------------------------------------------

void CoreLTVC::viewDidLoad() {
    CoreListVC::viewDidLoad();
    view()->setBackgroundColor(Style::kPage);
    // An empty footer view: no separator lines below the last row.
    tableView()->setTableFooterView(std::make_shared<ui::View>());
}

const std::shared_ptr<ui::TableView>& CoreLTVC::tableView() {
    if (tableView_) return tableView_;
    const ui::Rect screen = ui::screenBounds();
    tableView_ = std::make_shared<ui::TableView>(
        ui::Rect{0, 0, screen.width(), screen.height() - ui::kNavigationBarHeight - ui::kStatusBarHeight},
        ui::TableViewStyle::Plain);
    auto me = std::dynamic_pointer_cast<CoreLTVC>(shared_from_this());
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);
    return tableView_;
}

void CoreLTVC::workBegin() {
    CoreListVC::workBegin();
    if (!configModel()) return;
    // Rows are measured as they come into view, placed by the configured height until then: a page of
    // any length costs the rows that show.
    tableView()->setRowHeight(configModel()->rowHeight());
    tableView()->setEstimatedRowHeight(configModel()->rowHeight());
}

void CoreLTVC::reloadData() {
    if (platform::isMainThread()) {
        tableView()->reloadData();
        return;
    }
    std::weak_ptr<CoreListVC> weak = weakSelf();
    platform::dispatchMain([weak] {
        if (auto list = weak.lock()) list->reloadData();
    });
}

void CoreLTVC::showAppendedRows(std::size_t count) {
    const int rows = int(listModel()->rows().size());
    // A table not yet showing the rows before these reloads them all.
    if (tableView()->numberOfRowsInSection(0) + int(count) != rows) {
        reloadData();
        return;
    }
    std::vector<ui::IndexPath> paths;
    for (int row = rows - int(count); row < rows; ++row) paths.push_back({0, row});
    tableView()->insertRowsAtIndexPaths(paths, ui::TableViewRowAnimation::None);
}

int CoreLTVC::numberOfRowsInSection(ui::TableView&, int) {
    return int(listModel()->rows().size());
}

std::shared_ptr<ui::TableViewCell> CoreLTVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                   const ui::IndexPath& path) {
    const auto row = cellRowAt(path.row);
    auto cell = row ? row->cellClass->cellWithTableView(table) : nullptr;
    if (!cell) return std::make_shared<ui::TableViewCell>();
    cell->setIndexPath(path);
    cell->setModel(row->model);
    return cell;
}

void CoreLTVC::willDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath&) {
    cell.setSeparatorInset({0, 0, 0, 0});
    cell.setLayoutMargins({0, 0, 0, 0});
}

void CoreLTVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.selectRowAtIndexPath(path, true, ui::TableViewScrollPosition::None);
}

void CoreLTVC::didDeselectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
}
