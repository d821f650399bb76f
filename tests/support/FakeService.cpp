#include "FakeService.h"

#include "TestEnvironment.h"
#include "tools/multipart/MultipartReader.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtHttpServer/QHttpServerRequest>
#include <QtHttpServer/QHttpServerResponder>

#include <algorithm>

namespace testing_support {

namespace {

// The fake services alive now, for what they keep between them.
std::vector<const FakeService*>& liveServices() {
    static std::vector<const FakeService*> services;
    return services;
}

}  // namespace

FakeReply FakeReply::envelope(const QJsonValue& data, const QString& code, const QString& error) {
    QJsonObject o{
        {QStringLiteral("code"), code}, {QStringLiteral("data"), data}, {QStringLiteral("error"), error}};
    return json(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

FakeReply FakeReply::json(const QByteArray& body, int status) {
    FakeReply r;
    r.status = status;
    r.body = body;
    return r;
}

std::vector<std::pair<QString, QString>> decodeItems(const QByteArray& encoded) {
    std::vector<std::pair<QString, QString>> out;
    if (encoded.isEmpty()) return out;
    for (const QByteArray& item : encoded.split('&')) {
        const int eq = item.indexOf('=');
        const QByteArray key = eq < 0 ? item : item.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : item.mid(eq + 1);
        out.emplace_back(QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                         QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return out;
}

std::optional<QString> RecordedRequest::queryValue(const QString& key) const {
    for (const auto& [k, v] : query)
        if (k == key) return v;
    return std::nullopt;
}

std::vector<QString> RecordedRequest::queryKeys() const {
    std::vector<QString> keys;
    for (const auto& item : query) keys.push_back(item.first);
    return keys;
}

QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

std::vector<std::pair<QString, QString>> RecordedRequest::formItems() const {
    return decodeItems(body);
}

std::optional<QString> RecordedRequest::formValue(const QString& key) const {
    for (const auto& [k, v] : formItems())
        if (k == key) return v;
    return std::nullopt;
}

std::vector<RecordedPart> RecordedRequest::parts() const {
    std::vector<RecordedPart> out;
    for (platform::HttpPart& part : multipart::readParts(body, header("Content-Type")))
        out.push_back({part.name, part.fileName, part.contentType, std::move(part.data)});
    return out;
}

FakeService::FakeService() {
    const quint16 port = listen(QHostAddress::LocalHost, 0);
    base_ = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    liveServices().push_back(this);
}

FakeService::~FakeService() {
    std::erase(liveServices(), this);
}

void FakeService::on(const QString& path, FakeReply reply) {
    routes_[path] = [reply](const RecordedRequest&) { return reply; };
}

void FakeService::on(const QString& path, Handler handler) {
    routes_[path] = std::move(handler);
}

std::vector<RecordedRequest> FakeService::requestsTo(const QString& path) const {
    std::vector<RecordedRequest> out;
    for (const auto& r : requests_)
        if (r.path == path) out.push_back(r);
    return out;
}

bool FakeService::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    RecordedRequest record;
    switch (request.method()) {
        case QHttpServerRequest::Method::Get:
            record.method = QStringLiteral("GET");
            break;
        case QHttpServerRequest::Method::Post:
            record.method = QStringLiteral("POST");
            break;
        default:
            record.method = QStringLiteral("OTHER");
            break;
    }
    record.path = request.url().path();
    record.rawQuery = request.url().query(QUrl::FullyEncoded).toUtf8();
    record.query = decodeItems(record.rawQuery);
    record.headers = request.headers();
    record.body = request.body();
    requests_.push_back(record);

    const auto route = routes_.find(record.path);
    const FakeReply reply = route == routes_.end()
                                ? FakeReply{FakeReply::Mode::Answer, 404, "text/plain", "not found"}
                                : route->second(record);
    QPointer<QTcpSocket> guard(socket);
    if (reply.mode == FakeReply::Mode::Never) {
        kept_.push_back({record.path, guard, {}});
        return true;
    }
    std::shared_ptr<QHttpServerResponder> responder;
    if (reply.mode == FakeReply::Mode::Answer) {
        responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    }
    auto respond = [guard, responder, reply] {
        if (!guard) return;
        if (!responder) {
            guard->abort();
            return;
        }
        responder->writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
        if (!reply.contentType.isEmpty()) responder->writeHeader("Content-Type", reply.contentType);
        responder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        responder->writeBody(reply.body);
    };
    if (reply.heldBack)
        kept_.push_back({record.path, guard, respond});
    else
        respond();
    return true;
}

bool FakeService::Kept::open() const {
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}

bool FakeService::Kept::heldFor(const QString& wanted) const {
    return respond && open() && (wanted.isEmpty() || path == wanted);
}

std::size_t FakeService::heldCount(const QString& path) const {
    return std::size_t(
        std::count_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.heldFor(path); }));
}

bool FakeService::release(const QString& path, std::size_t count, std::chrono::milliseconds deadline) {
    if (!pumpUntil([&] { return heldCount(path) >= count; }, deadline)) return false;
    sendHeld(path, count);
    return true;
}

std::size_t FakeService::releaseHeld() {
    return sendHeld(QString(), kept_.size());
}

std::size_t FakeService::sendHeld(const QString& path, std::size_t count) {
    std::vector<std::function<void()>> due;
    std::vector<Kept> still;
    for (Kept& k : kept_) {
        if (!k.open()) continue;  // the app gave up on it: nothing to send
        if (due.size() < count && k.heldFor(path))
            due.push_back(std::move(k.respond));
        else
            still.push_back(std::move(k));
    }
    kept_ = std::move(still);
    for (const auto& respond : due) respond();
    return due.size();
}

std::size_t FakeService::keptOpen() const {
    return std::size_t(std::count_if(kept_.begin(), kept_.end(), [](const Kept& k) { return k.open(); }));
}

std::size_t FakeService::keptEverywhere() {
    std::size_t kept = 0;
    for (const FakeService* service : liveServices()) kept += service->keptOpen();
    return kept;
}

void FakeService::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
    socket->abort();
}

}  // namespace testing_support
