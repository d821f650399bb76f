// The one HTTP client of the app, over Qt's network access manager on the main thread: GET with a
// query, POST with a form body, multipart POST with text and file parts. Completions always run on
// the main thread; nothing blocks it. Redirects and TLS checks are Qt's defaults.
#pragma once

#include "Clock.h"
#include "Values.h"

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

// One part of a multipart body: a text field when fileName is empty, else a file.
struct HttpPart {
    QString name;
    QByteArray data;
    QString fileName;
    QString contentType;
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    QUrl url;                     // without a query; `query` is appended
    Params query;                 // escaped key by key, sent in this order
    Params form;                  // a POST's form body (application/x-www-form-urlencoded)
    std::vector<HttpPart> parts;  // when not empty, the POST is multipart/form-data
    Seconds timeout{60};
    std::vector<std::pair<QByteArray, QByteArray>> headers;
};

enum class HttpError { None, Timeout, ConnectionRefused, HostNotFound, ConnectionClosed, Other };

// What came back. A reply with any status (404, 500) is a reply; `error` is set only when the
// transport failed and then `status` is 0.
struct HttpResponse {
    int status = 0;
    QString contentType;  // without parameters: "application/json"
    QByteArray body;
    HttpError error = HttpError::None;
    int networkErrorCode = 0;  // Qt's QNetworkReply::NetworkError, for diagnostics
    QString errorText;

    bool transportFailed() const { return error != HttpError::None; }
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

    static HttpClient& shared();

    // From any thread; the request leaves from the main thread and the completion runs there.
    std::shared_ptr<HttpTask> send(HttpRequest request, Completion completion);

    // The full address of a request: its URL with the escaped query appended.
    static QUrl addressOf(const HttpRequest& request);

    // Aborts every request in flight without calling their completions.
    void cancelAll();
    std::size_t inFlight() const;

    // The most recent requests that left, oldest first, at most kSentLogSize of them. Main thread.
    static constexpr std::size_t kSentLogSize = 256;
    const std::deque<SentRequest>& sentRequests() const;
};

}  // namespace platform
