/*
 * Builds the HTML of the item chart pages. Each page is a caption line of figures above an image
 * tag that points at the service's own picture path, wrapped by htmlDocument. minutes takes its
 * figures from the quote's previous close, latest price and percent change. days takes them from
 * the highest high and lowest low of up to kDaysShown past days from ItemQuotes::pastDays. Each
 * picture address carries a version text built from what the chart shows, so the address changes
 * whenever the picture would.
 */
#include "tools/sample-service/ChartPage.h"

#include "tools/sample-service/ServiceClock.h"
#include "tools/sample-service/ServiceRequest.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace sample {

namespace {

// The chart's name and its figures, in one line above the picture; the item's detail around the page
// names the item.
QString caption(const QString& kind, const QString& figures) {
    // `kind` goes in unescaped; every call in this file passes a fixed caption, and only the
    // figures are escaped.
    return QStringLiteral("<p><b>%1</b>　<font color=\"#808080\">%2</font></p>\n")
        .arg(kind, figures.toHtmlEscaped());
}

// The picture's address on this service; `version` tells one state of the chart from another.
QString picture(const Quote& quote, const QString& kind, const QString& version) {
    // The query items are added in a fixed order, so the same quote and version always give the
    // same address text.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("kind"), kind);
    query.addQueryItem(QStringLiteral("market_id"), quote.market->id);
    query.addQueryItem(QStringLiteral("stock_code"), quote.item->code);
    query.addQueryItem(QStringLiteral("v"), version);
    QUrl address;
    address.setPath(ChartPage::kPicturePath);
    address.setQuery(query);
    // FullyEncoded percent-encodes the query values; the HTML escape then turns the "&" separators
    // into "&amp;" so the address survives inside the src attribute.
    return QStringLiteral("<p><img src=\"%1\"></p>\n")
        .arg(address.toString(QUrl::FullyEncoded).toHtmlEscaped());
}

}  // namespace

QString ChartPage::minutes(const Quote& quote) {
    const QString figures =
        QStringLiteral("昨收 %1　最新 %2　%3%")
            .arg(ItemQuotes::priceText(quote.closeCents), ItemQuotes::priceText(quote.currentCents),
                 QString::number(quote.percentChange(), 'f', 2));
    // The version changes on each new tick and each quote update. Example: 37 ticks and updatedAt
    // 12.3456 give qint64(12345.6) = 12345, so the version is "37-12345".
    const QString version =
        QStringLiteral("%1-%2").arg(quote.ticks.size()).arg(qint64(quote.updatedAt * 1000));
    return htmlDocument(QStringLiteral("分时走势"), caption(QStringLiteral("分时"), figures) +
                                                        picture(quote, QStringLiteral("M"), version));
}

QString ChartPage::days(const Quote& quote, double now) {
    const std::vector<ItemQuotes::Day> past = ItemQuotes::pastDays(quote, now, kDaysShown);
    QString figures;
    // With no past days the figures stay empty, but the picture is still linked and draws a bare
    // grid.
    if (!past.empty()) {
        // The highest high and the lowest low may come from different days.
        const auto high = std::max_element(past.begin(), past.end(),
                                           [](const auto& a, const auto& b) { return a.high < b.high; });
        const auto low = std::min_element(past.begin(), past.end(),
                                          [](const auto& a, const auto& b) { return a.low < b.low; });
        figures = QStringLiteral("近%1日　最高 %2　最低 %3")
                      .arg(past.size())
                      .arg(ItemQuotes::priceText(high->high), ItemQuotes::priceText(low->low));
    }
    // The day chart only changes from one service date to the next, so its address changes once a
    // day.
    const QString version = serviceDate(now).toString(QStringLiteral("yyyyMMdd"));
    return htmlDocument(QStringLiteral("日线走势"), caption(QStringLiteral("日线"), figures) +
                                                        picture(quote, QStringLiteral("D"), version));
}

QString ChartPage::notFound() {
    return htmlDocument(QStringLiteral("藏品不存在"), QStringLiteral("<p>藏品不存在</p>\n"));
}

}  // namespace sample
