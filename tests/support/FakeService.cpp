#include "FakeService.h"

#include "tools/multipart/MultipartReader.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QtHttpServer/QHttpServerRequest>
#include <QtHttpServer/QHttpServerResponder>

namespace testing_support {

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
}

FakeService::~FakeService() = default;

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
    if (reply.mode == FakeReply::Mode::Never) return true;
    QPointer<QTcpSocket> guard(socket);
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
        held_.push_back(respond);
    else if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, respond);
    else
        respond();
    return true;
}

std::size_t FakeService::releaseHeld() {
    auto held = std::move(held_);
    held_.clear();
    for (const auto& respond : held) respond();
    return held.size();
}

void FakeService::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
    socket->abort();
}

}  // namespace testing_support
