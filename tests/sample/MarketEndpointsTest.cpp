/*
 * Checks the sample service's market endpoints: the exchange list, the board sorted and paged per
 * exchange, search by part of a name or code across exchanges, single quotes, and chart pages with
 * their PNG pictures. The board and quote helpers wrap the two list and quote requests. Quotes
 * change state the board shares: each quote moves an item's price and volume, and the board then
 * shows the moved figures without moving them. One test runs a second service to show that the
 * same requests give the same price sequence.
 */
#include "SampleTestSupport.h"

#include "platform/foundation/Http.h"
#include "support/TestEnvironment.h"

#include <QImage>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

using sample_test::SampleServiceTest;

namespace {

const QString kMarket = QStringLiteral("21");
const QString kItem = QStringLiteral("801001");  // 牡丹富贵小版张

// Every field the item record reads, in the reply of every item list and quote.
const QStringList kItemKeys = {"id",
                               "market_id",
                               "market_name",
                               "stock_code",
                               "stock_name",
                               "price_today_open",
                               "price_today_close",
                               "price_min",
                               "price_max",
                               "price_curr",
                               "all_num",
                               "all_money",
                               "percent_change",
                               "data_time",
                               "user_id",
                               "is_collect",
                               "create_time"};

// Figures arrive as strings; text that is not a number gives 0.
double number(const QJsonValue& value) {
    return value.toString().toDouble();
}

class MarketEndpointsTest : public SampleServiceTest {
  protected:
    // One page of an exchange's board. Pages count from 1, size is the rows per page, sortKey is
    // stockCode, stockzxj or stockzdf, and order is ASC or DESC.
    QJsonArray board(const QString& sortKey, const QString& order, int page, int size,
                     const QString& market = kMarket) {
        return rawData("/market/marketStockPrice", {{"req_num", QString::number(size)},
                                                    {"page_flag", QString::number(page)},
                                                    {"market_id", market},
                                                    {"sort_str", sortKey},
                                                    {"orderby", order}})
            .value("market_price")
            .toArray();
    }

    // Each call moves the item's price, as the test at 522 shows, so calling it changes what later
    // requests see.
    QJsonObject quote(const QString& market = kMarket, const QString& code = kItem) {
        return rawData("/market/stockPrice", {{"market_id", market}, {"stock_code", code}})
            .value("market_price")
            .toObject();
    }
};

TEST_F(MarketEndpointsTest, AllMarketPriceListsTheExchangesWithTheirFigures) {
    const QJsonArray markets =
        rawData("/market/allMarketPrice", {{"udid", ""}}).value("all_market_price").toArray();
    // Exactly four exchanges, in the order 21 to 24, each with a name and a positive all_num given
    // as text.
    ASSERT_EQ(markets.size(), 4);
    QStringList ids;
    for (const QJsonValue& value : markets) {
        const QJsonObject market = value.toObject();
        ids << market.value("market_id").toString();
        for (const char* key : {"market_id", "icon", "market_name", "all_num", "all_money"})
            EXPECT_TRUE(market.value(key).isString()) << key;
        EXPECT_FALSE(market.value("market_name").toString().isEmpty());
        EXPECT_GT(market.value("all_num").toString().toLongLong(), 0);
    }
    EXPECT_EQ(ids, (QStringList{"21", "22", "23", "24"}));
}

TEST_F(MarketEndpointsTest, BoardSortsAndPagesAsAsked) {
    const QJsonArray everything = board("stockCode", "ASC", 1, 100);
    // Exchange 21 holds 32 items, so a page of 100 shows all of them.
    ASSERT_EQ(everything.size(), 32);
    for (const QJsonValue& row : everything)
        for (const QString& key : kItemKeys) EXPECT_TRUE(row.toObject().contains(key)) << key.toStdString();
    // The row id is the one number; the other figures are text.
    EXPECT_TRUE(everything[0].toObject().value("id").isDouble()) << "the row id is a number";

    struct Case {
        const char* sortKey;
        const char* order;
        const char* field;
        bool descending;
    };
    // Each sort key pairs with the field it orders by and whether DESC should give falling values.
    for (const Case& c :
         {Case{"stockCode", "ASC", "stock_code", false}, Case{"stockCode", "DESC", "stock_code", true},
          Case{"stockzxj", "ASC", "price_curr", false}, Case{"stockzxj", "DESC", "price_curr", true},
          Case{"stockzdf", "ASC", "percent_change", false},
          Case{"stockzdf", "DESC", "percent_change", true}}) {
        SCOPED_TRACE(std::string(c.sortKey) + " " + c.order);
        // 32 items in pages of 20 give 20, then 12, then an empty third page.
        const QJsonArray first = board(c.sortKey, c.order, 1, 20);
        const QJsonArray second = board(c.sortKey, c.order, 2, 20);
        ASSERT_EQ(first.size(), 20);
        ASSERT_EQ(second.size(), 12);
        const QJsonArray third = board(c.sortKey, c.order, 3, 20);
        EXPECT_TRUE(third.isEmpty()) << "past the end: an empty page";

        // The two pages are joined so that the order is also checked across the page boundary.
        QJsonArray rows = first;
        for (const QJsonValue& row : second) rows.append(row);
        QStringList codes;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            codes << rows[i].toObject().value("stock_code").toString();
            if (i == 0) continue;
            const QJsonObject a = rows[i - 1].toObject();
            const QJsonObject b = rows[i].toObject();
            // Codes are unique, so they must strictly rise or fall; prices and percentages may
            // tie, so those allow equal neighbours.
            if (QString(c.field) == "stock_code") {
                const int compared =
                    QString::compare(a.value(c.field).toString(), b.value(c.field).toString());
                EXPECT_TRUE(c.descending ? compared > 0 : compared < 0) << i;
            } else {
                const double x = number(a.value(c.field));
                const double y = number(b.value(c.field));
                EXPECT_TRUE(c.descending ? x >= y : x <= y) << i << ": " << x << " then " << y;
            }
        }
        codes.removeDuplicates();
        // 32 distinct codes over the two pages means no item is repeated or skipped at the
        // boundary.
        EXPECT_EQ(codes.size(), 32) << "the two pages hold every item once";
    }
}

TEST_F(MarketEndpointsTest, UnknownMarketGivesAnEmptyListAndBadPagingIsRefused) {
    // An unknown exchange and an empty exchange id both give an empty list, not an error.
    EXPECT_TRUE(board("stockCode", "ASC", 1, 20, "99").isEmpty());
    EXPECT_TRUE(board("stockCode", "ASC", 1, 20, "").isEmpty());
    EXPECT_EQ(rawData("/market/marketStockPrice", {}).value("market_price").toArray().size(), 0)
        << "no market and no word: nothing to list";

    // A page of 0, a page that is not a number, a size of 0 and a negative size are each refused
    // with code "1" and "参数错误".
    for (const auto& [page, size] : {std::pair{"0", "20"}, {"x", "20"}, {"1", "0"}, {"1", "-5"}}) {
        const QJsonObject envelope =
            raw("/market/marketStockPrice", {{"req_num", size}, {"page_flag", page}, {"market_id", kMarket}})
                .envelope();
        EXPECT_EQ(envelope.value("code").toString(), "1") << page << "/" << size;
        EXPECT_EQ(envelope.value("error").toString(), "参数错误");
    }
}

TEST_F(MarketEndpointsTest, SearchFindsItemsByPartOfANameOrACodeAcrossExchanges) {
    // The search sends a word and no market, 10 rows a page, sorted by code.
    auto search = [this](const QString& word, int size) {
        // The search sends no market_id and pages by code, so it reaches items on every exchange.
        return rawData("/market/marketStockPrice", {{"req_num", QString::number(size)},
                                                    {"page_flag", "1"},
                                                    {"stock_name", word},
                                                    {"sort_str", "stockCode"},
                                                    {"orderby", "ASC"}})
            .value("market_price")
            .toArray();
    };
    const QJsonArray all = search("纪念币", 100);
    // More than ten matches, so the ten-row page at 509 is full.
    ASSERT_GT(all.size(), 10);
    QSet<QString> markets;
    for (const QJsonValue& row : all) {
        EXPECT_TRUE(row.toObject().value("stock_name").toString().contains("纪念币"));
        markets.insert(row.toObject().value("market_id").toString());
    }
    EXPECT_GT(markets.size(), 1) << "the search spans the exchanges";
    EXPECT_EQ(search("纪念币", 10).size(), 10);
    EXPECT_TRUE(search("没有这种藏品", 10).isEmpty());

    // Part of a code finds the items whose code holds it; a whole code finds its item.
    const QJsonArray byCode = search("0400", 100);
    // "0400" matches nine items, and each of their codes starts "80400", so the substring is found
    // inside codes rather than only at their start.
    ASSERT_EQ(byCode.size(), 9);
    for (const QJsonValue& row : byCode)
        EXPECT_TRUE(row.toObject().value("stock_code").toString().startsWith("80400"));
    // A whole code matches exactly one item.
    const QJsonArray one = search("801003", 10);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].toObject().value("stock_name").toString(), "熊猫嬉竹邮资明信片");
}

TEST_F(MarketEndpointsTest, EachQuoteMovesThePriceAndThePercentageFollows) {
    // A one-row board sorted by code gives the first item, which must be kItem so that quote()
    // with its defaults asks for the same row.
    const QJsonObject before = board("stockCode", "ASC", 1, 1)[0].toObject();
    ASSERT_EQ(before.value("stock_code").toString(), kItem);

    QStringList prices;
    for (int i = 0; i < 8; ++i) {
        const QJsonObject row = quote();
        for (const QString& key : kItemKeys) EXPECT_TRUE(row.contains(key)) << key.toStdString();
        const double current = number(row.value("price_curr"));
        const double close = number(row.value("price_today_close"));
        // The percentage follows from the current and closing prices. For example, with close 5.94
        // and current 6.00 it is 1.0101…; the 0.006 tolerance allows for two-decimal rounding.
        EXPECT_NEAR(number(row.value("percent_change")), (current - close) / close * 100.0, 0.006);
        EXPECT_LE(number(row.value("price_min")), current);
        EXPECT_GE(number(row.value("price_max")), current);
        // The price stays within 10% of the close, plus 0.01 for rounding: with close 5.94 the
        // move is at most 0.604.
        EXPECT_LE(std::abs(current - close), close * 0.1 + 0.01) << "within the day's limit";
        // The time stays at the virtual clock's fixed value across all eight quotes.
        EXPECT_EQ(row.value("data_time").toString(), "2026-01-01 08:00:00")
            << "the virtual clock, in China time";
        prices << row.value("price_curr").toString();
    }
    // The last price is taken before removeDuplicates, which can drop the last entry when it
    // repeats an earlier price.
    const QString last = prices.back();
    prices.removeDuplicates();
    EXPECT_GT(prices.size(), 1) << "the price moves";

    // The board shows the moved price and does not move it.
    const QJsonObject after = board("stockCode", "ASC", 1, 1)[0].toObject();
    // Two board reads in a row both show the last quoted price, so reading the board does not move
    // it.
    EXPECT_EQ(after.value("price_curr").toString(), last);
    EXPECT_EQ(board("stockCode", "ASC", 1, 1)[0].toObject().value("price_curr").toString(), last);
    // The quotes also added to the traded volume the board shows.
    EXPECT_GT(after.value("all_num").toString().toLongLong(),
              before.value("all_num").toString().toLongLong());
}

TEST_F(MarketEndpointsTest, ARunIsRepeatable) {
    // Makes five quotes for one item straight through the shared HttpClient against any base URL,
    // so the same calls can go to a second service. pumpUntil runs events until the reply lands;
    // with no reply the body is empty and the price reads as an empty string.
    auto walk = [this](const QUrl& base) {
        QStringList prices;
        for (int i = 0; i < 5; ++i) {
            platform::HttpRequest request;
            request.url = QUrl(base.toString() + "/market/stockPrice");
            request.query = {{"market_id", "22"}, {"stock_code", "802003"}};
            std::optional<QByteArray> body;
            platform::HttpClient::shared().send(request,
                                                [&](const platform::HttpResponse& r) { body = r.body; });
            EXPECT_TRUE(testing_support::pumpUntil([&] { return body.has_value(); }));
            prices << QJsonDocument::fromJson(body.value_or(""))
                          .object()[QLatin1String("data")][QLatin1String("market_price")]
                                   [QLatin1String("price_curr")]
                          .toString();
        }
        return prices;
    };
    // A fresh service giving the same five prices shows that the moves depend only on the starting
    // data and the sequence of calls.
    sample::SampleService other;
    ASSERT_TRUE(other.listen());
    const QStringList first = walk(service_.baseUrl());
    EXPECT_EQ(walk(other.baseUrl()), first);
    // The first and last prices differ, so matching sequences are not just an unmoving price.
    EXPECT_NE(first.front(), first.back());
}

TEST_F(MarketEndpointsTest, UnknownItemQuoteIsRefused) {
    const QJsonObject envelope =
        raw("/market/stockPrice", {{"market_id", kMarket}, {"stock_code", "000000"}}).envelope();
    // An unknown item code is refused with code "1" and its own error text.
    EXPECT_EQ(envelope.value("code").toString(), "1");
    EXPECT_EQ(envelope.value("error").toString(), "藏品不存在");
}

TEST_F(MarketEndpointsTest, ChartPagesShowTheirFiguresAndAPictureOfTheChartWithoutScripts) {
    // The picture a chart page names, fetched as the web view fetches it.
    auto pictureOf = [&](const QString& html) -> std::optional<QImage> {
        // Takes the first img src, turns the HTML-escaped &amp; back into &, and sends the decoded
        // query items through raw. Returns nothing when the page has no picture or the reply is
        // not a 200 PNG.
        const QRegularExpressionMatch src = QRegularExpression("<img src=\"([^\"]+)\"").match(html);
        if (!src.hasMatch()) return std::nullopt;
        const QUrl address = QUrl(QString(src.captured(1)).replace("&amp;", "&"));
        platform::Params query;
        for (const auto& [key, value] : QUrlQuery(address).queryItems(QUrl::FullyDecoded))
            query.append(key, value);
        const auto reply = raw(address.path(), query);
        if (reply.status != 200 || reply.contentType != "image/png") return std::nullopt;
        return QImage::fromData(reply.body, "PNG");
    };
    struct Case {
        const char* path;
        const char* figures;
        int height;
    };
    // The minute chart shows the previous close and the day chart the last ten days; both pictures
    // are 576 wide, 256 and 440 high.
    const Case cases[] = {{"/market/kLineM", "昨收 5.94", 256}, {"/market/kLineD", "近10日", 440}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto reply = raw(c.path, {{"stock_code", kItem}, {"market_id", kMarket}, {"udid", ""}});
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.contentType, "text/html");
        const QString html = QString::fromUtf8(reply.body);
        EXPECT_TRUE(html.contains(c.figures));
        EXPECT_FALSE(html.contains("<script", Qt::CaseInsensitive));
        const std::optional<QImage> picture = pictureOf(html);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), 576);
        EXPECT_EQ(picture->height(), c.height);
    }

    // The day's picture has a new address once the item has moved, so that no cache shows the old one.
    const QString before =
        QString::fromUtf8(raw("/market/kLineM", {{"stock_code", kItem}, {"market_id", kMarket}}).body);
    // One quote moves the item, and the minute page must then differ, through its picture address.
    quote();
    const QString after =
        QString::fromUtf8(raw("/market/kLineM", {{"stock_code", kItem}, {"market_id", kMarket}}).body);
    EXPECT_NE(before, after);

    // An unknown code gives 404 for both the chart page and its picture.
    const auto missing = raw("/market/kLineM", {{"stock_code", "nope"}, {"market_id", kMarket}});
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(
        raw("/market/kLinePicture", {{"kind", "D"}, {"stock_code", "nope"}, {"market_id", kMarket}}).status,
        404);
}

}  // namespace
