#include "tools/sample-service/ItemQuotes.h"

#include "tools/sample-service/ServiceClock.h"

#include <algorithm>
#include <cmath>

namespace sample {

namespace {

std::uint64_t nextRandom(std::uint64_t& state) {
    // splitmix64: small, fast and the same on every platform.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A number in [0, 1).
double unit(std::uint64_t& state) {
    return static_cast<double>(nextRandom(state) >> 11) / 9007199254740992.0;
}

std::uint64_t seedOf(const QString& key) {
    std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
    for (const char byte : key.toUtf8()) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

qint64 scaled(qint64 cents, double factor) {
    return std::max<qint64>(1, std::llround(static_cast<double>(cents) * factor));
}

}  // namespace

double Quote::percentChange() const {
    if (closeCents <= 0) return 0;
    return static_cast<double>(currentCents - closeCents) * 100.0 / static_cast<double>(closeCents);
}

QString Quote::key() const {
    return market->id + QLatin1Char('-') + item->code;
}

QString ItemQuotes::priceText(qint64 cents) {
    return QString::number(static_cast<double>(cents) / 100.0, 'f', 2);
}

ItemQuotes::ItemQuotes(const std::vector<MarketRecord>& markets, double now) : markets_(markets) {
    std::size_t count = 0;
    for (const MarketRecord& market : markets_) count += market.items.size();
    quotes_.reserve(count);
    for (const MarketRecord& market : markets_) {
        for (const ItemRecord& item : market.items) {
            Quote quote;
            quote.market = &market;
            quote.item = &item;
            quote.walk = seedOf(market.id + QLatin1Char('-') + item.code);
            quote.closeCents = item.previousCloseCents;
            quote.openCents = scaled(quote.closeCents, 1.0 + (unit(quote.walk) - 0.5) * 0.04);
            quote.currentCents = quote.lowCents = quote.highCents = quote.openCents;
            quote.volume = item.volume;
            quote.turnoverCents = quote.volume * (quote.openCents + quote.closeCents) / 2;
            quote.updatedAt = now;
            quote.ticks.emplace_back(now, quote.currentCents);
            quotes_.push_back(std::move(quote));
        }
    }
}

const MarketRecord* ItemQuotes::market(const QString& marketId) const {
    for (const MarketRecord& market : markets_)
        if (market.id == marketId) return &market;
    return nullptr;
}

Quote* ItemQuotes::find(const QString& marketId, const QString& code) {
    for (Quote& quote : quotes_)
        if (quote.market->id == marketId && quote.item->code == code) return &quote;
    return nullptr;
}

Quote* ItemQuotes::findKey(const QString& key) {
    const qsizetype dash = key.indexOf(QLatin1Char('-'));
    if (dash < 0) return nullptr;
    return find(key.left(dash), key.mid(dash + 1));
}

std::vector<Quote*> ItemQuotes::inMarket(const QString& marketId) {
    std::vector<Quote*> out;
    for (Quote& quote : quotes_)
        if (quote.market->id == marketId) out.push_back(&quote);
    return out;
}

std::vector<Quote*> ItemQuotes::all() {
    std::vector<Quote*> out;
    for (Quote& quote : quotes_) out.push_back(&quote);
    return out;
}

void ItemQuotes::nudge(Quote& quote, double now) {
    const double step = (unit(quote.walk) - 0.5) * 0.03;
    const qint64 limitLow = std::max<qint64>(1, std::llround(static_cast<double>(quote.closeCents) * 0.9));
    const qint64 limitHigh = std::llround(static_cast<double>(quote.closeCents) * 1.1);
    quote.currentCents = std::clamp(scaled(quote.currentCents, 1.0 + step), limitLow, limitHigh);
    quote.lowCents = std::min(quote.lowCents, quote.currentCents);
    quote.highCents = std::max(quote.highCents, quote.currentCents);
    const qint64 traded = 1 + static_cast<qint64>(nextRandom(quote.walk) % 400);
    quote.volume += traded;
    quote.turnoverCents += traded * quote.currentCents;
    quote.updatedAt = now;
    quote.ticks.emplace_back(now, quote.currentCents);
    while (quote.ticks.size() > kTicksKept) quote.ticks.pop_front();
}

void ItemQuotes::sort(std::vector<Quote*>& quotes, const QString& sortKey, const QString& order) {
    const bool descending = order == QLatin1String("DESC");
    auto byKey = [&](const Quote* a, const Quote* b) -> int {
        if (sortKey == QLatin1String("stockzxj")) {
            if (a->currentCents != b->currentCents) return a->currentCents < b->currentCents ? -1 : 1;
            return 0;
        }
        if (sortKey == QLatin1String("stockzdf")) {
            // Compared as fractions of whole cents so that equal changes are equal exactly.
            const qint64 left = (a->currentCents - a->closeCents) * b->closeCents;
            const qint64 right = (b->currentCents - b->closeCents) * a->closeCents;
            if (left != right) return left < right ? -1 : 1;
            return 0;
        }
        return 0;
    };
    std::stable_sort(quotes.begin(), quotes.end(), [&](const Quote* a, const Quote* b) {
        const int c = byKey(a, b);
        if (c != 0) return descending ? c > 0 : c < 0;
        const int codes = QString::compare(a->item->code, b->item->code);
        if (codes != 0) {
            // The code column itself turns with the order; other columns break ties by code.
            const bool codeColumn =
                sortKey != QLatin1String("stockzxj") && sortKey != QLatin1String("stockzdf");
            return codeColumn && descending ? codes > 0 : codes < 0;
        }
        return a->market->id < b->market->id;
    });
}

QJsonObject ItemQuotes::row(const Quote& quote) {
    const double percent = quote.percentChange();
    // A change that rounds to nothing reads "0.00", never "-0.00".
    const QString percentText =
        std::fabs(percent) < 0.005 ? QStringLiteral("0.00") : QString::number(percent, 'f', 2);
    return QJsonObject{
        {QStringLiteral("id"), quote.item->id},
        {QStringLiteral("market_id"), quote.market->id},
        {QStringLiteral("market_name"), quote.market->name},
        {QStringLiteral("stock_code"), quote.item->code},
        {QStringLiteral("stock_name"), quote.item->name},
        {QStringLiteral("price_today_open"), priceText(quote.openCents)},
        {QStringLiteral("price_today_close"), priceText(quote.closeCents)},
        {QStringLiteral("price_min"), priceText(quote.lowCents)},
        {QStringLiteral("price_max"), priceText(quote.highCents)},
        {QStringLiteral("price_curr"), priceText(quote.currentCents)},
        {QStringLiteral("all_num"), QString::number(quote.volume)},
        {QStringLiteral("all_money"), priceText(quote.turnoverCents)},
        {QStringLiteral("percent_change"), percentText},
        {QStringLiteral("data_time"), serviceTimeText(quote.updatedAt)},
        {QStringLiteral("user_id"), QString()},
        {QStringLiteral("is_collect"), QStringLiteral("0")},
        {QStringLiteral("create_time"), QString()},
    };
}

QJsonObject ItemQuotes::marketRow(const MarketRecord& market) {
    qint64 volume = 0;
    qint64 turnover = 0;
    for (const Quote* quote : inMarket(market.id)) {
        volume += quote->volume;
        turnover += quote->turnoverCents;
    }
    return QJsonObject{
        {QStringLiteral("market_id"), market.id},
        {QStringLiteral("icon"), QString()},
        {QStringLiteral("market_name"), market.name},
        {QStringLiteral("all_num"), QString::number(volume)},
        {QStringLiteral("all_money"), priceText(turnover)},
    };
}

std::vector<ItemQuotes::Day> ItemQuotes::pastDays(const Quote& quote, double now, int count) {
    std::uint64_t state = seedOf(quote.key() + QStringLiteral("/days"));
    std::vector<Day> days;
    const QDate today = serviceDate(now);
    qint64 close = quote.closeCents;
    for (int i = 1; i <= count; ++i) {
        Day day;
        day.date = today.addDays(-i);
        day.close = close;
        day.open = scaled(close, 1.0 + (unit(state) - 0.5) * 0.06);
        day.high =
            std::max(day.open, day.close) + std::llround(static_cast<double>(close) * unit(state) * 0.02);
        day.low = std::max<qint64>(
            1, std::min(day.open, day.close) - std::llround(static_cast<double>(close) * unit(state) * 0.02));
        days.push_back(day);
        // The day before closed where this day opened, give or take.
        close = scaled(day.open, 1.0 + (unit(state) - 0.5) * 0.01);
    }
    return days;
}

}  // namespace sample
