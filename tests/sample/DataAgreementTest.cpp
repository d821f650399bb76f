// The sample data agrees with itself, over the whole of it: the numbers every post and every member
// show are those of the lists behind them, before and after a change, and nobody is recommended to
// themselves.
#include "SampleTestSupport.h"

#include "core/AppCache.h"

#include <map>

using sample_test::SampleServiceTest;

namespace {

// Helpers that read rows and ask for a post's comments and comment count.
class DataAgreementTest : public SampleServiceTest {
  protected:
    // The row id arrives as a JSON number and is turned into decimal text, because the endpoints
    // take it as a string parameter.
    static QString idOf(const QJsonValue& row) {
        return QString::number(row[QLatin1String("id")].toInteger());
    }
    // A missing key gives an empty string.
    static QString text(const QJsonValue& row, const char* key) { return row[QLatin1String(key)].toString(); }

    // Comments on a post are the rows whose object sort is 3 and whose object is the post's id.
    QJsonArray commentsOn(const QString& postId) {
        return allRows("/topic/getCommentList", {{"obj_id", postId}, {"obj_sort_id", "3"}}, "data_news_list");
    }
    // The comment count as the post's own record shows it, read after each change.
    QString commentCount(const QString& postId) {
        return text(rawData("/topic/getTopicInfo", {{"id", postId}}).value("topic"), "comment_num");
    }
};

TEST_F(DataAgreementTest, EveryPostCountsItsCommentsAndForwardsAndACommentMovesItsCount) {
    const QJsonArray posts = allRows("/topic/dongtai", {}, "dongtai_list");
    ASSERT_GE(posts.size(), 32);
    // Posts with obj_sort_id 3 forward the post named by obj_id. If posts 40 and 41 both forward
    // post 7, forwards["7"] is 2, and operator[] at 209 gives 0 for a post nobody forwarded.
    std::map<QString, int> forwards;
    for (const QJsonValue& post : posts)
        if (text(post, "obj_sort_id") == u"3") ++forwards[text(post, "obj_id")];

    int commented = 0;
    for (const QJsonValue& post : posts) {
        const QString id = idOf(post);
        const QJsonArray comments = commentsOn(id);
        EXPECT_EQ(text(post, "comment_num"), QString::number(comments.size())) << id.toStdString();
        EXPECT_EQ(text(post, "forward_num"), QString::number(forwards[id])) << id.toStdString();
        for (const QJsonValue& comment : comments)
            EXPECT_FALSE(text(comment, "nick_name").isEmpty()) << "a comment of " << id.toStdString();
        // Counts the posts that have at least one comment.
        commented += comments.isEmpty() ? 0 : 1;
    }
    EXPECT_GE(commented, 5) << "the sample posts have comments to show";

    // Adding and deleting comments below need a signed-in member.
    ASSERT_TRUE(signIn(sample_test::kStampPhone, sample_test::kStampPassword));
    for (const QJsonValue& post : posts) {
        const QString id = idOf(post);
        // The count from the list taken at the start holds for every post, because each added
        // comment is deleted before the next post is tried.
        const int before = text(post, "comment_num").toInt();
        const auto added = api("/topic/commentAdd", {{"user_id", "1001"},
                                                     {"obj_id", E(id)},
                                                     {"obj_sort_id", E("3")},
                                                     {"obj_title", E(text(post, "title"))},
                                                     {"content", E("好")}});
        ASSERT_FALSE(added.error) << id.toStdString() << ": " << added.errorText().toStdString();
        const QJsonArray comments = commentsOn(id);
        ASSERT_EQ(comments.size(), before + 1) << id.toStdString();
        EXPECT_EQ(commentCount(id), QString::number(before + 1)) << id.toStdString();
        // The comment list is newest first, so comments[0] is the one just added, and its id is
        // the one deleted at 231.
        EXPECT_EQ(text(comments[0], "content"), "好") << "newest first";

        const auto deleted = api("/topic/topicDel", {{"user_id", "1001"}, {"id", idOf(comments[0])}});
        ASSERT_FALSE(deleted.error) << id.toStdString() << ": " << deleted.errorText().toStdString();
        EXPECT_EQ(commentCount(id), QString::number(before)) << id.toStdString();
        EXPECT_EQ(commentsOn(id).size(), before) << id.toStdString();
    }
}

TEST_F(DataAgreementTest, EveryMembersFollowCountsAreItsListsAndNobodyIsRecommendedToThemselves) {
    // An empty name finds everyone.
    const QJsonArray members = allRows("/user/queryUserByName", {{"name", E("")}}, "user_list");
    // An empty name finds all 30 members.
    ASSERT_EQ(members.size(), 30);
    // For every member, the at_num and fans_num on the member's record must equal the sizes of the
    // follow and fan lists, and the recommended list must not hold the member. The when text
    // labels failures.
    auto everyMemberAgrees = [&](const char* when) {
        for (const QJsonValue& member : members) {
            const QString id = text(member, "user_id");
            const std::string what = id.toStdString() + " " + when;
            const QJsonObject record =
                rawData("/user/view", {{"user_id_query", id}}).value("user_info").toObject();
            const QJsonArray follows = allRows("/user/getAtUserList", {{"user_id_query", id}}, "user_list");
            const QJsonArray fans = allRows("/user/getUserFansList", {{"user_id_query", id}}, "fans_list");
            EXPECT_EQ(text(record, "at_num"), QString::number(follows.size())) << what;
            EXPECT_EQ(text(record, "fans_num"), QString::number(fans.size())) << what;
            for (const QJsonValue& row : allRows("/user/getCheckUserList", {{"user_id", id}}, "user_list"))
                EXPECT_NE(text(row, "user_id"), id) << what;
        }
    };
    everyMemberAgrees("as the data starts");

    // A verified member (one recommended to everyone else) follows everyone recommended to them,
    // which moves their own count and the followed users'.
    ASSERT_TRUE(signIn(sample_test::kStampPhone, sample_test::kStampPassword));
    // The reply's at_num must match 1001's follow list. Rechecking every member at 266 catches
    // followed users whose fan count did not move.
    const auto followedAll = api("/user/AtAllCheckUser", {{"user_id", "1001"}});
    ASSERT_FALSE(followedAll.error) << followedAll.errorText().toStdString();
    EXPECT_EQ(
        followedAll.payload["at_num"].toString(),
        QString::number(allRows("/user/getAtUserList", {{"user_id_query", "1001"}}, "user_list").size()));
    everyMemberAgrees("after 1001 followed everyone recommended");

    // The list the signed-in member's screen asks for, with the member's token.
    const QJsonArray recommended = allRows(
        "/user/getCheckUserList", {{"user_id", "1001"}, {"token", AppCache::getToken()}}, "user_list");
    // Even when asked with the member's token, the recommended list is non-empty and excludes the
    // member.
    EXPECT_FALSE(recommended.isEmpty());
    for (const QJsonValue& row : recommended) EXPECT_NE(text(row, "user_id"), "1001");
}

}  // namespace
