// The profile's endpoints of the sample service: a user's record as the asker sees it, the own
// record's edits, follows counted per pair, the applications and the tags.
#include "SampleTestSupport.h"

#include "core/AppCache.h"

using sample_test::kCoinPassword;
using sample_test::kCoinPhone;
using sample_test::SampleServiceTest;

namespace {

class ProfileEndpointsTest : public SampleServiceTest {
  protected:
    // The record of `userId` as the service hands it to `asker` (nobody when empty).
    QJsonObject view(const QString& userId, const QString& asker = QString()) {
        platform::Params params{{"user_id_query", userId}};
        if (!asker.isEmpty()) params.set("user_id", asker);
        return rawData("/user/view", params).value("user_info").toObject();
    }
    sample_test::Outcome follow(const QString& path, const QString& userId) {
        return api(path, {{"user_id", AppCache::getUserId()}, {"user_id_at_to", E(userId)}});
    }
    static QString field(const QJsonObject& record, const char* key) { return record.value(key).toString(); }
    static QStringList chosenTags(const QJsonObject& record) {
        QStringList chosen;
        for (const QJsonValue& tag : record.value("tags").toArray())
            if (tag["tag_state"].toString() == "1") chosen << tag["tag_name"].toString();
        return chosen;
    }
};

TEST_F(ProfileEndpointsTest, ARecordShowsWhetherTheAskerFollowsAndHidesPrivateContactsFromOthers) {
    EXPECT_EQ(field(view("1001"), "is_at"), "0");
    EXPECT_EQ(field(view("1001", "1002"), "is_at"), "1") << "1002 follows 1001";
    EXPECT_EQ(field(view("1002", "1001"), "is_at"), "1");
    EXPECT_EQ(field(view("1004", "1002"), "is_at"), "0");
    EXPECT_EQ(field(view("1001"), "address"), "东湖路18号") << "1001's data is public";
    EXPECT_EQ(field(view("1002", "1001"), "contact_tel"), "") << "1002's is private";
    EXPECT_EQ(field(view("1002", "1002"), "contact_tel"), "13500000002");
    EXPECT_EQ(raw("/user/view", {{"user_id_query", "4242"}}).envelope().value("error").toString(),
              "用户不存在");
}

TEST_F(ProfileEndpointsTest, FollowsAreKeptPerPairAndCountedOnBothSides) {
    ASSERT_TRUE(signIn(kCoinPhone, kCoinPassword));
    const auto followed = follow("/user/UserAtUserAdd", "1004");
    ASSERT_FALSE(followed.error) << followed.errorText().toStdString();
    EXPECT_EQ(followed.payload["at_num"].toString(), "21");
    EXPECT_EQ(follow("/user/UserAtUserAdd", "1004").payload["at_num"].toString(), "21") << "once a pair";
    EXPECT_EQ(field(view("1004", "1002"), "is_at"), "1");
    EXPECT_EQ(field(view("1004"), "fans_num"), "153");

    EXPECT_EQ(follow("/user/UserAtUserDel", "1004").payload["at_num"].toString(), "20");
    EXPECT_EQ(follow("/user/UserAtUserDel", "1004").payload["at_num"].toString(), "20");
    EXPECT_EQ(field(view("1004"), "fans_num"), "152");
    EXPECT_EQ(field(view("1004", "1002"), "is_at"), "0");

    EXPECT_EQ(follow("/user/UserAtUserAdd", "1002").errorText(), "不能关注自己");
    EXPECT_EQ(follow("/user/UserAtUserAdd", "4242").errorText(), "用户不存在");
    EXPECT_EQ(api("/user/UserAtUserAdd", {{"user_id", "1002"}, {"user_id_at_to", "1004"}}).errorText(),
              "参数错误")
        << "the id travels sealed";
}

TEST_F(ProfileEndpointsTest, TheOwnRecordTakesOneSealedFieldThePublicChoiceAndTheTags) {
    EXPECT_EQ(api("/user/update", {{"user_id", "1002"}, {"data", E(R"({"address":"x"})")}}).errorText(),
              "token缺失");
    ASSERT_TRUE(signIn(kCoinPhone, kCoinPassword));
    const QString desc = "说\"好\"\n/再见";
    const auto updated =
        api("/user/update", {{"user_id", "1002"}, {"data", E(R"({"user_desc":"说\"好\"\n/再见"})")}});
    ASSERT_FALSE(updated.error) << updated.errorText().toStdString();
    EXPECT_EQ(field(view("1002"), "user_desc"), desc);
    for (const char* data : {R"({"nick_name":"x"})", R"({"address":1})", "{}", "address"})
        EXPECT_EQ(api("/user/update", {{"user_id", "1002"}, {"data", E(data)}}).errorText(), "参数错误")
            << data;

    ASSERT_FALSE(api("/user/updateIsPublic", {{"user_id", "1002"}, {"is_public", "1"}}).error);
    EXPECT_EQ(field(view("1002", "1001"), "contact_tel"), "13500000002");
    EXPECT_EQ(api("/user/updateIsPublic", {{"user_id", "1002"}, {"is_public", "2"}}).errorText(), "参数错误");

    EXPECT_EQ(chosenTags(view("1002")), (QStringList{"纪念币", "银币"}));
    ASSERT_FALSE(api("/user/updateTags", {{"user_id", "1002"}, {"tags", "银币,邮票,金币"}}).error);
    EXPECT_EQ(chosenTags(view("1002")), (QStringList{"邮票", "银币"}));
    ASSERT_FALSE(api("/user/updateTags", {{"user_id", "1002"}, {"tags", ""}}).error);
    EXPECT_TRUE(chosenTags(view("1002")).isEmpty());
    EXPECT_EQ(view("1002").value("tags").toArray().size(), 3);
}

TEST_F(ProfileEndpointsTest, AnApplicationForWhatTheUserHasIsRefused) {
    ASSERT_TRUE(signIn(kCoinPhone, kCoinPassword));
    EXPECT_FALSE(api("/user/applyToCheck", {{"user_id", "1002"}}).error) << "1002 is not verified";
    EXPECT_EQ(api("/user/applyTolevel", {{"user_id", "1002"}}).errorText(), "已经是会员了");
}

}  // namespace
