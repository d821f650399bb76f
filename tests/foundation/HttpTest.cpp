#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Reset.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResponse;
using testing_support::FakeReply;
using testing_support::FakeService;
using testing_support::pumpUntil;

namespace {
// A peer that answers every connection with bytes of its own: for replies that FakeService cannot
// write (a length it never sends, a redirect, a chunked body, rude replies), and for a proxy.
class RawPeer {
  public:
    // `answer` gets each request as it arrived and writes to the socket; it may close it.
    explicit RawPeer(std::function<void(QTcpSocket&, const QByteArray&)> answer)
        : answer_(std::move(answer)) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { ++closed; });
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    QByteArray& seen = received_[socket];
                    const QByteArray bytes = socket->readAll();
                    received += bytes;
                    seen += bytes;
                    if (!seen.contains("\r\n\r\n")) return;
                    ++requests;
                    const QByteArray request = seen;
                    seen.clear();
                    requestLines.push_back(request.left(request.indexOf("\r\n")));
                    answer_(*socket, request);
                });
            }
        });
    }
    QUrl url(const char* path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }
    quint16 port() const { return server_.serverPort(); }
    // How many requests came with this request line ("GET /path HTTP/1.1").
    int count(const QByteArray& requestLine) const {
        return int(std::count(requestLines.begin(), requestLines.end(), requestLine));
    }
    int connections = 0;
    int closed = 0;  // connections the client closed (or the peer did)
    int requests = 0;
    std::vector<QByteArray> requestLines;
    QByteArray received;  // every byte that came in, in order

  private:
    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> received_;
    std::function<void(QTcpSocket&, const QByteArray&)> answer_;
};

HttpResponse sendAndWait(HttpRequest request) {
    std::optional<HttpResponse> response;
    bool onMain = false;
    HttpClient::shared().send(std::move(request), [&](const HttpResponse& r) {
        onMain = platform::isMainThread();
        response = r;
    });
    EXPECT_TRUE(pumpUntil([&] { return response.has_value(); }, std::chrono::milliseconds(10000)));
    EXPECT_TRUE(onMain);
    return response.value_or(HttpResponse{});
}
}  // namespace

TEST(Http, GetValuesArriveExactlyAsGivenInOrder) {
    FakeService service;
    service.on("/market/search", FakeReply::envelope(QJsonObject{{"ok", true}}));
    const std::vector<std::pair<QString, QString>> items = {{"q", "邮票 & 钱币"}, {"plus", "a+b"},
                                                            {"eq", "k=v"},        {"hash", "#1"},
                                                            {"b64", "ab/c+d=="},  {"empty", ""}};
    HttpRequest request;
    request.url = service.baseUrl().resolved(QUrl("/market/search"));
    for (const auto& [k, v] : items) request.query.set(k, v);

    const HttpResponse response = sendAndWait(request);
    EXPECT_FALSE(response.transportFailed());
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.contentType, "application/json");
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0].method, "GET");
    EXPECT_EQ(service.requests()[0].query, items);
}

TEST(Http, FormAndMultipartBodiesArriveIntact) {
    FakeService service;
    service.on("/user/liuyan", FakeReply::envelope({}));
    service.on("/user/uploadHead", FakeReply::envelope({}));

    HttpRequest form;
    form.method = platform::HttpMethod::Post;
    form.url = service.baseUrl().resolved(QUrl("/user/liuyan"));
    form.form.set("content", "建议 a&b=c+d");
    sendAndWait(form);
    ASSERT_EQ(service.countTo("/user/liuyan"), 1u);
    EXPECT_EQ(service.requestsTo("/user/liuyan")[0].formValue("content"), "建议 a&b=c+d");

    QByteArray jpeg(3000, '\0');
    for (int i = 0; i < jpeg.size(); ++i) jpeg[i] = char(i * 7);
    HttpRequest upload;
    upload.method = platform::HttpMethod::Post;
    upload.url = service.baseUrl().resolved(QUrl("/user/uploadHead"));
    upload.query.set("user_id", "7");
    upload.parts = {{"user_id", "7", {}, {}, "application/octet-stream"},
                    {"file", jpeg, "picture.jpg", "image/jpeg"}};
    upload.boundary = "boundary";
    sendAndWait(upload);
    ASSERT_EQ(service.countTo("/user/uploadHead"), 1u);
    const auto sent = service.requestsTo("/user/uploadHead")[0];
    // The bytes on the wire, as the service reads them.
    EXPECT_EQ(sent.header("Content-Type"), "multipart/form-data; boundary=boundary");
    EXPECT_EQ(sent.header("Content-Length"), QByteArray::number(sent.body.size()));
    EXPECT_EQ(sent.body,
              QByteArray("--boundary\r\n"
                         "Content-Disposition: application/octet-stream; name=\"user_id\"\r\n\r\n"
                         "7\r\n"
                         "--boundary\r\n"
                         "Content-Disposition: form-data; name=\"file\"; filename=\"picture.jpg\"\r\n"
                         "Content-Type: image/jpeg\r\n\r\n") +
                  jpeg + "\r\n--boundary--\r\n");
    const auto parts = sent.parts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "user_id");
    EXPECT_EQ(parts[0].data, "7");
    EXPECT_EQ(parts[1].name, "file");
    EXPECT_EQ(parts[1].fileName, "picture.jpg");
    EXPECT_EQ(parts[1].contentType, "image/jpeg");
    EXPECT_EQ(parts[1].data, jpeg);

    // A body far larger than the system takes at once: what it leaves follows, and all of it arrives.
    QByteArray photo(16 << 20, Qt::Uninitialized);
    for (int i = 0; i < photo.size(); ++i) photo[i] = char(i * 13 + i / 4096);
    upload.parts = {{"file", photo, "photo.jpg", "image/jpeg"}};
    sendAndWait(upload);
    ASSERT_EQ(service.countTo("/user/uploadHead"), 2u);
    const auto large = service.requestsTo("/user/uploadHead")[1].parts();
    ASSERT_EQ(large.size(), 1u);
    EXPECT_EQ(large[0].data, photo);
}

TEST(Http, StatusesAndTransportFailuresAreToldApart) {
    FakeService service;
    FakeReply down = FakeReply::json("<html>maintenance</html>", 500);
    down.contentType = "text/html; charset=utf-8";
    service.on("/down", down);
    FakeReply empty = FakeReply::json("", 200);
    service.on("/empty", empty);
    service.on("/drop", FakeReply::drop());
    service.on("/never", FakeReply::never());

    auto request = [&](const char* path, double timeout = 10) {
        HttpRequest r;
        r.url = service.baseUrl().resolved(QUrl(path));
        r.timeout = platform::Seconds(timeout);
        return r;
    };
    const HttpResponse r500 = sendAndWait(request("/down"));
    EXPECT_FALSE(r500.transportFailed());
    EXPECT_EQ(r500.status, 500);
    EXPECT_EQ(r500.contentType, "text/html");
    EXPECT_EQ(r500.body, "<html>maintenance</html>");

    const HttpResponse rEmpty = sendAndWait(request("/empty"));
    EXPECT_EQ(rEmpty.status, 200);
    EXPECT_TRUE(rEmpty.body.isEmpty());

    const HttpResponse rDrop = sendAndWait(request("/drop"));
    EXPECT_EQ(rDrop.error, platform::HttpError::ConnectionClosed);
    EXPECT_EQ(rDrop.platformErrorCode(), -1005);
    EXPECT_EQ(rDrop.status, 0);

    // The time-out reads the app's clock: nothing for 59.9 s, then the failure.
    std::optional<HttpResponse> never;
    HttpClient::shared().send(request("/never", 60), [&](const HttpResponse& r) { never = r; });
    ASSERT_TRUE(pumpUntil([&] { return service.countTo("/never") == 1; }));
    testing_support::advance(platform::Seconds(59.9));
    EXPECT_FALSE(never);
    testing_support::advance(platform::Seconds(0.1));
    ASSERT_TRUE(never);
    EXPECT_EQ(never->error, platform::HttpError::Timeout);

    HttpRequest refused;
    refused.url = QUrl("http://127.0.0.1:1/x");
    EXPECT_EQ(sendAndWait(refused).error, platform::HttpError::ConnectionRefused);
}

TEST(Http, ACancelledRequestNeverCallsItsCompletion) {
    FakeService service;
    service.on("/slow", FakeReply::held(FakeReply::envelope({})));
    bool called = false;
    HttpRequest r;
    r.url = service.baseUrl().resolved(QUrl("/slow"));
    auto task = HttpClient::shared().send(r, [&](const HttpResponse&) { called = true; });
    ASSERT_TRUE(pumpUntil([&] { return service.requests().size() == 1; }));
    task->cancel();
    EXPECT_EQ(HttpClient::shared().inFlight(), 0u);
    // The reply is sent after the cancel, and whatever the client still waits for has come.
    EXPECT_EQ(service.releaseHeld(), 1u);
    ASSERT_TRUE(testing_support::finishOutsideWork());
    EXPECT_FALSE(called);
}

TEST(Http, TheSentLogKeepsTheLatestPathsInOrder) {
    FakeService service;
    service.on("/market/list", FakeReply::envelope({}));
    auto request = [&](const char* path, platform::HttpMethod method = platform::HttpMethod::Get) {
        HttpRequest r;
        r.method = method;
        r.url = service.baseUrl().resolved(QUrl(path));
        r.query.set("page", "1");
        return r;
    };
    auto& client = HttpClient::shared();
    client.send(request("/market/list"), {});
    client.send(request("/user/login", platform::HttpMethod::Post), {});
    platform::dispatchGlobal([r = request("/device/register")] { HttpClient::shared().send(r, {}); });
    ASSERT_TRUE(pumpUntil([&] { return client.sentRequests().size() == 3; }));
    const auto& sent = client.sentRequests();
    EXPECT_EQ(sent[0].path, "/market/list") << "the path alone, without the query";
    EXPECT_EQ(sent[1].path, "/user/login");
    EXPECT_EQ(sent[1].method, platform::HttpMethod::Post);
    EXPECT_EQ(sent[2].path, "/device/register") << "recorded when it leaves, on the main thread";
    EXPECT_EQ(sent[2].number, 3u);

    // Requests that no transport takes still leave, and are logged without a connection each.
    HttpRequest unsent;
    unsent.url = QUrl("unknown-scheme://service/market/list");
    for (std::size_t i = 0; i < HttpClient::kSentLogSize; ++i) client.send(unsent, {});
    client.cancelAll();
    ASSERT_EQ(client.sentRequests().size(), HttpClient::kSentLogSize);
    EXPECT_EQ(client.sentRequests().front().number, 4u) << "the oldest make room";
    EXPECT_EQ(client.sentRequests().back().number, HttpClient::kSentLogSize + 3);

    platform::resetAll();
    EXPECT_TRUE(client.sentRequests().empty());
    client.send(request("/market/list"), {});
    client.cancelAll();
    EXPECT_EQ(client.sentRequests().front().number, 1u) << "a restart counts afresh";
}

TEST(Http, ARequestWhoseConnectionDropsIsSentOnceAndFailsOnce) {
    // The service reads the request and drops the connection without a word: the client must not
    // send it again by itself (a check-in would count twice).
    for (const auto method : {platform::HttpMethod::Get, platform::HttpMethod::Post}) {
        FakeService service;
        service.on("/user/sign", FakeReply::drop());
        HttpRequest r;
        r.method = method;
        r.url = service.baseUrl().resolved(QUrl("/user/sign"));
        r.query.set("user_id", "7");
        int completions = 0;
        std::optional<HttpResponse> response;
        HttpClient::shared().send(r, [&](const HttpResponse& x) {
            ++completions;
            response = x;
        });
        ASSERT_TRUE(pumpUntil([&] { return response.has_value(); }));
        pumpUntil([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_EQ(service.countTo("/user/sign"), 1u) << "one arrival";
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(response->error, platform::HttpError::ConnectionClosed);
    }
}

TEST(Http, RepliesLargerThanTheirKindAllowsAreTransportErrors) {
    // Each peer announces a body and sends none of it, or starts a chunk of that size.
    struct Case {
        const char* what;
        platform::ReplyKind kind;
        QByteArray header;
        platform::HttpError error;
    };
    const qint64 service = HttpClient::kServiceReplyLimit;
    const qint64 page = HttpClient::kWebPageLimit;
    const Case cases[] = {
        {"a gigabyte of JSON", platform::ReplyKind::ServiceReply, "Content-Length: 1073741824",
         platform::HttpError::TooLarge},
        {"one byte over the service limit", platform::ReplyKind::ServiceReply,
         "Content-Length: " + QByteArray::number(service + 1), platform::HttpError::TooLarge},
        {"a chunk over the image limit", platform::ReplyKind::Image,
         "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(HttpClient::kImageLimit + 1, 16),
         platform::HttpError::TooLarge},
        {"a page over the page limit", platform::ReplyKind::WebPage,
         "Content-Length: " + QByteArray::number(page + 1), platform::HttpError::TooLarge},
        // A page may be larger than a service reply: this one is only cut short.
        {"a large page", platform::ReplyKind::WebPage, "Content-Length: " + QByteArray::number(service + 1),
         platform::HttpError::ConnectionClosed},
    };
    for (const Case& c : cases) {
        RawPeer peer([&c](QTcpSocket& socket, const QByteArray&) {
            socket.write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n" + c.header + "\r\n\r\n");
            socket.flush();
            socket.disconnectFromHost();
        });
        HttpRequest r;
        r.url = peer.url("/market/kLineD");
        r.kind = c.kind;
        const HttpResponse response = sendAndWait(r);
        EXPECT_EQ(response.error, c.error) << c.what;
        EXPECT_TRUE(response.body.isEmpty()) << c.what;
    }
}

TEST(Http, KeptConnectionsChunkedBodiesAndRedirectsOfAGet) {
    RawPeer peer([](QTcpSocket& socket, const QByteArray& request) {
        if (request.startsWith("GET /old "))
            socket.write("HTTP/1.1 302 Found\r\nLocation: /new?x=1\r\nContent-Length: 0\r\n\r\n");
        else if (request.startsWith("GET /new?x=1 "))
            socket.write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n"
                "Transfer-Encoding: chunked\r\n\r\n4\r\n{\"a\"\r\n3\r\n:1}\r\n0\r\n\r\n");
        else
            socket.write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    });
    HttpRequest r;
    r.url = peer.url("/old");
    const HttpResponse first = sendAndWait(r);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.contentType, "application/json");
    EXPECT_EQ(first.body, R"({"a":1})");
    const HttpResponse second = sendAndWait(r);
    EXPECT_EQ(second.body, R"({"a":1})");
    EXPECT_EQ(peer.requests, 4);
    EXPECT_EQ(peer.connections, 1) << "one connection carried every request";
}

namespace {
const QByteArray kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

HttpRequest get(const QUrl& url) {
    HttpRequest r;
    r.url = url;
    return r;
}
}  // namespace

namespace {
// Bytes that tell where each stands, so that a piece out of place shows.
QByteArray patterned(qsizetype size) {
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) out[i] = char(i * 31 + i / 4096);
    return out;
}
}  // namespace

TEST(Http, LargeBodiesAreReadASliceATurnAndArriveWhole) {
    // Bodies that come in faster than they are read (photos over a fast link) are read a slice a turn
    // of the event loop, however many come at once, never all that their connections hold; each
    // arrives whole, and its connection then carries the next request.
    const QByteArray large = patterned(12 << 20);
    const QByteArray photo = large.left(3 << 20);
    const qsizetype chunk = 64 << 10;
    QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (qsizetype at = 0; at < large.size(); at += chunk)
        chunked += QByteArray::number(chunk, 16) + "\r\n" + large.mid(at, chunk) + "\r\n";
    chunked += "0\r\n\r\n";
    auto withLength = [](const QByteArray& body) {
        return "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    struct Case {
        const char* what;
        QByteArray reply;
        QByteArray body;
        int together;  // requests at once, each on a connection of its own
    };
    const Case cases[] = {
        {"12 MB with a length", withLength(large), large, 1},
        {"12 MB in chunks of 64 KB", chunked, large, 1},
        {"four photos of 3 MB at once", withLength(photo), photo, 4},
    };
    auto& client = HttpClient::shared();
    for (const Case& c : cases) {
        RawPeer peer([&c](QTcpSocket& socket, const QByteArray& request) {
            socket.write(request.startsWith("GET /next ") ? kOk : c.reply);
        });
        std::vector<std::optional<HttpResponse>> responses(std::size_t(c.together));
        for (auto& response : responses) {
            HttpRequest r = get(peer.url("/pictures/1.jpg"));
            r.kind = platform::ReplyKind::Image;
            client.send(r, [&response](const HttpResponse& x) { response = x; });
        }
        ASSERT_TRUE(
            pumpUntil([&] { return std::ranges::all_of(responses, [](auto& r) { return r.has_value(); }); },
                      std::chrono::milliseconds(20000)))
            << c.what;
        for (const auto& response : responses) {
            EXPECT_EQ(response->error, platform::HttpError::None) << c.what;
            EXPECT_TRUE(response->body == c.body) << c.what << ": " << response->body.size() << " bytes";
        }
        EXPECT_GT(client.mostReadInOneTurn(), 0) << c.what;
        EXPECT_LE(client.mostReadInOneTurn(), HttpClient::kTurnBytes) << c.what;
        EXPECT_EQ(sendAndWait(get(peer.url("/next"))).body, "ok") << c.what;
        EXPECT_EQ(peer.connections, c.together) << c.what << ": the connections carry the next request";
    }
}

TEST(Http, OnlyARequestThatWaitsInLineForTheNextTurnQueuesItsEnd) {
    // Replies that fit in what a turn may read, one after another (together more than one turn may
    // read) or several at once, queue nothing on the main queue. Nor does one reply larger than a turn
    // may read: it reads on, a slice a turn, as its socket tells of the rest. Several large ones at
    // once share a turn's allowance: one that finds it spent has bytes that its socket does not tell
    // of again, and waits in line for the marker of the turn's end. Each arrives whole.
    const QByteArray medium = patterned(100 << 10);
    const QByteArray large = patterned(4 << 20);
    auto withLength = [](const QByteArray& body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    RawPeer peer([&](QTcpSocket& socket, const QByteArray& request) {
        if (request.startsWith("GET /medium "))
            socket.write(withLength(medium));
        else if (request.startsWith("GET /large "))
            socket.write(withLength(large));
        else if (request.startsWith("GET /chunked "))
            socket.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n");
        else
            socket.write(kOk);
    });
    auto& client = HttpClient::shared();
    auto together = [&](const char* path) {
        std::vector<std::optional<HttpResponse>> responses(4);
        for (auto& response : responses)
            client.send(get(peer.url(path)), [&response](const HttpResponse& r) { response = r; });
        EXPECT_TRUE(
            pumpUntil([&] { return std::ranges::all_of(responses, [](auto& r) { return r.has_value(); }); },
                      std::chrono::milliseconds(20000)))
            << path;
        return responses;
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sendAndWait(get(peer.url("/small"))).body, "ok");
        EXPECT_EQ(sendAndWait(get(peer.url("/chunked"))).body, "ok");
        EXPECT_TRUE(sendAndWait(get(peer.url("/medium"))).body == medium);
    }
    together("/small");
    EXPECT_EQ(client.turnEndsQueued(), 0u);

    EXPECT_TRUE(sendAndWait(get(peer.url("/large"))).body == large);
    EXPECT_EQ(client.mostReadInOneTurn(), HttpClient::kTurnBytes) << "read a slice a turn";
    EXPECT_EQ(client.turnEndsQueued(), 0u);

    for (const auto& response : together("/large")) EXPECT_TRUE(response && response->body == large);
    EXPECT_GT(client.turnEndsQueued(), 0u);
    EXPECT_LE(client.mostReadInOneTurn(), HttpClient::kTurnBytes);
}

TEST(Http, ARequestEndedBetweenSlicesHearsNothingMore) {
    // Cancelled, or timed out, once a turn's slice of a large body has been read and the rest waits: the
    // completion runs as the ending says (never for a cancel, once for a time-out), the connection closes,
    // and the slice that was waiting finds the request gone.
    const QByteArray body = patterned(12 << 20);
    const QByteArray reply =
        "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    auto& client = HttpClient::shared();
    for (const bool timesOut : {false, true}) {
        RawPeer peer([&reply](QTcpSocket& socket, const QByteArray&) { socket.write(reply); });
        HttpRequest r = get(peer.url("/pictures/1.jpg"));
        r.kind = platform::ReplyKind::Image;
        r.timeout = platform::Seconds(60);
        int completions = 0;
        std::optional<HttpResponse> response;
        auto task = client.send(r, [&](const HttpResponse& x) {
            ++completions;
            response = x;
        });
        ASSERT_TRUE(pumpUntil([&] { return client.mostReadInOneTurn() == HttpClient::kTurnBytes; }));
        if (timesOut)
            testing_support::advance(platform::Seconds(60));
        else
            task->cancel();
        task.reset();  // the request goes with its last owner
        ASSERT_TRUE(pumpUntil([&] { return peer.closed == 1; })) << "the connection closes";
        ASSERT_TRUE(testing_support::finishOutsideWork());
        EXPECT_EQ(client.inFlight(), 0u);
        EXPECT_EQ(completions, timesOut ? 1 : 0);
        EXPECT_EQ(response ? response->error : platform::HttpError::None,
                  timesOut ? platform::HttpError::Timeout : platform::HttpError::None);
        platform::resetAll();
    }
}

TEST(Http, RudeRepliesFailAtOnceAndTheirConnectionIsNotReused) {
    // Each peer answers /rude with a reply no service sends and leaves its connection open. The
    // request's 60-second time-out is on the virtual clock, which stands still here: each reply must
    // fail (or, for a body longer than it declared, end) on what arrived, without waiting for it.
    using platform::HttpError;
    struct Case {
        const char* what;
        QByteArray reply;
        HttpError error;
    };
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QByteArray status = "\r\nContent-Length: 2\r\n\r\nok";
    const Case cases[] = {
        {"a chunk of 2^63-1 bytes", chunked + "7fffffffffffffff\r\n", HttpError::TooLarge},
        {"a chunk size beyond 64 bits", chunked + "10000000000000000\r\n", HttpError::ConnectionClosed},
        {"a negative chunk size", chunked + "-2\r\nok\r\n0\r\n\r\n", HttpError::ConnectionClosed},
        {"endless interim replies", QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(10000),
         HttpError::ConnectionClosed},
        {"endless trailer lines",
         chunked + "2\r\nok\r\n0\r\n" + QByteArray("X-Trailer: 1\r\n").repeated(20000),
         HttpError::ConnectionClosed},
        {"a negative status", "HTTP/1.1 -200 OK" + status, HttpError::ConnectionClosed},
        {"status zero", "HTTP/1.1 000 OK" + status, HttpError::ConnectionClosed},
        {"a four-digit status", "HTTP/1.1 2000 OK" + status, HttpError::ConnectionClosed},
        {"a length beside chunked",
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
         HttpError::ConnectionClosed},
        {"two different lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok!",
         HttpError::ConnectionClosed},
        {"a transfer coding it cannot read",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
         HttpError::ConnectionClosed},
        {"a header line without end", "HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(200 * 1024, 'a'),
         HttpError::ConnectionClosed},
        {"endless header lines", "HTTP/1.1 200 OK\r\n" + QByteArray("X-Many: 1\r\n").repeated(20000),
         HttpError::ConnectionClosed},
        {"a body longer than declared", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokay", HttpError::None},
    };
    for (const Case& c : cases) {
        RawPeer peer([&c](QTcpSocket& socket, const QByteArray& request) {
            socket.write(request.startsWith("GET /rude ") ? c.reply : kOk);
        });
        const HttpResponse response = sendAndWait(get(peer.url("/rude")));
        EXPECT_EQ(response.error, c.error) << c.what;
        EXPECT_EQ(response.body, c.error == HttpError::None ? "ok" : "") << c.what;
        EXPECT_TRUE(pumpUntil([&] { return peer.closed == 1; })) << c.what << ": the client closes it";
        EXPECT_EQ(sendAndWait(get(peer.url("/next"))).body, "ok") << c.what;
        EXPECT_EQ(peer.connections, 2) << c.what << ": the next request goes on a new connection";
    }
}

TEST(Http, AConnectionTheServerClosedIsNotUsedAndEachRequestArrivesOnce) {
    // Servers close kept connections when they like. A request must then go on a new connection,
    // not be lost on the old one, and arrive exactly once.
    {
        // Closes right after each reply; the redirect and the next request leave at once.
        RawPeer peer([](QTcpSocket& socket, const QByteArray& request) {
            socket.write(request.startsWith("GET /old ")
                             ? QByteArray("HTTP/1.1 302 Found\r\nLocation: /new\r\nContent-Length: 0\r\n\r\n")
                             : kOk);
            socket.flush();
            socket.disconnectFromHost();
        });
        std::optional<HttpResponse> first, next;
        HttpClient::shared().send(get(peer.url("/old")), [&](const HttpResponse& r) {
            first = r;
            HttpClient::shared().send(get(peer.url("/next")), [&](const HttpResponse& n) { next = n; });
        });
        ASSERT_TRUE(pumpUntil([&] { return next.has_value(); }));
        EXPECT_EQ(first->body, "ok") << first->errorText.toStdString();
        EXPECT_EQ(next->body, "ok") << next->errorText.toStdString();
        pumpUntil([] { return false; }, std::chrono::milliseconds(200));
        for (const char* line : {"GET /old HTTP/1.1", "GET /new HTTP/1.1", "GET /next HTTP/1.1"})
            EXPECT_EQ(peer.count(line), 1) << line;
    }
    {
        // Closes 50 ms after its reply, while the app does not look at the connection.
        RawPeer peer([](QTcpSocket& socket, const QByteArray&) {
            socket.write(kOk);
            QTimer::singleShot(50, &socket, [&socket] { socket.disconnectFromHost(); });
        });
        EXPECT_EQ(sendAndWait(get(peer.url("/first"))).body, "ok");
        // Stops on the turn of the event loop that closed it: the client has not heard of it yet.
        ASSERT_TRUE(pumpUntil([&] { return peer.closed == 1; }));
        const HttpResponse next = sendAndWait(get(peer.url("/next")));
        EXPECT_EQ(next.body, "ok") << next.errorText.toStdString();
        pumpUntil([] { return false; }, std::chrono::milliseconds(200));
        EXPECT_EQ(peer.count("GET /next HTTP/1.1"), 1);
    }
    {
        // Reads the request on the kept connection, then drops it without a word: the request may
        // have reached the service, so it is one transport error and never a second sending.
        RawPeer peer([](QTcpSocket& socket, const QByteArray& request) {
            if (request.startsWith("GET /first "))
                socket.write(kOk);
            else
                socket.abort();
        });
        EXPECT_EQ(sendAndWait(get(peer.url("/first"))).body, "ok");
        int completions = 0;
        std::optional<HttpResponse> lost;
        HttpClient::shared().send(get(peer.url("/sign")), [&](const HttpResponse& r) {
            ++completions;
            lost = r;
        });
        ASSERT_TRUE(pumpUntil([&] { return lost.has_value(); }));
        pumpUntil([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_EQ(lost->error, platform::HttpError::ConnectionClosed);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(peer.count("GET /sign HTTP/1.1"), 1);
        EXPECT_EQ(peer.connections, 1);
    }
}

TEST(Http, AKeptConnectionIsRetiredBeforeServersCommonlyCloseIdleOnes) {
    // The server keeps its connections open; the app's clock tells how long one waited.
    const std::pair<double, int> cases[] = {{3.9, 1}, {4.0, 2}};
    for (const auto& [idle, connections] : cases) {
        RawPeer peer([](QTcpSocket& socket, const QByteArray&) { socket.write(kOk); });
        EXPECT_EQ(sendAndWait(get(peer.url("/first"))).body, "ok");
        testing_support::advance(platform::Seconds(idle));
        EXPECT_EQ(sendAndWait(get(peer.url("/next"))).body, "ok");
        EXPECT_EQ(peer.connections, connections) << "after " << idle << " s idle";
    }
}

namespace {
// Sets one of the system's settings in the environment for as long as it lives.
class SystemSetting {
  public:
    SystemSetting(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~SystemSetting() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    SystemSetting(const SystemSetting&) = delete;
    SystemSetting& operator=(const SystemSetting&) = delete;

  private:
    const char* name_;
    bool had_;
    QByteArray old_;
};
}  // namespace

TEST(Http, RequestsFollowTheSystemProxySettings) {
    // A proxy of the test's own: it answers plain requests itself and opens a tunnel for CONNECT,
    // which it ends a moment after the client begins to speak in it.
    RawPeer proxy([](QTcpSocket& socket, const QByteArray& request) {
        if (request.startsWith("CONNECT ")) {
            socket.write("HTTP/1.1 200 Connection established\r\n\r\n");
            QTimer::singleShot(200, &socket, [&socket] { socket.disconnectFromHost(); });
            return;
        }
        socket.write("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nvia proxy");
    });
    FakeService service;
    service.on("/market/list", FakeReply::envelope({}));
    const QByteArray proxyUrl = "http://dealer:s3cret@127.0.0.1:" + QByteArray::number(proxy.port());
    SystemSetting httpProxy("http_proxy", proxyUrl);
    SystemSetting httpsProxy("https_proxy", proxyUrl);
    SystemSetting noProxy("no_proxy", "");

    // Plain http goes to the proxy, which is handed the whole address and the proxy's credentials.
    HttpRequest plain = get(QUrl("http://market.test/market/list"));
    plain.query.set("page", "1");
    EXPECT_EQ(sendAndWait(plain).body, "via proxy");
    EXPECT_EQ(proxy.requestLines,
              std::vector<QByteArray>{"GET http://market.test/market/list?page=1 HTTP/1.1"});
    EXPECT_TRUE(proxy.received.contains("\r\nHost: market.test\r\n"));
    EXPECT_TRUE(proxy.received.contains("\r\nProxy-Authorization: Basic " +
                                        QByteArray("dealer:s3cret").toBase64() + "\r\n"));

    // Loopback hosts are reached directly.
    EXPECT_EQ(sendAndWait(get(service.baseUrl().resolved(QUrl("/market/list")))).status, 200);
    EXPECT_EQ(service.countTo("/market/list"), 1u);

    // So is a host that no_proxy names (0.0.0.0 reaches this machine without being a loopback address).
    {
        SystemSetting bypass("no_proxy", "0.0.0.0");
        const QUrl direct(QStringLiteral("http://0.0.0.0:%1/market/list").arg(service.baseUrl().port()));
        EXPECT_EQ(sendAndWait(get(direct)).status, 200);
        EXPECT_EQ(service.countTo("/market/list"), 2u);
    }
    EXPECT_EQ(proxy.requests, 1) << "neither went through the proxy";

    // https goes through a tunnel that the proxy opens, with TLS inside it: the request never shows.
    const HttpResponse secure = sendAndWait(get(QUrl("https://market.test/market/list")));
    EXPECT_TRUE(secure.transportFailed()) << "the test's proxy ends the tunnel";
    EXPECT_EQ(proxy.count("CONNECT market.test:443 HTTP/1.1"), 1);
    const QByteArray tunnel = proxy.received.mid(proxy.received.indexOf("CONNECT "));
    const QByteArray inside = tunnel.mid(tunnel.indexOf("\r\n\r\n") + 4);
    EXPECT_TRUE(inside.startsWith("\x16\x03")) << "a TLS handshake begins in the tunnel";
    EXPECT_FALSE(inside.contains("market/list"));
}

TEST(Http, BodiesArriveWholeHoweverTheyAreCutOnTheWay) {
    // Large bodies come in many reads; small replies may come a few bytes at a time, cut anywhere
    // (in a status line, a chunk's size, the CRLF after a chunk).
    QByteArray large(3 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i) large[i] = char(i * 31 + i / 4096);
    QByteArray chunkedLarge = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (qsizetype at = 0; at < (1 << 20); at += 100) {
        const qsizetype n = std::min<qsizetype>(100, (1 << 20) - at);
        chunkedLarge += QByteArray::number(n, 16) + "\r\n" + large.mid(at, n) + "\r\n";
    }
    chunkedLarge += "0\r\nX-Checksum: none\r\n\r\n";
    const QByteArray small = R"({"code":"0","data":{"all_market_price":[]},"error":""})";
    struct Case {
        const char* what;
        QByteArray reply;
        int piece;  // bytes a write, with a turn of the event loop between; 0 for one write
        QByteArray body;
    };
    const Case cases[] = {
        {"3 MB with a length", "HTTP/1.1 200 OK\r\nContent-Length: 3145728\r\n\r\n" + large, 0, large},
        {"1 MB in chunks of 100 bytes", chunkedLarge, 0, large.left(1 << 20)},
        {"a length, 3 bytes at a time",
         "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(small.size()) + "\r\n\r\n" + small, 3,
         small},
        {"chunks, 2 bytes at a time",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7\r\n" + small.left(7) + "\r\n" +
             QByteArray::number(small.size() - 7, 16) + ";ext=1\r\n" + small.mid(7) + "\r\n0\r\n\r\n",
         2, small},
    };
    for (const Case& c : cases) {
        RawPeer peer([&c](QTcpSocket& socket, const QByteArray&) {
            if (c.piece == 0) {
                socket.write(c.reply);
                return;
            }
            for (qsizetype at = 0; at < c.reply.size(); at += c.piece)
                QTimer::singleShot(int(at / c.piece), &socket, [&socket, &c, at] {
                    socket.write(c.reply.mid(at, c.piece));
                    socket.flush();
                });
        });
        HttpRequest r = get(peer.url("/market/kLineD"));
        r.kind = platform::ReplyKind::WebPage;
        const HttpResponse response = sendAndWait(r);
        EXPECT_EQ(response.error, platform::HttpError::None) << c.what;
        EXPECT_TRUE(response.body == c.body) << c.what << ": " << response.body.size() << " bytes";
        EXPECT_EQ(sendAndWait(get(peer.url("/next"))).status, 200) << c.what;
        EXPECT_EQ(peer.connections, 1) << c.what << ": the connection carries the next request";
    }
}

TEST(Http, EachTimeOutFallsDueAtItsOwnTime) {
    FakeService service;
    service.on("/never", FakeReply::never());
    std::optional<HttpResponse> slow, quick;
    HttpRequest r = get(service.baseUrl().resolved(QUrl("/never")));
    r.timeout = platform::Seconds(60);
    HttpClient::shared().send(r, [&](const HttpResponse& x) { slow = x; });
    r.timeout = platform::Seconds(10);
    HttpClient::shared().send(r, [&](const HttpResponse& x) { quick = x; });
    ASSERT_TRUE(pumpUntil([&] { return service.countTo("/never") == 2; }));
    testing_support::advance(platform::Seconds(10));
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->error, platform::HttpError::Timeout);
    EXPECT_FALSE(slow);
    testing_support::advance(platform::Seconds(49.9));
    EXPECT_FALSE(slow);
    testing_support::advance(platform::Seconds(0.1));
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->error, platform::HttpError::Timeout);
}
