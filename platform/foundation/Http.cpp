#include "Http.h"

#include "Dispatch.h"
#include "MainThread.h"
#include "Reset.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTcpSocket>

#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace platform {

namespace {

constexpr int kMaxRedirects = 10;
constexpr int kMaxIdlePerHost = 6;
// What one reply may spend on everything but its body: status lines, header lines, interim replies
// and trailers together.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
// Interim (1xx) replies before the real one; a service has no reason to send more than one or two.
constexpr int kMaxInterimReplies = 8;
// A chunk's size line with its extensions.
constexpr qsizetype kMaxChunkLine = 1024;
// A kept connection that has waited this long is closed rather than used again: servers commonly
// close idle connections after 5 s or more, and a request written just as the server closes is lost.
constexpr double kMaxIdleSeconds = 4.0;
// What a socket reads ahead of the client: a large body passes through in pieces that stay in the
// processor's cache on their way into the reply.
constexpr qint64 kReadBufferBytes = 128 * 1024;
// The same on a plain connection, which reads what waits beyond Qt's buffer straight from the system:
// Qt's buffer stays small there, so that most of a large body skips it and comes in with one copy and
// fewer turns of the event loop.
constexpr qint64 kPlainReadBufferBytes = 16 * 1024;
// What the reader's buffer takes in at a time: what Qt holds (and what may wait beyond it), within
// these bounds. A body in many small chunks so comes in a few large reads, not one a page.
constexpr qint64 kSmallestSlice = 4 * 1024;
constexpr qint64 kReadSlice = 256 * 1024;
const QByteArray kCRLF = "\r\n";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool sameName(QByteArrayView name, const char* known) {
    return qstrnicmp(name.data(), name.size(), known) == 0;
}

// A chunk's size from its line (extensions after ';' ignored); none when the line is not hex digits
// or the size does not fit in 64 bits.
std::optional<quint64> chunkSize(QByteArrayView line) {
    if (const qsizetype semicolon = line.indexOf(';'); semicolon >= 0) line = line.first(semicolon);
    line = line.trimmed();
    if (line.isEmpty()) return std::nullopt;
    quint64 size = 0;
    for (const char c : line) {
        const int digit = hexValue(c);
        if (digit < 0 || size > (std::numeric_limits<quint64>::max() >> 4)) return std::nullopt;
        size = (size << 4) | quint64(digit);
    }
    return size;
}

// --- the reply as it arrives --------------------------------------------------------------------

// Reads one HTTP/1.1 reply from the bytes of a connection as they come in. What it cannot read for
// certain fails the reply at once, so that a rude peer costs neither memory nor the time-out: a status
// line that is not one, framing in doubt (a transfer coding other than chunked, or one beside a
// length, or lengths that differ), sizes that are not numbers or do not fit, or a head (status lines,
// headers, interim replies and trailers) larger than kMaxHeadBytes.
class ReplyReader {
  public:
    enum class Step { More, Done, Failed, TooLarge };

    explicit ReplyReader(qint64 limit) : limit_(limit) {}

    Step feed(const QByteArray& bytes) {
        if (bytes.isEmpty()) return Step::More;
        std::memcpy(inputSpace(bytes.size()), bytes.constData(), size_t(bytes.size()));
        return inputFilled(bytes.size());
    }
    // Where the next `n` bytes of input go; inputFilled() then tells how many came. The buffer keeps
    // its allocation from one read to the next.
    char* inputSpace(qint64 n) {
        if (pos_ > 0) {
            const qsizetype left = unread();
            if (left > 0) std::memmove(buffer_.data(), buffer_.constData() + pos_, size_t(left));
            buffer_.resize(left);
            pos_ = 0;
        }
        asked_ = n;
        const qsizetype at = buffer_.size();
        buffer_.resize(at + n);
        return buffer_.data() + at;
    }
    Step inputFilled(qint64 got) {
        buffer_.resize(buffer_.size() - (asked_ - got));
        if (got == 0) return Step::More;
        started_ = true;
        return advance();
    }
    // Room for the body to be read into directly: the bytes of a body of known length that are still
    // to come, when nothing else waits to be read before them; else 0.
    qint64 bodyRoom() const { return part_ == Part::Length && pos_ == buffer_.size() ? remaining_ : 0; }
    // Where the next `room` bytes of the body go; bodyFilled() then tells how many came.
    char* bodySpace(qint64 room) { return roomInBody(room); }
    Step bodyFilled(qint64 got) {
        bodySize_ += got;
        remaining_ -= got;
        if (remaining_ > 0) return Step::More;
        part_ = Part::Done;
        return Step::Done;
    }
    // The peer closed the connection: a body that runs to the close is complete now.
    Step closed() const { return part_ == Part::UntilClose ? Step::Done : Step::Failed; }
    bool hasStarted() const { return started_; }
    // The head has been read: what follows is the body's.
    bool inBody() const { return part_ != Part::StatusLine && part_ != Part::Headers; }
    int status() const { return status_; }
    // The body once the reply is done.
    QByteArray takeBody() {
        body_.truncate(bodySize_);
        return std::move(body_);
    }
    const QByteArray& contentType() const { return fields_.contentType; }
    const QByteArray& location() const { return fields_.location; }
    // The connection may carry another request once this reply is read.
    bool keepsConnection() const { return keepAlive_ && part_ == Part::Done; }

  private:
    enum class Part {
        StatusLine,
        Headers,
        Length,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailers,
        UntilClose,
        Done
    };

    // The header fields the client reads; a field that comes twice is joined with ", ".
    struct Fields {
        QByteArray contentType;
        QByteArray location;
        QByteArray connection;
        QByteArray transferEncoding;
        qint64 length = -1;
    };

    qsizetype unread() const { return buffer_.size() - pos_; }

    // The next line without its CRLF; none until one has come in whole. A line that arrives in many
    // small reads is searched once, not from its start at every read.
    std::optional<QByteArrayView> takeLine() {
        const char* data = buffer_.constData();
        qsizetype from = pos_ + scanned_;
        for (;;) {
            const void* lf =
                from < buffer_.size() ? std::memchr(data + from, '\n', buffer_.size() - from) : nullptr;
            if (!lf) {
                scanned_ = unread();
                return std::nullopt;
            }
            const qsizetype end = static_cast<const char*>(lf) - data;
            if (end > pos_ && data[end - 1] == '\r') {
                const QByteArrayView line(data + pos_, end - 1 - pos_);
                pos_ = end + 1;
                scanned_ = 0;
                return line;
            }
            from = end + 1;
        }
    }

    // A line of the reply's head, counted against kMaxHeadBytes; `refused` once the head outgrows it.
    std::optional<QByteArrayView> takeHeadLine(bool& refused) {
        const auto line = takeLine();
        const qsizetype spent = headBytes_ + (line ? line->size() + 2 : unread());
        refused = spent > kMaxHeadBytes;
        if (refused) return std::nullopt;
        if (line) headBytes_ = spent;
        return line;
    }

    // "HTTP/1.x NNN[ reason]": the version, then three digits of 100 to 599.
    bool readStatusLine(QByteArrayView line) {
        if (line.size() < 12 || !line.startsWith("HTTP/1.") || !isDigit(line[7]) || line[8] != ' ')
            return false;
        if (line.size() > 12 && line[12] != ' ') return false;
        int status = 0;
        for (qsizetype i = 9; i < 12; ++i) {
            if (!isDigit(line[i])) return false;
            status = status * 10 + (line[i] - '0');
        }
        if (status < 100 || status > 599) return false;
        status_ = status;
        http10_ = line[7] == '0';
        fields_ = {};
        return true;
    }

    // Keeps the fields the client reads; false when the reply's lengths disagree or are not numbers.
    bool readField(QByteArrayView line) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) return true;
        const QByteArrayView name = line.first(colon).trimmed();
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        if (sameName(name, "content-length")) return readLength(value);
        QByteArray* slot = sameName(name, "content-type")        ? &fields_.contentType
                           : sameName(name, "location")          ? &fields_.location
                           : sameName(name, "connection")        ? &fields_.connection
                           : sameName(name, "transfer-encoding") ? &fields_.transferEncoding
                                                                 : nullptr;
        if (!slot) return true;
        if (!slot->isEmpty()) slot->append(", ");
        slot->append(value);
        return true;
    }

    // Every Content-Length of a reply (and every item of a list in one) names the same length in
    // digits.
    bool readLength(QByteArrayView value) {
        for (QByteArrayView rest = value; !rest.isEmpty();) {
            const qsizetype comma = rest.indexOf(',');
            const QByteArrayView item = (comma < 0 ? rest : rest.first(comma)).trimmed();
            rest = comma < 0 ? QByteArrayView() : rest.sliced(comma + 1);
            if (item.isEmpty() || item.size() > 18) return false;
            qint64 length = 0;
            for (const char c : item) {
                if (!isDigit(c)) return false;
                length = length * 10 + (c - '0');
            }
            if (fields_.length >= 0 && fields_.length != length) return false;
            fields_.length = length;
        }
        return fields_.length >= 0;
    }

    // The head has ended: how the body is framed.
    Step bodyFraming() {
        if (status_ < 200) {  // an interim reply: the real one follows
            if (++interimReplies_ > kMaxInterimReplies) return Step::Failed;
            part_ = Part::StatusLine;
            return Step::More;
        }
        const bool chunked = !fields_.transferEncoding.isEmpty();
        if (chunked &&
            (fields_.length >= 0 || fields_.transferEncoding.compare("chunked", Qt::CaseInsensitive) != 0))
            return Step::Failed;
        const QByteArray connection = fields_.connection.toLower();
        keepAlive_ = http10_ ? connection.contains("keep-alive") : !connection.contains("close");
        if (status_ == 204 || status_ == 304) {
            part_ = Part::Done;
        } else if (chunked) {
            part_ = Part::ChunkSize;
        } else if (fields_.length >= 0) {
            if (fields_.length > limit_) return Step::TooLarge;
            remaining_ = fields_.length;
            body_.reserve(remaining_);
            body_.resize(remaining_);
            part_ = remaining_ == 0 ? Part::Done : Part::Length;
        } else {
            keepAlive_ = false;
            part_ = Part::UntilClose;
        }
        return Step::More;
    }

    Step advance() {
        bool refused = false;
        for (;;) {
            switch (part_) {
                case Part::StatusLine: {
                    const auto line = takeHeadLine(refused);
                    if (!line) return refused ? Step::Failed : Step::More;
                    if (!readStatusLine(*line)) return Step::Failed;
                    part_ = Part::Headers;
                    break;
                }
                case Part::Headers: {
                    const auto line = takeHeadLine(refused);
                    if (!line) return refused ? Step::Failed : Step::More;
                    if (!line->isEmpty()) {
                        if (!readField(*line)) return Step::Failed;
                        break;
                    }
                    if (const Step step = bodyFraming(); step != Step::More) return step;
                    break;
                }
                case Part::Length:
                    if (!takeRemaining()) return Step::More;
                    part_ = Part::Done;
                    break;
                case Part::ChunkSize: {
                    const auto line = takeLine();
                    if (!line) return unread() > kMaxChunkLine ? Step::Failed : Step::More;
                    if (line->size() > kMaxChunkLine) return Step::Failed;
                    const std::optional<quint64> size = chunkSize(*line);
                    if (!size) return Step::Failed;
                    if (*size > quint64(limit_ - bodySize_)) return Step::TooLarge;
                    remaining_ = qint64(*size);
                    part_ = remaining_ == 0 ? Part::Trailers : Part::ChunkData;
                    break;
                }
                case Part::ChunkData:
                    if (!takeRemaining()) return Step::More;
                    part_ = Part::ChunkEnd;
                    break;
                case Part::ChunkEnd:
                    if (unread() < 2) return Step::More;
                    if (buffer_[pos_] != '\r' || buffer_[pos_ + 1] != '\n') return Step::Failed;
                    pos_ += 2;
                    part_ = Part::ChunkSize;
                    break;
                case Part::Trailers: {
                    const auto line = takeHeadLine(refused);
                    if (!line) return refused ? Step::Failed : Step::More;
                    if (line->isEmpty()) part_ = Part::Done;
                    break;
                }
                case Part::UntilClose:
                    if (unread() > limit_ - bodySize_) return Step::TooLarge;
                    appendToBody(unread());
                    return Step::More;
                case Part::Done:
                    // Bytes beyond the reply mean the connection is out of step: it is not reused.
                    if (unread() > 0) keepAlive_ = false;
                    return Step::Done;
            }
        }
    }

    // Room for `n` more bytes at the end of the body (which stays within the limit). body_ is
    // allocated ahead of the bytes that came (bodySize_ of them), so that a body of many small pieces
    // grows by doubling, in place where the allocator can, and is not resized at every piece.
    char* roomInBody(qint64 n) {
        if (body_.size() - bodySize_ < n)
            body_.resize(std::max<qsizetype>(bodySize_ + n, std::min<qsizetype>(2 * body_.size(), limit_)));
        return body_.data() + bodySize_;
    }
    // Moves the next `n` unread bytes into the body.
    void appendToBody(qint64 n) {
        std::memcpy(roomInBody(n), buffer_.constData() + pos_, size_t(n));
        bodySize_ += n;
        pos_ += n;
    }

    // Moves what has come of the `remaining_` bytes into the body; true once all of them have.
    bool takeRemaining() {
        const qint64 take = std::min<qint64>(remaining_, unread());
        appendToBody(take);
        remaining_ -= take;
        return remaining_ == 0;
    }

    qint64 limit_;
    QByteArray buffer_;
    qsizetype pos_ = 0;      // where the unread bytes of buffer_ begin
    qint64 asked_ = 0;       // the room inputSpace() last made
    qsizetype scanned_ = 0;  // unread bytes known to hold no line end
    Part part_ = Part::StatusLine;
    bool started_ = false;
    bool http10_ = false;
    bool keepAlive_ = false;
    int status_ = 0;
    int interimReplies_ = 0;
    qsizetype headBytes_ = 0;
    qint64 remaining_ = 0;
    Fields fields_;
    QByteArray body_;
    qint64 bodySize_ = 0;
};

// --- connections ----------------------------------------------------------------------------------

// A request's address as the wire needs it, from one encoding of its URL (which QUrl gives with the
// scheme and host in lower case).
struct Target {
    QByteArray origin;     // "http://host:port" as the URL has it: the key of its connections
    QByteArray authority;  // "host:port", for the Host header
    QByteArray path;       // "/path?query"; "/" at least
    Target() = default;
    // `address` is an http or https URL with a host.
    explicit Target(const QUrl& address) {
        const QByteArray encoded = address.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
        const qsizetype begin = encoded.indexOf("://") + 3;
        qsizetype end = begin;
        while (end < encoded.size() && encoded[end] != '/' && encoded[end] != '?') ++end;
        origin = encoded.first(end);
        authority = encoded.sliced(begin, end - begin);
        path = encoded.sliced(end);
        if (path.isEmpty() || path.startsWith('?')) path.prepend('/');
    }
};

// How a connection reaches its host: straight; through a tunnel that a proxy opens (https through an
// HTTP proxy, with CONNECT; anything through SOCKS); or, for plain http through an HTTP proxy, to the
// proxy, which is handed each request with the whole address.
struct Route {
    QNetworkProxy proxy{QNetworkProxy::NoProxy};
    bool forward = false;
};

bool isLoopback(const QString& host) {
    if (host == QLatin1String("localhost") || host.startsWith(QLatin1String("localhost."))) return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

// The way to `url` that the system's proxy settings give (as Qt reads them: the http_proxy,
// https_proxy and no_proxy environment, or the desktop's settings). Loopback hosts are always reached
// directly.
Route routeTo(const QUrl& url) {
    if (isLoopback(url.host())) return {};
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    for (const QNetworkProxy& proxy : proxies) {
        switch (proxy.type()) {
            case QNetworkProxy::NoProxy:
                return {};
            case QNetworkProxy::HttpProxy:
                return {proxy, url.scheme() == QLatin1String("http")};
            case QNetworkProxy::Socks5Proxy:
                return {proxy, false};
            default:
                break;  // a caching proxy carries no socket of ours
        }
    }
    return {};
}

// One socket to one host. Whoever holds the connection (a request, or the idle pool) listens to it.
class Connection {
  public:
    Connection(const QUrl& url, QByteArray key, Route route)
        : key_(std::move(key)), route_(std::move(route)) {
        const bool tls = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        const auto port = quint16(url.port(tls ? 443 : 80));
        if (tls) {
            auto* ssl = new QSslSocket;
            socket_ = ssl;
            QObject::connect(ssl, &QSslSocket::encrypted, ssl, [this] { ready(); });
            hookUp();
            ssl->setProxy(route_.proxy);
            ssl->connectToHostEncrypted(url.host(), port);
        } else {
            socket_ = new QTcpSocket;
            // Qt's own socket engine, with nothing of a proxy's between it and the stream.
            plain_ = route_.forward || route_.proxy.type() == QNetworkProxy::NoProxy;
            QObject::connect(socket_, &QTcpSocket::connected, socket_, [this] { ready(); });
            hookUp();
            if (route_.forward) {
                socket_->setProxy(QNetworkProxy::NoProxy);
                socket_->connectToHost(route_.proxy.hostName(), route_.proxy.port());
            } else {
                socket_->setProxy(route_.proxy);
                socket_->connectToHost(url.host(), port);
            }
        }
    }
    // Never inside a signal of its own socket: connections are retired first (retire() below).
    ~Connection() {
        socket_->disconnect();
        socket_->abort();
        delete socket_;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QByteArray& key() const { return key_; }
    const Route& route() const { return route_; }
    bool isReady() const { return ready_; }
    // Open, with nothing waiting to be read or written, and the peer has neither closed nor spoken
    // since the last reply: another request may go over it.
    bool isReusable() const {
        if (!ready_ || ended_ || socket_->state() != QAbstractSocket::ConnectedState ||
            socket_->bytesAvailable() != 0 || socket_->bytesToWrite() != 0)
            return false;
        if (auto* ssl = qobject_cast<QSslSocket*>(socket_); ssl && ssl->encryptedBytesAvailable() != 0)
            return false;
        return quietOnTheWire();
    }
    // A new request begins on this connection; hasWritten() tells whether any byte of it left.
    void beginRequest() { written_ = false; }
    bool hasWritten() const { return written_; }
    // Writes at once rather than on the next turn of the event loop. On a plain connection with
    // nothing queued, straight to the system: a request fits its send buffer, and Qt's queue would
    // turn the socket's write watch on and off again, each a wake-up of the event loop. What the
    // system does not take (or an error, which Qt then meets and reports) goes through Qt.
    void write(const QByteArray& bytes) {
        qsizetype sent = 0;
        if (plain_ && socket_->bytesToWrite() == 0 && socket_->state() == QAbstractSocket::ConnectedState) {
            const ssize_t n = ::send(int(socket_->socketDescriptor()), bytes.constData(),
                                     size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent = n;
                written_ = true;
            }
        }
        if (sent == bytes.size()) return;
        socket_->write(bytes.constData() + sent, bytes.size() - sent);
        socket_->flush();
    }
    QByteArray readAll() { return socket_->readAll(); }
    // Reads up to `most` bytes: what Qt's buffer holds, then, on a plain connection whose buffer was
    // full, what the system holds for the socket, straight into `into`: a large reply so comes in with
    // one copy, not two. A peer that closed is left for Qt to hear on its own next read.
    qint64 read(char* into, qint64 most) {
        qint64 got = std::max<qint64>(socket_->read(into, most), 0);
        if (plain_ && mayHaveMore_ && got < most && socket_->state() == QAbstractSocket::ConnectedState) {
            const ssize_t n =
                ::recv(int(socket_->socketDescriptor()), into + got, size_t(most - got), MSG_DONTWAIT);
            mayHaveMore_ = n == most - got;
            if (n > 0) got += n;
        }
        return got;
    }
    qint64 bytesAvailable() const { return socket_->bytesAvailable(); }
    // Whether the socket will tell again of what is left to read. On a plain connection whose read has
    // emptied Qt's buffer (which lets Qt watch the socket again), what the system still holds rings on
    // the next turn as any arrival does; what Qt already holds, or what a secure socket has taken in,
    // is told of only once.
    bool tellsOfTheRest() const { return plain_ && socket_->bytesAvailable() == 0; }
    // What the next read may bring: what Qt holds and, on a plain connection whose last read found
    // more waiting, a slice of what the system holds beyond it.
    qint64 readable() const { return socket_->bytesAvailable() + (plain_ && mayHaveMore_ ? kReadSlice : 0); }
    QAbstractSocket::SocketError socketError() const { return socket_->error(); }
    QString errorString() const { return socket_->errorString(); }

    // Who listens now: when the connection is ready, when bytes arrive, when it ends.
    std::function<void()> onReady;
    std::function<void()> onBytes;
    std::function<void()> onEnd;

  private:
    void hookUp() {
        const qint64 readAhead = plain_ ? kPlainReadBufferBytes : kReadBufferBytes;
        socket_->setReadBufferSize(readAhead);
        QObject::connect(socket_, &QAbstractSocket::readyRead, socket_, [this, readAhead] {
            // Qt stops reading ahead once its buffer is full: then more may wait in the system's.
            mayHaveMore_ = socket_->bytesAvailable() >= readAhead;
            if (onBytes) onBytes();
        });
        QObject::connect(socket_, &QAbstractSocket::bytesWritten, socket_, [this] { written_ = true; });
        QObject::connect(socket_, &QAbstractSocket::disconnected, socket_, [this] { ended(); });
        QObject::connect(socket_, &QAbstractSocket::errorOccurred, socket_,
                         [this](QAbstractSocket::SocketError) { ended(); });
    }
    void ready() {
        ready_ = true;
        if (onReady) onReady();
    }
    void ended() {
        if (ended_) return;
        ended_ = true;
        if (onEnd) onEnd();
    }
    // The system holds nothing to read on the socket: a peek would block. A peer that closed reads as
    // the end of the stream (which Qt hears only on a later turn of the event loop), one that spoke out
    // of turn as bytes.
    bool quietOnTheWire() const {
        const qintptr fd = socket_->socketDescriptor();
        if (fd < 0) return false;
        char byte = 0;
        const ssize_t n = ::recv(int(fd), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }

    QByteArray key_;
    Route route_;
    QTcpSocket* socket_ = nullptr;
    bool plain_ = false;
    bool mayHaveMore_ = false;
    bool ready_ = false;
    bool ended_ = false;
    bool written_ = false;
};

void retire(std::unique_ptr<Connection> c);

// Connections that finished a reply and wait for the next request to their host, each for at most
// kMaxIdleSeconds on the app's clock.
class IdlePool {
  public:
    std::unique_ptr<Connection> take(const QByteArray& key) {
        retireStale();
        auto it = idle_.find(key);
        if (it == idle_.end()) return nullptr;
        while (!it->second.empty()) {
            std::unique_ptr<Connection> c = std::move(it->second.back().connection);
            it->second.pop_back();
            if (c->isReusable()) return c;
            retire(std::move(c));
        }
        return nullptr;
    }
    void put(std::unique_ptr<Connection> c) {
        Connection* raw = c.get();
        raw->onReady = nullptr;
        // A connection that hears anything while it waits is of no further use.
        raw->onBytes = [this, raw] { drop(raw); };
        raw->onEnd = [this, raw] { drop(raw); };
        auto& list = idle_[raw->key()];
        list.push_back({std::move(c), Clock::current().now()});
        if (int(list.size()) > kMaxIdlePerHost) {
            retire(std::move(list.front().connection));
            list.erase(list.begin());
        }
    }
    void clear() { idle_.clear(); }

  private:
    struct Idle {
        std::unique_ptr<Connection> connection;
        double since = 0;
    };

    void retireStale() {
        const double now = Clock::current().now();
        for (auto& [key, list] : idle_) {
            std::erase_if(list, [now](Idle& idle) {
                if (now - idle.since < kMaxIdleSeconds) return false;
                retire(std::move(idle.connection));
                return true;
            });
        }
    }

    void drop(Connection* raw) {
        // Removed on a later turn: the socket is inside its own signal now. By then the connection
        // may be gone (taken and retired): only its address is compared.
        dispatchMain([this, raw, key = raw->key(), generation = resetGeneration()] {
            if (generation != resetGeneration()) return;
            auto it = idle_.find(key);
            if (it == idle_.end()) return;
            std::erase_if(it->second, [raw](const Idle& idle) { return idle.connection.get() == raw; });
        });
    }

    std::map<QByteArray, std::vector<Idle>> idle_;
};

// --- requests -------------------------------------------------------------------------------------

class Task;

// The time-outs of the requests in flight, on the app's clock, with one timer for the nearest: a
// request costs an entry here rather than a timer of its own.
class Deadlines {
  public:
    using Entry = std::multimap<double, std::weak_ptr<Task>>::iterator;

    Entry add(Seconds timeout, std::weak_ptr<Task> task) {
        const double at = Clock::current().now() + timeout.count();
        const Entry entry = due_.emplace(at, std::move(task));
        armFor(at);
        return entry;
    }
    void remove(Entry entry) { due_.erase(entry); }
    void clear() {
        due_.clear();
        if (timer_) timer_->invalidate();
        timer_.reset();
    }

  private:
    // The clock's seconds are doubles; a time-out this close to its moment is due.
    static constexpr double kSlack = 1e-5;

    void armFor(double at) {
        const std::shared_ptr<Clock> clock = Clock::currentShared();
        if (timer_ && timer_->isValid() && armedAt_ <= at && armedOn_.lock() == clock) return;
        if (timer_) timer_->invalidate();
        armedAt_ = at;
        armedOn_ = clock;
        timer_ = Timer::scheduled(Seconds(std::max(0.0, at - clock->now())), Repeat::Once,
                                  [this](Timer&) { fire(); });
    }
    void fire();

    std::multimap<double, std::weak_ptr<Task>> due_;
    std::shared_ptr<Timer> timer_;
    double armedAt_ = 0;
    std::weak_ptr<Clock> armedOn_;
};

struct Registry {
    std::set<std::shared_ptr<Task>> active;
    Deadlines deadlines;
    std::deque<SentRequest> sent;
    std::uint64_t sentCount = 0;
    IdlePool pool;
    // The reading of the turn of the event loop under way: what the requests may still read in it
    // (kTurnBytes at its start) and what they have read; the requests that wait in line for the next
    // turn (those whose socket will not tell again of what is left), each with the reply it waits in.
    // While none waits in line, the first read of a new turn renews the allowance, which costs
    // nothing; a request that has to wait in line queues a marker on the main queue, which renews it
    // on the next turn for those that waited first, in order.
    qint64 turnLeft = HttpClient::kTurnBytes;
    qint64 readThisTurn = 0;
    qint64 mostInOneTurn = 0;
    std::uint64_t turns = 0;          // of the main event loop, counted as its dispatcher wakes
    std::uint64_t allowanceTurn = 0;  // the turn whose allowance turnLeft is
    QPointer<QAbstractEventDispatcher> countedDispatcher;
    bool turnEndQueued = false;
    std::uint64_t turnEndsQueued = 0;
    std::deque<std::pair<std::weak_ptr<Task>, std::uint64_t>> waitingForTurn;
    // Connections let go of inside one of their socket's signals, closed on the next turn.
    std::vector<std::unique_ptr<Connection>> retired;
    bool purgeScheduled = false;
};
Registry& registry() {
    static Registry r;
    return r;
}

void nextTurn();

// The turn under way ends when the main queue next comes round, after what is queued now.
void endTurnLater() {
    Registry& r = registry();
    if (r.turnEndQueued) return;
    r.turnEndQueued = true;
    ++r.turnEndsQueued;
    dispatchMain(nextTurn);
}

// Counts the turns of the main thread's event loop, which its dispatcher tells each time it wakes:
// a turn is known to be new without queueing anything. Main thread.
void countTurns() {
    Registry& r = registry();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (r.countedDispatcher == dispatcher || !dispatcher) return;
    r.countedDispatcher = dispatcher;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, [] { ++registry().turns; });
}

// A read in a new turn while no request waits in line for it: the turn's allowance is whole. While
// one waits in line, the marker queued for it renews the allowance.
void renewOnANewTurn() {
    Registry& r = registry();
    if (r.turnEndQueued || r.allowanceTurn == r.turns) return;
    r.allowanceTurn = r.turns;
    r.turnLeft = HttpClient::kTurnBytes;
    r.readThisTurn = 0;
}

// The requests have read `bytes` more in this turn.
void spend(qint64 bytes) {
    if (bytes <= 0) return;
    Registry& r = registry();
    r.turnLeft = std::max<qint64>(0, r.turnLeft - bytes);
    r.readThisTurn += bytes;
    r.mostInOneTurn = std::max(r.mostInOneTurn, r.readThisTurn);
}

void purgeRetired() {
    Registry& r = registry();
    r.purgeScheduled = false;
    r.retired.clear();
}

// Takes a connection that nobody listens to any more; it is closed on a later turn, outside the
// socket's signals (or at once by cancelAll).
void retire(std::unique_ptr<Connection> c) {
    if (!c) return;
    c->onReady = nullptr;
    c->onBytes = nullptr;
    c->onEnd = nullptr;
    Registry& r = registry();
    r.retired.push_back(std::move(c));
    if (r.purgeScheduled) return;
    r.purgeScheduled = true;
    dispatchMain(purgeRetired);
}

QByteArray randomBoundary() {
    QByteArray b = "vantorel-";
    for (int i = 0; i < 4; ++i) b += QByteArray::number(QRandomGenerator::global()->generate(), 16);
    return b;
}

// What a connection carries for one request: the request line, the headers and the body. A request
// handed to an HTTP proxy names its whole address, and the proxy's credentials when it has some.
QByteArray wireBytes(const HttpRequest& request, const Target& target, const Route& route) {
    QByteArray body;
    QByteArray contentType;
    if (request.method == HttpMethod::Post) {
        if (!request.parts.empty()) {
            const QByteArray boundary = request.boundary.isEmpty() ? randomBoundary() : request.boundary;
            body = HttpClient::multipartBody(request.parts, boundary);
            contentType = "multipart/form-data; boundary=" + boundary;
        } else {
            body = request.form.encoded();
            contentType = "application/x-www-form-urlencoded";
        }
    }
    QByteArray out;
    out.reserve(256 + target.origin.size() + target.path.size() + body.size());
    out += request.method == HttpMethod::Get ? "GET " : "POST ";
    if (route.forward) out += target.origin;
    out += target.path;
    out += " HTTP/1.1\r\nHost: ";
    out += target.authority;
    out += "\r\nUser-Agent: Vantorel\r\nAccept: */*\r\n";
    if (route.forward && !route.proxy.user().isEmpty()) {
        out += "Proxy-Authorization: Basic ";
        out += (route.proxy.user() + QLatin1Char(':') + route.proxy.password()).toUtf8().toBase64();
        out += kCRLF;
    }
    for (const auto& [name, value] : request.headers) {
        out += name;
        out += ": ";
        out += value;
        out += kCRLF;
    }
    if (request.method == HttpMethod::Post) {
        out += "Content-Type: " + contentType + kCRLF;
        out += "Content-Length: " + QByteArray::number(body.size()) + kCRLF;
    }
    out += kCRLF;
    out += body;
    return out;
}

HttpError classify(QAbstractSocket::SocketError error) {
    switch (error) {
        case QAbstractSocket::ConnectionRefusedError:
        case QAbstractSocket::ProxyConnectionRefusedError:
            return HttpError::ConnectionRefused;
        case QAbstractSocket::HostNotFoundError:
        case QAbstractSocket::ProxyNotFoundError:
            return HttpError::HostNotFound;
        case QAbstractSocket::RemoteHostClosedError:
            return HttpError::ConnectionClosed;
        case QAbstractSocket::SocketTimeoutError:
            return HttpError::Timeout;
        default:
            return HttpError::Other;
    }
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

class Task final : public HttpTask, public std::enable_shared_from_this<Task> {
  public:
    Task(HttpRequest request, HttpClient::Completion completion)
        : request_(std::move(request)), completion_(std::move(completion)) {}

    void leave() {
        deadline_ = registry().deadlines.add(request_.timeout, weak_from_this());
        address_ = HttpClient::addressOf(request_);
        go();
    }

    // Its deadline, taken out of the list already, has passed.
    void timedOut() {
        deadline_.reset();
        failWith(HttpError::Timeout, QStringLiteral("The request timed out."));
    }

    void cancel() override {
        if (!isMainThread()) {
            dispatchMain([self = shared_from_this()] { self->cancel(); });
            return;
        }
        completion_ = nullptr;
        end();
    }

  private:
    // Sends the request to `address_` over a kept connection or a new one.
    void go() {
        const QUrl& address = address_;
        const QString scheme = address.scheme().toLower();
        if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
            address.host().isEmpty()) {
            // Answered on a later turn, as a network failure would be.
            dispatchMain([weak = weak_from_this()] {
                if (auto self = weak.lock())
                    self->failWith(HttpError::Other, QStringLiteral("unsupported URL"));
            });
            return;
        }
        reader_ = std::make_unique<ReplyReader>(HttpClient::replyLimit(request_.kind));
        ++replies_;
        waiting_ = false;
        target_ = Target(address);
        connection_ = registry().pool.take(target_.origin);
        if (connection_)
            sendOverConnection();
        else
            openConnection();
    }

    // Opens a new connection the way the system's proxy settings give. Asking them may take a while
    // (a desktop's settings may send for a proxy script), so they are asked on the global queue;
    // loopback hosts, which never go through a proxy, need not ask.
    void openConnection() {
        if (isLoopback(address_.host())) return connectVia({});
        dispatchGlobal([weak = weak_from_this(), url = address_] {
            const Route route = routeTo(url);
            dispatchMain([weak, route] {
                if (const auto self = weak.lock(); self && !self->over_) self->connectVia(route);
            });
        });
    }

    void connectVia(const Route& route) {
        connection_ = std::make_unique<Connection>(address_, target_.origin, route);
        sendOverConnection();
    }

    // Hands the request to `connection_`: now when it is open, else once it is.
    void sendOverConnection() {
        bytes_ = wireBytes(request_, target_, connection_->route());
        Connection* c = connection_.get();
        c->beginRequest();
        c->onReady = [this] { connection_->write(bytes_); };
        c->onBytes = [this] { bytesArrived(); };
        c->onEnd = [this] { connectionEnded(); };
        if (c->isReady()) c->write(bytes_);
    }

    // Reads what has come, as much as this turn of the event loop has left to read (all requests
    // together read at most HttpClient::kTurnBytes in one turn); when more may wait, the request
    // reads on in the next turn: when its socket tells of it, or, for bytes the socket already holds
    // and does not tell of again, when the marker of the turn's end comes round.
    void bytesArrived() {
        // While it waits for the next turn, that turn reads what comes meanwhile.
        if (!connection_ || !reader_ || waiting_) return;
        renewOnANewTurn();
        const qint64 allowed = registry().turnLeft;
        ReplyReader::Step step = ReplyReader::Step::More;
        qint64 taken = 0;
        bool drained = false;
        while (step == ReplyReader::Step::More && taken < allowed) {
            // A body of known length goes straight into the reply, which has room for all of it at
            // once, so that it is never moved as it grows; the rest (the head, chunks) through the
            // reader's buffer, a slice at a time.
            const qint64 room = reader_->bodyRoom();
            // The head comes in what Qt holds, so that the start of a body of known length is not
            // read into the buffer to be copied out again.
            const qint64 readable =
                reader_->inBody() ? connection_->readable() : connection_->bytesAvailable();
            const qint64 most =
                std::min(room > 0 ? room : std::clamp(readable, kSmallestSlice, kReadSlice), allowed - taken);
            const qint64 got =
                connection_->read(room > 0 ? reader_->bodySpace(room) : reader_->inputSpace(most), most);
            taken += got;
            step = room > 0 ? reader_->bodyFilled(got) : reader_->inputFilled(got);
            drained = got < most;
            if (drained) break;
        }
        spend(taken);
        if (step == ReplyReader::Step::More && !drained) waitForNextTurn();
        handle(step);
    }

    void waitForNextTurn() {
        // A request the socket will tell of the rest needs no place in line: it reads on in the next
        // turn it hears of it, which costs the event loop nothing more.
        if (connection_->tellsOfTheRest()) return;
        waiting_ = true;
        registry().waitingForTurn.emplace_back(weak_from_this(), replies_);
        endTurnLater();
    }

  public:
    // The next turn has come: the request reads on, unless it has ended or moved on to another reply
    // (a redirect's) since it began to wait.
    void resume(std::uint64_t reply) {
        if (over_ || reply != replies_ || !waiting_) return;
        waiting_ = false;
        bytesArrived();
    }

  private:
    void connectionEnded() {
        if (!connection_ || !reader_) return;
        renewOnANewTurn();
        const QByteArray rest = connection_->readAll();
        spend(rest.size());
        ReplyReader::Step step = rest.isEmpty() ? ReplyReader::Step::More : reader_->feed(rest);
        if (step == ReplyReader::Step::More) step = reader_->closed();
        if (step == ReplyReader::Step::Failed && !reader_->hasStarted()) {
            if (connection_->isReady() && !connection_->hasWritten() && !sentAfresh_) {
                // An open connection closed before any byte of the request left: the service cannot
                // have seen it, so it goes once more, on a new connection.
                sentAfresh_ = true;
                letGoOfConnection();
                openConnection();
                return;
            }
            // Nothing came back: the connection failed or dropped once the request may have reached
            // the service. The request is not sent again.
            const HttpError error = classify(connection_->socketError());
            failWith(
                error == HttpError::Other && connection_->isReady() ? HttpError::ConnectionClosed : error,
                connection_->errorString());
            return;
        }
        handle(step);
    }

    void handle(ReplyReader::Step step) {
        switch (step) {
            case ReplyReader::Step::More:
                return;
            case ReplyReader::Step::Failed:
                // Cut short or unreadable: the connection goes with the failure.
                failWith(HttpError::ConnectionClosed,
                         QStringLiteral("The reply was cut short or unreadable."));
                return;
            case ReplyReader::Step::TooLarge:
                failWith(HttpError::TooLarge, QStringLiteral("The reply is larger than %1 bytes.")
                                                  .arg(HttpClient::replyLimit(request_.kind)));
                return;
            case ReplyReader::Step::Done:
                break;
        }
        const std::unique_ptr<ReplyReader> reader = std::move(reader_);
        if (reader->keepsConnection() && connection_->bytesAvailable() == 0)
            registry().pool.put(std::move(connection_));
        else
            letGoOfConnection();
        if (request_.method == HttpMethod::Get && isRedirect(reader->status()) &&
            redirects_ < kMaxRedirects) {
            const QByteArray& location = reader->location();
            const QUrl next = address_.resolved(QUrl::fromEncoded(location));
            const bool downgrade =
                address_.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https");
            if (!location.isEmpty() && next.isValid() && !downgrade) {
                // A new request to the place the reply names, not the same one sent again.
                ++redirects_;
                address_ = next;
                go();
                return;
            }
        }
        HttpResponse response;
        response.status = reader->status();
        response.contentType =
            QString::fromLatin1(reader->contentType()).section(QLatin1Char(';'), 0, 0).trimmed().toLower();
        response.body = reader->takeBody();
        complete(response);
    }

    void failWith(HttpError error, const QString& text) {
        HttpResponse response;
        response.error = error;
        response.errorText = text;
        complete(response);
    }

    void complete(const HttpResponse& response) {
        auto keep = shared_from_this();
        auto completion = std::move(completion_);
        completion_ = nullptr;
        end();
        if (completion) completion(response);
    }

    // Takes the time-out off the list and lets go of the connection; the task leaves the active set.
    void end() {
        over_ = true;
        if (deadline_) registry().deadlines.remove(*deadline_);
        deadline_.reset();
        letGoOfConnection();
        registry().active.erase(shared_from_this());
    }

    // Closes the connection on a later turn (this may run inside one of its socket's signals); it
    // tells this task nothing more.
    void letGoOfConnection() { retire(std::move(connection_)); }

    HttpRequest request_;
    HttpClient::Completion completion_;
    std::optional<Deadlines::Entry> deadline_;
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<ReplyReader> reader_;
    QByteArray bytes_;
    QUrl address_;  // where the request goes: its own address, or where a redirect took it
    Target target_;
    int redirects_ = 0;
    std::uint64_t replies_ = 0;  // counts the replies read, the first and those of redirects
    bool waiting_ = false;       // for the next turn, to read on
    bool sentAfresh_ = false;    // the request went once more after a connection closed before it left
    bool over_ = false;          // completed or cancelled
};

// A new turn of the event loop: a fresh allowance, for the requests that waited, in the order they
// began to wait; those it does not reach wait at the head of the line for the turn after.
void nextTurn() {
    Registry& r = registry();
    r.turnEndQueued = false;
    r.allowanceTurn = r.turns;
    r.turnLeft = HttpClient::kTurnBytes;
    r.readThisTurn = 0;
    // One that has to wait again has spent the allowance and goes to the back of the line.
    for (std::size_t n = r.waitingForTurn.size(); n > 0 && !r.waitingForTurn.empty() && r.turnLeft > 0; --n) {
        const auto [weak, reply] = std::move(r.waitingForTurn.front());
        r.waitingForTurn.pop_front();
        if (const auto task = weak.lock()) task->resume(reply);
    }
    if (!r.waitingForTurn.empty()) endTurnLater();
}

void Deadlines::fire() {
    timer_.reset();
    const double now = Clock::current().now();
    while (!due_.empty() && due_.begin()->first <= now + kSlack) {
        const auto node = due_.extract(due_.begin());
        if (const auto task = node.mapped().lock()) task->timedOut();
    }
    if (!due_.empty()) armFor(due_.begin()->first);
}

}  // namespace

long HttpResponse::platformErrorCode() const {
    switch (error) {
        case HttpError::None:
            return 0;
        case HttpError::Timeout:
            return -1001;
        case HttpError::HostNotFound:
            return -1003;
        case HttpError::ConnectionRefused:
            return -1004;
        case HttpError::ConnectionClosed:
            return -1005;
        case HttpError::TooLarge:
            return -1103;
        case HttpError::Other:
            break;
    }
    return -1;
}

qint64 HttpClient::replyLimit(ReplyKind kind) {
    switch (kind) {
        case ReplyKind::WebPage:
            return kWebPageLimit;
        case ReplyKind::Image:
            return kImageLimit;
        case ReplyKind::ServiceReply:
            break;
    }
    return kServiceReplyLimit;
}

HttpClient& HttpClient::shared() {
    static HttpClient client;
    static const bool registered = (registerReset([] {
                                        client.cancelAll();
                                        registry().sent.clear();
                                        registry().sentCount = 0;
                                        registry().waitingForTurn.clear();
                                        registry().mostInOneTurn = 0;
                                        registry().turnEndsQueued = 0;
                                    }),
                                    // The sockets close while the application still stands.
                                    qAddPostRoutine([] { client.cancelAll(); }), true);
    (void)registered;
    return client;
}

QUrl HttpClient::addressOf(const HttpRequest& request) {
    if (request.query.isEmpty()) return request.url;
    QByteArray encoded = request.url.toEncoded(QUrl::RemoveFragment);
    encoded += request.url.hasQuery() ? '&' : '?';
    encoded += request.query.encoded();
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QByteArray HttpClient::multipartBody(const std::vector<HttpPart>& parts, const QByteArray& boundary) {
    QByteArray out;
    for (const HttpPart& p : parts) {
        out += "--" + boundary + kCRLF;
        out += "Content-Disposition: " + p.disposition + "; name=\"" + p.name.toUtf8() + "\"";
        if (!p.fileName.isEmpty()) out += "; filename=\"" + p.fileName.toUtf8() + "\"";
        out += kCRLF;
        if (!p.contentType.isEmpty()) out += "Content-Type: " + p.contentType.toUtf8() + kCRLF;
        out += kCRLF;
        out += p.data + kCRLF;
    }
    if (!out.isEmpty()) out += "--" + boundary + "--" + kCRLF;
    return out;
}

std::shared_ptr<HttpTask> HttpClient::send(HttpRequest request, Completion completion) {
    SentRequest sent{0, request.method, request.url.path()};
    auto task = std::make_shared<Task>(std::move(request), std::move(completion));
    auto begin = [task, sent]() mutable {
        Registry& r = registry();
        countTurns();
        r.active.insert(task);
        sent.number = ++r.sentCount;
        r.sent.push_back(sent);
        if (r.sent.size() > kSentLogSize) r.sent.pop_front();
        task->leave();
    };
    if (isMainThread())
        begin();
    else
        dispatchMain(begin);
    return task;
}

void HttpClient::cancelAll() {
    platform::assertMainThread();
    auto active = registry().active;
    for (const auto& task : active) task->cancel();
    registry().deadlines.clear();
    registry().pool.clear();
    purgeRetired();
}

std::size_t HttpClient::inFlight() const {
    platform::assertMainThread();
    return registry().active.size();
}

qint64 HttpClient::mostReadInOneTurn() const {
    platform::assertMainThread();
    return registry().mostInOneTurn;
}

std::uint64_t HttpClient::turnEndsQueued() const {
    platform::assertMainThread();
    return registry().turnEndsQueued;
}

const std::deque<SentRequest>& HttpClient::sentRequests() const {
    platform::assertMainThread();
    return registry().sent;
}

}  // namespace platform
