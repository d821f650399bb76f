// The sample service's lists of people: follows in the order followed, fans under their own key, the
// verified users recommended to someone else, users found by a sealed part of their nickname, each a
// page at a time with "is_at" as the asker sees it; and the follow of every recommended user.
#include "SampleTestSupport.h"

#include "core/AppCache.h"

using sample_test::SampleServiceTest;

namespace {

// Adds readers over allRows for the follow, fan, recommendation and search lists. Each list keys
// its rows by user_id and marks with is_at whether the asker follows that row's user.
class PeopleEndpointsTest : public SampleServiceTest {
  protected:
    // Every row of a list, ten a page, read under `key`.
    QJsonArray all(const QString& path, const platform::Params& params, const QString& key) {
        return allRows(path, params, key);
    }
    static QStringList ids(const QJsonArray& rows) {
        QStringList list;
        for (const QJsonValue& row : rows) list << row[QLatin1String("user_id")].toString();
        return list;
    }
    // Only rows whose is_at is exactly "1"; an absent or other value counts as not followed.
    static QStringList followed(const QJsonArray& rows) {
        QStringList list;
        for (const QJsonValue& row : rows)
            if (row[QLatin1String("is_at")].toString() == u"1")
                list << row[QLatin1String("user_id")].toString();
        return list;
    }
};

TEST_F(PeopleEndpointsTest, FollowsAndFansListTheirUsersAsTheAskerSeesThem) {
    // user_id names the same account as user_id_query, so is_at shows the account's own follows
    // and every row is followed.
    const QJsonArray follows =
        all("/user/getAtUserList", {{"user_id_query", "1001"}, {"user_id", "1001"}}, "user_list");
    EXPECT_EQ(ids(follows), (QStringList{"1002", "1004"})) << "in the order followed";
    EXPECT_EQ(followed(follows), (QStringList{"1002", "1004"}));
    const QJsonObject row = follows[0].toObject();
    EXPECT_TRUE(row.value("id").isDouble());
    // Apart from the numeric id, every field arrives as a string, counts and levels included.
    for (const char* key : {"user_id", "nick_name", "user_icon", "is_check", "point", "user_desc",
                            "user_check", "user_level", "is_at", "fans_num", "stock_num_collect"})
        EXPECT_TRUE(row.value(key).isString()) << key;
    EXPECT_EQ(row.value("nick_name"), "泉币老张");

    // 28 fans at ten a page means allRows reads three pages and stops on the short third one of 8
    // rows.
    const QJsonArray fans = all("/user/getUserFansList", {{"user_id_query", "1001"}}, "fans_list");
    EXPECT_EQ(fans.size(), 28) << "three pages";
    EXPECT_TRUE(ids(fans).contains("1002"));
    // Without user_id there is no asker, so no row can be marked followed.
    EXPECT_TRUE(followed(fans).isEmpty()) << "nobody asks";
    const QJsonArray asSeenBy1003 =
        all("/user/getUserFansList", {{"user_id_query", "1001"}, {"user_id", "1003"}}, "fans_list");
    EXPECT_EQ(followed(asSeenBy1003), QStringList{"1002"}) << "of 1001's fans, 1003 follows 1002";

    EXPECT_EQ(raw("/user/getAtUserList", {{"user_id_query", "9999"}}).envelope().value("error"),
              "用户不存在");
}

TEST_F(PeopleEndpointsTest, RecommendationsAreTheVerifiedUsersButTheAskerAndFollowAllFollowsThem) {
    // The asker is left out, and so are unverified users such as 1002; every remaining row has an
    // is_check of at least 1.
    const QJsonArray recommended =
        all("/user/getCheckUserList", {{"udid", ""}, {"user_id", "1001"}}, "user_list");
    EXPECT_EQ(recommended.size(), 24);
    EXPECT_FALSE(ids(recommended).contains("1001"));
    EXPECT_FALSE(ids(recommended).contains("1002")) << "not verified";
    for (const QJsonValue& row : recommended) EXPECT_GE(row[QLatin1String("is_check")].toString().toInt(), 1);
    // Asked by 1002, which is not in the verified list, nobody is left out, so 25 rows come back
    // instead of 24.
    EXPECT_TRUE(all("/user/getCheckUserList", {{"user_id", "1002"}}, "user_list").size() == 25);

    // Signed out, nothing is followed.
    EXPECT_EQ(api("/user/AtAllCheckUser", {{"user_id", "1001"}}).errorText(), "token缺失");

    // Signing in stores the token, so the next call through api carries it.
    auto me = signIn(sample_test::kStampPhone, sample_test::kStampPassword);
    ASSERT_TRUE(me);
    const int before = me->at_num().toInt();
    const auto outcome = api("/user/AtAllCheckUser", {{"user_id", "1001"}});
    ASSERT_FALSE(outcome.error) << outcome.errorText().toStdString();
    // The count grows by 23, not 24, because 1004 was recommended and already followed. The
    // follows list then holds 1002 plus the 24 verified users, 25 in all.
    EXPECT_EQ(outcome.payload.toObject().value("at_num"), QString::number(before + 23))
        << "1004 was followed";
    EXPECT_EQ(ids(all("/user/getAtUserList", {{"user_id_query", "1001"}}, "user_list")).size(), 25);
    EXPECT_EQ(followed(all("/user/getCheckUserList", {{"user_id", "1001"}}, "user_list")).size(), 24);
    // A second follow-all adds nothing, since each pair is kept once.
    EXPECT_EQ(api("/user/AtAllCheckUser", {{"user_id", "1001"}}).payload.toObject().value("at_num"),
              QString::number(before + 23))
        << "following twice changes nothing";
}

TEST_F(PeopleEndpointsTest, TheSearchFindsPartsOfNicknamesByTheSealedName) {
    // The sealed name is matched against any part of a nickname; a clear-text name is refused as a
    // parameter error rather than searched.
    const QJsonArray found = all("/user/queryUserByName", {{"user_id", ""}, {"name", E("邮")}}, "user_list");
    EXPECT_EQ(ids(found), (QStringList{"1001", "1005", "1006", "1011", "1015", "1019", "1024", "1027"}));
    EXPECT_EQ(all("/user/queryUserByName", {{"name", E("方寸天地")}}, "user_list").size(), 1);
    EXPECT_TRUE(all("/user/queryUserByName", {{"name", E("没有这个人")}}, "user_list").isEmpty());
    EXPECT_EQ(raw("/user/queryUserByName", {{"name", "邮"}}).envelope().value("error"), "参数错误")
        << "a name in clear text does not open";
}

}  // namespace
