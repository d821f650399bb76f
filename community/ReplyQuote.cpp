/*
 * Cuts the answered text at its first quote mark and prefixes the mark and the author: A quoting
 * "hi\n//@B:yo" gives "\n//@A:hi".
 */
#include "community/ReplyQuote.h"

namespace ReplyQuote {

QString of(const QString& name, const QString& text) {
    QString quote = text;
    const qsizetype earlier = quote.indexOf(kMark);
    if (earlier >= 0) quote.truncate(earlier);
    return kMark + name + QLatin1Char(':') + quote;
}

}  // namespace ReplyQuote
