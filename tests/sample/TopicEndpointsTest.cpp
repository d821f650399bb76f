#include "SampleTestSupport.h"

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
