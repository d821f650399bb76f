/*
 * Caches compiled patterns and read face tables for the process, keyed by pattern text and by
 * path. Both caches are emptied when the platform reset runs. A pattern that fails to compile and
 * a table that cannot be read are cached as empty too, so each bad key is tried only once.
 */
#include "richtext/RichTextResources.h"

#include "platform/foundation/Reset.h"

#include <QHash>

namespace RichTextResources {

namespace {

struct Caches {
    QHash<QString, std::optional<QRegularExpression>> patterns;
    QHash<QString, std::shared_ptr<const TextDictionary>> tables;
};

Caches& caches() {
    static Caches c;
    // The reset is registered once, on the first call, through a static initialised by a comma
    // expression.
    static const bool registered = (platform::registerReset([] { c = Caches{}; }), true);
    (void)registered;
    return c;
}

}  // namespace

QString enginePattern(const QString& pattern) {
    static const QRegularExpression unicodeEscape(QStringLiteral("\\\\u([0-9a-fA-F]{4})"));
    QString pcre = pattern;
    pcre.replace(unicodeEscape, QStringLiteral("\\x{\\1}"));
    return pcre;
}

std::optional<QRegularExpression> compiledPattern(const QString& pattern) {
    Caches& c = caches();
    if (auto it = c.patterns.constFind(pattern); it != c.patterns.constEnd()) return *it;
    QRegularExpression regex(enginePattern(pattern), QRegularExpression::CaseInsensitiveOption);
    std::optional<QRegularExpression> result;
    if (regex.isValid()) {
        regex.optimize();
        result = regex;
    }
    // An invalid pattern is stored as an empty optional, so later calls return empty without
    // compiling again.
    c.patterns.insert(pattern, result);
    return result;
}

std::shared_ptr<const TextDictionary> tableAtPath(const QString& path) {
    Caches& c = caches();
    if (auto it = c.tables.constFind(path); it != c.tables.constEnd()) return *it;
    std::shared_ptr<const TextDictionary> table;
    if (auto read = TextDictionary::fromFile(path))
        table = std::make_shared<const TextDictionary>(std::move(*read));
    c.tables.insert(path, table);
    return table;
}

}  // namespace RichTextResources
