#include "Log.h"

#include <QRegularExpression>

#include <cstdio>
#include <mutex>

namespace platform {

namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
std::function<void(const QString&)>& sink() {
    static std::function<void(const QString&)> s;
    return s;
}
}  // namespace

QString maskSecrets(const QString& line) {
    // key=value (query and form), "key":"value" or "key":123 (JSON), key: value and key = value.
    static const QRegularExpression pattern(
        QStringLiteral(R"((\b(?:token|password)\b)("?\s*[=:]\s*"?)([^&"\s,;}\]]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = line;
    masked.replace(pattern, QStringLiteral("\\1\\2***"));
    return masked;
}

void log(const QString& line) {
    const QString masked = maskSecrets(line);
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        sink()(masked);
        return;
    }
    std::fprintf(stderr, "%s\n", masked.toUtf8().constData());
}

void setLogSink(std::function<void(const QString&)> s) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(s);
}

}  // namespace platform
