#include "core/SharedHTTPClient.h"

#include "core/ServiceConfig.h"
#include "platform/foundation/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

long transportCode(platform::HttpError error) {
    switch (error) {
        case platform::HttpError::Timeout:
            return HTTPFailure::kTimedOut;
        case platform::HttpError::HostNotFound:
            return HTTPFailure::kCannotFindHost;
        case platform::HttpError::ConnectionRefused:
            return HTTPFailure::kCannotConnectToHost;
        case platform::HttpError::ConnectionClosed:
            return HTTPFailure::kNetworkConnectionLost;
        case platform::HttpError::None:
        case platform::HttpError::Other:
            break;
    }
    return HTTPFailure::kUnknown;
}

bool acceptedContentType(const QString& type) {
    return type == QLatin1String("application/json") || type == QLatin1String("text/json") ||
           type == QLatin1String("text/javascript") || type == QLatin1String("text/html");
}

QByteArray addressOf(const QString& path) {
    return (ServiceConfig::baseUrl() + path).toUtf8();
}

QUrl join(const QString& path, const platform::Params& parameters) {
    QByteArray address = addressOf(path);
    if (!parameters.isEmpty()) {
        address += address.contains('?') ? '&' : '?';
        address += parameters.encoded();
    }
    return QUrl::fromEncoded(address);
}

// Turns what came back into the decoded reply or a failure, by the acceptance rule of the header.
void deliver(const platform::HttpResponse& response, const SharedHTTPClient::Success& success,
             const SharedHTTPClient::Failure& failure) {
    if (response.transportFailed()) {
        failure({transportCode(response.error), response.errorText});
        return;
    }
    if (response.status < 200 || response.status > 299) {
        failure({HTTPFailure::kBadServerResponse,
                 QStringLiteral("Request failed: unacceptable status (%1)").arg(response.status)});
        return;
    }
    if (!acceptedContentType(response.contentType)) {
        failure({HTTPFailure::kCannotDecodeContentData,
                 QStringLiteral("Request failed: unacceptable content-type: %1").arg(response.contentType)});
        return;
    }
    if (response.body.trimmed().isEmpty()) {
        success(QJsonValue(QJsonValue::Undefined));
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
    if (error.error != QJsonParseError::NoError) {
        failure({HTTPFailure::kCannotParseJSON, error.errorString()});
        return;
    }
    success(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
}

}  // namespace

SharedHTTPClient& SharedHTTPClient::sharedClient() {
    static SharedHTTPClient client;
    return client;
}

LegacySharedHTTPClient& LegacySharedHTTPClient::sharedClient() {
    static LegacySharedHTTPClient client;
    return client;
}

QUrl SharedHTTPClient::urlGET(const QString& path, const platform::Params& parameters) {
    return join(path, parameters);
}

void SharedHTTPClient::GET(const QString& path, const platform::Params& parameters, Success success,
                           Failure failure) {
    platform::HttpRequest request;
    request.method = platform::HttpMethod::Get;
    request.url = join(path, parameters);
    send(std::move(request), std::move(success), std::move(failure));
}

void SharedHTTPClient::POST(const QString& path, const platform::Params& fields,
                            std::vector<platform::HttpPart> files, Success success, Failure failure) {
    platform::HttpRequest request;
    request.method = platform::HttpMethod::Post;
    request.url = QUrl::fromEncoded(addressOf(path));
    for (const auto& [name, value] : fields)
        request.parts.push_back({name, value.toUtf8(), QString(), QString()});
    for (auto& file : files) request.parts.push_back(std::move(file));
    send(std::move(request), std::move(success), std::move(failure));
}

void SharedHTTPClient::send(platform::HttpRequest request, Success success, Failure failure) {
    request.timeout = platform::Seconds(kTimeoutSeconds);
    platform::log(QStringLiteral("%1 %2").arg(
        request.method == platform::HttpMethod::Get ? QStringLiteral("GET") : QStringLiteral("POST"),
        QString::fromUtf8(request.url.toEncoded())));
    platform::HttpClient::shared().send(
        std::move(request),
        [success = std::move(success), failure = std::move(failure)](const platform::HttpResponse& response) {
            deliver(response, success, failure);
        });
}
