/*
 * Drives APIOperation against a FakeService that stands in for the backend: before each test
 * ServiceConfig is pointed at it, and the main event loop is pumped until a completion runs. The
 * tests cover several behaviours: where completions run and in what order, and how envelope
 * replies become a payload plus a RESTError in the business or the transport domain. They also
 * cover the hintText display rule, sign-out on token-failure texts, the udid and token query
 * parameters, token masking in logs, the multipart upload bytes, and the debug build's main-thread
 * check. The fixture helpers send one request and return what its completion saw.
 */
#include "CoreTestSupport.h"

#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "core/ServiceConfig.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Reset.h"
#include "support/FakeService.h"
#include "support/TestEndpoints.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>

#include <QThreadPool>

#include <atomic>
#include <functional>
#include <thread>

using testing_support::FakeReply;
using testing_support::FakeService;
using Items = std::vector<std::pair<QString, QString>>;

namespace {

// The fallback hint: hintText gives it for an absent, empty or too long message, and the
// no-connectivity toast shows it.
const QString kGeneric = QStringLiteral("服务出错或者当前网络连接失败");

// What one completion saw: its payload, its error, and whether it ran on the main thread.
struct Outcome {
    QJsonValue payload;
    std::optional<RESTError> error;
    bool onMain = false;
};

class APIOperationTest : public ::testing::Test {
  protected:
    // A reset clears the base URL, so tests that reset, like the ordering test, must set it again
    // themselves.
    void SetUp() override { ServiceConfig::setBaseUrl(service_.baseUrl().toString()); }

    // Sends to a generic endpoint at `path` and pumps events until the completion has run. If it
    // never runs, the EXPECT fails and a default Outcome is returned so the test can still go on.
    Outcome get(const QString& path, const platform::Params& params = {}) {
        std::optional<Outcome> outcome;
        APIOperation::send(testing_support::endpointAt(path), params,
                           [&](const QJsonValue& payload, const std::optional<RESTError>& error) {
                               // Taken inside the completion, so onMain names the thread the
                               // completion was called on.
                               outcome = Outcome{payload, error, platform::isMainThread()};
                           });
        EXPECT_TRUE(testing_support::pumpUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(Outcome{});
    }

    // Registers `fake` as the reply for /t, then sends one request there and waits for its
    // outcome.
    Outcome reply(FakeReply fake) {
        service_.on("/t", std::move(fake));
        return get("/t");
    }

    // The texts of the toasts AppUtils has shown so far, in the order they were shown.
    static std::vector<QString> toastTexts() {
        std::vector<QString> texts;
        for (const auto& toast : AppUtils::sharedAppUtilsInstance().toasts()) texts.push_back(toast.text);
        return texts;
    }

    FakeService service_;
};

}  // namespace

// A plain envelope with a data object is accepted: no error, the data object as payload, and the
// completion on the main thread.
TEST_F(APIOperationTest, AcceptedReplyGivesItsDataOnTheMainThread) {
    const Outcome o = reply(FakeReply::envelope(QJsonObject{{"all_market_price", QJsonArray{1, 2}}}));
    EXPECT_TRUE(o.onMain);
    EXPECT_FALSE(o.error);
    EXPECT_EQ(o.payload.toObject().value("all_market_price").toArray().size(), 2);
}

// A long reply is decoded and made into records on a worker; the main thread runs the completion. A
// short one is read at once, on the main thread: a worker's round trip would cost it more.
TEST_F(APIOperationTest, ALongReplysRecordsAreMadeOffTheMainThreadAShortOnesAtOnce) {
    // readOnMain is how many dictionaries the main thread may read. It is 0 for 3000 markets, all
    // read on a worker, and all 10 for the short list.
    for (const auto& [markets, readOnMain] : {std::pair{3000, 0}, std::pair{10, 10}}) {
        SCOPED_TRACE(markets);
        QJsonArray list;
        for (int i = 0; i < markets; ++i)
            list.append(
                QJsonObject{{"market_id", QString::number(i)}, {"market_name", QString("市场%1").arg(i)}});
        service_.on("/market/allMarketPrice", FakeReply::envelope(QJsonObject{{"all_market_price", list}}));
        // The counter keeps counting across runs, so the test checks its growth during this send.
        const std::size_t before = JSONModel::dictionariesReadOnMainThread();
        std::optional<reading::Records<MarketModel>> got;
        bool onMain = false;
        // The typed endpoint hands the completion records made from the reply rather than raw
        // JSON.
        APIOperation::send(
            api::allMarketPrice, {},
            [&](const reading::Records<MarketModel>& records, const std::optional<RESTError>& error) {
                EXPECT_FALSE(error);
                got = records;
                onMain = platform::isMainThread();
            });
        ASSERT_TRUE(testing_support::pumpUntil([&] { return got.has_value(); }));
        EXPECT_TRUE(onMain);
        ASSERT_EQ(got->list.size(), std::size_t(markets));
        // The last record's name shows every entry was read, and in order.
        EXPECT_EQ(got->list.back()->market_name(), QString("市场%1").arg(markets - 1));
        // 3000 markets: 0 dictionaries read on the main thread; 10 markets: all 10 read there.
        EXPECT_EQ(JSONModel::dictionariesReadOnMainThread() - before, std::size_t(readOnMain));
    }
}

// Every worker of the global queue kept busy until released, so that work handed to it waits.
class BusyWorkers {
  public:
    // Queues one spinning task per pool thread, then waits until all of them have started, so no
    // thread is free when the constructor returns.
    BusyWorkers() {
        const int workers = QThreadPool::globalInstance()->maxThreadCount();
        for (int i = 0; i < workers; ++i)
            platform::dispatchGlobal([this] {
                // Counted before spinning, so the constructor's wait ends only once every task
                // holds its thread.
                ++started_;
                while (!released_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        while (started_ < workers) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Releasing on destruction frees the pool even when an assertion ends the test early, so later
    // tests find free workers.
    ~BusyWorkers() { release(); }
    void release() { released_ = true; }

  private:
    // Both are atomics because the pool threads and the main thread touch them at once.
    std::atomic<int> started_{0};
    std::atomic<bool> released_{false};
};

// The completions run in the order the replies arrived, whatever the reading costs: a reply that
// comes while a long one (50,000 exchanges) is still being read waits for it, short or long, so a
// screen that asks twice shows and keeps the later answer. A reset lets go of those waiting.
TEST_F(APIOperationTest, CompletionsRunInTheOrderTheRepliesArrived) {
    // Builds an envelope of `count` markets with ids 0 up and numbered names.
    const auto markets = [](int count) {
        QJsonArray list;
        for (int i = 0; i < count; ++i)
            list.append(
                QJsonObject{{"market_id", QString::number(i)}, {"market_name", QString("市场%1").arg(i)}});
        return FakeReply::envelope(QJsonObject{{"all_market_price", list}});
    };
    // 50,000 markets make the first reply's reading long enough for the second reply to arrive
    // while it waits.
    const FakeReply first = markets(50'000);
    std::vector<std::size_t> answered;
    // Sends with `reply` and waits until it has arrived.
    const auto ask = [&](const FakeReply& reply) {
        service_.on("/market/allMarketPrice", reply);
        APIOperation::send(api::allMarketPrice, {},
                           [&](const reading::Records<MarketModel>& records,
                               const std::optional<RESTError>&) { answered.push_back(records.list.size()); });
        return testing_support::pumpUntil([] { return platform::HttpClient::shared().inFlight() == 0; });
    };
    // The later reply is short (10) or long (1000 and 3000). In every case it must answer after
    // the 50,000.
    for (const int later : {10, 1000, 3000}) {
        SCOPED_TRACE(later);
        answered.clear();
        // With every worker busy, the first reply's reading cannot start before the second reply
        // has arrived.
        BusyWorkers busy;  // the long reply's reading waits for a worker
        ASSERT_TRUE(ask(first));
        ASSERT_TRUE(ask(markets(later)));
        busy.release();
        ASSERT_TRUE(testing_support::pumpUntil([&] { return answered.size() == 2; }));
        // Arrival order, not reading cost, decides the order: 50,000 first, then the later count.
        EXPECT_EQ(answered, (std::vector<std::size_t>{50'000, std::size_t(later)}));
    }

    // The same two replies again, but with a reset before either completion runs.
    answered.clear();
    BusyWorkers busy;
    ASSERT_TRUE(ask(first));
    ASSERT_TRUE(ask(markets(10)));
    busy.release();
    platform::resetAll();  // waits for the reading, whose answer then finds no line
    // Lets the work begun before the reset finish before the test checks that nothing answered.
    ASSERT_TRUE(testing_support::finishOutsideWork());
    EXPECT_TRUE(answered.empty()) << "replies of an earlier run answer nobody";
    // The reset cleared the base URL, so the next run points at the fake service again.
    ServiceConfig::setBaseUrl(service_.baseUrl().toString());
    ASSERT_TRUE(ask(markets(10)));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !answered.empty(); }));
    // Nothing from before the reset still blocks the line: the new reply answers by itself.
    EXPECT_EQ(answered, std::vector<std::size_t>{10}) << "the next run's reply is answered at once";
}

// A refusal: an envelope with code "1001" and an error text gives domain BISSINESS_ERROR and
// numeric code 0. errorMsg is the text, errorCode is "1001", and the hint is the text.
TEST_F(APIOperationTest, RefusalDeliversPayloadAndBusinessError) {
    Outcome o = reply(FakeReply::envelope(QJsonValue::Null, "1001", "参数不完整错误了"));
    EXPECT_TRUE(o.payload.isNull());
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->domain, "BISSINESS_ERROR");
    EXPECT_EQ(o.error->code, 0);
    EXPECT_EQ(o.error->errorMsg(), std::optional<QString>("参数不完整错误了"));
    EXPECT_EQ(o.error->errorCode(), std::optional<QString>("1001"));
    EXPECT_EQ(o.error->hintText(), "参数不完整错误了");

    // A refused envelope with a data object still hands that object to the completion.
    o = reply(FakeReply::envelope(QJsonObject{{"left", 3}}, "2", "余额不足"));
    EXPECT_EQ(o.payload.toObject().value("left").toInt(), 3) << "a refusal still hands over its payload";
    ASSERT_TRUE(o.error);

    // A refusal with no error field has no errorMsg, so its hint falls back to the generic text.
    o = reply(FakeReply::json(R"({"code": "3", "data": {}})"));
    ASSERT_TRUE(o.error);
    EXPECT_FALSE(o.error->errorMsg()) << "no error text, no errorMsg";
    EXPECT_EQ(o.error->hintText(), kGeneric);
}

// hintText shows the message only below 30 UTF-16 units. The emoji counts two, so the emoji plus
// 27 characters is 29 units and shown, while the emoji plus 28 is 30 units and replaced by the
// generic text.
TEST_F(APIOperationTest, DisplayRuleCountsUTF16Units) {
    const QString emoji = QString::fromUtf8("😀");  // two UTF-16 units
    const QString of29 = emoji + QString(27, QChar(u'错'));
    const QString of30 = emoji + QString(28, QChar(u'错'));
    ASSERT_EQ(of29.size(), 29);
    ASSERT_EQ(of30.size(), 30);
    EXPECT_EQ(reply(FakeReply::envelope({}, "1", of29)).error->hintText(), of29);
    EXPECT_EQ(reply(FakeReply::envelope({}, "1", of30)).error->hintText(), kGeneric);
    // An empty message, and no message at all, also give the generic text.
    EXPECT_EQ(reply(FakeReply::envelope({}, "1", "")).error->hintText(), kGeneric);
    EXPECT_EQ(RESTError::hintText(std::nullopt), kGeneric);
}

// Three token-failure texts sign the user out whether the code is "0" or "1". The token and the
// search-user history are cleared, and the completion still gets the payload. Only the "1" reply
// carries an error, whose hint is the text itself.
TEST_F(APIOperationTest, TokenFailureTextsSignOutWhetherRefusedOrNot) {
    for (const QString& text : {QStringLiteral("token缺失"), QStringLiteral("缺失userId或deviceId"),
                                QStringLiteral("token不正确")}) {
        for (const QString& code : {QStringLiteral("0"), QStringLiteral("1")}) {
            // Sign in and fill the history again each round, so every case starts signed in with
            // something to clear.
            core_test::signIn("tok");
            AppCache::cacheSearchUserHistoryItems({std::make_shared<HistoryUserModel>()});
            const Outcome o = reply(FakeReply::envelope(QJsonObject{{"x", 1}}, code, text));
            EXPECT_EQ(AppCache::getToken(), "") << text.toStdString() << " code " << code.toStdString();
            EXPECT_FALSE(AppCache::getSearchUserHistoryArray());
            EXPECT_EQ(o.payload.toObject().value("x").toInt(), 1)
                << "the completion still runs with the payload";
            // Code "0" is accepted, so no error despite the token text; code "1" is a refusal.
            EXPECT_EQ(o.error.has_value(), code != "0");
            if (o.error) {
                EXPECT_EQ(o.error->hintText(), text);
            }
        }
    }
    // Other texts, and values that are not texts, leave the user signed in.
    for (const QByteArray& body : {QByteArray(R"({"code": "1", "error": "token已过期"})"),
                                   QByteArray(R"({"code": "1", "error": ["token不正确"]})"),
                                   QByteArray(R"({"code": "1", "error": null})")}) {
        // An unlisted text, an array holding a listed text, and a null error all leave the token
        // as it was.
        core_test::signIn("tok");
        reply(FakeReply::json(body));
        EXPECT_EQ(AppCache::getToken(), "tok") << body.toStdString();
    }
}

// Bodies that are not objects, or whose code is numeric 0, null or missing, are all refusals
// without errorMsg. Only the numeric 0 gives an errorCode, "0". The payload is an object only when
// the body had a data object.
TEST_F(APIOperationTest, OddReplyShapesAreRefusalsWithoutErrorMsg) {
    struct Case {
        QByteArray body;
        QString errorCode;  // null: absent
        // Whether the completion's payload is expected to be an object.
        bool payload;
    } cases[] = {
        {"[1, 2]", QString(), false},
        {R"({"code": 0, "data": {"a": 1}})", "0", true},
        {R"({"code": null, "data": {"a": 1}})", QString(), true},
        {R"({"data": {"a": 1}})", QString(), true},
        {"", QString(), false},
        {"  \n", QString(), false},
    };
    for (const Case& c : cases) {
        const Outcome o = reply(FakeReply::json(c.body));
        ASSERT_TRUE(o.error) << c.body.toStdString();
        EXPECT_EQ(o.error->domain, "BISSINESS_ERROR") << c.body.toStdString();
        EXPECT_FALSE(o.error->errorMsg()) << c.body.toStdString();
        EXPECT_EQ(o.error->errorCode().value_or(QString()), c.errorCode) << c.body.toStdString();
        EXPECT_EQ(o.error->errorCode().has_value(), !c.errorCode.isNull()) << c.body.toStdString();
        EXPECT_EQ(o.payload.isObject(), c.payload) << c.body.toStdString();
    }
    // A numeric error value becomes its decimal text in errorMsg.
    const Outcome numeric = reply(FakeReply::json(R"({"code": "5", "error": 404})"));
    EXPECT_EQ(numeric.error->errorMsg(), std::optional<QString>("404"));
}

// With connectivity, each transport failure becomes an HTTP_ERROR with a fixed code and the
// maintenance message, and no toast is shown.
TEST_F(APIOperationTest, TransferFailuresWithConnectivityAreMaintenanceErrors) {
    struct Case {
        const char* title;
        FakeReply reply;
        long code;
    };
    // The same envelope under text/html, then under text/plain; a body that is not JSON; and
    // status 500 over a valid envelope.
    FakeReply html = FakeReply::envelope(QJsonObject{{"ok", 1}});
    html.contentType = "text/html";
    FakeReply plain = html;
    plain.contentType = "text/plain";
    FakeReply notJson = FakeReply::json("<html>maintenance</html>");
    FakeReply status500 = FakeReply::envelope({});
    status500.status = 500;

    // "text/html" with a JSON body is a reply like any other.
    const Outcome accepted = reply(html);
    EXPECT_FALSE(accepted.error);
    EXPECT_EQ(accepted.payload.toObject().value("ok").toInt(), 1);

    // The code each failure must carry; errorCode gives the same number as text.
    const Case cases[] = {{"status 500", status500, -1011},
                          {"text/plain", plain, -1016},
                          {"not JSON", notJson, 3840},
                          {"dropped", FakeReply::drop(), -1005}};
    for (const Case& c : cases) {
        const Outcome o = reply(c.reply);
        // A transport failure leaves the payload undefined, unlike a refusal, which still hands
        // over its data.
        EXPECT_TRUE(o.payload.isUndefined()) << c.title;
        ASSERT_TRUE(o.error) << c.title;
        EXPECT_EQ(o.error->domain, "HTTP_ERROR") << c.title;
        EXPECT_EQ(o.error->code, c.code) << c.title;
        EXPECT_EQ(o.error->errorMsg(), std::optional<QString>("服务器维护中，请稍后再试")) << c.title;
        EXPECT_EQ(o.error->errorCode(), std::optional<QString>(QString::number(c.code))) << c.title;
    }
    EXPECT_TRUE(toastTexts().empty()) << "with connectivity the entry point shows nothing itself";
}

// With reachability forced to NotReachable, a dropped reply makes the entry point show the generic
// toast once. The error is the transport's own: not HTTP_ERROR, and without errorMsg.
TEST_F(APIOperationTest, WithoutConnectivityTheToastThenTheTransportsOwnError) {
    platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
    const Outcome o = reply(FakeReply::drop());
    EXPECT_EQ(toastTexts(), std::vector<QString>{kGeneric});
    EXPECT_TRUE(o.payload.isUndefined());
    ASSERT_TRUE(o.error);
    EXPECT_NE(o.error->domain, "HTTP_ERROR");
    EXPECT_FALSE(o.error->errorMsg());
    // The caller's own rule shows the generic text a second time.
    AppUtils::sharedAppUtilsInstance().showHint(o.error->hintText());
    EXPECT_EQ(toastTexts(), (std::vector<QString>{kGeneric, kGeneric}));
}

// Without a stored UDID or token, the caller's query passes unchanged. With them, a caller's udid
// is replaced in its place or udid is appended, and the token is appended last.
TEST_F(APIOperationTest, UdidAndTokenAreAddedOnlyWhenStored) {
    service_.on("/p", FakeReply::envelope({}));
    get("/p", {{"market_id", "3"}, {"token", "caller's"}});
    EXPECT_EQ(service_.requests().back().query, (Items{{"market_id", "3"}, {"token", "caller's"}}))
        << "signed out and unregistered: neither is added, the caller's own entry stays";

    // A UDID with a space and a token with '+', '/' and '=' check that the values arrive intact.
    AppCache::setServerUDID("srv 9");
    core_test::signIn("tk+/=");
    get("/p", {{"udid", "old"}, {"sort_str", "stockCode"}, {"orderby", "ASC"}});
    EXPECT_EQ(service_.requests().back().query,
              (Items{{"udid", "srv 9"}, {"sort_str", "stockCode"}, {"orderby", "ASC"}, {"token", "tk+/="}}));
    get("/p", {{"a", "1"}});
    // With no udid among the caller's entries, udid is appended, then token.
    EXPECT_EQ(service_.requests().back().query, (Items{{"a", "1"}, {"udid", "srv 9"}, {"token", "tk+/="}}));
}

// The logged address shows the token as *** and never its value.
TEST_F(APIOperationTest, LogLinesMaskTheToken) {
    core_test::signIn("secret-token");
    // Captures console lines from here on, so only this request's logging is checked.
    testing_support::ConsoleCapture console;
    service_.on("/p", FakeReply::envelope({}));
    get("/p");
    EXPECT_TRUE(console.contains("/p?token=***"));
    for (const QString& line : console.lines())
        EXPECT_FALSE(line.contains("secret-token")) << line.toStdString();
}

TEST_F(APIOperationTest, UploadSendsFieldsThenTheJPEG) {
    // An avatar upload: the user id, the device id and the token in the address as well as in the
    // text parts, then the picture.
    struct Avatar {
        QString user_id;
    };
    // Text parameters read user_id from the Avatar value; deviceId and token fill in the stored
    // values; the reply is read with reading::payload.
    const UploadEndpoint<Avatar, QJsonValue> upload{
        "/user/uploadIcon",
        {param::text("user_id", &Avatar::user_id), param::deviceId("udid"), param::token("token")},
        {param::text("user_id", &Avatar::user_id)},
        &reading::payload};
    AppCache::setServerUDID("srv");
    core_test::signIn("tok");
    service_.on("/user/uploadIcon", FakeReply::envelope(QJsonObject{{"user_icon", "http://x/i.jpg"}}));
    // A 40×30 picture, so the decoded size can be checked at the end.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);

    std::optional<Outcome> outcome;
    APIOperation::uploadMedia(upload, Avatar{"7"}, image,
                              [&](const QJsonValue& payload, const std::optional<RESTError>& error) {
                                  outcome = Outcome{payload, error, platform::isMainThread()};
                              });
    ASSERT_TRUE(testing_support::pumpUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->error);
    EXPECT_EQ(outcome->payload.toObject().value("user_icon").toString(), "http://x/i.jpg");

    const auto request = service_.requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.query, (Items{{"user_id", "7"}, {"udid", "srv"}, {"token", "tok"}}));
    // The bytes that were sent: a text part per parameter, then the JPEG of quality 0.5.
    const QByteArray type = request.header("Content-Type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary="));
    // The boundary is everything after the first '=' in the header.
    const QByteArray boundary = type.mid(type.indexOf('=') + 1);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // The expected JPEG is encoded here the same way, at quality 50, so the sent bytes can be
    // compared whole.
    image.save(&buffer, "JPEG", 50);
    // One text part: boundary line, Content-Disposition with the name, a blank line, the value,
    // CRLF.
    auto text = [&](const char* name, const char* value) {
        return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value +
               "\r\n";
    };
    // Text parts for user_id, udid and token in that order, then the file part named "file" as
    // picture.jpg, then the closing boundary.
    EXPECT_EQ(request.body,
              text("user_id", "7") + text("udid", "srv") + text("token", "tok") + "--" + boundary +
                  "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"picture.jpg\"\r\n"
                  "Content-Type: image/jpeg\r\n\r\n" +
                  jpeg + "\r\n--" + boundary + "--\r\n");
    // The Content-Length header matches the body size exactly.
    EXPECT_EQ(request.header("Content-Length"), QByteArray::number(request.body.size()));
    // The expected JPEG decodes back to the picture's 40×30.
    QBuffer sent;
    sent.setData(jpeg);
    QImageReader reader(&sent);
    EXPECT_EQ(reader.read().size(), QSize(40, 30));
}

// The avatar endpoint escapes '&', '=', '+', '/' and spaces in its address values, so the query
// parses back to the raw values. Its log masks the token in both raw and escaped form.
TEST_F(APIOperationTest, TheAvatarUploadEscapesTheValuesInItsAddressAndTheLogMasksTheToken) {
    AppCache::setServerUDID("srv 1&2");
    core_test::signIn("t+k/=&x");
    testing_support::ConsoleCapture console;
    service_.on("/user/uploadIcon", FakeReply::envelope(QJsonObject{{"user_icon", "http://x/i.jpg"}}));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);

    // The outer optional records that the completion ran; the inner one is the icon address it
    // got.
    std::optional<std::optional<QString>> icon;
    APIOperation::uploadMedia(
        api::uploadIcon, {"10&01=x"}, image,
        [&](const std::optional<QString>& answer, const std::optional<RESTError>&) { icon = answer; });
    ASSERT_TRUE(testing_support::pumpUntil([&] { return icon.has_value(); }));
    EXPECT_EQ(*icon, "http://x/i.jpg");

    const auto request = service_.requests().back();
    EXPECT_EQ(request.method, "POST");
    // Parsing the query gives back each raw value only if every one was escaped; rawQuery is
    // printed on failure.
    EXPECT_EQ(request.query, (Items{{"user_id", "10&01=x"}, {"udid", "srv 1&2"}, {"token", "t+k/=&x"}}))
        << "each value escaped in the address: " << request.rawQuery.toStdString();
    const auto parts = request.parts();
    // This endpoint's body has no user_id part: udid, token and the file, in that order.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].name, "udid");
    EXPECT_EQ(parts[1].name, "token");
    EXPECT_EQ(parts[2].name, "file");
    EXPECT_EQ(parts[2].fileName, "picture.jpg");
    EXPECT_EQ(parts[2].contentType, "image/jpeg");

    EXPECT_TRUE(console.contains("token=***"));
    for (const QString& line : console.lines()) {
        EXPECT_FALSE(line.contains("t+k/=&x")) << line.toStdString();
        // "t%2Bk" is how the token's start looks escaped; neither form may reach the log.
        EXPECT_FALSE(line.contains("t%2Bk")) << line.toStdString();
    }
}

// The road to the service is held to the main thread in debug builds: a request sent from a worker
// stops the program at once, naming the entry it came in by.
using ServiceRoadDeathTest = APIOperationTest;

// In a debug build, a send from a worker, and a ServiceRoad::url call from a worker, each end the
// process with a message naming the entry point.
TEST_F(ServiceRoadDeathTest, ARequestFromAnotherThreadStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "a release build compiles the check out";
#else
    // The threadsafe style re-runs the test binary for each death check, which the spawned thread
    // needs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs `call` on a fresh thread and joins it, so the call happens off the main thread.
    const auto fromWorker = [](std::function<void()> call) { std::thread(std::move(call)).join(); };
    EXPECT_DEATH(fromWorker([] {
                     APIOperation::send(testing_support::endpointAt("/t"), {},
                                        [](const QJsonValue&, const std::optional<RESTError>&) {});
                 }),
                 "APIOperation::sendRequest.* is called off the main thread");
    // ServiceRoad::url is checked directly as well, not only through APIOperation.
    EXPECT_DEATH(fromWorker([] { ServiceRoad::url(ServiceRequest{QStringLiteral("/t")}); }),
                 "ServiceRoad::url.* is called off the main thread");
#endif
}
