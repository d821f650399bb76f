/*
 * Tests for the list layer without a live service. They cover the config record's defaults and
 * page-size floor, the warning about paging names in parameters, and JSON-to-row mapping. They
 * also cover page checks, page equality and sorting, the row base's copy and archive, deferred
 * cell filling, and how ListModel applies each page outcome. The `row` and `rows` helpers build
 * NewsRowModel pages, and ConsoleCapture collects log lines so tests can assert on the messages.
 */
#include "ListTestSupport.h"

#include "core/models/CoreModels.h"
#include "core/models/StockModel.h"
#include "frame/Style.h"
#include "list/LTConfigModel.h"
#include "list/ListModel.h"
#include "platform/foundation/KeyedArchive.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using list_test::NewsRowCell;
using list_test::NewsRowModel;
using testing_support::ConsoleCapture;

namespace {

// Builds one row with the given host id and title. The price defaults to "1.00", and the equality
// cases change it to make two rows differ in value alone.
std::shared_ptr<NewsRowModel> row(qint64 id, const QString& title,
                                  const QString& price = QStringLiteral("1.00")) {
    auto m = std::make_shared<NewsRowModel>();
    m->setHostID(id);
    m->setTitle(title);
    m->setPrice(price);
    return m;
}

// Copies the list into a Models vector, upcasting each NewsRowModel pointer to the base element
// type.
CoreListCommonModel::Models rows(std::initializer_list<std::shared_ptr<NewsRowModel>> list) {
    return {list.begin(), list.end()};
}

}  // namespace

TEST(ConfigRecord, DefaultsAndAPageSizeNeverBelowTen) {
    LTConfigModel config;
    EXPECT_EQ(config.httpMethod(), ListHttpMethod::Get);
    EXPECT_EQ(config.refreshControlType(), RefreshControls::HeaderAndFooter);
    EXPECT_EQ(config.cycle(), 300.0);
    EXPECT_EQ(config.pageName(), "page");
    EXPECT_EQ(config.pageSizeName(), "pagesize");
    EXPECT_EQ(config.pageStartValue(), 1);
    EXPECT_EQ(config.rowHeight(), 44.0);
    EXPECT_TRUE(config.lid().isEmpty());
    EXPECT_FALSE(config.reader());

    // Any size below ten, including zero and negatives, reads back as ten (for example 9 gives
    // 10). Ten and above are kept, so 20 stays 20.
    for (auto [given, read] :
         {std::pair<qint64, qint64>{5, 10}, {10, 10}, {20, 20}, {0, 10}, {-3, 10}, {9, 10}}) {
        config.setPageSize(given);
        EXPECT_EQ(config.pageSize(), read) << given;
    }
}

TEST(ConfigRecord, PagingNamesInTheParametersOnlyEarnAWarning) {
    struct Case {
        const char* key;
        bool warns;
    } cases[] = {{"page", true}, {"p", true}, {"pagesize", true}, {"pageSize", true}, {"page_flag", false}};
    for (const Case& c : cases) {
        ConsoleCapture console;
        LTConfigModel config;
        config.setSource(
            "/news/getNewsList",
            {{QString::fromLatin1(c.key), "2", RequestField::Kind::Text},
             {"market_id", "3", RequestField::Kind::Text}},
            PageReader(RowModelClass::of<NewsRowModel>(), reading::rowsUnder({"news_list"}), {}));
        EXPECT_EQ(console.contains("参数中请不要带入page信息"), c.warns) << c.key;
        // The warning neither drops nor rewrites the parameter, so both entries stay in their
        // given order.
        ASSERT_EQ(config.params().size(), 2u);
        EXPECT_EQ(config.params()[0].value, "2") << "stored unchanged";
    }
}

TEST(RowMapping, IdBecomesHostIdOnlyThroughTheListMapping) {
    const QJsonObject dict = list_test::object(R"({"id": "7", "title": "熊猫金币", "extra": 1})");
    {
        ConsoleCapture console;
        QString error;
        // The list mapping renames "id" to hostID and turns the string "7" into the number 7.
        auto mapped =
            RowModelClass::of<NewsRowModel>().objectArrayWithKeyValuesArray(QJsonArray{dict}, &error);
        ASSERT_TRUE(mapped);
        auto m = std::dynamic_pointer_cast<NewsRowModel>(mapped->at(0));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->hostID(), 7);
        EXPECT_EQ(m->title(), "熊猫金币");
        EXPECT_TRUE(console.lines().isEmpty()) << "the mapping skips unknown keys quietly";
    }
    {
        // Key-value filling of the model base does not rename "id".
        ConsoleCapture console;
        auto m = JSONModel::initWithDictionary<NewsRowModel>(dict);
        EXPECT_EQ(m->title(), "熊猫金币");
        // Without the list mapping, hostID keeps its default of 0, and each key the model lacks is
        // logged once by name.
        EXPECT_EQ(m->hostID(), 0);
        EXPECT_TRUE(console.contains("[NewsRowModel] Undefined Key: id"));
        EXPECT_TRUE(console.contains("[NewsRowModel] Undefined Key: extra"));
    }
    // The item record: the mapping gives hostID and leaves stock_id empty; numbers keep their form.
    QString error;
    auto stocks = RowModelClass::of<StockModel>().objectArrayWithKeyValuesArray(
        QJsonArray{list_test::object(R"({"id": 42, "stock_code": "600001", "price_curr": 12.5})")}, &error);
    ASSERT_TRUE(stocks);
    auto stock = std::dynamic_pointer_cast<StockModel>(stocks->at(0));
    EXPECT_EQ(stock->hostID(), 42);
    EXPECT_TRUE(stock->stock_id().isEmpty());
    EXPECT_EQ(stock->stock_code(), "600001");
    // A JSON number is stored as text in its shortest form, so 12.5 becomes "12.5".
    EXPECT_EQ(stock->price_curr(), "12.5");
}

TEST(RowMapping, AnElementThatIsNoDictionaryIsAMappingError) {
    QString error;
    const auto mapped = RowModelClass::of<NewsRowModel>().objectArrayWithKeyValuesArray(
        QJsonArray{list_test::object(R"({"id": 1})"), QJsonValue(QStringLiteral("x"))}, &error);
    // A single element that is not an object fails the whole array: no result, and the error text
    // is filled.
    EXPECT_FALSE(mapped);
    EXPECT_FALSE(error.isEmpty());
}

TEST(PageCheck, AnEmptyPageOrAForeignRowFails) {
    const auto news = RowModelClass::of<NewsRowModel>();
    {
        ConsoleCapture console;
        // An empty page fails the check, and the log names the model class expected.
        EXPECT_FALSE(news.check({}));
        EXPECT_TRUE(console.contains("当前数据为空：当前模型为：NewsRowModel"));
    }
    {
        ConsoleCapture console;
        // A plain base instance among NewsRowModel rows counts as foreign, so the whole page
        // fails.
        CoreListCommonModel::Models page{row(1, "a"), std::make_shared<CoreListCommonModel>()};
        EXPECT_FALSE(news.check(page));
        EXPECT_TRUE(console.contains("\n当前数组里面装的不是NewsRowModel模型，\n数组内容为："));
    }
    EXPECT_TRUE(news.check(rows({row(1, "a"), row(2, "b")})));
    // A subclass passes the check of its base.
    EXPECT_TRUE(RowModelClass::of<CoreListCommonModel>().check(rows({row(1, "a")})));
}

TEST(PageEquality, SameRowsInTheSameOrderWithTheSameValues) {
    struct Case {
        const char* what;
        CoreListCommonModel::Models page;
        // nullopt stands for no page remembered yet, which never compares equal.
        std::optional<CoreListCommonModel::Models> remembered;
        bool equal;
    } cases[] = {
        {"identical", rows({row(1, "a"), row(2, "b")}), rows({row(1, "a"), row(2, "b")}), true},
        {"same rows, new order", rows({row(3, "c"), row(1, "a"), row(2, "b")}),
         rows({row(1, "a"), row(2, "b"), row(3, "c")}), false},
        {"one changed price", rows({row(1, "a"), row(2, "b", "2.00")}), rows({row(1, "a"), row(2, "b")}),
         false},
        {"one row more", rows({row(1, "a"), row(2, "b")}), rows({row(1, "a")}), false},
        {"nothing remembered", rows({row(1, "a")}), std::nullopt, false},
        {"two empty pages", {}, CoreListCommonModel::Models{}, true},
    };
    // Equality needs the same count, the same order and the same values per row. A reordered page
    // is unequal, while two empty pages are equal.
    for (const Case& c : cases)
        EXPECT_EQ(CoreListCommonModel::ListModel(c.page, c.remembered), c.equal) << c.what;

    ConsoleCapture console;
    // The result is dropped; only the logged mismatch message is checked.
    CoreListCommonModel::ListModel(rows({row(1, "a")}), rows({row(1, "b")}));
    EXPECT_TRUE(console.contains("不相同"));
}

TEST(PageEquality, SortingByIdKeepsEqualIdsInOrder) {
    const auto sorted =
        CoreListCommonModel::modelArrayAsc(rows({row(3, "c"), row(1, "a"), row(3, "d"), row(2, "b")}));
    QStringList titles;
    for (const auto& m : sorted) titles << std::static_pointer_cast<NewsRowModel>(m)->title();
    EXPECT_EQ(titles, (QStringList{"a", "b", "c", "d"}));
}

TEST(RowModelBase, CopiesAndArchivesCarryNothing) {
    // Registers the core model classes before the copy and the archive round trip.
    registerCoreModelClasses();
    CoreListCommonModel base;
    base.setHostID(5);
    auto copy = std::dynamic_pointer_cast<CoreListCommonModel>(base.copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->className(), "CoreListCommonModel");
    // The base carries no fields: the hostID set to 5 reads back as 0 after both copying and
    // unarchiving.
    EXPECT_EQ(copy->hostID(), 0);
    auto decoded = std::dynamic_pointer_cast<CoreListCommonModel>(
        platform::KeyedArchiver::unarchiveObject(platform::KeyedArchiver::archivedData(base)));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->hostID(), 0);
}

TEST(ListCell, FillsOnALaterTurnFromTheModelItHoldsThen) {
    auto table = std::make_shared<ui::TableView>(ui::Rect{0, 0, 320, 400});
    const auto cellClass = CellClass::of<NewsRowCell>();
    EXPECT_EQ(cellClass.name(), "NewsRowCell");
    // The cell comes from the table, and its reuse identifier equals the cell class name.
    auto cell = std::dynamic_pointer_cast<NewsRowCell>(cellClass.cellWithTableView(*table));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "NewsRowCell");
    EXPECT_EQ(cell->backgroundColor(), Style::kPage);

    cell->setIndexPath({0, 3});
    // Two models are set in the same turn, and each set schedules its own fill.
    cell->setModel(row(1, "第一"));
    cell->setModel(row(2, "第二"));
    EXPECT_EQ(cell->fills, 0) << "nothing in the same turn";
    testing_support::pumpEvents();
    // Both deferred fills read the model held when they run, so each shows the later row.
    EXPECT_EQ(cell->filledWith, (QStringList{"第二", "第二"}));
    EXPECT_EQ(cell->textLabel()->text(), "第二");
    // Filling leaves the index path set before it untouched.
    EXPECT_EQ(cell->indexPath(), (ui::IndexPath{0, 3}));
}

namespace {

// Records every change the model reports, in order, so each step can assert on exactly one.
struct Told : ListModelDelegate {
    std::vector<ListChange> changes;
    void listModelDidChange(const ListChange& change) override { changes.push_back(change); }
};

// Builds an accepted page whose content kind defaults to Rows. Empty pages pass NoRows or
// Unusable.
ListPage accepted(CoreListCommonModel::Models models, ListPage::Content content = ListPage::Content::Rows) {
    ListPage page;
    page.accepted = true;
    page.content = content;
    page.rows = std::move(models);
    return page;
}

// Reduces rows to host ids so the expected order can be compared as plain numbers.
std::vector<qint64> ids(const CoreListCommonModel::Models& models) {
    std::vector<qint64> out;
    for (const auto& m : models) out.push_back(m->hostID());
    return out;
}

}  // namespace

// The model alone, without a screen: each page's outcome changes its rows and its page counter and
// tells the delegate what happened.
TEST(ListModelPages, EachOutcomeChangesTheRowsAndThePagingAndIsTold) {
    using Kind = ListChange::Kind;
    using Request = ListChange::Request;
    // Left unaccepted by default; its error text must reach the delegate unchanged.
    ListPage refused;
    refused.errorText = QStringLiteral("服务繁忙");
    const struct Step {
        const char* name;
        qint64 pageBefore;  // the counter as the request left
        ListPage page;
        Request request;
        Kind told;
        std::vector<qint64> rows;
        // A successful later page keeps the counter it was sent with. An empty, refused or
        // unusable later page moves it back from 3 to 2, so the next request asks for page 3
        // again.
        qint64 pageAfter;
    } steps[] = {
        // clang-format off
        {"a first page", 1, accepted(rows({row(1, "a"), row(2, "b")})), Request::FirstPage,
         Kind::NewFirstPage, {1, 2}, 1},
        {"a later page is appended", 2, accepted(rows({row(3, "c")})), Request::NextPage,
         Kind::NextPage, {1, 2, 3}, 2},
        {"a later page without rows ends the list", 3, accepted({}, ListPage::Content::NoRows), Request::NextPage,
         Kind::NoMoreRows, {1, 2, 3}, 2},
        {"a refused later page is asked again next", 3, refused, Request::NextPage,
         Kind::Refused, {1, 2, 3}, 2},
        {"an unusable later page is asked again next", 3, accepted({}, ListPage::Content::Unusable), Request::NextPage,
         Kind::Unusable, {1, 2, 3}, 2},
        {"a first page without rows empties the list", 1, accepted({}, ListPage::Content::NoRows), Request::FirstPage,
         Kind::NoRows, {}, 1},
        // clang-format on
    };
    // One model runs through all steps, so their order matters: rows pile up from step to step
    // until the empty first page clears them.
    auto model = std::make_shared<ListModel>();
    auto told = std::make_shared<Told>();
    model->setDelegate(told);
    model->setConfig(std::make_shared<LTConfigModel>());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Read before the page is applied, because each change reports whether rows existed before
        // it.
        const bool hadRows = model->hasRows();
        model->setPage(s.pageBefore);
        told->changes.clear();
        model->applyPage(s.page, s.request);
        // Each applied page yields exactly one change, whatever its outcome.
        ASSERT_EQ(told->changes.size(), 1u);
        EXPECT_EQ(told->changes[0].kind, s.told);
        EXPECT_EQ(told->changes[0].hadRows, hadRows);
        EXPECT_EQ(ids(model->rows()), s.rows);
        EXPECT_EQ(model->page(), s.pageAfter);
        EXPECT_EQ(told->changes[0].errorText, s.page.errorText);
    }
}
