// The fake service's held replies, which the other test programs build their races on: a held reply
// goes only when the test lets it go, in the order the requests arrived, and a request kept without
// an answer (held, or never to be answered) is not something on its way, until the app gives it up.
#include "platform/foundation/Http.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <string>

using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResponse;
using testing_support::FakeReply;
using testing_support::FakeService;
using testing_support::outsideWorkComing;
using testing_support::pumpUntil;

namespace {

struct HeldReplies : ::testing::Test {
    FakeService service;
    QStringList answered;  // the bodies that came back, in order

    // Sends a request for `path` and waits until the service has it.
    std::shared_ptr<platform::HttpTask> send(const QString& path) {
        const std::size_t before = service.requests().size();
        HttpRequest request;
        request.url = service.baseUrl().resolved(QUrl(path));
        auto task = HttpClient::shared().send(
            request, [this](const HttpResponse& response) { answered << QString::fromUtf8(response.body); });
        EXPECT_TRUE(pumpUntil([&] { return service.requests().size() == before + 1; }));
        return task;
    }
    static FakeReply body(const QByteArray& text) { return FakeReply::held(FakeReply::json(text)); }
};

}  // namespace

TEST_F(HeldReplies, GoOnlyWhenLetGoInTheOrderTheRequestsArrived) {
    int sent = 0;
    for (const QString path : {"/a", "/b"}) {
        service.on(path, [&sent, path](const testing_support::RecordedRequest&) {
            return body(path.mid(1).toUtf8() + QByteArray::number(++sent));
        });
    }
    send("/a");
    send("/b");
    send("/a");
    send("/a");
    ASSERT_TRUE(testing_support::finishOutsideWork()) << "held replies are not waited for";
    EXPECT_FALSE(outsideWorkComing());
    EXPECT_EQ(service.heldCount(), 4u);
    EXPECT_EQ(service.heldCount("/a"), 3u);
    EXPECT_TRUE(answered.isEmpty()) << answered.join(' ').toStdString();

    const struct {
        const char* how;
        std::function<bool()> release;
        bool released;
        std::string answered;
    } steps[] = {
        {"the first of a path", [&] { return service.release("/a"); }, true, "a1"},
        {"the next two of a path", [&] { return service.release("/a", 2); }, true, "a1 a3 a4"},
        {"more than are held", [&] { return service.release("/a", 1, std::chrono::milliseconds(20)); }, false,
         "a1 a3 a4"},
        {"any path", [&] { return service.release(); }, true, "a1 a3 a4 b2"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.how);
        EXPECT_EQ(step.release(), step.released);
        ASSERT_TRUE(testing_support::finishOutsideWork());
        EXPECT_EQ(answered.join(' ').toStdString(), step.answered);
    }
    EXPECT_EQ(service.heldCount(), 0u);
    EXPECT_EQ(service.releaseHeld(), 0u);
}

TEST_F(HeldReplies, ARequestKeptWithoutAnAnswerIsNotOnItsWayAndOneGivenUpIsForgotten) {
    service.on("/held", body("held"));
    service.on("/never", FakeReply::never());
    service.on("/now", FakeReply::json("now"));
    auto held = send("/held");
    auto never = send("/never");
    EXPECT_EQ(FakeService::keptEverywhere(), 2u);
    EXPECT_FALSE(outsideWorkComing());

    FakeService other;  // what every fake service keeps counts
    other.on("/held", body("other"));
    HttpRequest request;
    request.url = other.baseUrl().resolved(QUrl("/held"));
    HttpClient::shared().send(request, [](const HttpResponse&) {});
    EXPECT_TRUE(outsideWorkComing()) << "on its way until the service has it";
    ASSERT_TRUE(pumpUntil([&] { return FakeService::keptEverywhere() == 3u; }));
    EXPECT_FALSE(outsideWorkComing());

    held->cancel();
    never->cancel();
    ASSERT_TRUE(pumpUntil([] { return FakeService::keptEverywhere() == 1u; }))
        << "the connections the app closed";
    EXPECT_EQ(service.heldCount(), 0u);
    EXPECT_FALSE(service.release("/held", 1, std::chrono::milliseconds(20)));

    send("/now");
    ASSERT_TRUE(testing_support::finishOutsideWork());
    EXPECT_EQ(answered.join(' ').toStdString(), "now");
    EXPECT_EQ(other.releaseHeld(), 1u);
}
