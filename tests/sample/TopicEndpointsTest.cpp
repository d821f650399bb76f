#include "SampleTestSupport.h"

#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "support/TestEnvironment.h"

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

namespace {

using namespace sample_test;

// Writing to the community as the screens do, through the endpoints that seal their fields.
class WritingEndpointsTest : public SampleServiceTest {
  protected:
    template <class Args, class Result>
    std::optional<RESTError> send(const Endpoint<Args, Result>& endpoint, const Args& args) {
        std::optional<std::optional<RESTError>> outcome;
        APIOperation::send(endpoint, args,
                           [&](const Result&, const std::optional<RESTError>& error) { outcome = error; });
        EXPECT_TRUE(testing_support::pumpUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(std::nullopt);
    }
    static QString errorOf(const std::optional<RESTError>& error) {
        return error ? error->errorMsg().value_or("<no text>") : QString();
    }
    QJsonArray feed() {
        return rawData("/topic/dongtai", {{"req_num", "10"}, {"page_flag", "1"}, {"udid", ""}})
            .value("dongtai_list")
            .toArray();
    }
    QJsonObject topic(const QString& id) {
        return rawData("/topic/getTopicInfo", {{"id", id}}).value("topic").toObject();
    }
    QJsonArray postComments(const QString& id) {
        return rawData("/topic/getCommentList", {{"req_num", "10"},
                                                 {"page_flag", "1"},
                                                 {"udid", ""},
                                                 {"obj_id", id},
                                                 {"obj_sort_id", "3"}})
            .value("data_news_list")
            .toArray();
    }
};

TEST_F(WritingEndpointsTest, APostAndAForwardShowAtTheTopOfTheFeedAtOnce) {
    ASSERT_TRUE(signIn(kStampPhone, kStampPassword));
    EXPECT_EQ(errorOf(send(api::dongtaiAdd, {"1001", "第一行\n第二行[#&1]"})), "");
    const QJsonObject made = feed().at(0).toObject();
    EXPECT_EQ(made.value("content").toString(), "第一行\n第二行[#&1]");
    EXPECT_EQ(made.value("nick_name").toString(), "邮海拾贝");
    const QString id = QString::number(made.value("id").toInteger());
    EXPECT_EQ(topic(id).value("title").toString(), "第一行\n第二行[#&1]");

    EXPECT_EQ(errorOf(send(api::forwardAdd, {"1001", id, "@邮海拾贝:第一行", "转一下"})), "");
    const QJsonObject forward = feed().at(0).toObject();
    EXPECT_EQ(forward.value("obj_sort_id").toString(), "3");
    EXPECT_EQ(forward.value("obj_id").toString(), id);
    EXPECT_EQ(forward.value("obj_title").toString(), "@邮海拾贝:第一行\n第二行[#&1]");
    EXPECT_EQ(topic(id).value("forward_num").toString(), "1");

    const struct {
        const char* why;
        std::optional<RESTError> error;
        QString text;
    } refusals[] = {
        {"a blank post", send(api::dongtaiAdd, {"1001", " \n\u3000"}), "内容不能为空"},
        {"a forward of no post", send(api::forwardAdd, {"1001", "999999", "@x:y", "转"}), "动态不存在"},
        // Last: the client signs itself out on this answer.
        {"another user's id", send(api::dongtaiAdd, {"1002", "冒名"}), "token不正确"},
    };
    for (const auto& r : refusals) EXPECT_EQ(errorOf(r.error), r.text) << r.why;
    EXPECT_EQ(raw("/topic/getTopicInfo", {{"id", "999999"}}).envelope().value("error").toString(),
              "动态不存在");
}

TEST_F(WritingEndpointsTest, CommentsListUnderTheirPostAndOnlyTheirAuthorDeletesThem) {
    ASSERT_TRUE(signIn(kStampPhone, kStampPassword));
    const QString before = topic("5002").value("comment_num").toString();
    EXPECT_EQ(errorOf(send(api::commentAddOnPost, {"5002", "年底行情一般，别追高", "1001", "同意[#&1]"})),
              "");
    EXPECT_EQ(errorOf(send(api::commentAddOnPost, {"5002", "年底行情一般，别追高", "1001", "\u3000"})),
              "内容不能为空");
    QJsonArray listed = postComments("5002");
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].toObject()["content"].toString(), "同意[#&1]");
    EXPECT_EQ(listed[0].toObject()["nick_name"].toString(), "邮海拾贝");
    EXPECT_EQ(topic("5002").value("comment_num").toString(), QString::number(before.toInt() + 1));
    const QString commentId = QString::number(listed[0].toObject()["id"].toInteger());

    AppUtils::sharedAppUtilsInstance().appLogoutAction();
    ASSERT_TRUE(signIn(kCoinPhone, kCoinPassword));
    EXPECT_EQ(errorOf(send(api::topicDel, {"1002", commentId})), "只能删除自己的评论");
    EXPECT_EQ(postComments("5002").size(), 1);
    AppUtils::sharedAppUtilsInstance().appLogoutAction();
    ASSERT_TRUE(signIn(kStampPhone, kStampPassword));
    EXPECT_EQ(errorOf(send(api::topicDel, {"1001", commentId})), "");
    EXPECT_TRUE(postComments("5002").isEmpty());

    // A comment on an item is a post in the item's discussion.
    const QString count = rawData("/topic/getCommentNum", {{"obj_id", "21-801030"}, {"obj_sort_id", "1"}})
                              .value("num")
                              .toString();
    EXPECT_EQ(errorOf(send(api::commentAddOnItem, {"21-801030", "某藏品", "1001", "看涨"})), "");
    EXPECT_EQ(rawData("/topic/getCommentNum", {{"obj_id", "21-801030"}, {"obj_sort_id", "1"}}).value("num"),
              QString::number(count.toInt() + 1));
    EXPECT_EQ(errorOf(send(api::commentAddOnItem, {"99-1", "无", "1001", "看涨"})), "藏品不存在");
}

TEST_F(WritingEndpointsTest, TheSharePagesArePagesOfThePostAndTheItem) {
    const RawReply post = raw("/share/topic", {{"id", "5002"}});
    EXPECT_EQ(post.status, 200);
    EXPECT_TRUE(post.contentType.startsWith("text/html"));
    EXPECT_TRUE(QString::fromUtf8(post.body).contains("年底行情一般，别追高"));
    const RawReply item = raw("/share/stock", {{"market_stock_code", "21-801001"}});
    EXPECT_EQ(item.status, 200);
    EXPECT_TRUE(QString::fromUtf8(item.body).contains("牡丹富贵小版张"));
    EXPECT_EQ(raw("/share/topic", {{"id", "x"}}).status, 404);
    EXPECT_EQ(raw("/share/stock", {{"market_stock_code", "0-0"}}).status, 404);
}

}  // namespace
