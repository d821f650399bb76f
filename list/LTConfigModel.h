// The configuration record of one paged list: where its pages come from (the list endpoint with its
// fixed parameters, GET or POST, paging names, first page and size), how a page is read (the
// endpoint's page reader: where the rows stand, the row model, the side data), how a row is drawn
// (the cell class), how it refreshes (header, footer, throttle by list id and cycle) and how its
// overlay and back-to-top button behave. A list screen fills a new record and hands it to its
// controller; the list's model (ListModel) asks it for each page's request and reader. Plain object,
// made and changed on the main thread.
#pragma once

#include "core/Endpoint.h"
#include "core/ServiceRoad.h"
#include "core/models/CoreListCommonModel.h"
#include "list/LTCell.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <type_traits>

// Which refresh controls a list has; any other value means neither.
enum class RefreshControls : qint32 { HeaderAndFooter = 0, HeaderOnly = 1, FooterOnly = 2, Neither = 3 };

// How a list asks for its pages; any other value sends nothing.
enum class ListHttpMethod : qint32 { Get = 0, Post = 1 };

class LTConfigModel {
  public:
    static constexpr double kTimeoutSeconds = 30;

    // Every field starts at its default (modelPrepare).
    LTConfigModel();
    void modelPrepare();

    // Where the pages come from: the list endpoint with the arguments of its fixed parameters; the
    // endpoint's reader reads the list's pages.
    template <class Args, class Row, class Side>
    void setSource(const ListEndpoint<Args, Row, Side>& endpoint, const std::type_identity_t<Args>& args) {
        setSource(endpoint.path, fieldsOf(endpoint.fields, args), endpoint.reader());
    }
    // The same from the pieces. Paging names among the parameters' keys ("p", "page", "pagesize",
    // "pageSize") only earn a warning in the log, since the list adds the paging itself.
    void setSource(const QString& path, RequestFields params, PageReader reader);
    const QString& path() const { return path_; }
    const RequestFields& params() const { return params_; }
    const std::optional<PageReader>& reader() const { return reader_; }

    // The request of one page: the paging (page size, the token when someone is signed in, the page
    // number) in the address, then the fixed parameters (in the address of a GET, the body of a
    // POST). A fixed parameter whose key the address holds already is sent as well, never in its
    // place, and the log says so. Nothing for a method that sends nothing.
    std::optional<ServiceRequest> pageRequest(qint64 page) const;

    QString customeEndStatusMsg() const { return customeEndStatusMsg_; }
    void setCustomeEndStatusMsg(const QString& msg) { customeEndStatusMsg_ = msg; }
    QString customNoResultMsg() const { return customNoResultMsg_; }
    void setCustomNoResultMsg(const QString& msg) { customNoResultMsg_ = msg; }
    double CoreViewNetWorkStausManagerOffsetY() const { return overlayOffsetY_; }
    void setCoreViewNetWorkStausManagerOffsetY(double y) { overlayOffsetY_ = y; }
    bool hiddenNetWorkStausManager() const { return hiddenNetWorkStausManager_; }
    void setHiddenNetWorkStausManager(bool hidden) { hiddenNetWorkStausManager_ = hidden; }

    const std::optional<CellClass>& ViewForCellClass() const { return cellClass_; }
    void setViewForCellClass(CellClass cellClass) { cellClass_ = std::move(cellClass); }

    qint64 pageStartValue() const { return pageStartValue_; }
    void setPageStartValue(qint64 value) { pageStartValue_ = value; }
    QString pageName() const { return pageName_; }
    void setPageName(const QString& name) { pageName_ = name; }
    QString pageSizeName() const { return pageSizeName_; }
    void setPageSizeName(const QString& name) { pageSizeName_ = name; }
    // Never less than 10: a smaller stored size is replaced by 10 when read.
    qint64 pageSize() const;
    void setPageSize(qint64 size) { pageSize_ = size; }
    // The service's paging, which every list of it uses: the page under "page_flag", counted from 1,
    // and `size` rows a page under "req_num".
    void setServicePaging(qint64 size) {
        pageName_ = QStringLiteral("page_flag");
        pageSizeName_ = QStringLiteral("req_num");
        pageStartValue_ = 1;
        pageSize_ = size;
    }

    double cycle() const { return cycle_; }
    void setCycle(double seconds) { cycle_ = seconds; }
    RefreshControls refreshControlType() const { return refreshControlType_; }
    void setRefreshControlType(RefreshControls type) { refreshControlType_ = type; }
    bool allowsHeader() const;
    bool allowsFooter() const;
    ListHttpMethod httpMethod() const { return httpMethod_; }
    void setHttpMethod(ListHttpMethod method) { httpMethod_ = method; }
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) { rowHeight_ = height; }
    QString lid() const { return lid_; }
    void setLid(const QString& lid) { lid_ = lid; }
    bool removeBackToTopBtn() const { return removeBackToTopBtn_; }
    void setRemoveBackToTopBtn(bool remove) { removeBackToTopBtn_ = remove; }

  private:
    QString path_;
    RequestFields params_;
    std::optional<PageReader> reader_;
    QString customeEndStatusMsg_;
    QString customNoResultMsg_;
    double overlayOffsetY_ = 0;
    bool hiddenNetWorkStausManager_ = false;
    std::optional<CellClass> cellClass_;
    qint64 pageStartValue_ = 1;
    QString pageName_;
    QString pageSizeName_;
    mutable qint64 pageSize_ = 10;
    double cycle_ = 300.0;
    RefreshControls refreshControlType_ = RefreshControls::HeaderAndFooter;
    ListHttpMethod httpMethod_ = ListHttpMethod::Get;
    double rowHeight_ = 44.0;
    QString lid_;
    bool removeBackToTopBtn_ = false;
};
