// The sample service's endpoints of the settings screens: help topics whose links lead to their
// pages, the about page, the advice opened with the sender's key and kept, and the push types.
#include "SampleTestSupport.h"

using sample_test::SampleServiceTest;

namespace {
class HelpEndpointsTest : public SampleServiceTest {};
}  // namespace

TEST_F(HelpEndpointsTest, EveryTopicLinksToItsPageOnTheService) {
    const QJsonArray topics =
        rawData("/help/getNewUserHelpList", {{"udid", ""}}).value("help_list").toArray();
    ASSERT_GE(topics.size(), 3);
    QStringList ids;
    for (const QJsonValue& value : topics) {
        const QJsonObject topic = value.toObject();
        for (const char* key : {"helpId", "title", "sort_id", "create_time", "help_link"})
            EXPECT_TRUE(topic.value(key).isString() && !topic.value(key).toString().isEmpty()) << key;
        ids << topic.value("helpId").toString();
        const QUrl link(topic.value("help_link").toString());
        ASSERT_EQ(link.scheme() + "://" + link.authority(), service_.baseUrl().toString());
        const auto page = raw(link.path() + "?" + link.query());
        EXPECT_EQ(page.status, 200);
        EXPECT_EQ(page.contentType, "text/html");
        EXPECT_TRUE(QString::fromUtf8(page.body).contains(topic.value("title").toString().toHtmlEscaped()));
        EXPECT_FALSE(page.body.contains("<script"));
    }
    EXPECT_EQ(ids, (QStringList{"1", "2", "3", "4"})) << "in their order";
    EXPECT_EQ(raw("/help/newUserHelp", {{"help_id", "99"}}).status, 404);

    const auto about = raw("/help/aboutUs", {{"udid", "abc"}});
    EXPECT_EQ(about.status, 200);
    EXPECT_TRUE(QString::fromUtf8(about.body).contains("关于我们"));
}

TEST_F(HelpEndpointsTest, AdviceIsOpenedWithTheSendersKeyAndKept) {
    // Signed out: the seed's key.
    ASSERT_FALSE(api("/user/liuyan", {{"mobile", E("13800000001")}, {"content", E("加个夜间模式")}}).error);
    // Signed in: the token's key, and the sender is known.
    const auto user = signIn(sample_test::kStampPhone, sample_test::kStampPassword);
    ASSERT_TRUE(user);
    ASSERT_FALSE(api("/user/liuyan", {{"mobile", E("13800000001")}, {"content", E(" ")}}).error);

    const auto advice = service_.receivedAdvice();
    ASSERT_EQ(advice.size(), 2u);
    EXPECT_EQ(advice[0].mobile, "13800000001");
    EXPECT_EQ(advice[0].content, "加个夜间模式");
    EXPECT_EQ(advice[0].userId, "");
    EXPECT_EQ(advice[1].content, " ");
    EXPECT_EQ(advice[1].userId, user->user_id());
    EXPECT_FALSE(advice[1].time.isEmpty());

    // Fields that are missing or do not open under the sender's key are refused and not kept.
    for (const platform::Params& params :
         {platform::Params{{"mobile", E("13800000001")}},
          platform::Params{{"mobile", "13800000001"}, {"content", "明文"}}}) {
        const auto outcome = api("/user/liuyan", params);
        EXPECT_EQ(outcome.errorText(), "参数错误");
    }
    EXPECT_EQ(service_.receivedAdvice().size(), 2u);
}

TEST_F(HelpEndpointsTest, ThePushTypesComeInSwitchOrder) {
    const QJsonArray sorts = rawData("/app/newsPushSort").value("sort_list").toArray();
    QStringList names;
    for (const QJsonValue& value : sorts) {
        EXPECT_FALSE(value.toObject().value("sort_id").toString().isEmpty());
        names << value.toObject().value("sort_name").toString();
    }
    EXPECT_EQ(names, (QStringList{"申购", "托管", "停复牌", "其他"}));
}
