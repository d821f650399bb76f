#include "list/CoreHttp.h"

#include "ListTestSupport.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Reachability.h"
#include "platform/ui/Application.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <atomic>
#include <mutex>
#include <optional>

using list_test::ConsoleCapture;
using testing_support::FakeReply;
using testing_support::FakeService;
using testing_support::pumpUntil;

namespace {

using Items = std::vector<std::pair<QString, QString>>;

// What one request ended with, written from whichever queue the block ran on.
struct Outcome {
    std::mutex mutex;
    std::optional<QJsonValue> value;
    std::optional<qint32> code;
    std::atomic<bool> done{false};
    std::atomic<bool> onMain{false};

    CoreHttp::SuccessBlock success() {
        return [this](const QJsonValue& v) {
            std::lock_guard lock(mutex);
            onMain = platform::isMainThread();
            value = v;
            done = true;
        };
    }
    CoreHttp::ErrorBlock error() {
        return [this](qint32 c) {
            std::lock_guard lock(mutex);
            onMain = platform::isMainThread();
            code = c;
            done = true;
        };
    }
    bool wait() {
        return pumpUntil([this] { return done.load(); }, std::chrono::milliseconds(10000));
    }
};

struct HttpFixture : ::testing::Test {
    FakeService service;
    QString address(const QString& path) const { return service.baseUrl().toString() + path; }
};

}  // namespace

TEST_F(HttpFixture, ParametersFollowTheAddressAndArriveExactlyAsGiven) {
    service.on("/news/getNewsList", FakeReply::envelope(QJsonObject{}));
    struct Case {
        QString url;
        std::optional<platform::Params> params;
        Items query;
    } cases[] = {
        {address("/news/getNewsList?x=1"), platform::Params{{"a", "1"}}, {{"x", "1"}, {"a", "1"}}},
        {address("/news/getNewsList"), platform::Params{{"a", "1"}, {"b", "2"}}, {{"a", "1"}, {"b", "2"}}},
        {address("/news/getNewsList"), platform::Params{}, {}},
        {address("/news/getNewsList?x=1"), std::nullopt, {{"x", "1"}}},
        // Reserved characters, spaces, Chinese and Base64 text, in keys and values.
        {address("/news/getNewsList"),
         platform::Params{{"q", "邮票 & 钱币"},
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
        CoreHttp::getUrl(c.url, c.params, outcome.success(), outcome.error());
        ASSERT_TRUE(outcome.wait()) << c.url.toStdString();
        ASSERT_EQ(service.requests().size(), 1u);
        EXPECT_EQ(service.requests()[0].method, "GET");
        EXPECT_EQ(service.requests()[0].query, c.query) << c.url.toStdString();
        ASSERT_TRUE(outcome.value);
        EXPECT_FALSE(outcome.onMain) << "the blocks run off the main thread";
    }
}

TEST_F(HttpFixture, APostSendsItsParametersAsAFormBody) {
    service.on("/user/list", FakeReply::envelope(QJsonObject{}));
    Outcome outcome;
    CoreHttp::postUrl(address("/user/list?req_num=10&page_flag=1"),
                      platform::Params{{"word", "a&b=c+d 熊猫"}}, outcome.success(), outcome.error());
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
        std::optional<qint32> code;
        QJsonValue value;
        const char* logged;
    } cases[] = {
        {"a JSON object", FakeReply::json(R"({"code": "0"})"), std::nullopt, QJsonObject{{"code", "0"}}, ""},
        {"a bare JSON text", FakeReply::json(R"("word")"), std::nullopt, QJsonValue("word"), ""},
        {"null", FakeReply::json("null"), std::nullopt, QJsonValue(QJsonValue::Null), ""},
        {"raw line breaks inside a text", FakeReply::json("{\"a\": \"x\ny\",\r\n\t\"b\": 1}"), std::nullopt,
         QJsonObject{{"a", "xy"}, {"b", 1}}, ""},
        {"status 404 with JSON", FakeReply::json(R"({"code": "0"})", 404), 2, {}, "code=2"},
        {"status 500", FakeReply::json("oops", 500), 2, {}, "当前状态码为：500"},
        {"an empty body", FakeReply::json(""), 4, {}, "code=6"},
        {"not JSON", FakeReply::json("<html>"), 4, {}, "JSON数据解析时出错"},
        {"two values", FakeReply::json("1, 2"), 4, {}, "code=6"},
        {"not UTF-8", FakeReply::json("\xff\xfe{}"), 3, {}, "code=3.2"},
        {"a dropped connection", FakeReply::drop(), 1, {}, "code=1"},
    };
    for (Case& c : cases) {
        service.on("/reply", c.reply);
        ConsoleCapture console;
        Outcome outcome;
        CoreHttp::getUrl(address("/reply"), platform::Params{{"token", "secret"}}, outcome.success(),
                         outcome.error());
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
    CoreHttp::getUrl(address("/reply"), std::nullopt, outcome.success(), outcome.error());
    ASSERT_TRUE(pumpUntil([] { return testing_support::virtualClock().pendingCount() > 0; }));
    testing_support::advance(platform::Seconds(0.99));
    EXPECT_FALSE(outcome.done);
    testing_support::advance(platform::Seconds(0.01));
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(outcome.code, 5);
    EXPECT_TRUE(outcome.onMain);
    EXPECT_TRUE(service.requests().empty());
    EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible());
}

TEST_F(HttpFixture, TheNetworkIndicatorShowsWhileARequestIsInFlight) {
    service.on("/slow", [](const testing_support::RecordedRequest&) {
        FakeReply r = FakeReply::json("{}");
        r.delayMs = 300;
        return r;
    });
    Outcome outcome;
    CoreHttp::getUrl(address("/slow"), std::nullopt, outcome.success(), outcome.error());
    ASSERT_TRUE(pumpUntil([] { return ui::Application::shared().isNetworkActivityIndicatorVisible(); }));
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(pumpUntil([] { return !ui::Application::shared().isNetworkActivityIndicatorVisible(); }));
}

TEST(UploadBody, PartsAsTheServiceReadsThem) {
    const QByteArray png("\x89PNG", 4);
    EXPECT_EQ(DataMimeType::mimeType(png), "image/png");
    EXPECT_EQ(DataMimeType::mimeType(QByteArray("\xff\xd8", 2)), "image/jpeg");
    EXPECT_EQ(DataMimeType::mimeType("GIF89a"), "image/gif");
    EXPECT_EQ(DataMimeType::mimeType("II*"), "image/tiff");
    {
        ConsoleCapture console;
        EXPECT_EQ(DataMimeType::mimeType(QByteArray()), "image/jpeg");
        EXPECT_TRUE(console.contains("框架默认‘image/jpeg’替换"));
    }

    auto file = UploadFile::fileWithKey(QString(), png, QStringLiteral("head.png"));
    EXPECT_EQ(file->key(), "file[]");
    EXPECT_EQ(file->description(), "key=file[],name=head.png,mimeType=image/png");
    const QByteArray body = DataParam::uploadParameterForNormalParams(platform::Params{{"user_id", "7"}}) +
                            DataParam::uploadParameterForFiles(UploadFiles{file}) +
                            DataParam::uploadParameterForEnd();
    EXPECT_EQ(body, QByteArray("--boundary\r\n"
                               "Content-Disposition: application/octet-stream; name=\"user_id\"\r\n\r\n"
                               "7\r\n"
                               "--boundary\r\n"
                               "Content-Disposition: form-data; name=\"file[]\"; filename=\"head.png\"\r\n"
                               "Content-Type: image/png\r\n\r\n") +
                        png + QByteArray("\r\n--boundary--\r\n"));

    ConsoleCapture console;
    EXPECT_TRUE(DataParam::uploadParameterForNormalParams(std::nullopt).isEmpty());
    EXPECT_TRUE(DataParam::uploadParameterForFiles(UploadFiles{}).isEmpty());
    EXPECT_TRUE(console.contains("上传文件普通参数为空，请检查！"));
    EXPECT_TRUE(console.contains("上传文件的文件列表为空，请检查！"));
}

TEST_F(HttpFixture, AnUploadWithNothingToSendFailsWithSeven) {
    Outcome outcome;
    CoreHttp::uploadUrl(address("/user/uploadHead"), std::nullopt, std::nullopt, outcome.success(),
                        outcome.error());
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.code, 7);
    EXPECT_TRUE(service.requests().empty());

    service.on("/user/uploadHead", FakeReply::envelope(QJsonObject{}));
    Outcome sent;
    CoreHttp::uploadUrl(address("/user/uploadHead"), platform::Params{{"user_id", "7"}},
                        UploadFiles{UploadFile::fileWithKey("head", QByteArray("\xff\xd8jpeg", 6), "h.jpg")},
                        sent.success(), sent.error());
    ASSERT_TRUE(sent.wait());
    ASSERT_EQ(service.requests().size(), 1u);
    const auto parts = service.requests()[0].parts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].name, "head");
    EXPECT_EQ(parts[1].contentType, "image/jpeg");
}
