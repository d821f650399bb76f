// A real HTTP peer on 127.0.0.1 for tests: it answers by path with what the test set (an envelope,
// any status or content type, a delay, a dropped connection, an empty body or no answer at all) and
// records every request with its query items in their order. Lives on the main thread.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QtHttpServer/QAbstractHttpServer>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace testing_support {

struct FakeReply {
    enum class Mode { Answer, Drop, Never };
    Mode mode = Mode::Answer;
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    int delayMs = 0;
    // Kept back until the test releases it (FakeService::releaseHeld).
    bool heldBack = false;

    // {"code": code, "data": data, "error": error} as JSON.
    static FakeReply envelope(const QJsonValue& data, const QString& code = QStringLiteral("0"),
                              const QString& error = QString());
    static FakeReply json(const QByteArray& body, int status = 200);
    static FakeReply drop() { return {Mode::Drop}; }
    static FakeReply never() { return {Mode::Never}; }
    // `reply` (an answer or a dropped connection), kept back until the test releases it.
    static FakeReply held(FakeReply reply) {
        reply.heldBack = true;
        return reply;
    }
};

struct RecordedPart {
    QString name;
    QString fileName;
    QString contentType;
    QByteArray data;
};

struct RecordedRequest {
    QString method;
    QString path;
    QByteArray rawQuery;
    std::vector<std::pair<QString, QString>> query;  // decoded, in the order sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    std::optional<QString> queryValue(const QString& key) const;
    QByteArray header(const QByteArray& name) const;
    // The form body's items, decoded, in order.
    std::vector<std::pair<QString, QString>> formItems() const;
    std::optional<QString> formValue(const QString& key) const;
    // The parts of a multipart body.
    std::vector<RecordedPart> parts() const;
    std::vector<QString> queryKeys() const;
};

// Splits "a=1&b=2" into decoded pairs; "+" stays "+".
std::vector<std::pair<QString, QString>> decodeItems(const QByteArray& encoded);

class FakeService : public QAbstractHttpServer {
  public:
    using Handler = std::function<FakeReply(const RecordedRequest&)>;

    FakeService();
    ~FakeService() override;

    // "http://127.0.0.1:<port>"
    QUrl baseUrl() const { return base_; }

    void on(const QString& path, FakeReply reply);
    void on(const QString& path, Handler handler);

    const std::vector<RecordedRequest>& requests() const { return requests_; }
    std::vector<RecordedRequest> requestsTo(const QString& path) const;
    std::size_t countTo(const QString& path) const { return requestsTo(path).size(); }
    void clearRequests() { requests_.clear(); }

    // Sends the replies held so far, in the order their requests arrived; how many there were.
    std::size_t releaseHeld();

  protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

  private:
    QUrl base_;
    std::map<QString, Handler> routes_;
    std::vector<RecordedRequest> requests_;
    std::vector<std::function<void()>> held_;
};

}  // namespace testing_support
