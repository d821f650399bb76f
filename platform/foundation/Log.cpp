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
        QStringLiteral(R"((\b(?:token|password|passwd)\b)("?\s*[=:]\s*"?)([^&"\s,;}\]]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = line;
    masked.replace(pattern, QStringLiteral("\\1\\2***"));
    return masked;
}

namespace {
void write(const QString& line) {
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        sink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}
}  // namespace

void log(const QString& line) {
    write(maskSecrets(line));
}

void logFixed(const char* text) {
    {
        std::lock_guard lock(sinkMutex());
        if (!sink()) {
            std::fputs(text, stderr);
            std::fputc('\n', stderr);
            return;
        }
    }
    write(QString::fromLatin1(text));
}

void setLogSink(std::function<void(const QString&)> s) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(s);
}

}  // namespace platform
