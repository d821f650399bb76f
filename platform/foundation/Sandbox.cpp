#include "Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace platform {

namespace {
std::mutex& homeMutex() {
    static std::mutex m;
    return m;
}
QString& homeOverride() {
    static QString home;
    return home;
}
QString ensured(const QString& path) {
    QDir().mkpath(path);
    return path;
}
}  // namespace

QString Sandbox::home() {
    {
        std::lock_guard lock(homeMutex());
        if (!homeOverride().isEmpty()) return homeOverride();
    }
    const QString fromEnv = qEnvironmentVariable("VANTOREL_HOME");
    if (!fromEnv.isEmpty()) return fromEnv;
    return QDir::homePath() + QStringLiteral("/.local/share/vantorel");
}

void Sandbox::setHome(const QString& path) {
    std::lock_guard lock(homeMutex());
    homeOverride() = path;
}

QString Sandbox::documents() {
    return ensured(home() + QStringLiteral("/Documents"));
}
QString Sandbox::caches() {
    return ensured(home() + QStringLiteral("/Library/Caches"));
}
QString Sandbox::preferences() {
    return ensured(home() + QStringLiteral("/Library/Preferences"));
}
QString Sandbox::tmp() {
    return ensured(home() + QStringLiteral("/tmp"));
}

bool Sandbox::createDirectory(const QString& path) {
    return QDir().mkpath(path);
}

bool Sandbox::fileExists(const QString& path, bool* isDirectory) {
    const QFileInfo info(path);
    if (isDirectory) *isDirectory = info.isDir();
    return info.exists();
}

QStringList Sandbox::contentsOfDirectory(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

bool Sandbox::removeItem(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return true;
    if (info.isDir() && !info.isSymLink()) return QDir(path).removeRecursively();
    return QFile::remove(path);
}

bool Sandbox::writeAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath())) return false;
    QByteArray pattern = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                                           QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        data += n;
        left -= n;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(pattern.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok) {
        ::unlink(pattern.constData());
        return false;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::optional<QByteArray> Sandbox::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

}  // namespace platform
