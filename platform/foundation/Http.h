// The one HTTP client of the app: HTTP/1.1 over Qt's sockets on the main thread, with connections
// kept open for the next request to the same host. It encodes every request itself (the query, a form
// body or a multipart body), sends it exactly once (a connection that drops once a byte of the
// request has left is a transport error, never a silent second sending: every write of the service is
// a GET; one that closed before any byte left is given up for a new one), refuses a reply body larger
// than its kind allows and a reply it cannot read for certain, follows redirects of a GET (never from
// https to http), goes through the system's proxy (loopback hosts excepted) and checks TLS
// certificates as Qt does by default. A kept connection is used again only while the server has not
// closed it and for at most a few seconds of idling. Time-outs read platform::Clock. Completions
// always run on the main thread; nothing blocks it, and replies are read a bounded slice a turn of its
// event loop.
#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Values.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

enum class HttpMethod { Get, Post };

// What a reply is for, which bounds its body: a reply of the service, a web page, an image.
enum class ReplyKind { ServiceReply, WebPage, Image };

// One part of a multipart body: a text field when fileName is empty, else a file. The part's header
// reads "Content-Disposition: <disposition>; name="<name>"[; filename="<fileName>"]", then
// "Content-Type: <contentType>" when one is given.
struct HttpPart {
    QString name;
    QByteArray data;
    QString fileName;
    QString contentType;
    QByteArray disposition = "form-data";
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    QUrl url;                     // may hold a query of its own; `query` follows it
    Params query;                 // escaped key by key, sent in this order
    Params form;                  // a POST's form body (application/x-www-form-urlencoded)
    std::vector<HttpPart> parts;  // when not empty, the POST is multipart/form-data
    QByteArray boundary;          // of the multipart body; the client makes one when empty
    Seconds timeout{60};
    ReplyKind kind = ReplyKind::ServiceReply;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
};

enum class HttpError { None, Timeout, ConnectionRefused, HostNotFound, ConnectionClosed, TooLarge, Other };

// What came back. A reply with any status (404, 500) is a reply; `error` is set only when the
// transport failed and then `status` is 0.
struct HttpResponse {
    int status = 0;
    QString contentType;  // without parameters, in lower case: "application/json"
    QByteArray body;
    HttpError error = HttpError::None;
    QString errorText;

    bool transportFailed() const { return error != HttpError::None; }
    // The transport failure in the platform's numbering, as the platform's error codes tell it
    // (-1001 timed out, -1003 host not found, -1004 cannot connect, -1005 connection lost, -1103
    // too large, -1 unknown); 0 without one.
    long platformErrorCode() const;
};

// A request as it left, kept so that the program's walks and tests can wait for what went out.
struct SentRequest {
    std::uint64_t number = 0;  // counts the requests sent since start (or the last reset), from 1
    HttpMethod method = HttpMethod::Get;
    QString path;  // the URL's path, without the query
};

// A request in flight; cancel() aborts it and its completion is never called.
class HttpTask {
  public:
    virtual ~HttpTask() = default;
    virtual void cancel() = 0;
};

class HttpClient {
  public:
    using Completion = std::function<void(const HttpResponse&)>;

    // The largest body a reply of each kind may have; a larger one fails with TooLarge.
    static constexpr qint64 kServiceReplyLimit = 16 << 20;
    static constexpr qint64 kWebPageLimit = 48 << 20;
    static constexpr qint64 kImageLimit = 16 << 20;
    static qint64 replyLimit(ReplyKind kind);
    // What the requests together read of their replies in one turn of the event loop: bodies that come
    // in faster (photos over a fast link) are read a slice a turn, so that no frame copies them whole.
    static constexpr qint64 kTurnBytes = 256 << 10;

    static HttpClient& shared();

    // From any thread; the request leaves from the main thread and the completion runs there.
    std::shared_ptr<HttpTask> send(HttpRequest request, Completion completion);

    // The full address of a request: its URL with the escaped query appended.
    static QUrl addressOf(const HttpRequest& request);
    // The bytes of a multipart body with the given boundary, as the client sends them.
    static QByteArray multipartBody(const std::vector<HttpPart>& parts, const QByteArray& boundary);

    // Aborts every request in flight without calling their completions, and closes the idle
    // connections.
    void cancelAll();
    std::size_t inFlight() const;

    // The most bytes the requests together have read in one turn of the event loop since start or the
    // last reset, for tests: at most kTurnBytes, beside what a connection that closes still holds in
    // Qt's buffer. Main thread.
    qint64 mostReadInOneTurn() const;
    // How many times the client has queued the end of a turn on the main queue since start or the last
    // reset, for tests: only when a request had to wait in line for the next turn to read on, its
    // socket holding what it would not tell of again. Main thread.
    std::uint64_t turnEndsQueued() const;

    // The most recent requests that left, oldest first, at most kSentLogSize of them. Main thread.
    static constexpr std::size_t kSentLogSize = 256;
    const std::deque<SentRequest>& sentRequests() const;
};

}  // namespace platform
