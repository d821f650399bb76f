#include "list/CoreListVC.h"

#include "core/AppUtils.h"
#include "core/Envelope.h"
#include "frame/Style.h"
#include "list/CoreArchive.h"
#include "list/CoreViewNetWorkStausManager.h"
#include "list/ListImages.h"
#include "list/ScrollViewRefresh.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Window.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using RequestType = CoreListVC::RequestType;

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

void CoreListVC::viewDidLoad() {
    CommonViewController::viewDidLoad();
    vcPrepare();
}

void CoreListVC::vcPrepare() {
    view()->setBackgroundColor(ui::Color::whiteColor());
    auto scroll = scrollView();
    scroll->setBackgroundColor(ui::Color::clear());
    scroll->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(self()));
}

void CoreListVC::setConfigModel(std::shared_ptr<LTConfigModel> config) {
    configModel_ = std::move(config);
    ++configGeneration_;
    workBegin();
}

void CoreListVC::workBegin() {
    if (!configModel_) return;
    if (canSetupHeaderRefreshControl()) {
        std::weak_ptr<CoreListVC> weak = weakSelf();
        ScrollViewRefresh::addHeaderWithTarget(
            scrollView(), weak,
            [weak](CoreRefreshView&) {
                if (auto list = weak.lock()) list->headerRefreshAction();
            },
            configModel_->customeEndStatusMsg());
    }
    page_ = configModel_->pageStartValue();
}

bool CoreListVC::canSetupHeaderRefreshControl() const {
    return configModel_ && configModel_->allowsHeader();
}

bool CoreListVC::canSetupFooterRefreshControl() const {
    return configModel_ && configModel_->allowsFooter();
}

double CoreListVC::scrollH() {
    return scrollView()->bounds().height();
}

// --- appearance and the refresh throttle ---------------------------------------------------------

void CoreListVC::viewDidAppear(bool animated) {
    CommonViewController::viewDidAppear(animated);
    // A screen that has not configured its list yet has nothing to load: it waits for what the
    // list depends on, under the loading overlay.
    if (!configModel_) {
        if (!hasData_) showLoadingOverlay();
        return;
    }
    const QString lid = configModel_->lid();
    if (lid.isEmpty()) {
        triggerTopRefreshAction();
    } else {
        const double now = platform::Clock::current().now();
        const double last = CoreArchive::floatForKey(lid);
        if (now - last >= configModel_->cycle() || !hasData_) {
            triggerTopRefreshAction();
            CoreArchive::setFloat(now, lid);
        }
    }
    if (!configModel_->removeBackToTopBtn() && oringinalOffset_ == ui::Point{})
        oringinalOffset_ = scrollView()->contentOffset();
}

// --- starting loads -----------------------------------------------------------------------------

void CoreListVC::triggerTopRefreshAction() {
    if (!configModel_) return;
    if (canSetupHeaderRefreshControl()) {
        // The pair starts the header's refresh from whatever state it is in.
        ScrollViewRefresh::headerSetState(scrollView(), HeaderState::Normal);
        ScrollViewRefresh::headerSetState(scrollView(), HeaderState::Refreshing);
    } else {
        tempPage_ = page_;
        requestWithRequestType(RequestType::FirstPage);
    }
    if (!hasData_) showLoadingOverlay();
}

void CoreListVC::headerRefreshAction() {
    if (!configModel_) return;
    if (!hasData_) showLoadingOverlay();
    tempPage_ = page_;
    page_ = configModel_->pageStartValue();
    requestWithRequestType(RequestType::FirstPage);
}

void CoreListVC::footerRefreshAction() {
    if (!configModel_) return;
    page_ += 1;
    requestWithRequestType(RequestType::NextPage);
}

void CoreListVC::requestWithRequestType(RequestType type) {
    if (!configModel_) return;
    currentType_ = type;
    if (type == RequestType::NextPage) lastNextPageGeneration_ = configGeneration_;
    const std::optional<ServiceRequest> page = configModel_->pageRequest(page_);
    if (!page) return;
    // The blocks keep the controller until they have run; each outcome names the configuration its
    // request was made under.
    auto list = self();
    const std::uint64_t generation = configGeneration_;
    CoreHttp::request(
        *page, [list, type, generation](const QJsonValue& reply) { list->replied(generation, reply, type); },
        [list, type, generation](CoreHttpError code) { list->failed(generation, code, type); });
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

void CoreListVC::reloadDataDerectly() {
    tempPage_ = page_;
    requestWithRequestType(RequestType::FirstPage);
}

void CoreListVC::reloadFromFirstPage() {
    if (!configModel_) return;
    ++configGeneration_;
    rememberedFirstPage_.reset();
    tempPage_ = page_;
    page_ = configModel_->pageStartValue();
    requestWithRequestType(RequestType::FirstPage);
}

// --- overlays -----------------------------------------------------------------------------------

void CoreListVC::showOverlay(qint32 type, const QString& msg, const QString& subMsg,
                             std::function<void()> retry) {
    CoreViewNetWorkStausManager::show(view(), type, msg, subMsg,
                                      configModel_->CoreViewNetWorkStausManagerOffsetY(), std::move(retry),
                                      scrollView());
}

void CoreListVC::showLoadingOverlay() {
    const bool quiet = configModel_ && configModel_->hiddenNetWorkStausManager();
    const double offsetY = configModel_ ? configModel_->CoreViewNetWorkStausManagerOffsetY() : 0;
    CoreViewNetWorkStausManager::show(view(), quiet ? CMView::Plain : CMView::Loading,
                                      quiet ? QString() : kLoadingMsg, quiet ? QString() : kLoadingSubMsg,
                                      offsetY, {}, scrollView());
}

void CoreListVC::showRefusalOverlay() {
    const bool quiet = configModel_->hiddenNetWorkStausManager();
    QString subMsg = quiet ? QString() : kNoDataSubMsg;
    if (!configModel_->customNoResultMsg().isEmpty()) subMsg = configModel_->customNoResultMsg();
    std::function<void()> retry;
    if (!quiet) {
        std::weak_ptr<CoreListVC> weak = weakSelf();
        retry = [weak] {
            if (auto list = weak.lock()) list->reloadDataWithheaderViewStateRefresh();
        };
    }
    showOverlay(CMView::Failed, quiet ? QString() : kNoDataMsg, subMsg, std::move(retry));
}

// --- replies of earlier configurations -----------------------------------------------------------

void CoreListVC::replied(std::uint64_t generation, const QJsonValue& reply, RequestType type) {
    if (isStale(generation, type)) return;
    success(reply, type);
}

void CoreListVC::failed(std::uint64_t generation, CoreHttpError code, RequestType type) {
    if (isStale(generation, type)) return;
    error(code, type);
}

bool CoreListVC::isStale(std::uint64_t generation, RequestType type) {
    if (generation == configGeneration_) return false;
    platform::log(QStringLiteral("list: a reply made under an earlier configuration was dropped"));
    // The footer waited for that page; unless the new list has a page of its own on the way, it is
    // ready to load again.
    if (type == RequestType::NextPage && footerInstalled_ && lastNextPageGeneration_ != configGeneration_)
        ScrollViewRefresh::footerSetState(scrollView(), FooterState::Normal);
    return true;
}

// --- outcomes -----------------------------------------------------------------------------------

void CoreListVC::success(const QJsonValue& reply, RequestType type) {
    dealWithResponseData(reply);
    if (!configModel_) return;
    if (!Envelope::read(reply).accepted()) {
        refused(reply, type);
        return;
    }
    const RowModelClass* modelClass = configModel_->ModelClass() ? &*configModel_->ModelClass() : nullptr;
    const QJsonValue rows = modelClass ? modelClass->modelPrepare(reply) : QJsonValue();
    const bool empty = !rows.isArray() || rows.toArray().isEmpty();
    if (empty && modelClass) {
        if (type == RequestType::NextPage) {
            page_ -= 1;
            ScrollViewRefresh::footerSetState(scrollView(), FooterState::AllLoaded);
            platform::log(QStringLiteral("底部刷新结束，没有更多数据了。"));
            return;
        }
        ScrollViewRefresh::headerSetState(scrollView(), HeaderState::NoNewData);
        platform::log(
            QStringLiteral("顶部刷新没有任何数据，可能是列表没有任何数据或者page起始页设置有问题。"));
        if (!configModel_->hiddenNetWorkStausManager()) {
            std::weak_ptr<CoreListVC> weak = weakSelf();
            showOverlay(CMView::Failed, kNoDataMsg, kNoDataSubMsg, [weak] {
                if (auto list = weak.lock()) list->reloadDataWithheaderViewStateRefresh();
            });
        }
        if (footerInstalled_) removeFooterRefreshControl();
        // The overlay stays: it is inserted on a later turn than the dismissal that this causes.
        setDataList(std::nullopt);
        reloadData();
        return;
    }

    QString mappingError = QStringLiteral("没有配置行模型");
    const std::optional<Models> models =
        modelClass ? modelClass->objectArrayWithKeyValuesArray(rows.toArray(), &mappingError) : std::nullopt;
    if (!models) {
        platform::log(QStringLiteral("字典数组转模型数组时出现错误：%1").arg(mappingError));
        unusable(type);
        return;
    }
    if (!modelClass->check(*models)) {
        platform::log(QStringLiteral("模型数组校验失败，请检查！"));
        unusable(type);
        return;
    }
    CoreViewNetWorkStausManager::dismiss(view());

    Models shown;
    if (type == RequestType::FirstPage) {
        if (!hasData_) {
            const double h = scrollH();
            const double r = configModel_->rowHeight() * double(models->size());
            if (canSetupFooterRefreshControl() && !footerInstalled_ && r >= h)
                addFooterRefreshControl();
            else if (footerInstalled_ && r < h)
                removeFooterRefreshControl();
        }
        if (CoreListCommonModel::ListModel(*models, rememberedFirstPage_)) {
            page_ = tempPage_;
            ScrollViewRefresh::headerSetState(scrollView(), HeaderState::NoNewData);
            return;
        }
        ScrollViewRefresh::headerSetState(scrollView(), HeaderState::NewData);
        // New first rows: whatever the footer said of the old pages (everything loaded, say) no
        // longer holds, so it is ready to load the next page again.
        if (footerInstalled_) ScrollViewRefresh::footerSetState(scrollView(), FooterState::Normal);
        shown = *models;
    } else {
        shown = dataList_;
        shown.insert(shown.end(), models->begin(), models->end());
        ScrollViewRefresh::footerSetState(scrollView(), FooterState::PageShown);
    }
    setDataList(shown);
    reloadData();
}

void CoreListVC::refused(const QJsonValue& reply, RequestType type) {
    const QString text = Envelope::read(reply).errorText().value_or(QString());
    if (!text.isEmpty()) AppUtils::sharedAppUtilsInstance().showHint(text);
    if (type == RequestType::FirstPage) {
        ScrollViewRefresh::headerSetState(scrollView(), HeaderState::NoNewData);
        page_ = tempPage_;
    } else {
        // The refused page is asked again by the next load-more.
        page_ -= 1;
        ScrollViewRefresh::footerSetState(scrollView(), FooterState::Normal);
    }
    showRefusalOverlay();
}

void CoreListVC::unusable(RequestType type) {
    if (type == RequestType::FirstPage) {
        page_ = tempPage_;
        ScrollViewRefresh::headerSetState(scrollView(), HeaderState::Failed);
    } else {
        page_ -= 1;
        ScrollViewRefresh::footerSetState(scrollView(), FooterState::Failed);
    }
    // A list without rows would otherwise wait under the loading overlay for good.
    if (!hasData_) showRefusalOverlay();
}

void CoreListVC::error(CoreHttpError code, RequestType type) {
    if (!configModel_) return;
    if (type == RequestType::NextPage)
        page_ -= 1;
    else
        page_ = tempPage_;  // a failed header refresh leaves paging where it stood
    if (!hasData_) {
        std::weak_ptr<CoreListVC> weak = weakSelf();
        showOverlay(CMView::Failed, kNetworkMsg, kNetworkSubMsg, [weak, type] {
            auto list = weak.lock();
            if (!list) return;
            list->requestWithRequestType(type);
            if (!list->hasData_) list->showLoadingOverlay();
        });
    }
    if (type == RequestType::FirstPage)
        ScrollViewRefresh::headerSetState(scrollView(), HeaderState::Failed);
    else
        ScrollViewRefresh::footerSetState(scrollView(), FooterState::Failed);
    if (errorBlock_) errorBlock_(code);
}

void CoreListVC::setDataList(const std::optional<Models>& rows) {
    dataList_ = rows.value_or(Models{});
    setHasData(!dataList_.empty());
    if (dataList_.empty())
        rememberedFirstPage_.reset();
    else if (currentType_ != RequestType::NextPage)
        rememberedFirstPage_ = dataList_;
}

void CoreListVC::setHasData(bool hasData) {
    hasData_ = hasData;
    CoreViewNetWorkStausManager::dismiss(view());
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
    if (!configModel_ || !configModel_->ViewForCellClass()) return std::nullopt;
    if (index < 0 || std::size_t(index) >= dataList_.size()) return std::nullopt;
    return CellRow{&*configModel_->ViewForCellClass(), dataList_[std::size_t(index)]};
}

// --- back to top --------------------------------------------------------------------------------

void CoreListVC::scrollViewDidScroll(ui::ScrollView& scroll) {
    if (!configModel_ || configModel_->removeBackToTopBtn()) return;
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
    if (configModel()) tableView()->setRowHeight(configModel()->rowHeight());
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

int CoreLTVC::numberOfRowsInSection(ui::TableView&, int) {
    return int(dataList().size());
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
