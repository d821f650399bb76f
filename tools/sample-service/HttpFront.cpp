#include "tools/sample-service/HttpFront.h"

#include "tools/multipart/MultipartReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

#include <sys/socket.h>

#include <algorithm>
#include <map>
#include <optional>

namespace sample {

namespace {

// What the socket reads ahead of the service: the kernel holds the rest, and the peer waits.
constexpr qint64 kReadChunk = 64 * 1024;
const QByteArray kHeadEnd = "\r\n\r\n";

QByteArray reasonPhrase(int status) {
    static const std::map<int, QByteArray> phrases = {{200, "OK"},
                                                      {400, "Bad Request"},
                                                      {404, "Not Found"},
                                                      {405, "Method Not Allowed"},
                                                      {408, "Request Timeout"},
                                                      {411, "Length Required"},
                                                      {413, "Content Too Large"},
                                                      {417, "Expectation Failed"},
                                                      {431, "Request Header Fields Too Large"},
                                                      {500, "Internal Server Error"},
                                                      {503, "Service Unavailable"},
                                                      {505, "HTTP Version Not Supported"}};
    const auto found = phrases.find(status);
    return found == phrases.end() ? QByteArray("Status") : found->second;
}

QList<QByteArray> tokens(const QByteArray& value) {
    QList<QByteArray> out;
    for (const QByteArray& token : value.split(',')) out.append(token.trimmed().toLower());
    return out;
}

// The head of a request as read, or the status that refuses it.
struct ParsedHead {
    RequestHead head;
    bool http10 = false;
    int refusal = 0;  // a status; 0 when the head is sound
};

ParsedHead parseHead(const QByteArray& bytes) {
    ParsedHead parsed;
    const QList<QByteArray> lines = bytes.split('\n');
    auto line = [&](qsizetype i) { return lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i]; };
    const QList<QByteArray> start = line(0).split(' ');
    if (start.size() != 3 || start[0].isEmpty() || start[1].isEmpty()) return {{}, false, 400};
    const QByteArray& version = start[2];
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return {{}, false, version.startsWith("HTTP/") ? 505 : 400};
    parsed.http10 = version == "HTTP/1.0";
    RequestHead& head = parsed.head;
    head.method = start[0];
    const QByteArray& target = start[1];
    const qsizetype question = target.indexOf('?');
    const QUrl url = QUrl::fromEncoded(question < 0 ? target : target.left(question));
    if (!url.isValid()) return {{}, false, 400};
    head.path = url.path();
    if (question >= 0) head.rawQuery = target.mid(question + 1);

    std::optional<qint64> length;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray text = line(i);
        const qsizetype colon = text.indexOf(':');
        // A folded line, a name with blanks or no name at all: no sound head.
        if (colon <= 0 || text.front() == ' ' || text.front() == '\t' || text.left(colon).contains(' ') ||
            text.left(colon).contains('\t'))
            return {{}, false, 400};
        const QByteArray name = text.left(colon).toLower();
        const QByteArray value = text.mid(colon + 1).trimmed();
        head.headers.append({name, value});
        if (name == "content-length") {
            bool ok = value.size() <= 18 && !value.isEmpty() &&
                      std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            const qint64 n = ok ? value.toLongLong(&ok) : -1;
            if (!ok || (length && *length != n)) return {{}, false, 400};
            length = n;
        }
    }
    // Every body must say its length, so that it can be bounded before it is read.
    if (!head.header("transfer-encoding").isEmpty()) return {{}, false, 411};
    head.bodyLength = length.value_or(0);
    return parsed;
}

}  // namespace

QByteArray RequestHead::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

bool RequestHead::isMultipart() const {
    return header("content-type").trimmed().toLower().startsWith("multipart/form-data");
}

struct HttpFront::Impl {
    QString uploadFolder;
    Admit admit;
    Answer answer;
    ConnectionLimits limits;
    // Parent of the listening socket and of every connection: they go before the rest.
    std::unique_ptr<QObject> root = std::make_unique<QObject>();
};

namespace {

// One connection from accept to close: requests read one after the other, each answered before the
// next is read, and none read while the replies the peer has not taken pass the limit.
class Connection : public QObject {
  public:
    Connection(QTcpSocket* socket, const HttpFront::Admit& admit, const HttpFront::Answer& answer,
               const QString& uploadFolder, const ConnectionLimits& limits, QObject* parent)
        : QObject(parent),
          socket_(socket),
          admit_(admit),
          answer_(answer),
          uploadFolder_(uploadFolder),
          limits_(limits) {
        socket_->setParent(this);
        socket_->setReadBufferSize(kReadChunk);
        quiet_.setSingleShot(true);
        connect(socket_, &QTcpSocket::readyRead, this, [this] { process(); });
        connect(socket_, &QTcpSocket::bytesWritten, this, [this] {
            sinceTaken_.start();
            written();
        });
        connect(socket_, &QTcpSocket::disconnected, this, [this] { finish(); });
        connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
            if (socket_->state() != QAbstractSocket::ConnectedState) finish();
        });
        connect(&quiet_, &QTimer::timeout, this, [this] { quietTooLong(); });
        sinceTaken_.start();
        rearm();
    }
    ~Connection() override {
        socket_->disconnect(this);
        socket_->abort();
    }

  private:
    enum class Phase { Idle, Head, Body, Closing };

    // Reads what the phase takes, and answers each request as soon as it is whole.
    void process() {
        if (phase_ == Phase::Closing) {
            // Whatever still comes is let go of unread, so that the peer reads the reply in peace.
            socket_->skip(socket_->bytesAvailable());
            return;
        }
        while (phase_ != Phase::Closing) {
            if (phase_ == Phase::Body) {
                if (!takeBody()) return;
                answerRequest();
                continue;
            }
            // The next request waits until the peer has taken the replies down to the limit; written()
            // goes on from here.
            paused_ = phase_ == Phase::Idle && backlogged();
            if (paused_ || !takeHead()) return;
        }
    }

    bool backlogged() const { return socket_->bytesToWrite() > limits_.unsentBytes; }

    // Reads toward the end of a head; false while more must come (or the connection closes).
    bool takeHead() {
        const qsizetype room = limits_.headBytes + kHeadEnd.size() - pending_.size();
        if (room > 0 && socket_->bytesAvailable() > 0) pending_ += socket_->read(room);
        // Empty lines before a request are passed over.
        while (phase_ == Phase::Idle && pending_.startsWith("\r\n")) pending_.remove(0, 2);
        if (pending_.isEmpty()) return false;
        if (phase_ == Phase::Idle) {
            // The head's time runs from its first byte; more bytes of it do not extend it.
            phase_ = Phase::Head;
            quiet_.start(limits_.stall);
        }
        // What is read never passes the limit and the end of a head, so a head found is within it.
        const qsizetype end = pending_.indexOf(kHeadEnd);
        if (end < 0) {
            if (pending_.size() >= limits_.headBytes + kHeadEnd.size()) refuse(431);
            return false;
        }
        ParsedHead parsed = parseHead(pending_.left(end));
        pending_.remove(0, end + kHeadEnd.size());
        if (parsed.refusal != 0) {
            refuse(parsed.refusal);
            return false;
        }
        head_ = std::move(parsed.head);
        const QList<QByteArray> connection = tokens(head_.header("connection"));
        closeAfter_ = parsed.http10 ? !connection.contains("keep-alive") : connection.contains("close");
        keepAliveSaid_ = parsed.http10 && !closeAfter_;
        return startBody(parsed.http10);
    }

    // Decides on the head what becomes of the body; false when the request is answered already.
    bool startBody(bool http10) {
        const QByteArray expectation = head_.header("expect").toLower();
        if (!expectation.isEmpty() && expectation != "100-continue") {
            refuse(417);
            return false;
        }
        const Admission admission = admit_(head_);
        if (const auto* reply = std::get_if<ServiceReply>(&admission)) {
            // Answered without its body: a body that was on its way ends the connection.
            if (head_.bodyLength > 0) closeAfter_ = true;
            send(*reply);
            phase_ = closeAfter_ ? Phase::Closing : Phase::Idle;
            if (closeAfter_) close();
            rearm();
            return !closeAfter_;
        }
        const BodyPlace place = std::get<BodyPlace>(admission);
        const qint64 limit = place == BodyPlace::Disk ? limits_.uploadBytes : limits_.bodyBytes;
        if (head_.bodyLength > limit) {
            refuse(413);
            return false;
        }
        body_.clear();
        spool_.reset();
        if (place == BodyPlace::Disk) {
            QDir().mkpath(uploadFolder_);
            spool_ = std::make_unique<QTemporaryFile>(uploadFolder_ + QStringLiteral("/upload-XXXXXX"));
            // Asking for its name gives the file one in the folder (Qt may open it unnamed), so that
            // what has arrived can be seen there.
            if (!spool_->open() || spool_->fileName().isEmpty()) {
                spool_.reset();
                closeAfter_ = true;
                send(ServiceReply::plain(500, "cannot keep the upload"));
                close();
                return false;
            }
        }
        bodyLeft_ = head_.bodyLength;
        if (bodyLeft_ > 0 && !expectation.isEmpty() && !http10) queue("HTTP/1.1 100 Continue\r\n\r\n");
        phase_ = Phase::Body;
        rearm();
        return true;
    }

    // Moves the body's bytes to their place as they come; true once the whole body is there.
    bool takeBody() {
        bool progressed = false;
        while (bodyLeft_ > 0) {
            QByteArray chunk;
            if (!pending_.isEmpty()) {
                chunk = pending_.left(bodyLeft_);
                pending_.remove(0, chunk.size());
            } else if (socket_->bytesAvailable() > 0) {
                chunk = socket_->read(std::min(bodyLeft_, kReadChunk));
            }
            if (chunk.isEmpty()) break;
            progressed = true;
            bodyLeft_ -= chunk.size();
            if (!spool_) {
                body_ += chunk;
            } else if (spool_->write(chunk) != chunk.size()) {
                closeAfter_ = true;
                send(ServiceReply::plain(500, "cannot keep the upload"));
                close();
                return false;
            }
        }
        if (progressed && spool_) spool_->flush();
        if (bodyLeft_ > 0) {
            if (progressed) rearm();
            return false;
        }
        return true;
    }

    void answerRequest() {
        ServiceRequest request;
        request.path = head_.path;
        request.query = ServiceRequest::decodeQuery(head_.rawQuery);
        if (head_.isMultipart()) {
            if (!spool_) {
                request.parts = multipart::readParts(body_, head_.header("content-type"));
            } else if (head_.bodyLength > 0) {
                // Read where it lies: the file is mapped, not loaded.
                uchar* mapped = spool_->map(0, head_.bodyLength);
                if (mapped) {
                    const QByteArray view =
                        QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), head_.bodyLength);
                    request.parts = multipart::readParts(view, head_.header("content-type"));
                    spool_->unmap(mapped);
                }
            }
        }
        body_.clear();
        spool_.reset();
        send(answer_(request));
        phase_ = closeAfter_ ? Phase::Closing : Phase::Idle;
        if (closeAfter_) close();
        rearm();
    }

    void send(const ServiceReply& reply) {
        QByteArray bytes = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) +
                           "\r\nContent-Type: " + reply.contentType +
                           "\r\nContent-Length: " + QByteArray::number(reply.body.size());
        if (closeAfter_)
            bytes += "\r\nConnection: close";
        else if (keepAliveSaid_)
            bytes += "\r\nConnection: keep-alive";
        bytes += "\r\n\r\n";
        bytes += reply.body;
        queue(bytes);
    }

    // The peer's time to take what is sent runs from now when it had nothing left to take, else from
    // the last byte it took.
    void queue(const QByteArray& bytes) {
        if (socket_->bytesToWrite() == 0) sinceTaken_.start();
        socket_->write(bytes);
    }

    // A request that cannot be served: the status, and the connection ends.
    void refuse(int status) {
        if (phase_ == Phase::Closing) return;
        closeAfter_ = true;
        send(ServiceReply::plain(status, reasonPhrase(status)));
        close();
    }

    // Ends the connection once the reply has left: no more is sent, what still comes is let go of,
    // and the socket closes when the peer closes its side or after a pause of `stall`.
    void close() {
        phase_ = Phase::Closing;
        pending_.clear();
        spool_.reset();
        rearm();
        written();
    }

    void written() {
        if (phase_ != Phase::Closing) {
            rearm();
            // The peer has taken enough: the requests it sent meanwhile are read on.
            if (paused_ && !backlogged()) process();
            return;
        }
        if (socket_->bytesToWrite() > 0) {
            rearm();
            return;
        }
        if (!halfClosed_ && socket_->state() == QAbstractSocket::ConnectedState) {
            halfClosed_ = true;
            socket_->flush();
            ::shutdown(int(socket_->socketDescriptor()), SHUT_WR);
        }
        socket_->skip(socket_->bytesAvailable());
    }

    // The quiet timer runs for `stall`: a head's from its first byte, a body's from its last step
    // forward, and while replies wait to leave from the last byte the peer took (another reply queued
    // does not extend it); for `idle` while no request is under way and nothing is left to send.
    void rearm() {
        if (phase_ == Phase::Head) return;
        if (phase_ != Phase::Body && socket_->bytesToWrite() > 0) {
            const auto taken = std::chrono::milliseconds(sinceTaken_.elapsed());
            quiet_.start(std::max(limits_.stall - taken, std::chrono::milliseconds(0)));
            return;
        }
        quiet_.start(phase_ == Phase::Idle ? limits_.idle : limits_.stall);
    }

    void quietTooLong() {
        if (phase_ == Phase::Head || phase_ == Phase::Body) {
            refuse(408);
            return;
        }
        // Idle, a reply the peer does not take, or a close the peer does not answer.
        socket_->abort();
        finish();
    }

    void finish() {
        if (finished_) return;
        finished_ = true;
        quiet_.stop();
        spool_.reset();
        deleteLater();
    }

    QTcpSocket* socket_;
    const HttpFront::Admit& admit_;
    const HttpFront::Answer& answer_;
    const QString& uploadFolder_;
    const ConnectionLimits limits_;
    QTimer quiet_;
    Phase phase_ = Phase::Idle;
    QByteArray pending_;  // read, not yet taken by a request
    RequestHead head_;
    bool closeAfter_ = false;
    bool keepAliveSaid_ = false;
    bool halfClosed_ = false;
    bool finished_ = false;
    bool paused_ = false;       // the next request waits for the peer to take the replies
    QElapsedTimer sinceTaken_;  // since the peer last took a byte, or had nothing to take
    qint64 bodyLeft_ = 0;
    QByteArray body_;
    std::unique_ptr<QTemporaryFile> spool_;
};

}  // namespace

HttpFront::HttpFront(QString uploadFolder, Admit admit, Answer answer) : impl_(std::make_unique<Impl>()) {
    impl_->uploadFolder = std::move(uploadFolder);
    impl_->admit = std::move(admit);
    impl_->answer = std::move(answer);
}

HttpFront::~HttpFront() = default;

quint16 HttpFront::listen(const QHostAddress& address, quint16 port) {
    auto* server = new QTcpServer(impl_->root.get());
    if (!server->listen(address, port)) {
        delete server;
        return 0;
    }
    QObject::connect(server, &QTcpServer::newConnection, server, [this, server] {
        while (QTcpSocket* socket = server->nextPendingConnection())
            new Connection(socket, impl_->admit, impl_->answer, impl_->uploadFolder, impl_->limits,
                           impl_->root.get());
    });
    return server->serverPort();
}

void HttpFront::setLimits(const ConnectionLimits& limits) {
    impl_->limits = limits;
}

qint64 HttpFront::unsentBytes() const {
    qint64 unsent = 0;
    for (const QTcpSocket* socket : impl_->root->findChildren<QTcpSocket*>())
        unsent += socket->bytesToWrite();
    return unsent;
}

}  // namespace sample
