#include "Log.h"

#include <QRegularExpression>

#include <cstdio>
#include <mutex>

namespace platform {

// What logging holds is never destroyed, so that a line logged while the program ends (by a
// destructor, or by a worker the end does not wait for) is still masked and written.
namespace {
std::mutex& sinkMutex() {
    static auto* const m = new std::mutex;
    return *m;
}
std::function<void(const QString&)>& sink() {
    static auto* const s = new std::function<void(const QString&)>;
    return *s;
}
}  // namespace

QString maskSecrets(const QString& line) {
    // key=value (query and form), "key":"value" or "key":123 (JSON), key: value and key = value.
    static const QRegularExpression* const pattern = new QRegularExpression(
        QStringLiteral(R"((\b(?:token|password|passwd)\b)("?\s*[=:]\s*"?)([^&"\s,;}\]]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = line;
    masked.replace(*pattern, QStringLiteral("\\1\\2***"));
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
