// The base screen of every paged list of the service. A list screen fills an LTConfigModel and hands
// it over; the list's state and its loading live in its model (ListModel: rows, paging, the pages on
// their way, the refresh times), which the screen asks to load and which tells the screen what
// changed. The screen draws: it installs the pull-down header, refreshes the list when it comes into
// view and the model says the list is due, installs or removes the load-more footer, sets the
// header's and footer's outcomes, shows the status overlay, redraws the rows and offers a back-to-top
// button. CoreLTVC shows the rows in a plain table, CoreLCVC (CoreLCVC.h) in a collection view. Held
// by shared_ptr like every screen; the model holds it weakly; all of its work runs on the main
// thread.
#pragma once

#include "core/models/CoreListCommonModel.h"
#include "frame/CommonViewController.h"
#include "list/CoreFooterView.h"
#include "list/CoreHeaderView.h"
#include "list/CoreHttp.h"
#include "list/LTConfigModel.h"
#include "list/ListModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CoreListVC : public CommonViewController,
                   public virtual ui::ScrollViewDelegate,
                   public CoreHeaderViewDelegate,
                   public ListModelDelegate {
  public:
    using Models = CoreListCommonModel::Models;
    using Request = ListModel::Request;
    static constexpr double kBackToTopOffset = 800;

    CoreListVC() = default;

    void viewDidLoad() override;
    // View background white, the scroll view clear with the controller as its delegate.
    virtual void vcPrepare();
    // The refresh throttle, then the offset that back-to-top returns to.
    void viewDidAppear(bool animated) override;

    // The list's state: its rows, its paging and its loads.
    const std::shared_ptr<ListModel>& listModel() const { return listModel_; }

    const std::shared_ptr<LTConfigModel>& configModel() const { return listModel_->config(); }
    // Hands the record to the model as the list's new source and installs the header when the
    // record allows one. Sends nothing.
    void setConfigModel(std::shared_ptr<LTConfigModel> config);
    virtual void workBegin();

    // The list's scroll view: each flavour gives its own.
    virtual std::shared_ptr<ui::ScrollView> scrollView() = 0;
    double scrollH();

    using ErrorBlock = std::function<void(CoreHttpError code)>;
    void setErrorBlock(ErrorBlock block) { errorBlock_ = std::move(block); }

    bool canSetupHeaderRefreshControl() const;
    bool canSetupFooterRefreshControl() const;
    bool alreadySetupFooterRefreshControl() const { return footerInstalled_; }

    // --- starting loads ---
    // A refresh through the header when the list has one, else the page the counter holds at once.
    void triggerTopRefreshAction();
    // The header's action: the first page.
    void headerRefreshAction();
    // The footer's action: the next page.
    void footerRefreshAction();
    // A header refresh from the start page. While the header is busy with a refresh whose request
    // has gone out (loading, or showing its outcome), the first page is requested at once instead,
    // so that a list configured anew always receives its own rows.
    void reloadDataWithheaderViewStateRefresh();

    // --- what the model tells ---
    void listModelDidChange(const ListChange& change) override;
    // Shows the model's rows; each flavour redraws its own view.
    virtual void reloadData() {}
    // A later page's `count` rows were appended to the model's rows: shown as such where the view can
    // (a table inserts them, so that only they are measured), else by reloading.
    virtual void showAppendedRows(std::size_t /*count*/) { reloadData(); }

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
    // The view the status overlay covers from the configured offset down: the screen's view, unless
    // a screen keeps its list's status elsewhere.
    virtual std::shared_ptr<ui::View> statusOverlayHost();
    // Whether the overlays carry no texts: the configuration says so, and a screen whose list is
    // always quiet says so before it has configured its list.
    virtual bool isQuiet() const;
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
    // The model tells this screen; made to hold it as soon as the screen is held.
    void bindModel();
    void showLoadingOverlay();
    void showOverlay(qint32 type, const QString& msg, const QString& subMsg, std::function<void()> retry);
    // The overlay of a page the list cannot show: "暂无数据" with the retry of a header refresh
    // (empty texts and no retry on a quiet list).
    void showRefusalOverlay();
    // The overlay of a first page without rows, unless the list is quiet.
    void showNoDataOverlay();
    // The overlay of a failed load on a list without rows, whose tap asks for the page again.
    void showNetworkOverlay(Request request);
    // Whether the first page's rows, as laid out, fill the view decides whether a load-more footer
    // belongs below them.
    void fitFooterToRows();
    void dismissOverlay();

    std::shared_ptr<ListModel> listModel_ = std::make_shared<ListModel>();
    ErrorBlock errorBlock_;
    bool footerInstalled_ = false;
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
    void showAppendedRows(std::size_t count) override;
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
