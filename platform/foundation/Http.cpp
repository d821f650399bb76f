#include "Http.h"

#include "Dispatch.h"
#include "Reset.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTcpSocket>

#include <map>
#include <optional>
#include <set>

namespace platform {

namespace {

constexpr int kMaxRedirects = 10;
constexpr int kMaxIdlePerHost = 6;
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
const QByteArray kCRLF = "\r\n";

// --- the reply as it arrives --------------------------------------------------------------------

// Reads one HTTP/1.1 reply from the bytes of a connection as they come in.
class ReplyReader {
  public:
    enum class Step { More, Done, Failed, TooLarge };

    ReplyReader(qint64 limit, bool bodyless) : limit_(limit), bodyless_(bodyless) {}

    Step feed(const QByteArray& bytes) {
        buffer_ += bytes;
        return advance();
    }
    // The peer closed the connection: a body that runs to the close is complete now.
    Step closed() {
        if (part_ == Part::UntilClose) return Step::Done;
        return Step::Failed;
    }
    bool hasStarted() const { return started_; }
    int status() const { return status_; }
    const QByteArray& body() const { return body_; }
    QByteArray header(const QByteArray& name) const {
        auto it = headers_.find(name);
        return it == headers_.end() ? QByteArray() : it->second;
    }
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

    std::optional<QByteArray> takeLine() {
        const qsizetype end = buffer_.indexOf(kCRLF);
        if (end < 0) return std::nullopt;
        QByteArray line = buffer_.left(end);
        buffer_.remove(0, end + 2);
        return line;
    }

    bool grow(const QByteArray& bytes) {
        if (body_.size() + bytes.size() > limit_) return false;
        body_ += bytes;
        return true;
    }

    Step advance() {
        if (!buffer_.isEmpty()) started_ = true;
        for (;;) {
            switch (part_) {
                case Part::StatusLine: {
                    auto line = takeLine();
                    if (!line) return tooLongHeader() ? Step::Failed : Step::More;
                    const QList<QByteArray> words = line->split(' ');
                    if (words.size() < 2 || !words[0].startsWith("HTTP/1.")) return Step::Failed;
                    bool ok = false;
                    status_ = words[1].toInt(&ok);
                    if (!ok) return Step::Failed;
                    http10_ = words[0] == "HTTP/1.0";
                    headers_.clear();
                    headerBytes_ = line->size();
                    part_ = Part::Headers;
                    break;
                }
                case Part::Headers: {
                    auto line = takeLine();
                    if (!line) return tooLongHeader() ? Step::Failed : Step::More;
                    headerBytes_ += line->size();
                    if (headerBytes_ > kMaxHeaderBytes) return Step::Failed;
                    if (!line->isEmpty()) {
                        const qsizetype colon = line->indexOf(':');
                        if (colon > 0) {
                            const QByteArray name = line->left(colon).trimmed().toLower();
                            const QByteArray value = line->mid(colon + 1).trimmed();
                            auto& slot = headers_[name];
                            slot = slot.isEmpty() ? value : slot + ", " + value;
                        }
                        break;
                    }
                    if (status_ >= 100 && status_ < 200) {  // an interim reply: the real one follows
                        part_ = Part::StatusLine;
                        break;
                    }
                    const QByteArray connection = header("connection").toLower();
                    keepAlive_ = http10_ ? connection.contains("keep-alive") : !connection.contains("close");
                    if (bodyless_ || status_ == 204 || status_ == 304) {
                        part_ = Part::Done;
                    } else if (header("transfer-encoding").toLower().contains("chunked")) {
                        part_ = Part::ChunkSize;
                    } else if (const QByteArray length = header("content-length"); !length.isEmpty()) {
                        bool ok = false;
                        remaining_ = length.toLongLong(&ok);
                        if (!ok || remaining_ < 0) return Step::Failed;
                        if (remaining_ > limit_) return Step::TooLarge;
                        body_.reserve(remaining_);
                        part_ = remaining_ == 0 ? Part::Done : Part::Length;
                    } else {
                        keepAlive_ = false;
                        part_ = Part::UntilClose;
                    }
                    break;
                }
                case Part::Length:
                    if (!takeRemaining()) return Step::More;
                    part_ = Part::Done;
                    break;
                case Part::ChunkSize: {
                    auto line = takeLine();
                    if (!line) return buffer_.size() > 1024 ? Step::Failed : Step::More;
                    bool ok = false;
                    remaining_ = line->split(';').first().trimmed().toLongLong(&ok, 16);
                    if (!ok || remaining_ < 0) return Step::Failed;
                    if (body_.size() + remaining_ > limit_) return Step::TooLarge;
                    part_ = remaining_ == 0 ? Part::Trailers : Part::ChunkData;
                    break;
                }
                case Part::ChunkData:
                    if (!takeRemaining()) return Step::More;
                    part_ = Part::ChunkEnd;
                    break;
                case Part::ChunkEnd: {
                    auto line = takeLine();
                    if (!line) return buffer_.size() > 2 ? Step::Failed : Step::More;
                    if (!line->isEmpty()) return Step::Failed;
                    part_ = Part::ChunkSize;
                    break;
                }
                case Part::Trailers: {
                    auto line = takeLine();
                    if (!line) return tooLongHeader() ? Step::Failed : Step::More;
                    if (line->isEmpty()) part_ = Part::Done;
                    break;
                }
                case Part::UntilClose:
                    if (!grow(buffer_)) return Step::TooLarge;
                    buffer_.clear();
                    return Step::More;
                case Part::Done:
                    // Bytes beyond the reply mean the connection is out of step: it is not reused.
                    if (!buffer_.isEmpty()) keepAlive_ = false;
                    return Step::Done;
            }
        }
    }

    bool tooLongHeader() const { return buffer_.size() > kMaxHeaderBytes; }

    // Moves what has come of the `remaining_` bytes into the body; true once all of them have.
    bool takeRemaining() {
        const qint64 take = std::min<qint64>(remaining_, buffer_.size());
        body_ += buffer_.left(take);
        buffer_.remove(0, take);
        remaining_ -= take;
        return remaining_ == 0;
    }

    qint64 limit_;
    bool bodyless_;
    QByteArray buffer_;
    Part part_ = Part::StatusLine;
    bool started_ = false;
    bool http10_ = false;
    bool keepAlive_ = false;
    int status_ = 0;
    qsizetype headerBytes_ = 0;
    qint64 remaining_ = 0;
    std::map<QByteArray, QByteArray> headers_;
    QByteArray body_;
};

// --- connections ----------------------------------------------------------------------------------

QString endpointKey(const QUrl& url) {
    return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') +
           QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
}

// One socket to one host. Whoever holds the connection (a request, or the idle pool) listens to it.
class Connection {
  public:
    explicit Connection(const QUrl& url) : key_(endpointKey(url)) {
        const bool tls = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        const auto port = quint16(url.port(tls ? 443 : 80));
        if (tls) {
            auto* ssl = new QSslSocket;
            socket_ = ssl;
            QObject::connect(ssl, &QSslSocket::encrypted, ssl, [this] { ready(); });
            hookUp();
            ssl->connectToHostEncrypted(url.host(), port);
        } else {
            socket_ = new QTcpSocket;
            QObject::connect(socket_, &QTcpSocket::connected, socket_, [this] { ready(); });
            hookUp();
            socket_->connectToHost(url.host(), port);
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

    const QString& key() const { return key_; }
    bool isReady() const { return ready_; }
    // Open, and nothing arrived while it waited: another request may go over it.
    bool isReusable() const {
        return ready_ && socket_->state() == QAbstractSocket::ConnectedState &&
               socket_->bytesAvailable() == 0;
    }
    void write(const QByteArray& bytes) { socket_->write(bytes); }
    QByteArray readAll() { return socket_->readAll(); }
    QAbstractSocket::SocketError socketError() const { return socket_->error(); }
    QString errorString() const { return socket_->errorString(); }

    // Who listens now: when the connection is ready, when bytes arrive, when it ends.
    std::function<void()> onReady;
    std::function<void()> onBytes;
    std::function<void()> onEnd;

  private:
    void hookUp() {
        QObject::connect(socket_, &QAbstractSocket::readyRead, socket_, [this] {
            if (onBytes) onBytes();
        });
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

    QString key_;
    QTcpSocket* socket_ = nullptr;
    bool ready_ = false;
    bool ended_ = false;
};

// Connections that finished a reply and wait for the next request to their host.
class IdlePool {
  public:
    std::unique_ptr<Connection> take(const QString& key) {
        auto it = idle_.find(key);
        if (it == idle_.end()) return nullptr;
        while (!it->second.empty()) {
            std::unique_ptr<Connection> c = std::move(it->second.back());
            it->second.pop_back();
            if (c->isReusable()) return c;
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
        list.push_back(std::move(c));
        if (int(list.size()) > kMaxIdlePerHost) list.erase(list.begin());
    }
    void clear() { idle_.clear(); }

  private:
    void drop(Connection* raw) {
        // Removed on a later turn: the socket is inside its own signal now.
        dispatchMain([this, raw, generation = resetGeneration()] {
            if (generation != resetGeneration()) return;
            auto it = idle_.find(raw->key());
            if (it == idle_.end()) return;
            std::erase_if(it->second, [raw](const std::unique_ptr<Connection>& c) { return c.get() == raw; });
        });
    }

    std::map<QString, std::vector<std::unique_ptr<Connection>>> idle_;
};

// --- requests -------------------------------------------------------------------------------------

class Task;

struct Registry {
    std::set<std::shared_ptr<Task>> active;
    std::deque<SentRequest> sent;
    std::uint64_t sentCount = 0;
    IdlePool pool;
    // Connections let go of inside one of their socket's signals, closed on the next turn.
    std::vector<std::unique_ptr<Connection>> retired;
    bool purgeScheduled = false;
};
Registry& registry() {
    static Registry r;
    return r;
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

// What a connection carries for one request: the request line, the headers and the body.
QByteArray wireBytes(const HttpRequest& request, const QUrl& address) {
    QByteArray target = address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty() || target.startsWith('?')) target.prepend('/');
    QByteArray host = address.toEncoded(QUrl::RemoveScheme | QUrl::RemovePath | QUrl::RemoveQuery |
                                        QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    while (host.startsWith('/')) host.remove(0, 1);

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
    out.reserve(256 + target.size() + body.size());
    out += request.method == HttpMethod::Get ? "GET " : "POST ";
    out += target + " HTTP/1.1\r\nHost: " + host + "\r\nUser-Agent: Vantorel\r\nAccept: */*\r\n";
    for (const auto& [name, value] : request.headers) out += name + ": " + value + kCRLF;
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
            return HttpError::ConnectionRefused;
        case QAbstractSocket::HostNotFoundError:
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
        std::weak_ptr<Task> weak = weak_from_this();
        timer_ = Timer::scheduled(request_.timeout, Repeat::Once, [weak](Timer&) {
            if (auto self = weak.lock())
                self->failWith(HttpError::Timeout, QStringLiteral("The request timed out."));
        });
        address_ = HttpClient::addressOf(request_);
        go();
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
        bytes_ = wireBytes(request_, address);
        reader_ = std::make_unique<ReplyReader>(HttpClient::replyLimit(request_.kind), false);
        connection_ = registry().pool.take(endpointKey(address));
        if (!connection_) connection_ = std::make_unique<Connection>(address);
        Connection* c = connection_.get();
        c->onReady = [this] { connection_->write(bytes_); };
        c->onBytes = [this] { bytesArrived(); };
        c->onEnd = [this] { connectionEnded(); };
        if (c->isReady()) c->write(bytes_);
    }

    void bytesArrived() {
        if (connection_ && reader_) handle(reader_->feed(connection_->readAll()));
    }

    void connectionEnded() {
        if (!connection_ || !reader_) return;
        const QByteArray rest = connection_->readAll();
        ReplyReader::Step step = rest.isEmpty() ? ReplyReader::Step::More : reader_->feed(rest);
        if (step == ReplyReader::Step::More) step = reader_->closed();
        if (step == ReplyReader::Step::Failed && !reader_->hasStarted()) {
            // Nothing came back: the connection failed or dropped. The request is not sent again.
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
        if (reader->keepsConnection())
            registry().pool.put(std::move(connection_));
        else
            letGoOfConnection();
        if (request_.method == HttpMethod::Get && isRedirect(reader->status()) &&
            redirects_ < kMaxRedirects) {
            const QByteArray location = reader->header("location");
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
        response.contentType = QString::fromLatin1(reader->header("content-type"))
                                   .section(QLatin1Char(';'), 0, 0)
                                   .trimmed()
                                   .toLower();
        response.body = reader->body();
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

    // Stops the timer and lets go of the connection; the task leaves the active set.
    void end() {
        if (timer_) timer_->invalidate();
        letGoOfConnection();
        registry().active.erase(shared_from_this());
    }

    // Closes the connection on a later turn (this may run inside one of its socket's signals); it
    // tells this task nothing more.
    void letGoOfConnection() { retire(std::move(connection_)); }

    HttpRequest request_;
    HttpClient::Completion completion_;
    std::shared_ptr<Timer> timer_;
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<ReplyReader> reader_;
    QByteArray bytes_;
    QUrl address_;  // where the request goes: its own address, or where a redirect took it
    int redirects_ = 0;
};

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
    auto active = registry().active;
    for (const auto& task : active) task->cancel();
    registry().pool.clear();
    purgeRetired();
}

std::size_t HttpClient::inFlight() const {
    return registry().active.size();
}

const std::deque<SentRequest>& HttpClient::sentRequests() const {
    return registry().sent;
}

}  // namespace platform
