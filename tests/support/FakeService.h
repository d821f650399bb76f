// A real HTTP peer on 127.0.0.1 for tests: it answers by path with what the test set (an envelope,
// any status or content type, a dropped connection, an empty body or no answer at all) and records
// every request with its query items in their order. A reply answers at once, or is held back until
// the test lets it go, so that a test says exactly when it lands (while a HUD shows, after a second
// tap, after a newer request, after the screen was left) and never waits in real time for a reply
// to come. Lives on the main thread.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QUrl>
#include <QtHttpServer/QAbstractHttpServer>

#include <chrono>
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
    // Kept back until the test lets it go (FakeService::release, FakeService::releaseHeld).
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

    // The replies held now (to `path`; to any path when it is empty) whose connections are open.
    std::size_t heldCount(const QString& path = QString()) const;
    // Runs the event loop (the virtual clock stands still) until `count` replies to `path` (to any path
    // when it is empty) are held, then sends those, in the order their requests arrived. False, and
    // nothing sent, when they are not all held within `deadline`.
    bool release(const QString& path = QString(), std::size_t count = 1,
                 std::chrono::milliseconds deadline = std::chrono::milliseconds(5000));
    // Sends every reply held so far, in the order their requests arrived; how many there were.
    std::size_t releaseHeld();

    // The requests that the fake services of this run keep unanswered on open connections, held back
    // or never to be answered: nothing is on its way to the app for them.
    static std::size_t keptEverywhere();

  protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

  private:
    // A request kept without an answer: `respond` sends its reply, none for a request never answered.
    struct Kept {
        QString path;
        QPointer<QTcpSocket> socket;
        std::function<void()> respond;
        bool open() const;
        // Held back (not a request never answered), still open, to `wanted` or any path when empty.
        bool heldFor(const QString& wanted) const;
    };
    std::size_t keptOpen() const;
    // Sends the first `count` replies held for `path` (any path when empty), in arrival order, and
    // forgets the requests whose connections closed; how many were sent.
    std::size_t sendHeld(const QString& path, std::size_t count);

    QUrl base_;
    std::map<QString, Handler> routes_;
    std::vector<RecordedRequest> requests_;
    std::vector<Kept> kept_;  // in the order the requests arrived
};

}  // namespace testing_support
