// A bare HTTP/1.1 server on 127.0.0.1 that answers each path with bytes made in advance, on one thread
// of its own that polls every connection: the same peer, on the same thread, for every client that a
// benchmark compares, whether the client waits on the main event loop or blocks the main thread as
// libcurl does. It keeps connections open and costs each request a read and the writes of its reply.
#pragma once

#include <QByteArray>
#include <QUrl>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace bench_support {

class LoopbackServer {
  public:
    // A reply with a Content-Length.
    static QByteArray withLength(const QByteArray& body, const QByteArray& contentType = "application/json") {
        return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType +
               "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }
    // A chunked reply of `body` in chunks of `chunk` bytes.
    static QByteArray chunked(const QByteArray& body, qsizetype chunk) {
        QByteArray out =
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n\r\n";
        out.reserve(out.size() + body.size() + (body.size() / chunk + 1) * 8 + 5);
        for (qsizetype at = 0; at < body.size(); at += chunk) {
            const qsizetype n = std::min(chunk, body.size() - at);
            out += QByteArray::number(n, 16) + "\r\n";
            out.append(body.constData() + at, n);
            out += "\r\n";
        }
        out += "0\r\n\r\n";
        return out;
    }

    // `replies` by path (without the query); any other path is answered 404.
    explicit LoopbackServer(std::map<QByteArray, QByteArray> replies) : replies_(std::move(replies)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 64);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        stop_ = ::eventfd(0, EFD_NONBLOCK);
        thread_ = std::thread([this] { run(); });
    }
    ~LoopbackServer() {
        const std::uint64_t one = 1;
        (void)!::write(stop_, &one, sizeof one);
        thread_.join();
        for (const Connection& c : connections_) ::close(c.fd);
        ::close(listener_);
        ::close(stop_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Connections accepted so far.
    int connections() const { return accepted_.load(); }

    QUrl url(const char* path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QLatin1String(path)));
    }

  private:
    struct Connection {
        int fd = -1;
        std::string in;
        const QByteArray* out = nullptr;  // the reply being written
        qsizetype written = 0;
    };

    void run() {
        std::vector<pollfd> fds;
        for (;;) {
            fds.assign({{stop_, POLLIN, 0}, {listener_, POLLIN, 0}});
            for (const Connection& c : connections_)
                fds.push_back({c.fd, short(c.out ? POLLOUT : POLLIN), 0});
            if (::poll(fds.data(), fds.size(), -1) < 0) continue;
            if (fds[0].revents) return;
            if (fds[1].revents) accept();
            for (std::size_t i = 2; i < fds.size(); ++i)
                if (fds[i].revents) serve(connections_[i - 2]);
            std::erase_if(connections_, [](const Connection& c) { return c.fd < 0; });
        }
    }

    void accept() {
        for (int fd; (fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) {
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            connections_.push_back({fd, {}, nullptr, 0});
            ++accepted_;
        }
    }

    // Reads what came, answers each whole request in turn and writes as much as the socket takes.
    void serve(Connection& c) {
        static const QByteArray notFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
        for (;;) {
            if (c.out) {
                const ssize_t n = ::send(c.fd, c.out->constData() + c.written,
                                         std::size_t(c.out->size() - c.written), MSG_NOSIGNAL);
                if (n < 0 && errno == EAGAIN) return;
                if (n <= 0) return drop(c);
                c.written += n;
                if (c.written < c.out->size()) continue;
                c.out = nullptr;
            }
            const std::size_t end = c.in.find("\r\n\r\n");
            if (end == std::string::npos) {
                char buffer[16384];
                const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
                if (n < 0 && errno == EAGAIN) return;
                if (n <= 0) return drop(c);
                c.in.append(buffer, std::size_t(n));
                continue;
            }
            // "GET /path?query HTTP/1.1": the path names the reply.
            const std::size_t start = c.in.find(' ') + 1;
            const std::size_t stop = c.in.find_first_of(" ?", start);
            const auto it = replies_.find(QByteArray::fromStdString(c.in.substr(start, stop - start)));
            c.in.erase(0, end + 4);
            c.out = it == replies_.end() ? &notFound : &it->second;
            c.written = 0;
        }
    }

    static void drop(Connection& c) {
        ::close(c.fd);
        c.fd = -1;
    }

    const std::map<QByteArray, QByteArray> replies_;
    int listener_ = -1;
    int stop_ = -1;
    quint16 port_ = 0;
    std::atomic<int> accepted_ = 0;
    std::vector<Connection> connections_;  // the server thread's own
    std::thread thread_;
};

}  // namespace bench_support
