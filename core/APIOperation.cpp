#include "core/APIOperation.h"

#include "core/AppUtils.h"
#include "core/Envelope.h"
#include "platform/foundation/MainThread.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <variant>

namespace {

// Why a reply was not accepted, in the platform's numbering.
struct TransferFailure {
    static constexpr long kBadServerResponse = -1011;        // status outside 200 to 299
    static constexpr long kCannotDecodeContentData = -1016;  // a content type that is not JSON
    static constexpr long kCannotParseJSON = 3840;

    long code = -1;
    QString description;
};

bool acceptedContentType(const QString& type) {
    return type == QLatin1String("application/json") || type == QLatin1String("text/json") ||
           type == QLatin1String("text/javascript") || type == QLatin1String("text/html");
}

// The reply as a JSON object or array (undefined for an empty body), or why it is not accepted.
std::variant<QJsonValue, TransferFailure> decoded(const platform::HttpResponse& response) {
    if (response.transportFailed()) return TransferFailure{response.platformErrorCode(), response.errorText};
    if (response.status < 200 || response.status > 299)
        return TransferFailure{
            TransferFailure::kBadServerResponse,
            QStringLiteral("Request failed: unacceptable status (%1)").arg(response.status)};
    if (!acceptedContentType(response.contentType))
        return TransferFailure{
            TransferFailure::kCannotDecodeContentData,
            QStringLiteral("Request failed: unacceptable content-type: %1").arg(response.contentType)};
    if (response.body.trimmed().isEmpty()) return QJsonValue(QJsonValue::Undefined);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
    if (error.error != QJsonParseError::NoError)
        return TransferFailure{TransferFailure::kCannotParseJSON, error.errorString()};
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// A reply was decoded. Anything that is not an envelope with the text "0" under "code" is a refusal,
// so no shape of JSON can pass for success or crash the reading.
void handleAPISuccess(const QJsonValue& reply, const FieldKey& key, const APIOperation::Reply& completion) {
    const Envelope envelope = Envelope::read(reply);
    std::optional<RESTError> refusal;
    if (!envelope.accepted()) {
        RESTError e;
        e.domain = RESTError::kBusinessDomain;
        e.code = 0;
        if (auto text = envelope.errorText()) e.userInfo.insert(RESTError::kErrorMsgKey, *text);
        if (auto code = envelope.codeText()) e.userInfo.insert(RESTError::kErrorCodeKey, *code);
        refusal = std::move(e);
    }
    if (envelope.error.isString()) APIOperation::tokenFailed(envelope.error.toString());
    if (completion) completion(envelope.data, key, refusal);
}

void handleAPIFailure(const TransferFailure& failure, const FieldKey& key,
                      const APIOperation::Reply& completion) {
    RESTError e;
    if (AppUtils::sharedAppUtilsInstance().hasConnectivity()) {
        e.domain = RESTError::kHttpDomain;
        e.code = failure.code;
        e.userInfo.insert(RESTError::kErrorMsgKey, RESTError::kMaintenanceText);
        e.userInfo.insert(RESTError::kErrorCodeKey, QString::number(failure.code));
    } else {
        AppUtils::sharedAppUtilsInstance().showHint(RESTError::kGenericHint);
        e.domain = RESTError::kTransportDomain;
        e.code = failure.code;
        e.userInfo.insert(RESTError::kDescriptionKey, failure.description);
    }
    if (completion) completion(QJsonValue(QJsonValue::Undefined), key, e);
}

// The request never left: there is nothing to read and nothing to blame on the network.
void handleNotSent(const FieldKey& key, const APIOperation::Reply& completion) {
    RESTError e;
    e.domain = RESTError::kNotSentDomain;
    e.userInfo.insert(RESTError::kErrorMsgKey, RESTError::kGenericHint);
    if (completion) completion(QJsonValue(QJsonValue::Undefined), key, e);
}

}  // namespace

void APIOperation::tokenFailed(const QString& errorText) {
    platform::assertMainThread();
    if (errorText == QStringLiteral("token缺失") || errorText == QStringLiteral("缺失userId或deviceId") ||
        errorText == QStringLiteral("token不正确"))
        AppUtils::sharedAppUtilsInstance().appLogoutAction();
}

void APIOperation::sendRequest(ServiceRequest request, Reply reply) {
    platform::assertMainThread();
    request.timeout = platform::Seconds(kTimeoutSeconds);
    request.kind = platform::ReplyKind::ServiceReply;
    ServiceRoad::send(request, [reply = std::move(reply)](const platform::HttpResponse& response,
                                                          const ServiceRoad::Departed& departed) {
        if (departed.unsealed) return handleNotSent(departed.key, reply);
        auto outcome = decoded(response);
        if (auto* failure = std::get_if<TransferFailure>(&outcome))
            handleAPIFailure(*failure, departed.key, reply);
        else
            handleAPISuccess(std::get<QJsonValue>(outcome), departed.key, reply);
    });
}

ServiceRequest APIOperation::withImage(ServiceRequest request, const QImage& file) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    file.save(&buffer, "JPEG", 50);
    std::erase_if(request.parameters, [](const RequestField& f) { return f.key == QLatin1String("file"); });
    request.files.push_back(
        {QStringLiteral("file"), jpeg, QStringLiteral("picture.jpg"), QStringLiteral("image/jpeg")});
    return request;
}
