#include "SampleTestSupport.h"

#include "core/AppCache.h"
#include "support/TestEnvironment.h"

using sample_test::kCoinPassword;
using sample_test::kCoinPhone;
using sample_test::kStampPassword;
using sample_test::kStampPhone;
using sample_test::SampleServiceTest;

namespace {

class WatchListEndpointsTest : public SampleServiceTest {
  protected:
    // The watch-list as the list framework asks for it: size, token, page, then the fixed items.
    QJsonArray watchList(const QString& userId, int page = 1, int size = 20,
                         const QString& sortKey = "stockCode", const QString& order = "ASC") {
        platform::Params params{{"req_num", QString::number(size)}};
        if (!AppCache::getToken().isEmpty()) params.set("token", AppCache::getToken());
        params.set("page_flag", page);
        params.set("user_id_query", userId);
        params.set("sort_str", sortKey);
        params.set("orderby", order);
        return rawData("/user/collectStockList", params).value("list").toArray();
    }

    static QStringList keys(const QJsonArray& rows) {
        QStringList out;
        for (const QJsonValue& row : rows)
            out << row[QLatin1String("market_id")].toString() + "-" +
                       row[QLatin1String("stock_code")].toString();
        return out;
    }

    sample_test::Outcome change(const QString& path, const QString& market, const QString& code) {
        return api(path, {{"user_id", AppCache::getUserId()}, {"market_id", E(market)}, {"code", E(code)}});
    }
};

TEST_F(WatchListEndpointsTest, AnyoneSeesAUsersWatchListPagedAndSorted) {
    const QJsonArray rows = watchList("1001");
    EXPECT_EQ(keys(rows), (QStringList{"21-801001", "21-801004", "22-802002", "23-803005", "24-804010"}));
    for (const QJsonValue& row : rows) {
        EXPECT_EQ(row[QLatin1String("is_collect")].toString(), "1");
        EXPECT_EQ(row[QLatin1String("user_id")].toString(), "1001");
        EXPECT_EQ(row[QLatin1String("create_time")].toString(), "2026-01-01 08:00:00");
    }
    EXPECT_EQ(keys(watchList("1001", 2, 2)), (QStringList{"22-802002", "23-803005"}));
    EXPECT_EQ(keys(watchList("1001", 1, 5, "stockCode", "DESC")).front(), "24-804010");

    EXPECT_TRUE(watchList("1003").isEmpty()) << "an account without items";
    EXPECT_TRUE(watchList("4242").isEmpty()) << "an unknown user";
    const auto refused = raw("/user/collectStockList", {{"req_num", "20"}, {"page_flag", "1"}}).envelope();
    EXPECT_EQ(refused.value("error").toString(), "参数错误");
}

TEST_F(WatchListEndpointsTest, OwnerAddsAndRemovesWithEncryptedFields) {
    ASSERT_TRUE(signIn(kCoinPhone, kCoinPassword));
    EXPECT_EQ(keys(watchList("1002")), (QStringList{"23-803001", "23-803003"}));

    // Fields are encrypted under the key that the token gives; two taps send the same request twice.
    for (int tap = 0; tap < 2; ++tap) {
        const auto added = change("/user/collectStockAdd", "21", "801007");
        ASSERT_FALSE(added.error) << added.errorText().toStdString();
    }
    EXPECT_EQ(keys(watchList("1002")), (QStringList{"21-801007", "23-803001", "23-803003"}));

    // The board marks the signed-in user's items.
    const QJsonArray board = rawData("/market/marketStockPrice", {{"req_num", "20"},
                                                                  {"token", AppCache::getToken()},
                                                                  {"page_flag", "1"},
                                                                  {"market_id", "21"},
                                                                  {"sort_str", "stockCode"},
                                                                  {"orderby", "ASC"}})
                                 .value("market_price")
                                 .toArray();
    for (const QJsonValue& row : board)
        EXPECT_EQ(row[QLatin1String("is_collect")].toString(),
                  row[QLatin1String("stock_code")].toString() == "801007" ? "1" : "0");

    for (int tap = 0; tap < 2; ++tap) ASSERT_FALSE(change("/user/collectStockDel", "23", "803001").error);
    EXPECT_EQ(keys(watchList("1002")), (QStringList{"21-801007", "23-803003"}));

    EXPECT_EQ(change("/user/collectStockAdd", "21", "000000").errorText(), "藏品不存在");
    const auto clear =
        api("/user/collectStockAdd", {{"user_id", "1002"}, {"market_id", "21"}, {"code", "801001"}});
    EXPECT_EQ(clear.errorText(), "参数错误") << "fields in the clear";
}

TEST_F(WatchListEndpointsTest, TokenChecksAnswerTheServicesTokenTexts) {
    ASSERT_TRUE(signIn(kStampPhone, kStampPassword));
    const QString token = AppCache::getToken();
    struct Case {
        const char* what;
        platform::Params params;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"no token", {{"user_id", "1001"}}, "token缺失"},
        {"empty token", {{"user_id", "1001"}, {"token", ""}}, "token缺失"},
        {"unknown token",
         {{"user_id", "1001"}, {"token", "0123456789abcdef0123456789abcdef"}},
         "token不正确"},
        {"another user's id", {{"user_id", "1002"}, {"token", token}}, "token不正确"},
        {"no user id", {{"token", token}}, "缺失userId或deviceId"},
    };
    for (const char* path : {"/user/sign", "/user/collectStockAdd", "/user/collectStockDel"}) {
        for (const Case& c : cases) {
            const auto envelope = raw(path, c.params).envelope();
            EXPECT_EQ(envelope.value("code").toString(), "1") << path << ": " << c.what;
            EXPECT_EQ(envelope.value("error").toString(), c.error) << path << ": " << c.what;
        }
    }

    // Through the entry point, a token the service does not know signs the client out.
    auto record = AppCache::getUserInfo();
    record->setToken("feedfacefeedfacefeedfacefeedface");
    AppCache::cacheObject(*record, AppCache::kUserInfoKey);
    EXPECT_EQ(api("/user/sign", {{"user_id", "1001"}}).errorText(), "token不正确");
    EXPECT_FALSE(AppCache::getUserInfo()) << "signed out locally";
}

TEST_F(WatchListEndpointsTest, CheckInOncePerDay) {
    ASSERT_TRUE(signIn(kStampPhone, kStampPassword));
    const auto first = api("/user/sign", {{"user_id", AppCache::getUserId()}});
    ASSERT_FALSE(first.error) << first.errorText().toStdString();
    EXPECT_EQ(first.payload[QLatin1String("point")].toString(), "130");

    EXPECT_EQ(api("/user/sign", {{"user_id", AppCache::getUserId()}}).errorText(), "今天已经签到过了");

    // 16:00 UTC is midnight in China: the next day.
    testing_support::advance(platform::Seconds(16 * 3600));
    const auto next = api("/user/sign", {{"user_id", AppCache::getUserId()}});
    ASSERT_FALSE(next.error) << next.errorText().toStdString();
    EXPECT_EQ(next.payload[QLatin1String("point")].toString(), "140");

    // The points belong to the account: a new sign-in carries them.
    auto again = signIn(kStampPhone, kStampPassword);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->point(), "140");
}

}  // namespace
