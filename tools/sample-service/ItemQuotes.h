// The live quotes of every item of the sample data. Each item walks its own seeded pseudo-random
// path: every quote request of the item moves its price one step (at most 1.5 %, within the day's
// limit of ±10 % of the previous close), so a run of the service is repeatable request by request.
// Prices are kept in cents. Owned by the service; the service's thread.
#pragma once

#include "tools/sample-service/SampleData.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace sample {

struct Quote {
    const MarketRecord* market = nullptr;
    const ItemRecord* item = nullptr;
    qint64 openCents = 0;
    qint64 closeCents = 0;  // the previous day's close
    qint64 currentCents = 0;
    qint64 lowCents = 0;
    qint64 highCents = 0;
    qint64 volume = 0;
    qint64 turnoverCents = 0;
    double updatedAt = 0;
    std::uint64_t walk = 0;
    std::deque<std::pair<double, qint64>> ticks;  // (time, price) of the latest moves, oldest first

    // Change against the previous close, in percent.
    double percentChange() const;
    // "<market id>-<item code>", the item's key in watch-lists and posts.
    QString key() const;
};

class ItemQuotes {
  public:
    static constexpr std::size_t kTicksKept = 30;

    ItemQuotes(const std::vector<MarketRecord>& markets, double now);
    ItemQuotes(const ItemQuotes&) = delete;
    ItemQuotes& operator=(const ItemQuotes&) = delete;

    const MarketRecord* market(const QString& marketId) const;
    const std::vector<MarketRecord>& markets() const { return markets_; }
    Quote* find(const QString& marketId, const QString& code);
    Quote* findKey(const QString& key);
    std::vector<Quote*> inMarket(const QString& marketId);
    std::vector<Quote*> all();

    // One step of the item's walk at `now`.
    void nudge(Quote& quote, double now);

    // Sorts by "stockCode" (code), "stockzxj" (latest price) or "stockzdf" (change); anything else
    // sorts by code. "DESC" turns the order; equal keys stay in code order.
    static void sort(std::vector<Quote*>& quotes, const QString& sortKey, const QString& order);

    // The item's record with the service's keys; "user_id", "is_collect" and "create_time" empty
    // for the caller to fill.
    static QJsonObject row(const Quote& quote);
    // The exchange's record with its volume and turnover summed over its items.
    QJsonObject marketRow(const MarketRecord& market);

    struct Day {
        QDate date;
        qint64 open = 0, high = 0, low = 0, close = 0;
    };
    // The `count` trading days before the day of `now`, newest first, derived from the item's seed
    // (the same every run), ending in the previous close.
    static std::vector<Day> pastDays(const Quote& quote, double now, int count);

    static QString priceText(qint64 cents);

  private:
    // Holds its own copy of the markets so that the quotes' pointers stay valid.
    std::vector<MarketRecord> markets_;
    std::vector<Quote> quotes_;
};

}  // namespace sample
