// The configuration record of one paged list: where its pages come from (address, fixed parameters,
// GET or POST, paging names, first page and size), what a row is (row-model class and cell class),
// how it refreshes (header, footer, throttle by list id and cycle) and how its overlay and
// back-to-top button behave. A list screen fills a new record and hands it to its controller, which
// reads it for the life of the list. Plain object, main thread.
#pragma once

#include "core/models/CoreListCommonModel.h"
#include "list/LTCell.h"
#include "platform/foundation/Values.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class LTConfigModel {
  public:
    // Every field starts at its default (modelPrepare).
    LTConfigModel();
    void modelPrepare();

    QString url() const { return url_; }
    void setUrl(const QString& url) { url_ = url; }
    QString customeEndStatusMsg() const { return customeEndStatusMsg_; }
    void setCustomeEndStatusMsg(const QString& msg) { customeEndStatusMsg_ = msg; }
    QString customNoResultMsg() const { return customNoResultMsg_; }
    void setCustomNoResultMsg(const QString& msg) { customNoResultMsg_ = msg; }
    double CoreViewNetWorkStausManagerOffsetY() const { return overlayOffsetY_; }
    void setCoreViewNetWorkStausManagerOffsetY(double y) { overlayOffsetY_ = y; }
    bool hiddenNetWorkStausManager() const { return hiddenNetWorkStausManager_; }
    void setHiddenNetWorkStausManager(bool hidden) { hiddenNetWorkStausManager_ = hidden; }

    const platform::Params& params() const { return params_; }
    // Stored as given; paging names among the keys ("p", "page", "pagesize", "pageSize") only earn a
    // warning in the log, since the controller adds the paging itself.
    void setParams(const platform::Params& params);

    const std::optional<RowModelClass>& ModelClass() const { return modelClass_; }
    void setModelClass(RowModelClass modelClass) { modelClass_ = std::move(modelClass); }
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

    double cycle() const { return cycle_; }
    void setCycle(double seconds) { cycle_ = seconds; }
    // 0 header and footer, 1 header only, 2 footer only, 3 (or anything else) neither.
    qint32 refreshControlType() const { return refreshControlType_; }
    void setRefreshControlType(qint32 type) { refreshControlType_ = type; }
    // 0 GET, 1 POST; any other value sends nothing.
    qint32 httpMethod() const { return httpMethod_; }
    void setHttpMethod(qint32 method) { httpMethod_ = method; }
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) { rowHeight_ = height; }
    QString lid() const { return lid_; }
    void setLid(const QString& lid) { lid_ = lid; }
    bool removeBackToTopBtn() const { return removeBackToTopBtn_; }
    void setRemoveBackToTopBtn(bool remove) { removeBackToTopBtn_ = remove; }

  private:
    QString url_;
    QString customeEndStatusMsg_;
    QString customNoResultMsg_;
    double overlayOffsetY_ = 0;
    bool hiddenNetWorkStausManager_ = false;
    platform::Params params_;
    std::optional<RowModelClass> modelClass_;
    std::optional<CellClass> cellClass_;
    qint64 pageStartValue_ = 1;
    QString pageName_;
    QString pageSizeName_;
    mutable qint64 pageSize_ = 10;
    double cycle_ = 300.0;
    qint32 refreshControlType_ = 0;
    qint32 httpMethod_ = 0;
    double rowHeight_ = 44.0;
    QString lid_;
    bool removeBackToTopBtn_ = false;
};
