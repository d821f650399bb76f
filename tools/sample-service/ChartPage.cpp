#include "tools/sample-service/ChartPage.h"

#include "tools/sample-service/ServiceClock.h"
#include "tools/sample-service/ServiceRequest.h"

namespace sample {

namespace {

QString heading(const Quote& quote, const QString& kind) {
    return QStringLiteral("<h3>%1 %2</h3>\n<p>%3 · %4</p>\n")
        .arg(quote.item->name.toHtmlEscaped(), quote.item->code.toHtmlEscaped(),
             quote.market->name.toHtmlEscaped(), kind);
}

QString cell(const QString& text) {
    return QStringLiteral("<td>%1</td>").arg(text.toHtmlEscaped());
}

}  // namespace

QString ChartPage::minutes(const Quote& quote) {
    QString rows;
    for (auto tick = quote.ticks.rbegin(); tick != quote.ticks.rend(); ++tick)
        rows += QStringLiteral("<tr>%1%2</tr>\n")
                    .arg(cell(serviceDateTime(tick->first).toString(QStringLiteral("HH:mm:ss"))),
                         cell(ItemQuotes::priceText(tick->second)));
    const QString body = heading(quote, QStringLiteral("分时")) +
                         QStringLiteral("<p>昨收 %1</p>\n").arg(ItemQuotes::priceText(quote.closeCents)) +
                         QStringLiteral(
                             "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
                             "<tr><th>时间</th><th>价格</th></tr>\n") +
                         rows + QStringLiteral("</table>\n");
    return htmlDocument(QStringLiteral("分时走势"), body);
}

QString ChartPage::days(const Quote& quote, double now) {
    QString rows;
    for (const ItemQuotes::Day& day : ItemQuotes::pastDays(quote, now, kDaysShown))
        rows += QStringLiteral("<tr>%1%2%3%4%5</tr>\n")
                    .arg(cell(day.date.toString(QStringLiteral("yyyy-MM-dd"))),
                         cell(ItemQuotes::priceText(day.open)), cell(ItemQuotes::priceText(day.high)),
                         cell(ItemQuotes::priceText(day.low)), cell(ItemQuotes::priceText(day.close)));
    const QString body = heading(quote, QStringLiteral("日线")) +
                         QStringLiteral(
                             "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
                             "<tr><th>日期</th><th>开盘</th><th>最高</th><th>最低</th><th>收盘</th></tr>\n") +
                         rows + QStringLiteral("</table>\n");
    return htmlDocument(QStringLiteral("日线走势"), body);
}

QString ChartPage::notFound() {
    return htmlDocument(QStringLiteral("藏品不存在"), QStringLiteral("<p>藏品不存在</p>\n"));
}

}  // namespace sample
