#include "core/ServiceRoad.h"

#include "core/AppCache.h"
#include "core/OpenSSLRSAWrapper.h"
#include "core/ServiceConfig.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainThread.h"

namespace {

// The credentials of the moment, read once for the request.
struct Stored {
    QString udid = AppCache::getServerUDID();
    QString token = AppCache::getToken();
};

// The wire value of each field, and whether the log hides it.
struct Item {
    QString key;
    QString value;
    bool secret;
};

// `unsealed` is set when a field could not be sealed with the service's key.
std::vector<Item> resolve(const RequestFields& fields, const Stored& stored, const FieldKey& key,
                          bool& unsealed) {
    std::vector<Item> items;
    items.reserve(fields.size() + 2);
    for (const RequestField& f : fields) {
        switch (f.kind) {
            case RequestField::Kind::Text:
                items.push_back({f.key, f.value, false});
                break;
            case RequestField::Kind::Sealed:
                items.push_back({f.key, key.encrypt(f.value), true});
                break;
            case RequestField::Kind::ServiceSealed: {
                const auto sealed = OpenSSLRSAWrapper::shareInstance().encryptRSAKeyWithType(
                    OpenSSLRSAWrapper::kPublicKey, f.value);
                if (!sealed) unsealed = true;
                items.push_back({f.key, sealed ? QString::fromUtf8(*sealed) : QString(), true});
                break;
            }
            case RequestField::Kind::DeviceId:
                items.push_back({f.key, stored.udid, false});
                break;
            case RequestField::Kind::Token:
                if (!stored.token.isEmpty()) items.push_back({f.key, stored.token, true});
                break;
        }
    }
    return items;
}

// The request entry points' rule: a stored value replaces a parameter of its name, else it follows.
void setCredential(std::vector<Item>& items, const QString& key, const QString& value, bool secret) {
    if (value.isEmpty()) return;
    for (Item& item : items) {
        if (item.key == key) {
            item = {key, value, secret};
            return;
        }
    }
    items.push_back({key, value, secret});
}

platform::Params paramsOf(const std::vector<Item>& items) {
    platform::Params params;
    for (const Item& item : items) params.append(item.key, item.value);
    return params;
}

QByteArray shown(const std::vector<Item>& items) {
    QByteArray out;
    for (const Item& item : items) {
        if (!out.isEmpty()) out += '&';
        out += platform::percentEscape(item.key) + '=' +
               (item.secret ? QByteArrayLiteral("***") : platform::percentEscape(item.value));
    }
    return out;
}

}  // namespace

ServiceRoad::Departure ServiceRoad::depart(const ServiceRequest& request) {
    platform::assertMainThread();
    Departure d{{}, {FieldKey::current(), {}}, {}};
    const FieldKey& key = d.departed.key;
    const Stored stored;
    bool& unsealed = d.departed.unsealed;
    const std::vector<Item> address = resolve(request.address, stored, key, unsealed);
    std::vector<Item> parameters = resolve(request.parameters, stored, key, unsealed);
    if (request.credentials == Credentials::UdidAndToken) {
        setCredential(parameters, QStringLiteral("udid"), stored.udid, false);
        setCredential(parameters, QStringLiteral("token"), stored.token, true);
    }

    platform::HttpRequest& http = d.http;
    http.url = QUrl::fromEncoded((ServiceConfig::baseUrl() + request.path).toUtf8());
    http.timeout = request.timeout;
    http.kind = request.kind;
    http.query = paramsOf(address);
    std::vector<Item> inAddress = address;
    switch (request.body) {
        case RequestBody::Query:
            http.method = platform::HttpMethod::Get;
            for (const Item& item : parameters) http.query.append(item.key, item.value);
            inAddress.insert(inAddress.end(), parameters.begin(), parameters.end());
            break;
        case RequestBody::Form:
            http.method = platform::HttpMethod::Post;
            http.form = paramsOf(parameters);
            break;
        case RequestBody::Multipart:
            http.method = platform::HttpMethod::Post;
            for (const Item& item : parameters) http.parts.push_back({item.key, item.value.toUtf8()});
            http.parts.insert(http.parts.end(), request.files.begin(), request.files.end());
            break;
    }

    QByteArray where = http.url.toEncoded();
    if (!inAddress.empty()) where += '?' + shown(inAddress);
    d.departed.shownAddress = QString::fromUtf8(where);
    QByteArray line = http.method == platform::HttpMethod::Get ? "GET " : "POST ";
    line += where;
    if (http.method == platform::HttpMethod::Post && !parameters.empty())
        line += " with " + shown(parameters);
    d.logLine = QString::fromUtf8(line);
    return d;
}

std::shared_ptr<platform::HttpTask> ServiceRoad::send(const ServiceRequest& request, Completion completion) {
    platform::assertMainThread();
    Departure d = depart(request);
    if (d.departed.unsealed) {
        platform::log(d.logLine +
                      QStringLiteral(" not sent: a field could not be sealed with the service's key"));
        platform::dispatchMain([departed = std::move(d.departed), completion = std::move(completion)] {
            platform::HttpResponse notSent;
            notSent.error = platform::HttpError::Other;
            notSent.errorText =
                QStringLiteral("not sent: a field could not be sealed with the service's key");
            completion(notSent, departed);
        });
        return nullptr;
    }
    platform::log(d.logLine);
    return platform::HttpClient::shared().send(
        std::move(d.http), [departed = std::move(d.departed), completion = std::move(completion)](
                               const platform::HttpResponse& response) { completion(response, departed); });
}

QUrl ServiceRoad::url(const ServiceRequest& request) {
    platform::assertMainThread();
    return platform::HttpClient::addressOf(depart(request).http);
}
