// The base screen of every paged list of the service. A list screen fills an LTConfigModel and hands
// it over; from then on the controller installs the pull-down header, refreshes the list when its
// screen comes into view (unless the same list id refreshed less than a cycle ago), asks the record
// for each page's request (the paging and the signed-in user's token with the list's parameters),
// loads it through CoreHttp, maps the rows, tells a refreshed first page that brings nothing new,
// appends next pages, installs or removes the load-more footer, sets the header's and footer's
// outcomes, shows the status overlay and offers a back-to-top button. CoreLTVC shows the rows in a
// plain table, CoreLCVC (CoreLCVC.h) in a collection view. Held by shared_ptr like every screen; all
// of its work runs on the main thread.
#pragma once

#include "core/models/CoreListCommonModel.h"
#include "frame/CommonViewController.h"
#include "list/CoreFooterView.h"
#include "list/CoreHeaderView.h"
#include "list/CoreHttp.h"
#include "list/LTConfigModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CoreListVC : public CommonViewController,
                   public virtual ui::ScrollViewDelegate,
                   public CoreHeaderViewDelegate {
  public:
    using Models = CoreListCommonModel::Models;
    // What a request asks for.
    enum class RequestType : qint32 { FirstPage = 0, NextPage = 1 };
    static constexpr double kBackToTopOffset = 800;

    CoreListVC() = default;

    void viewDidLoad() override;
    // View background white, the scroll view clear with the controller as its delegate.
    virtual void vcPrepare();
    // The refresh throttle, then the offset that back-to-top returns to.
    void viewDidAppear(bool animated) override;

    const std::shared_ptr<LTConfigModel>& configModel() const { return configModel_; }
    // Stores the record, installs the header when the record allows one and sets the page counter
    // to the first page. Sends nothing. Replies to requests made under an earlier record are dropped
    // when they arrive: they belong to another list (another market, another order).
    void setConfigModel(std::shared_ptr<LTConfigModel> config);
    virtual void workBegin();

    const Models& dataList() const { return dataList_; }
    // Shows these rows (nothing: none); remembers a non-empty first page for the equality test, and
    // forgets the remembered page when the list is emptied, so that the same rows arriving again
    // are shown.
    void setDataList(const std::optional<Models>& rows);
    bool hasData() const { return hasData_; }
    void setHasData(bool hasData);

    qint64 page() const { return page_; }
    void setPage(qint64 page) { page_ = page; }
    qint64 tempPage() const { return tempPage_; }
    RequestType currentType() const { return currentType_; }
    const std::optional<Models>& headerRefreshDataListModelArray() const { return rememberedFirstPage_; }

    // The list's scroll view: each flavour gives its own.
    virtual std::shared_ptr<ui::ScrollView> scrollView() = 0;
    double scrollH();

    using ErrorBlock = std::function<void(CoreHttpError code)>;
    void setErrorBlock(ErrorBlock block) { errorBlock_ = std::move(block); }

    bool canSetupHeaderRefreshControl() const;
    bool canSetupFooterRefreshControl() const;
    bool alreadySetupFooterRefreshControl() const { return footerInstalled_; }

    // --- starting loads ---
    void triggerTopRefreshAction();
    void headerRefreshAction();
    void footerRefreshAction();
    // Asks for the page the counter holds: the record's page request, sent through CoreHttp.
    void requestWithRequestType(RequestType type);
    // A header refresh from the start page. While the header is busy with a refresh whose request
    // has gone out (loading, or showing its outcome), the first page is requested at once instead,
    // so that a list configured anew always receives its own rows.
    void reloadDataWithheaderViewStateRefresh();
    // A first-page request for the page the counter holds, without the header.
    void reloadDataDerectly();
    // The start page asked for again, without the header, as a refresh whose rows replace every row
    // shown even when they equal the first page shown before: after a change on the service (a
    // message marked read) the list shows the service's rows from the start, and the next load-more
    // asks for the page after them. Pages still on their way for the rows shown before are dropped.
    // A refusal or failure leaves the rows and the paging as they were.
    void reloadFromFirstPage();

    // --- outcomes ---
    void success(const QJsonValue& reply, RequestType type);
    void error(CoreHttpError code, RequestType type);
    // Sees every reply first, a refused one too; the base does nothing.
    virtual void dealWithResponseData(const QJsonValue&) {}
    // Shows dataList; each flavour redraws its own view.
    virtual void reloadData() {}

    void addFooterRefreshControl();
    void removeFooterRefreshControl();

    // --- back to top ---
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    const std::shared_ptr<ui::Button>& backTopBtn();
    bool isHideBackTopBtn() const { return isHideBackTopBtn_; }
    void setIsHideBackTopBtn(bool hide);
    void backToTopAction();
    ui::Point oringinalOffset() const { return oringinalOffset_; }

  protected:
    std::weak_ptr<CoreListVC> weakSelf();
    // The row at `index` with the configured cell class, when the list holds that row and has a cell
    // class. Otherwise a flavour shows an empty cell: a screen may count its rows its own way, and a
    // collection view counts the rows of its last reload.
    struct CellRow {
        const CellClass* cellClass;
        std::shared_ptr<CoreListCommonModel> model;
    };
    std::optional<CellRow> cellRowAt(int index) const;

  private:
    std::shared_ptr<CoreListVC> self();
    // Hands an outcome on unless its request was made under an earlier configuration.
    void replied(std::uint64_t generation, const QJsonValue& reply, RequestType type);
    void failed(std::uint64_t generation, CoreHttpError code, RequestType type);
    bool isStale(std::uint64_t generation, RequestType type);
    void showLoadingOverlay();
    void showOverlay(qint32 type, const QString& msg, const QString& subMsg, std::function<void()> retry);
    // The overlay of a page the list cannot show: "暂无数据" with the retry of a header refresh
    // (empty texts and no retry on a quiet list).
    void showRefusalOverlay();
    void refused(const QJsonValue& reply, RequestType type);
    // A page that could not be used: the header and footer show a failure and paging stays where it
    // was, so the list can be pulled and loaded again; an empty list shows the refusal overlay.
    void unusable(RequestType type);

    std::shared_ptr<LTConfigModel> configModel_;
    // Counts the configurations handed over and the reloads from the first page; each request
    // carries the one it was made under.
    std::uint64_t configGeneration_ = 0;
    std::uint64_t lastNextPageGeneration_ = 0;
    Models dataList_;
    qint64 page_ = 0;
    qint64 tempPage_ = 0;
    ErrorBlock errorBlock_;
    bool hasData_ = false;
    bool footerInstalled_ = false;
    std::optional<Models> rememberedFirstPage_;
    RequestType currentType_ = RequestType::FirstPage;
    std::shared_ptr<ui::Button> backTopBtn_;
    bool isHideBackTopBtn_ = false;
    ui::Point oringinalOffset_;
};

// The table flavour: one section of rows, each a cell of the configured cell class.
class CoreLTVC : public CoreListVC, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    void viewDidLoad() override;
    void workBegin() override;
    void reloadData() override;
    std::shared_ptr<ui::ScrollView> scrollView() override { return tableView(); }
    // Made on first use: a plain table under the bars, with the controller as data source and
    // delegate.
    const std::shared_ptr<ui::TableView>& tableView();

    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& path) override;
    void willDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void didDeselectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  private:
    std::shared_ptr<ui::TableView> tableView_;
};
