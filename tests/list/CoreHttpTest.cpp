#include "list/CoreHttp.h"
#include "list/CoreListVC.h"

#include "ListTestSupport.h"

#include "core/ServiceConfig.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Reachability.h"
#include "platform/ui/Application.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using testing_support::ConsoleCapture;
using testing_support::FakeReply;
using testing_support::FakeService;
using testing_support::pumpUntil;

using Items = std::vector<std::pair<QString, QString>>;

namespace {

// What one request ended with, and whether its block ran on the main thread.
struct Outcome {
    std::optional<QJsonValue> value;
    std::optional<CoreHttpError> code;
    bool done = false;
    bool onMain = false;

    CoreHttp::SuccessBlock success() {
        return [this](const QJsonValue& v) {
            onMain = platform::isMainThread();
            value = v;
            done = true;
        };
    }
    CoreHttp::ErrorBlock error() {
        return [this](CoreHttpError c) {
            onMain = platform::isMainThread();
            code = c;
            done = true;
        };
    }
    bool wait() {
        return pumpUntil([this] { return done; }, std::chrono::milliseconds(10000));
    }
};

RequestFields fields(const Items& items) {
    RequestFields out;
    for (const auto& [key, value] : items) out.push_back({key, value, RequestField::Kind::Text});
    return out;
}

// A page request as a list makes one: the address's own query, then the parameters.
ServiceRequest page(const QString& path, const Items& address, const Items& parameters,
                    RequestBody body = RequestBody::Query) {
    ServiceRequest r;
    r.path = path;
    r.address = fields(address);
    r.parameters = fields(parameters);
    r.body = body;
    return r;
}

struct HttpFixture : ::testing::Test {
    FakeService service;
    void SetUp() override { ServiceConfig::setBaseUrl(service.baseUrl().toString()); }
};

}  // namespace

TEST_F(HttpFixture, ParametersFollowTheAddressAndArriveExactlyAsGiven) {
    service.on("/news/getNewsList", FakeReply::envelope(QJsonObject{}));
    struct Case {
        Items address;
        Items params;
        Items query;
    } cases[] = {
        {{{"x", "1"}}, {{"a", "1"}}, {{"x", "1"}, {"a", "1"}}},
        {{}, {{"a", "1"}, {"b", "2"}}, {{"a", "1"}, {"b", "2"}}},
        {{}, {}, {}},
        {{{"x", "1"}}, {}, {{"x", "1"}}},
        // A parameter named as an item of the address is sent besides it, never in its place.
        {{{"page_flag", "2"}}, {{"page_flag", "9"}}, {{"page_flag", "2"}, {"page_flag", "9"}}},
        // Reserved characters, spaces, Chinese and Base64 text, in keys and values.
        {{},
         {{"q", "邮票 & 钱币"},
          {"plus", "a+b"},
          {"eq", "k=v"},
          {"hash", "#1"},
          {"b64", "ab/c+d=="},
          {"键 1", "值"}},
         {{"q", "邮票 & 钱币"},
          {"plus", "a+b"},
          {"eq", "k=v"},
          {"hash", "#1"},
          {"b64", "ab/c+d=="},
          {"键 1", "值"}}},
    };
    for (const Case& c : cases) {
        service.clearRequests();
        Outcome outcome;
        CoreHttp::request(page("/news/getNewsList", c.address, c.params), outcome.success(), outcome.error());
        ASSERT_TRUE(outcome.wait());
        ASSERT_EQ(service.requests().size(), 1u);
        EXPECT_EQ(service.requests()[0].method, "GET");
        EXPECT_EQ(service.requests()[0].query, c.query);
        ASSERT_TRUE(outcome.value);
        EXPECT_TRUE(outcome.onMain);
    }
}

TEST_F(HttpFixture, APostSendsItsParametersAsAFormBody) {
    service.on("/user/list", FakeReply::envelope(QJsonObject{}));
    Outcome outcome;
    CoreHttp::request(page("/user/list", {{"req_num", "10"}, {"page_flag", "1"}}, {{"word", "a&b=c+d 熊猫"}},
                           RequestBody::Form),
                      outcome.success(), outcome.error());
    ASSERT_TRUE(outcome.wait());
    ASSERT_EQ(service.requests().size(), 1u);
    const auto& r = service.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.query, (Items{{"req_num", "10"}, {"page_flag", "1"}}));
    EXPECT_EQ(r.formItems(), (Items{{"word", "a&b=c+d 熊猫"}}));
}

TEST_F(HttpFixture, EveryReplyEndsInOneValueOrOneCode) {
    struct Case {
        const char* what;
        FakeReply reply;
        std::optional<CoreHttpError> code;
        QJsonValue value;
        const char* logged;
    } cases[] = {
        {"a JSON object", FakeReply::json(R"({"code": "0"})"), std::nullopt, QJsonObject{{"code", "0"}}, ""},
        {"a bare JSON text", FakeReply::json(R"("word")"), std::nullopt, QJsonValue("word"), ""},
        {"null", FakeReply::json("null"), std::nullopt, QJsonValue(QJsonValue::Null), ""},
        {"raw line breaks inside a text", FakeReply::json("{\"a\": \"x\ny\",\r\n\t\"b\": 1}"), std::nullopt,
         QJsonObject{{"a", "xy"}, {"b", 1}}, ""},
        {"status 404 with JSON",
         FakeReply::json(R"({"code": "0"})", 404),
         CoreHttpError::Status,
         {},
         "code=2"},
        {"status 500", FakeReply::json("oops", 500), CoreHttpError::Status, {}, "当前状态码为：500"},
        {"an empty body", FakeReply::json(""), CoreHttpError::NotJSON, {}, "code=6"},
        {"not JSON", FakeReply::json("<html>"), CoreHttpError::NotJSON, {}, "JSON数据解析时出错"},
        {"two values", FakeReply::json("1, 2"), CoreHttpError::NotJSON, {}, "code=6"},
        {"not UTF-8", FakeReply::json("\xff\xfe{}"), CoreHttpError::NotText, {}, "code=3.2"},
        {"a dropped connection", FakeReply::drop(), CoreHttpError::Transport, {}, "code=1"},
    };
    for (Case& c : cases) {
        service.on("/reply", c.reply);
        ConsoleCapture console;
        Outcome outcome;
        ServiceRequest r = page("/reply", {}, {});
        r.address.push_back({"token", "secret", RequestField::Kind::Sealed});
        CoreHttp::request(r, outcome.success(), outcome.error());
        ASSERT_TRUE(outcome.wait()) << c.what;
        // The failure's log line follows its block; wait for it.
        if (*c.logged) {
            ASSERT_TRUE(pumpUntil([&] { return console.contains(QString::fromUtf8(c.logged)); })) << c.what;
        }
        EXPECT_EQ(outcome.code, c.code) << c.what;
        if (!c.code) {
            ASSERT_TRUE(outcome.value) << c.what;
            EXPECT_EQ(*outcome.value, c.value) << c.what;
        }
        for (const QString& line : console.lines())
            EXPECT_FALSE(line.contains("secret")) << line.toStdString();
    }
}

TEST_F(HttpFixture, WithoutConnectivityNothingIsSentAndCodeFiveComesASecondLaterOnTheMainQueue) {
    service.on("/reply", FakeReply::json("{}"));
    platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
    Outcome outcome;
    CoreHttp::request(page("/reply", {}, {}), outcome.success(), outcome.error());
    testing_support::advance(platform::Seconds(0.99));
    EXPECT_FALSE(outcome.done);
    testing_support::advance(platform::Seconds(0.01));
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(outcome.code, CoreHttpError::NoConnectivity);
    EXPECT_TRUE(outcome.onMain);
    EXPECT_TRUE(service.requests().empty());
    EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible());
}

TEST_F(HttpFixture, TheNetworkIndicatorShowsWhileARequestIsInFlight) {
    service.on("/held", FakeReply::held(FakeReply::json("{}")));
    Outcome outcome;
    CoreHttp::request(page("/held", {}, {}), outcome.success(), outcome.error());
    ASSERT_TRUE(pumpUntil([] { return ui::Application::shared().isNetworkActivityIndicatorVisible(); }));
    ASSERT_TRUE(service.release("/held"));
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(pumpUntil([] { return !ui::Application::shared().isNetworkActivityIndicatorVisible(); }));
}

namespace {

// A list screen that notes the thread it is destroyed on.
class NotedScreen : public CoreLTVC {
  public:
    enum Where { Alive, Main, Worker };
    explicit NotedScreen(std::shared_ptr<std::atomic<Where>> where) : where_(std::move(where)) {}
    ~NotedScreen() override { *where_ = platform::isMainThread() ? Main : Worker; }

  private:
    std::shared_ptr<std::atomic<Where>> where_;
};

// What a page request's success block holds: the screen, as a list's blocks do. A copy of the block
// that ends on a worker waits there until every other copy has ended, so that a worker holding one
// lets the screen go itself, whichever thread happens to be quicker.
struct ScreenHold {
    struct LastOnAWorker {
        std::shared_ptr<std::atomic<int>> copies = std::make_shared<std::atomic<int>>(1);
        LastOnAWorker() = default;
        LastOnAWorker(const LastOnAWorker& other) : copies(other.copies) { ++*copies; }
        LastOnAWorker& operator=(const LastOnAWorker&) = delete;
        ~LastOnAWorker() {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!platform::isMainThread() && *copies > 1 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            --*copies;
        }
    };
    std::shared_ptr<NotedScreen> screen;
    LastOnAWorker last;  // declared last: it waits before the screen is let go of
};

}  // namespace

// The user leaves a list while its page is decoded: the blocks of the page's request held the
// screen, and its destructor (observers, image requests) must run on the main thread.
TEST_F(HttpFixture, BlocksHoldingAScreenAreLetGoOfOnTheMainThreadNotByTheDecodingWorker) {
    // A large page, so that the user is gone while it is decoded.
    service.on("/page",
               FakeReply::json("[" + QByteArray("{\"stock_name\": \"纪念钞\"},").repeated(20000) + "1]"));
    auto where = std::make_shared<std::atomic<NotedScreen::Where>>(NotedScreen::Alive);
    bool replied = false;
    // The screen is held by the block alone: the user has left it.
    CoreHttp::request(page("/page", {}, {}),
                      [hold = ScreenHold{std::make_shared<NotedScreen>(where), {}},
                       &replied](const QJsonValue&) { replied = true; },
                      {});
    ASSERT_TRUE(pumpUntil([&] { return replied; }, std::chrono::milliseconds(10000)));
    ASSERT_TRUE(pumpUntil([&] { return *where != NotedScreen::Alive; }, std::chrono::milliseconds(10000)));
    EXPECT_EQ(*where, NotedScreen::Main);
}
