// The sample service's HTTP/1.1 side. It takes the connections on loopback and reads every request
// itself, within limits, before the service sees it: the size of the head, the size of the body (an
// upload's written to a file as it arrives, any other kept in memory), connections idle or stalled for
// too long, replies piling up for a peer that does not take them, and "Connection: close". The service
// decides on a request's head whether to take its body at all, so that a refused upload is answered without
// being read. Replies go back with their length; a connection carries the next request unless either side
// asked to close it. Qt's HTTP server reads every body whole into memory, without any of these limits, so the
// service does not stand on it. Lives on the thread that made it, whose event loop serves it.
#pragma once

#include "tools/sample-service/ServiceRequest.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <variant>

namespace sample {

// What a connection may send and how long it may take. The times run on the wall clock, not on the
// app's clock: they guard the service against its peers, whatever time a test has the app live in.
struct ConnectionLimits {
    qsizetype headBytes = 64 * 1024;        // the request line and the headers together
    qint64 bodyBytes = 64 * 1024;           // the body of a request that is no upload
    qint64 uploadBytes = 10 * 1024 * 1024;  // the body of an upload, written to disk
    // An open connection on which no request begins is closed after `idle`. A request's head must
    // arrive whole within `stall` of its first byte, its body must not pause for longer, and the peer
    // must take its replies without such a pause (counted from the last byte it took, however many
    // requests it sends meanwhile); otherwise the connection is closed.
    std::chrono::milliseconds idle{60'000};
    std::chrono::milliseconds stall{15'000};
    // Replies the peer has not taken yet: while more than this waits in the service, the connection's
    // further requests stay unread (in the peer's TCP) until the peer has taken them down to it.
    qint64 unsentBytes = 1024 * 1024;
};

// A request as its head tells it.
struct RequestHead {
    QByteArray method;    // as sent: "GET"
    QString path;         // decoded, without the query
    QByteArray rawQuery;  // as sent, without the "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    qint64 bodyLength = 0;

    // The first value of the header `name` (any case); empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool isMultipart() const;
};

// Where the body of a request goes: kept in memory, or written to a file of the upload folder as it
// arrives.
enum class BodyPlace { Memory, Disk };
// The decision on a request's head: where its body goes, or the reply to give at once without reading
// the body.
using Admission = std::variant<BodyPlace, ServiceReply>;

class HttpFront {
  public:
    using Admit = std::function<Admission(const RequestHead&)>;
    // Answers a whole request: its path, query and, for a multipart body, its parts.
    using Answer = std::function<ServiceReply(const ServiceRequest&)>;

    // Bodies written to disk go to files in `uploadFolder`, each removed once its request is answered.
    HttpFront(QString uploadFolder, Admit admit, Answer answer);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // The port taken (0: none, the port was not free).
    quint16 listen(const QHostAddress& address, quint16 port);
    // For the connections accepted from now on.
    void setLimits(const ConnectionLimits& limits);
    // The bytes of replies waiting in the service for their peers to take them, over every connection.
    qint64 unsentBytes() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sample
