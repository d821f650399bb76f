/*
 * Builds a data folder one file at a time and checks that SampleService refuses to listen until
 * every file it needs is present and consistent, naming the file at fault in errorString. Each
 * step writes or rewrites one file, then constructs a new service from the same folder. The steps
 * therefore depend on their order: each service must pass every earlier check before failing at
 * the next. Only the last service, with all files written, listens.
 */
#include "support/TestEnvironment.h"
#include "tools/sample-service/SampleService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// Overwrites any earlier content. ASSERT_TRUE in a void helper returns only from the helper, so a
// failed open does not end the test.
void write(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(SampleDataTest, AServiceWithoutUsableDataDoesNotListen) {
    const QString folder = testing_support::home() + "/data";
    QDir().mkpath(folder);
    // An empty folder fails at markets.json first.
    sample::SampleService empty(folder);
    EXPECT_FALSE(empty.listen());
    EXPECT_TRUE(empty.errorString().contains("markets.json"));

    // A price of nothing would divide every percentage by zero.
    write(folder + "/markets.json",
          R"({"markets": [{"market_id": "1", "market_name": "甲", "items": [
              {"id": 1, "stock_code": "A", "stock_name": "乙", "price_yesterday_close": "0", "volume": 1}]}]})");
    // Empty account and post lists pass their checks, as the next step shows, so here the zero
    // price is what fails. baseUrl stays invalid after a failed listen.
    write(folder + "/accounts.json", R"({"accounts": []})");
    write(folder + "/posts.json", R"({"posts": []})");
    sample::SampleService zero(folder);
    EXPECT_FALSE(zero.listen());
    EXPECT_FALSE(zero.baseUrl().isValid());

    write(folder + "/markets.json",
          R"({"markets": [{"market_id": "1", "market_name": "甲", "items": [
              {"id": 1, "stock_code": "A", "stock_name": "乙", "price_yesterday_close": "1.00", "volume": 1}]}]})");
    // With a price of 1.00 the markets pass, and help.json is the next file checked.
    sample::SampleService withoutHelp(folder);
    EXPECT_FALSE(withoutHelp.listen());
    EXPECT_TRUE(withoutHelp.errorString().contains("help.json"));

    write(folder + "/help.json", R"({"help_list": [{"helpId": "1", "title": "帮助", "body": "<p>帮助</p>"}],
              "about": "<p>关于</p>", "sort_list": [{"sort_id": "1", "sort_name": "申购"}]})");
    sample::SampleService withoutArticles(folder);
    EXPECT_FALSE(withoutArticles.listen());
    EXPECT_TRUE(withoutArticles.errorString().contains("articles.json"));

    // A record that names a picture the folder does not hold.
    QDir().mkpath(folder + "/pictures");
    // Both the article and the news item name a.jpg, which the pictures folder does not yet hold.
    write(folder + "/articles.json", R"({"sort_list": [{"id": 1, "name": "邮票", "sort_id": "101"}],
              "articles": [{"id": 1, "sort_id": "101", "title": "文章", "time": "2026-01-01 08:00:00",
                            "picture": "a.jpg", "body": [{"p": "正文"}]}]})");
    write(folder + "/news.json", R"({"sort_list": [{"id": 1, "name": "申购", "sort_id": "11"}],
              "news": [{"id": 2, "sort_id": "11", "title": "公告", "time": "2026-01-01 08:00:00",
                        "picture": "a.jpg", "author": "交易所", "body": [{"p": "正文"}]}]})");
    sample::SampleService withoutPicture(folder);
    EXPECT_FALSE(withoutPicture.listen());
    EXPECT_TRUE(withoutPicture.errorString().contains("picture"));

    // The content is not a real image, yet it gets past the picture check.
    write(folder + "/pictures/a.jpg", "jpeg");
    sample::SampleService withoutMessages(folder);
    EXPECT_FALSE(withoutMessages.listen());
    EXPECT_TRUE(withoutMessages.errorString().contains("messages.json"));

    // A box entry without content is refused.
    write(folder + "/messages.json", R"({"boxes": {"1": [{"user_id": "2"}]}, "welcome": []})");
    sample::SampleService messageWithoutText(folder);
    EXPECT_FALSE(messageWithoutText.listen());
    EXPECT_TRUE(messageWithoutText.errorString().contains("messages.json"));

    write(folder + "/messages.json", R"({"boxes": {}, "welcome": [{"content": "欢迎"}]})");
    // Counts are taken from the lists, so the lists must name what is there.
    write(folder + "/accounts.json",
          R"({"accounts": [{"user_id": "1", "nick_name": "甲", "follows": ["2"]}]})");
    // Account 1 follows 2, which is not listed, so the follow cannot be counted.
    sample::SampleService followingNobody(folder);
    EXPECT_FALSE(followingNobody.listen());
    EXPECT_TRUE(followingNobody.errorString().contains("accounts.json"));
    write(folder + "/accounts.json", R"({"accounts": [{"user_id": "1", "nick_name": "甲"}]})");
    write(folder + "/posts.json", R"({"posts": [{"id": 1, "user_id": "1"}], "comments": [
              {"id": 2, "obj_id": "3", "user_id": "1", "content": "好", "create_time": "2026-01-01 08:00"}]})");
    // The comment points at post 3, which does not exist. Pointing it at post 1 below completes
    // the data.
    sample::SampleService commentOnNoPost(folder);
    EXPECT_FALSE(commentOnNoPost.listen());
    EXPECT_TRUE(commentOnNoPost.errorString().contains("posts.json"));
    write(folder + "/posts.json", R"({"posts": [{"id": 1, "user_id": "1"}], "comments": [
              {"id": 2, "obj_id": "1", "user_id": "1", "content": "好", "create_time": "2026-01-01 08:00"}]})");

    sample::SampleService small(folder);
    EXPECT_TRUE(small.listen()) << small.errorString().toStdString();
}

}  // namespace
