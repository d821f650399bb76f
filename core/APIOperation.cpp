#include "core/APIOperation.h"

#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/SharedHTTPClient.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Values.h"

#include <QBuffer>
#include <QJsonObject>
#include <QRegularExpression>

#include <memory>

namespace {

// System versions below 7.0 take the legacy client.
SharedHTTPClient& chooseClient() {
    // The leading number of the version text: "6.1.3" reads 6.1.
    static const QRegularExpression leading(QStringLiteral(R"(^\s*\d+(\.\d+)?)"));
    const double number = leading.match(platform::Device::systemVersion()).captured(0).trimmed().toDouble();
    if (number < 7.0) return LegacySharedHTTPClient::sharedClient();
    return SharedHTTPClient::sharedClient();
}

// A reply was decoded. Anything that is not an object with the text "0" under "code" is a refusal,
// so no shape of JSON can pass for success or crash the reading.
void handleAPISuccess(const QJsonValue& reply, const APIOperation::Completion& completion) {
    const QJsonObject object = reply.toObject();
    const QJsonValue code = object.value(QStringLiteral("code"));
    const QJsonValue data = object.value(QStringLiteral("data"));
    const QJsonValue error = object.value(QStringLiteral("error"));

    std::optional<RESTError> refusal;
    if (!(code.isString() && code.toString() == QLatin1String("0"))) {
        RESTError e;
        e.domain = RESTError::kBusinessDomain;
        e.code = 0;
        if (platform::isScalar(error)) e.userInfo.insert(RESTError::kErrorMsgKey, platform::textForm(error));
        if (platform::isScalar(code)) e.userInfo.insert(RESTError::kErrorCodeKey, platform::textForm(code));
        refusal = std::move(e);
    }
    if (error.isString()) APIOperation::tokenFailed(error.toString());
    if (completion) completion(data, refusal);
}

void handleAPIFailure(const HTTPFailure& failure, const APIOperation::Completion& completion) {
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
    if (completion) completion(QJsonValue(QJsonValue::Undefined), e);
}

}  // namespace

platform::Params APIOperation::paramsWithToken(const platform::Params& parameters) {
    platform::Params enriched = parameters;
    const QString udid = AppCache::getServerUDID();
    if (!udid.isEmpty()) enriched.set(QStringLiteral("udid"), udid);
    const QString token = AppCache::getToken();
    if (!token.isEmpty()) enriched.set(QStringLiteral("token"), token);
    return enriched;
}

void APIOperation::tokenFailed(const QString& errorText) {
    if (errorText == QStringLiteral("token缺失") || errorText == QStringLiteral("缺失userId或deviceId") ||
        errorText == QStringLiteral("token不正确"))
        AppUtils::sharedAppUtilsInstance().appLogoutAction();
}

void APIOperation::GET(const QString& path, const platform::Params& parameters, Completion onCompletion) {
    auto completion = std::make_shared<Completion>(std::move(onCompletion));
    chooseClient().GET(
        path, paramsWithToken(parameters),
        [completion](const QJsonValue& reply) { handleAPISuccess(reply, *completion); },
        [completion](const HTTPFailure& failure) { handleAPIFailure(failure, *completion); });
}

void APIOperation::uploadMedia(const QString& path, const platform::Params& parameters, const QImage& file,
                               Completion onCompletion) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    file.save(&buffer, "JPEG", 50);

    platform::Params fields = paramsWithToken(parameters);
    fields.remove(QStringLiteral("file"));
    std::vector<platform::HttpPart> files{
        {QStringLiteral("file"), jpeg, QStringLiteral("picture.jpg"), QStringLiteral("image/jpeg")}};

    auto completion = std::make_shared<Completion>(std::move(onCompletion));
    chooseClient().POST(
        path, fields, std::move(files),
        [completion](const QJsonValue& reply) { handleAPISuccess(reply, *completion); },
        [completion](const HTTPFailure& failure) { handleAPIFailure(failure, *completion); });
}
