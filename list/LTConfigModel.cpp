#include "list/LTConfigModel.h"

#include "platform/foundation/Log.h"

LTConfigModel::LTConfigModel() {
    modelPrepare();
}

void LTConfigModel::modelPrepare() {
    httpMethod_ = 0;
    refreshControlType_ = 0;
    cycle_ = 300.0;
    pageSize_ = 10;
    pageSizeName_ = QStringLiteral("pagesize");
    pageName_ = QStringLiteral("page");
    pageStartValue_ = 1;
    rowHeight_ = 44.0;
}

void LTConfigModel::setParams(const platform::Params& params) {
    params_ = params;
    for (const char* name : {"p", "page", "pagesize", "pageSize"}) {
        if (params.contains(QString::fromLatin1(name))) {
            platform::log(QStringLiteral("参数中请不要带入page信息"));
            break;
        }
    }
}

qint64 LTConfigModel::pageSize() const {
    if (pageSize_ <= 9) pageSize_ = 10;
    return pageSize_;
}
