// The post record's rules: which array of a list reply holds the rows, and where a tapped quoted
// object leads.
#include "FeedFixture.h"

#include "community/DynamicDetailViewController.h"
#include "community/ObjectReference.h"
#include "core/Endpoints.h"
#include "market/StockDetailViewController.h"

#include <QJsonDocument>

using community_test::FeedFixture;

namespace {

// Checks the post record's rules. `mappedTitles` parses a reply text and reads it through an
// endpoint's `PageReader`, so the cases can compare titles. Other tests check how a record keeps
// its fields, how `ObjectReference::targetOf` classes a quoted object, and which detail screen
// `ObjectReference::open` pushes for an item and for a post.
QStringList mappedTitles(const PageReader& reader, const char* reply) {
    QStringList out;
    for (const auto& m : reader.read(QJsonDocument::fromJson(reply).object()).rows)
        out << std::static_pointer_cast<DynamicModel>(m)->title();
    return out;
}

TEST(PostRowsTest, TheFirstKeyOfTheReplyHoldsThePostsAndCommentsHaveTheirOwn) {
    const PageReader posts = api::dongtai.reader();
    const PageReader comments = api::getPostCommentList.reader();
    const struct {
        const char* reply;
        QStringList posts, comments;
    } cases[] = {
        {R"({"code":"0","data":{"dongtai_list":[{"title":"a"}],"data_news_list":[{"title":"b"}]}})",
         {"a"},
         {"b"}},
        {R"({"code":"0","data":{"data_news_list":[{"title":"b"},{"title":"c"}]}})", {"b", "c"}, {"b", "c"}},
        // An empty first key wins over rows under the second.
        {R"({"code":"0","data":{"dongtai_list":[],"data_news_list":[{"title":"b"}]}})", {}, {"b"}},
        {R"({"code":"0","data":{"comment_list":[{"title":"x"}]}})", {}, {}},
        {R"({"code":"0","data":"dongtai_list"})", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mappedTitles(posts, c.reply), c.posts) << c.reply;
        EXPECT_EQ(mappedTitles(comments, c.reply), c.comments) << c.reply;
    }
    EXPECT_EQ(comments.read(QJsonArray{QJsonObject{{"title", "a"}}}).content, ListPage::Content::NoRows)
        << "a reply that is no object holds no comments";
}

TEST(PostRowsTest, ARowKeepsTheServicesTextsAndItsIdAsANumber) {
    auto post = RowModelClass::of<DynamicModel>().make();
    // "6012" as text becomes the number 6012 for hostID. The number 26 is kept as the text "26",
    // and "12x" is kept unchanged.
    post->setKeyValues(QJsonObject{
        {"id", "6012"}, {"love_num", 26}, {"comment_num", "12x"}, {"nick_name", "阿明"}, {"unknown", "x"}});
    const auto& p = static_cast<DynamicModel&>(*post);
    EXPECT_EQ(p.hostID(), 6012);
    EXPECT_EQ(p.love_num(), "26");
    EXPECT_EQ(p.comment_num(), "12x");
    EXPECT_EQ(p.nick_name(), "阿明");
}

TEST(ObjectReferenceTest, TheQuotedObjectLeadsToAnItemAPostOrNothing) {
    using ObjectReference::Item;
    using ObjectReference::Post;
    using ObjectReference::Target;
    const struct {
        const char *sort, *id, *title;
        // Sort "1" needs an id of the form market-code, optionally followed by "-rest". "3-AB-7"
        // gives market 3 and code AB, and the rest is dropped. Sort "3" quotes a post by its id.
        // Any other sort gives nothing, including " 1" and "01".
        Target target;
    } cases[] = {
        {"1", "3-P01", "澄江邮币卡交易中心-丹顶鹤", Item{"3", "P01", "澄江邮币卡交易中心-丹顶鹤"}},
        {"1", "3-AB-7", "甲-乙", Item{"3", "AB", "甲-乙"}},
        {"1", "P01", "甲-乙", std::monostate{}},
        {"1", "", "", std::monostate{}},
        {"3", "1024", "@阿明:好", Post{"1024"}},
        {"2", "1024", "x", std::monostate{}},
        {"", "1024", "", std::monostate{}},
        {" 1", "3-P01", "x", std::monostate{}},
        {"01", "3-P01", "x", std::monostate{}},
    };
    for (const auto& c : cases) {
        DynamicModel post;
        post.setObj_sort_id(c.sort);
        post.setObj_id(c.id);
        post.setObj_title(c.title);
        EXPECT_EQ(ObjectReference::targetOf(post), c.target) << c.sort << " " << c.id;
    }
}

TEST_F(FeedFixture, AnItemReferenceOpensTheItemDetailAndAPostReferenceThePostDetail) {
    installInDrawer(std::make_shared<CommonViewController>());
    DynamicModel item;
    item.setObj_sort_id("1");
    item.setObj_id("21-801004-x");
    item.setObj_title("澄江邮币卡交易中心-丹顶鹤舞整版票");
    // The id "21-801004-x" opens market 21, code 801004, with obj_title as the item's name.
    ObjectReference::open(item, centre);
    settle(1);
    auto detail = std::dynamic_pointer_cast<StockDetailViewController>(driver.topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->stock()->market_id(), "21");
    EXPECT_EQ(detail->stock()->stock_code(), "801004");
    EXPECT_EQ(detail->stock()->stock_name(), "澄江邮币卡交易中心-丹顶鹤舞整版票");

    DynamicModel quoted;
    quoted.setObj_sort_id("3");
    quoted.setObj_id("1024");
    ObjectReference::open(quoted, centre);
    settle(1);
    auto postDetail = std::dynamic_pointer_cast<DynamicDetailViewController>(driver.topViewController());
    ASSERT_TRUE(postDetail);
    EXPECT_EQ(postDetail->dynamicId(), "1024");
}

}  // namespace
