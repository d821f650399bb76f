#include "SampleTestSupport.h"

#include "core/AppCache.h"

#include <QImage>
#include <QUrl>

using sample_test::SampleServiceTest;

namespace {

class TopicEndpointsTest : public SampleServiceTest {
  protected:
    QJsonArray comments(const QString& objId, int page) {
        return rawData("/topic/getCommentList", {{"req_num", "10"},
                                                 {"page_flag", QString::number(page)},
                                                 {"udid", ""},
                                                 {"obj_id", objId},
                                                 {"obj_sort_id", "1"}})
            .value("data_news_list")
            .toArray();
    }
};

TEST_F(TopicEndpointsTest, AnItemsPostsComeNewestFirstAPageAtATime) {
    const QJsonArray first = comments("21-801001", 1);
    const QJsonArray second = comments("21-801001", 2);
    ASSERT_EQ(first.size(), 10);
    ASSERT_EQ(second.size(), 2);
    EXPECT_TRUE(comments("21-801001", 3).isEmpty());

    QJsonArray all = first;
    for (const QJsonValue& row : second) all.append(row);
    for (qsizetype i = 1; i < all.size(); ++i)
        EXPECT_GE(all[i - 1][QLatin1String("create_time")].toString(),
                  all[i][QLatin1String("create_time")].toString());

    const QJsonObject post = first[0].toObject();
    EXPECT_TRUE(post.value("id").isDouble());
    for (const char* key :
         {"type", "title", "content", "obj_sort_id", "obj_id", "obj_title", "create_time", "user_id",
          "user_icon", "nick_name", "love_num", "comment_num", "forward_num", "user_level", "user_check"})
        EXPECT_TRUE(post.value(key).isString()) << key;
    EXPECT_EQ(post.value("obj_sort_id").toString(), "1");
    EXPECT_EQ(post.value("obj_id").toString(), "21-801001");
    EXPECT_EQ(post.value("obj_title").toString(), "澄江邮币卡交易中心-牡丹富贵小版张");
    EXPECT_FALSE(post.value("nick_name").toString().isEmpty());

    EXPECT_EQ(rawData("/topic/getCommentNum", {{"obj_id", "21-801001"}, {"obj_sort_id", "1"}}).value("num"),
              "12");
}

TEST_F(TopicEndpointsTest, AnItemWithoutPostsHasNone) {
    EXPECT_TRUE(comments("21-801030", 1).isEmpty());
    EXPECT_EQ(rawData("/topic/getCommentNum", {{"obj_id", "21-801030"}, {"obj_sort_id", "1"}}).value("num"),
              "0");
    EXPECT_EQ(rawData("/topic/getCommentNum", {{"obj_id", "21-801001"}, {"obj_sort_id", "3"}}).value("num"),
              "0")
        << "posts about posts are another kind of object";
}

}  // namespace

namespace {

class FeedEndpointsTest : public SampleServiceTest {
  protected:
    // A feed page as the list framework asks for it: size, token, page, then the list's own items.
    QJsonArray feed(const QString& path, const platform::Params& own, int page = 1) {
        platform::Params params{{"req_num", "10"}};
        if (!AppCache::getToken().isEmpty()) params.set("token", AppCache::getToken());
        params.set("page_flag", page);
        params.set("udid", "");
        for (const auto& [key, value] : own) params.set(key, value);
        return rawData(path, params).value("dongtai_list").toArray();
    }
    static QJsonObject postWithId(const QJsonArray& rows, qint64 id) {
        for (const QJsonValue& row : rows)
            if (row[QLatin1String("id")].toInteger() == id) return row.toObject();
        return {};
    }
    static QStringList authors(const QJsonArray& rows) {
        QStringList out;
        for (const QJsonValue& row : rows) out << row[QLatin1String("user_id")].toString();
        out.removeDuplicates();
        out.sort();
        return out;
    }
};

TEST_F(FeedEndpointsTest, TheFeedListsEveryPostNewestFirstWithWhatEachPointsAtAndItsAuthor) {
    QJsonArray all;
    for (int page = 1; page <= 4; ++page)
        for (const QJsonValue& row : feed("/topic/dongtai", {}, page)) all.append(row);
    ASSERT_EQ(all.size(), 32) << "twenty item posts and twelve of the community";
    EXPECT_TRUE(feed("/topic/dongtai", {}, 5).isEmpty());
    for (qsizetype i = 1; i < all.size(); ++i)
        EXPECT_GE(all[i - 1][QLatin1String("create_time")].toString(),
                  all[i][QLatin1String("create_time")].toString());

    const QJsonObject plain = postWithId(all, 6008);
    EXPECT_EQ(plain.value("obj_sort_id").toString(), "");
    EXPECT_EQ(plain.value("obj_title").toString(), "");
    const QJsonObject item = postWithId(all, 6010);
    EXPECT_EQ(item.value("obj_sort_id").toString(), "1");
    EXPECT_EQ(item.value("obj_id").toString(), "24-804001");
    EXPECT_EQ(item.value("obj_title").toString(), "海川钱币卡交易所-牡丹富贵双色纪念币");
    const QJsonObject forward = postWithId(all, 6011);
    EXPECT_EQ(forward.value("obj_sort_id").toString(), "3");
    EXPECT_EQ(forward.value("obj_id").toString(), "6009");
    EXPECT_TRUE(forward.value("obj_title").toString().startsWith("@青竹居士:今天去邮市转了一圈"));

    EXPECT_EQ(forward.value("nick_name").toString(), "邮海拾贝");
    EXPECT_EQ(forward.value("user_level").toString(), "2");
    EXPECT_EQ(forward.value("user_check").toString(), "1");
    // The avatar is a picture the service itself serves.
    const QString avatar = forward.value("user_icon").toString();
    ASSERT_TRUE(avatar.startsWith(service_.baseUrl().toString() + "/avatar/"));
    const sample_test::RawReply picture = raw(QUrl(avatar).path());
    EXPECT_EQ(picture.status, 200);
    EXPECT_EQ(picture.contentType, "image/png");
    EXPECT_FALSE(QImage::fromData(picture.body).isNull());
}

TEST_F(FeedEndpointsTest, FollowedUsersPostsAndOneUsersPostsListOnlyThoseAuthors) {
    EXPECT_EQ(authors(feed("/topic/dongtaiMyAt", {{"user_id", "1001"}})), (QStringList{"1002", "1004"}));
    EXPECT_TRUE(feed("/topic/dongtaiMyAt", {{"user_id", ""}}).isEmpty()) << "nobody follows no one";
    EXPECT_TRUE(feed("/topic/dongtaiMyAt", {{"user_id", "1004"}}).isEmpty());
    EXPECT_EQ(authors(feed("/topic/userDongtai", {{"topic_user_id", "1003"}})), QStringList{"1003"});
    EXPECT_TRUE(feed("/topic/userDongtai", {{"topic_user_id", "9999"}}).isEmpty());
}

TEST_F(FeedEndpointsTest, ALikeCountsOnceForEachUser) {
    auto likes = [&] {
        return postWithId(feed("/topic/userDongtai", {{"topic_user_id", "1003"}}), 6012)
            .value("love_num")
            .toString();
    };
    const platform::Params like{{"user_id", "1001"}, {"topic_id", "6012"}};
    EXPECT_EQ(api("/user/loveTopicAdd", like).errorText(), "token缺失") << "signed out";
    EXPECT_EQ(likes(), "26");

    ASSERT_TRUE(signIn(sample_test::kStampPhone, sample_test::kStampPassword));
    const sample_test::Outcome first = api("/user/loveTopicAdd", like);
    EXPECT_FALSE(first.error);
    EXPECT_EQ(likes(), "27");
    EXPECT_EQ(api("/user/loveTopicAdd", like).errorText(), "您已经赞过了");
    EXPECT_EQ(likes(), "27");
    EXPECT_EQ(api("/user/loveTopicAdd", {{"user_id", "1001"}, {"topic_id", "77"}}).errorText(), "动态不存在");

    ASSERT_TRUE(signIn(sample_test::kCoinPhone, sample_test::kCoinPassword));
    EXPECT_FALSE(api("/user/loveTopicAdd", {{"user_id", "1002"}, {"topic_id", "6012"}}).error);
    EXPECT_EQ(likes(), "28");
}

}  // namespace
