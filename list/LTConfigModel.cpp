#include "list/LTConfigModel.h"

#include "platform/foundation/Log.h"

LTConfigModel::LTConfigModel() {
    modelPrepare();
}

void LTConfigModel::modelPrepare() {
    httpMethod_ = ListHttpMethod::Get;
    refreshControlType_ = RefreshControls::HeaderAndFooter;
    cycle_ = 300.0;
    pageSize_ = 10;
    pageSizeName_ = QStringLiteral("pagesize");
    pageName_ = QStringLiteral("page");
    pageStartValue_ = 1;
    rowHeight_ = 44.0;
}

void LTConfigModel::setSource(const QString& path, RequestFields params, PageReader reader) {
    path_ = path;
    params_ = std::move(params);
    reader_ = std::move(reader);
    for (const RequestField& field : params_) {
        if (field.key == QLatin1String("p") || field.key == QLatin1String("page") ||
            field.key == QLatin1String("pagesize") || field.key == QLatin1String("pageSize")) {
            platform::log(QStringLiteral("参数中请不要带入page信息"));
            break;
        }
    }
}

std::optional<ServiceRequest> LTConfigModel::pageRequest(qint64 page) const {
    ServiceRequest r;
    switch (httpMethod_) {
        case ListHttpMethod::Get:
            r.body = RequestBody::Query;
            break;
        case ListHttpMethod::Post:
            r.body = RequestBody::Form;
            break;
        default:
            return std::nullopt;
    }
    r.path = path_;
    r.address = {{pageSizeName_, QString::number(pageSize()), RequestField::Kind::Text},
                 {QStringLiteral("token"), QString(), RequestField::Kind::Token},
                 {pageName_, QString::number(page), RequestField::Kind::Text}};
    r.parameters = params_;
    for (const RequestField& field : params_)
        for (const RequestField& own : r.address)
            if (field.key == own.key)
                platform::log(
                    QStringLiteral("list: the parameter \"%1\" is in the list's address too; both are sent")
                        .arg(field.key));
    r.timeout = platform::Seconds(kTimeoutSeconds);
    return r;
}

bool LTConfigModel::allowsHeader() const {
    return refreshControlType_ == RefreshControls::HeaderAndFooter ||
           refreshControlType_ == RefreshControls::HeaderOnly;
}

bool LTConfigModel::allowsFooter() const {
    return refreshControlType_ == RefreshControls::HeaderAndFooter ||
           refreshControlType_ == RefreshControls::FooterOnly;
}

qint64 LTConfigModel::pageSize() const {
    if (pageSize_ <= 9) pageSize_ = 10;
    return pageSize_;
}
