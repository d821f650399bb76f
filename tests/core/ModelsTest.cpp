/*
 * Tests the JSON-backed record classes. It covers how JSONModel::initWithDictionary fills fields
 * from a service reply and logs keys it does not know. It covers how setting "tags" rebuilds the
 * tag list, and how each model comes through a KeyedArchiver round trip and JSONModel::copyOf.
 * roundTrip registers the core model classes before every decode, and fullUserReply builds a reply
 * with a value for every coding key. The stock tests also check which member of a reply's data the
 * item endpoints take as their rows.
 */
#include "CoreTestSupport.h"

#include "core/AppCache.h"
#include "core/Endpoints.h"
#include "core/models/CoreModels.h"
#include "core/models/HistoryUserModel.h"
#include "core/models/LocalUserInfoModelClass.h"
#include "core/models/MarketModel.h"
#include "core/models/StockModel.h"
#include "platform/foundation/Values.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Text that does not parse to an object gives an empty QJsonObject, because object() on a null
// document is empty.
QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

template <class T>
std::shared_ptr<T> roundTrip(const T& model) {
    // Registration runs before decoding. The dynamic_pointer_cast gives null when the decoded
    // object is not a T, which the callers' ASSERT_TRUE catches.
    registerCoreModelClasses();
    return std::dynamic_pointer_cast<T>(
        platform::KeyedArchiver::unarchiveObject(platform::KeyedArchiver::archivedData(model)));
}

// A full user record as the service sends it, with numbers where the service sends numbers.
QJsonObject fullUserReply() {
    QJsonObject reply;
    int i = 0;
    for (QLatin1String key : LocalUserInfoModelClass::codingKeys()) {
        // tagList is left out and does not advance i, because the reply carries tags as objects
        // under "tags", added below.
        if (key == QLatin1String("tagList")) continue;
        // Every third key (i = 0, 3, 6, …) gets the number 1000 + i and the others get text. The
        // archive test reads user_id back as "1000", so it relies on user_id coming first.
        reply.insert(key, i % 3 == 0 ? QJsonValue(1000 + i) : QJsonValue(QStringLiteral("值%1").arg(i)));
        ++i;
    }
    // The first tag's state is the number 1 and the second's is the text "0", so both shapes reach
    // the tag model.
    reply.insert("tags", QJsonArray{QJsonObject{{"tag_name", "邮票"}, {"tag_state", 1}},
                                    QJsonObject{{"tag_name", "钱币"}, {"tag_state", "0"}}});
    return reply;
}

}  // namespace

// Unknown keys are logged with the name of the class that met them: "foo" and "id" on the record,
// and "id" inside a tag. A JSON null leaves address null.
TEST(UserRecord, FillsKnownKeysAndLogsUnknownOnesWithTheClassName) {
    testing_support::ConsoleCapture console;
    auto record = JSONModel::initWithDictionary<LocalUserInfoModelClass>(
        json(R"({"user_id": 12, "nick_name": "集邮者", "foo": "x", "id": 3, "address": null,
                 "tags": [{"tag_name": "钱币", "tag_state": 1, "id": 9}]})"));

    EXPECT_EQ(record->user_id(), "12");
    // user_id is held as the number the reply sent and still reads as "12". The tag's tag_state,
    // sent as a number, is held as text.
    EXPECT_TRUE(record->valueForKey("user_id").isDouble()) << "the value is held as the reply gave it";
    EXPECT_EQ(record->nick_name(), "集邮者");
    EXPECT_TRUE(record->address().isNull()) << "a JSON null leaves the field empty";
    ASSERT_EQ(record->tagList().size(), 1u);
    EXPECT_EQ(record->tagList()[0]->tag_state(), "1");
    EXPECT_TRUE(record->tagList()[0]->valueForKey("tag_state").isString()) << "reading keeps the text";
    EXPECT_TRUE(console.contains("[LocalUserInfoModelClass] Undefined Key: foo"));
    EXPECT_TRUE(console.contains("[LocalUserInfoModelClass] Undefined Key: id"));
    EXPECT_TRUE(console.contains("[UserTagModel] Undefined Key: id"));
}

TEST(UserRecord, TagsBuildAFreshListAndOddShapesAreSkipped) {
    auto record = JSONModel::initWithDictionary<LocalUserInfoModelClass>(
        json(R"({"tags": [{"tag_name": "a"}, {"tag_name": "b"}]})"));
    // Setting "tags" replaces the two earlier tags with a fresh list. Of the three elements, only
    // the object makes a tag; 5 and "x" are skipped.
    record->setValue(QJsonArray{QJsonObject{{"tag_name", "c"}}, 5, "x"}, "tags");
    ASSERT_EQ(record->tagList().size(), 1u);
    EXPECT_EQ(record->tagList()[0]->tag_name(), "c");
    // A value that is not an array leaves the tag list empty.
    record->setValue(QStringLiteral("not a list"), "tags");
    EXPECT_TRUE(record->tagList().empty());
}

// There are 29 text fields plus tagList. Each field must decode to the same variant it was encoded
// with and still have a non-empty text form.
TEST(UserRecord, ArchiveKeepsAllTwentyNineTextsAndTheTagsInOrder) {
    auto record = JSONModel::initWithDictionary<LocalUserInfoModelClass>(fullUserReply());
    auto decoded = roundTrip(*record);
    ASSERT_TRUE(decoded);
    int texts = 0;
    for (QLatin1String key : LocalUserInfoModelClass::codingKeys()) {
        if (key == QLatin1String("tagList")) continue;
        EXPECT_EQ(decoded->valueForKey(key).toVariant(), record->valueForKey(key).toVariant()) << key.data();
        EXPECT_FALSE(platform::textForm(decoded->valueForKey(key)).isEmpty());
        ++texts;
    }
    EXPECT_EQ(texts, 29);
    EXPECT_EQ(decoded->user_id(), "1000") << "a number field reads as text after decoding";
    ASSERT_EQ(decoded->tagList().size(), 2u);
    EXPECT_EQ(decoded->tagList()[0]->tag_name(), "邮票");
    EXPECT_EQ(decoded->tagList()[0]->tag_state(), "1");
    EXPECT_EQ(decoded->tagList()[1]->tag_name(), "钱币");

    // The archive's keys are the field names.
    const QJsonObject root = QJsonDocument::fromJson(platform::KeyedArchiver::archivedData(*record))
                                 .object()
                                 .value("$root")
                                 .toObject();
    for (QLatin1String key : LocalUserInfoModelClass::codingKeys())
        EXPECT_TRUE(root.contains(key)) << key.data();
}

// The copy is shallow for tags: both records hold the same tag objects. The list itself and the
// text fields belong to each record separately, so changing them in the copy leaves the original
// alone.
TEST(UserRecord, CopySharesTagsButNotTexts) {
    auto record = JSONModel::initWithDictionary<LocalUserInfoModelClass>(fullUserReply());
    auto copy = JSONModel::copyOf(*record);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->user_desc(), record->user_desc());

    copy->tagList()[1]->setTag_state("1");
    EXPECT_EQ(record->tagList()[1]->tag_state(), "1") << "the copy holds the same tag objects";
    copy->setNick_name("新名字");
    EXPECT_NE(record->nick_name(), "新名字");
    copy->setTagList({});
    EXPECT_EQ(record->tagList().size(), 2u) << "the copy's list is a list of its own";
}

TEST(JSONModelBase, CopiesAsAnEmptyBaseModelAndArchivesNothing) {
    auto entry = std::make_shared<HistoryUserModel>();
    entry->setName("邮票");
    // A class without its own copying gets the base's: an empty JSONModel.
    JSONModel base;
    // A plain JSONModel copies as a JSONModel. HistoryUserModel keeps its name through both copyOf
    // and an archive round trip.
    EXPECT_EQ(base.copy()->className(), "JSONModel");
    EXPECT_EQ(JSONModel::copyOf(*entry)->name(), "邮票");
    EXPECT_EQ(roundTrip(*entry)->name(), "邮票");
    EXPECT_TRUE(roundTrip(base));
}

// The reply's "id" fills stock_id, a numeric price_curr reads as "12.5", and "extra" is logged.
// hostID is set to 9 after reading, yet both the round trip and the copy show 0, so it is neither
// archived nor copied.
TEST(StockRecord, IdFillsStockIdAndArchiveAndCopyCarryAllSeventeenFields) {
    QJsonObject reply{{"id", 42}, {"price_curr", 12.5}, {"extra", "x"}};
    const auto names = StockModel::fieldNames();
    ASSERT_EQ(names.size(), 17u);
    for (const QString& name : names)
        if (name != "stock_id" && name != "price_curr") reply.insert(name, name + "值");
    testing_support::ConsoleCapture console;
    auto stock = JSONModel::initWithDictionary<StockModel>(reply);
    EXPECT_EQ(stock->stock_id(), "42");
    EXPECT_EQ(stock->hostID(), 0);
    EXPECT_EQ(stock->price_curr(), "12.5");
    EXPECT_TRUE(console.contains("[StockModel] Undefined Key: extra"));

    stock->setHostID(9);
    for (const auto& other : {roundTrip(*stock), JSONModel::copyOf(*stock)}) {
        ASSERT_TRUE(other);
        for (const QString& name : names)
            EXPECT_EQ(platform::textForm(other->valueForKey(name)),
                      platform::textForm(stock->valueForKey(name)))
                << name.toStdString();
        EXPECT_EQ(other->hostID(), 0);
    }
}

// All three endpoints take market_price whenever it is present, even when empty, and fall back to
// list otherwise. With neither, or with no data at all, the rows are undefined.
TEST(StockRecord, ItemListsTakeMarketPriceBeforeList) {
    struct Case {
        const char* reply;
        const char* expected;  // JSON of the result, or "" for nothing
    } cases[] = {
        {R"({"data": {"market_price": [{"a": 1}], "list": [{"b": 2}]}})", R"([{"a":1}])"},
        {R"({"data": {"market_price": [], "list": [{"b": 2}]}})", "[]"},
        {R"({"data": {"list": [{"b": 2}]}})", R"([{"b":2}])"},
        {R"({"data": {}})", ""},
        {R"({"code": "0"})", ""},
    };
    for (const Case& c : cases) {
        const QJsonValue data = Envelope::read(QJsonDocument::fromJson(c.reply).object()).data;
        for (const auto& itemRows :
             {api::marketStockPrice.rows, api::collectStockList.rows, api::searchStockPrice.rows}) {
            const QJsonValue rows = itemRows(data);
            if (QByteArray(c.expected).isEmpty()) {
                EXPECT_TRUE(rows.isUndefined()) << c.reply;
            } else {
                EXPECT_EQ(QJsonDocument(rows.toArray()).toJson(QJsonDocument::Compact),
                          QByteArray(c.expected))
                    << c.reply;
            }
        }
    }
}

// isOn is set on the original, but a decoded or copied market reads false. The number all_num
// still reads as text "7".
TEST(MarketRecord, SwitchIsNeverArchivedOrCopied) {
    auto market = JSONModel::initWithDictionary<MarketModel>(json(
        R"({"market_id": "3", "icon": "http://x/i.png", "market_name": "南京", "all_num": 7, "all_money": "1.5"})"));
    market->setIsOn(true);
    for (const auto& other : {roundTrip(*market), JSONModel::copyOf(*market)}) {
        ASSERT_TRUE(other);
        EXPECT_EQ(other->market_id(), "3");
        EXPECT_EQ(other->market_name(), "南京");
        EXPECT_EQ(other->all_num(), "7");
        EXPECT_EQ(other->icon(), "http://x/i.png");
        EXPECT_FALSE(other->isOn());
    }
}
