#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Reset.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <optional>

using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResponse;
using testing_support::FakeReply;
using testing_support::FakeService;
using testing_support::pumpUntil;

namespace {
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
    upload.parts = {{"user_id", "7", {}, {}}, {"file", jpeg, "picture.jpg", "image/jpeg"}};
    sendAndWait(upload);
    ASSERT_EQ(service.countTo("/user/uploadHead"), 1u);
    const auto parts = service.requestsTo("/user/uploadHead")[0].parts();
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
    EXPECT_TRUE(rDrop.transportFailed());
    EXPECT_EQ(rDrop.status, 0);

    const HttpResponse rNever = sendAndWait(request("/never", 0.3));
    EXPECT_EQ(rNever.error, platform::HttpError::Timeout);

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
