// The profile's endpoints of the sample service: a user's record as the asker sees it, the own
// record's edits, follows counted per pair, the applications and the tags.
#include "SampleTestSupport.h"

#include "core/AppCache.h"

using sample_test::kCoinPassword;
using sample_test::kCoinPhone;
using sample_test::SampleServiceTest;

namespace {

// Adds a raw view of a user's record, a follow or unfollow of a sealed user id by the signed-in
// account, and readers for a record's fields and chosen tags.
class ProfileEndpointsTest : public SampleServiceTest {
  protected:
    // The record of `userId` as the service hands it to `asker` (nobody when empty).
    QJsonObject view(const QString& userId, const QString& asker = QString()) {
        // user_id is set only when an asker is given. An empty asker makes an anonymous view, and
        // view never sends a token.
        platform::Params params{{"user_id_query", userId}};
        if (!asker.isEmpty()) params.set("user_id", asker);
        return rawData("/user/view", params).value("user_info").toObject();
    }
    // The path picks follow or unfollow. The other user's id is sealed with E, while the own id is
    // taken plain from AppCache.
    sample_test::Outcome follow(const QString& path, const QString& userId) {
        return api(path, {{"user_id", AppCache::getUserId()}, {"user_id_at_to", E(userId)}});
    }
    static QString field(const QJsonObject& record, const char* key) { return record.value(key).toString(); }
    // A tag counts as chosen when its tag_state is "1". The record lists every tag, chosen or not,
    // and this keeps the record's order.
    static QStringList chosenTags(const QJsonObject& record) {
        QStringList chosen;
        for (const QJsonValue& tag : record.value("tags").toArray())
            if (tag["tag_state"].toString() == "1") chosen << tag["tag_name"].toString();
        return chosen;
    }
};

TEST_F(ProfileEndpointsTest, ARecordShowsWhetherTheAskerFollowsAndHidesPrivateContactsFromOthers) {
    // Without an asker, is_at is "0". With one, it shows whether the asker follows the viewed
    // user: 1002 and 1001 follow each other, but 1002 does not follow 1004.
    EXPECT_EQ(field(view("1001"), "is_at"), "0");
    EXPECT_EQ(field(view("1001", "1002"), "is_at"), "1") << "1002 follows 1001";
    EXPECT_EQ(field(view("1002", "1001"), "is_at"), "1");
    EXPECT_EQ(field(view("1004", "1002"), "is_at"), "0");
    // 1001's data is public, so even an anonymous view shows its address. 1002's contact phone is
    // blanked for another asker.
    EXPECT_EQ(field(view("1001"), "address"), "东湖路18号") << "1001's data is public";
    EXPECT_EQ(field(view("1002", "1001"), "contact_tel"), "") << "1002's is private";
    EXPECT_EQ(raw("/user/view", {{"user_id_query", "4242"}}).envelope().value("error").toString(),
              "用户不存在");
}

TEST_F(ProfileEndpointsTest, FollowsAreKeptPerPairAndCountedOnBothSides) {
    ASSERT_TRUE(signIn(kCoinPhone, kCoinPassword));
    // Before any change, 1002 follows one user and 1004 has 7 fans.
    EXPECT_EQ(field(view("1002"), "at_num"), "1");
    EXPECT_EQ(field(view("1004"), "fans_num"), "7");
    const auto followed = follow("/user/UserAtUserAdd", "1004");
    ASSERT_FALSE(followed.error) << followed.errorText().toStdString();
    // The first follow raises 1002's count to 2 and 1004's fans to 8. Repeating it changes neither
    // count.
    EXPECT_EQ(followed.payload["at_num"].toString(), "2");
    EXPECT_EQ(follow("/user/UserAtUserAdd", "1004").payload["at_num"].toString(), "2") << "once a pair";
    EXPECT_EQ(field(view("1004", "1002"), "is_at"), "1");
    EXPECT_EQ(field(view("1004"), "fans_num"), "8");

    // The second unfollow also returns 1, so removing a pair that is already gone is not an error.
    EXPECT_EQ(follow("/user/UserAtUserDel", "1004").payload["at_num"].toString(), "1");
    EXPECT_EQ(follow("/user/UserAtUserDel", "1004").payload["at_num"].toString(), "1");
    EXPECT_EQ(field(view("1004"), "fans_num"), "7");
    EXPECT_EQ(field(view("1004", "1002"), "is_at"), "0");

    // Following oneself and following an unknown id each get their own refusal text. A plain id
    // sent without E is a parameter error.
    EXPECT_EQ(follow("/user/UserAtUserAdd", "1002").errorText(), "不能关注自己");
    EXPECT_EQ(follow("/user/UserAtUserAdd", "4242").errorText(), "用户不存在");
    EXPECT_EQ(api("/user/UserAtUserAdd", {{"user_id", "1002"}, {"user_id_at_to", "1004"}}).errorText(),
              "参数错误")
        << "the id travels sealed";
}

TEST_F(ProfileEndpointsTest, APrivatePhoneAndContactsAndAnyQQIdentityGoOnlyToTheirOwner) {
    // A QQ sign-in creates an account, and only its token is read from the reply. Its user id is
    // then found by searching the sealed nickname.
    const auto qq = api("/user/opLogin", {{"open_id", E("OPENID-Q")},
                                          {"op_type", E("qq")},
                                          {"nick_name", E("QQ藏友甲")},
                                          {"user_icon", E("")}});
    ASSERT_FALSE(qq.error) << qq.errorText().toStdString();
    const QString qqToken = qq.payload["token"].toString();
    const QJsonArray found =
        rawData("/user/queryUserByName", {{"name", E("QQ藏友甲")}}).value("user_list").toArray();
    ASSERT_EQ(found.size(), 1);
    const QString qqId = found[0]["user_id"].toString();
    // Both members' tokens are kept so the cases below can pair ids and tokens freely; AppCache is
    // left holding the coin account's.
    ASSERT_TRUE(signIn(sample_test::kStampPhone, sample_test::kStampPassword));
    const QString stampToken = AppCache::getToken();
    ASSERT_TRUE(signIn(kCoinPhone, kCoinPassword));
    const QString coinToken = AppCache::getToken();

    // 1002 keeps its data private; 1001 has made its public.
    const struct {
        const char* who;
        QString shown;
        platform::Params asker;
        bool sees;
    } cases[] = {
        {"nobody", "1002", {}, false},
        {"another member, signed in", "1002", {{"user_id", "1001"}, {"token", stampToken}}, false},
        {"a request naming the member without a token", "1002", {{"user_id", "1002"}}, false},
        {"the member's id with another member's token",
         "1002",
         {{"user_id", "1002"}, {"token", stampToken}},
         false},
        {"the member, signed in", "1002", {{"user_id", "1002"}, {"token", coinToken}}, true},
        {"the QQ account, signed in", qqId, {{"user_id", qqId}, {"token", qqToken}}, true},
        {"another member looking at the QQ account",
         qqId,
         {{"user_id", "1002"}, {"token", coinToken}},
         false},
    };
    // Raw views carry exactly the case's user_id and token. Only a matching id and token reveals
    // the private fields; an id with no token, or with another member's token, sees blanks.
    for (const auto& c : cases) {
        platform::Params params{{"user_id_query", c.shown}};
        for (const auto& [key, value] : c.asker) params.append(key, value);
        const QJsonObject record = rawData("/user/view", params).value("user_info").toObject();
        // For 1002 the login phone and contact phone are checked; for the QQ account, the open id.
        if (c.shown == "1002") {
            EXPECT_EQ(field(record, "user_account"), c.sees ? "13800000002" : "") << c.who;
            EXPECT_EQ(field(record, "contact_tel"), c.sees ? "13500000002" : "") << c.who;
        } else {
            EXPECT_EQ(field(record, "op_open_id"), c.sees ? "OPENID-Q" : "") << c.who;
        }
    }
    EXPECT_EQ(field(view("1001", "1002"), "user_account"), "13800000001") << "public";
}

TEST_F(ProfileEndpointsTest, TheOwnRecordTakesOneSealedFieldThePublicChoiceAndTheTags) {
    // Before any sign-in there is no token, so the update is refused for the missing token.
    EXPECT_EQ(api("/user/update", {{"user_id", "1002"}, {"data", E(R"({"address":"x"})")}}).errorText(),
              "token缺失");
    ASSERT_TRUE(signIn(kCoinPhone, kCoinPassword));
    // Quotes, a newline and a slash in the description prove the sealed JSON is decoded and stored
    // as written.
    const QString desc = "说\"好\"\n/再见";
    const auto updated =
        api("/user/update", {{"user_id", "1002"}, {"data", E(R"({"user_desc":"说\"好\"\n/再见"})")}});
    ASSERT_FALSE(updated.error) << updated.errorText().toStdString();
    EXPECT_EQ(field(view("1002"), "user_desc"), desc);
    // Each is refused as a parameter error: a field this update does not take, a number where text
    // is due, an empty object, and text that is not JSON.
    for (const char* data : {R"({"nick_name":"x"})", R"({"address":1})", "{}", "address"})
        EXPECT_EQ(api("/user/update", {{"user_id", "1002"}, {"data", E(data)}}).errorText(), "参数错误")
            << data;

    // Making 1002's data public lets another asker see its contact phone. is_public takes "1" but
    // refuses "2".
    ASSERT_FALSE(api("/user/updateIsPublic", {{"user_id", "1002"}, {"is_public", "1"}}).error);
    EXPECT_EQ(field(view("1002", "1001"), "contact_tel"), "13500000002");
    EXPECT_EQ(api("/user/updateIsPublic", {{"user_id", "1002"}, {"is_public", "2"}}).errorText(), "参数错误");

    EXPECT_EQ(chosenTags(view("1002")), (QStringList{"纪念币", "银币"}));
    // The new choice replaces the old one. A name the record does not list is dropped, and the
    // result follows the record's order, not the request's.
    ASSERT_FALSE(api("/user/updateTags", {{"user_id", "1002"}, {"tags", "银币,邮票,金币"}}).error);
    EXPECT_EQ(chosenTags(view("1002")), (QStringList{"邮票", "银币"}));
    // An empty list clears every choice, while all three tags stay listed.
    ASSERT_FALSE(api("/user/updateTags", {{"user_id", "1002"}, {"tags", ""}}).error);
    EXPECT_TRUE(chosenTags(view("1002")).isEmpty());
    EXPECT_EQ(view("1002").value("tags").toArray().size(), 3);
}

TEST_F(ProfileEndpointsTest, AnApplicationForWhatTheUserHasIsRefused) {
    ASSERT_TRUE(signIn(kCoinPhone, kCoinPassword));
    // 1002 is not verified, so its application for verification is accepted. It already holds
    // membership, so the level application is refused.
    EXPECT_FALSE(api("/user/applyToCheck", {{"user_id", "1002"}}).error) << "1002 is not verified";
    EXPECT_EQ(api("/user/applyTolevel", {{"user_id", "1002"}}).errorText(), "已经是会员了");
}

}  // namespace
