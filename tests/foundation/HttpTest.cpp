#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Reset.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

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
// write (a length it never sends, a redirect, a chunked body).
class RawPeer {
  public:
    // `answer` gets each request as it arrived and writes to the socket; it may close it.
    explicit RawPeer(std::function<void(QTcpSocket&, const QByteArray&)> answer)
        : answer_(std::move(answer)) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    QByteArray& seen = received_[socket];
                    seen += socket->readAll();
                    if (!seen.contains("\r\n\r\n")) return;
                    ++requests;
                    const QByteArray request = seen;
                    seen.clear();
                    answer_(*socket, request);
                });
            }
        });
    }
    QUrl url(const char* path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }
    int connections = 0;
    int requests = 0;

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
    FakeReply slow = FakeReply::envelope({});
    slow.delayMs = 200;
    service.on("/slow", slow);
    bool called = false;
    HttpRequest r;
    r.url = service.baseUrl().resolved(QUrl("/slow"));
    auto task = HttpClient::shared().send(r, [&](const HttpResponse&) { called = true; });
    ASSERT_TRUE(pumpUntil([&] { return service.requests().size() == 1; }));
    task->cancel();
    EXPECT_EQ(HttpClient::shared().inFlight(), 0u);
    testing_support::pumpUntil([] { return false; }, std::chrono::milliseconds(400));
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
