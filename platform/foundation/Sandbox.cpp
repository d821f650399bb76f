#include "Sandbox.h"

#include "Dispatch.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>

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

// The temporary files that writeAtomically of this process is writing now. A file is made and
// entered, and checked and removed by a sweep, under the one lock, so that a sweep running beside a
// write never takes the write's file.
std::mutex& writingMutex() {
    static std::mutex m;
    return m;
}
std::set<QByteArray>& writing() {
    static std::set<QByteArray> paths;
    return paths;
}

// The folders whose renames are still to be made durable. The file itself reached the disk before its
// rename, so a reader never sees a torn or empty file; the folder's sync only keeps a power cut from
// bringing back the file's previous version. It runs on a worker, so that a write costs its caller
// one sync instead of two (at start-up the settings are written several times on the main thread).
std::mutex& syncMutex() {
    static std::mutex m;
    return m;
}
std::set<QByteArray>& foldersToSync() {
    static std::set<QByteArray> folders;
    return folders;
}

void syncFolderSoon(const QByteArray& folder) {
    {
        std::lock_guard lock(syncMutex());
        // A sync already asked for covers this rename too, unless it has started: then it is asked again.
        if (!foldersToSync().insert(folder).second) return;
    }
    dispatchGlobal([folder] {
        {
            std::lock_guard lock(syncMutex());
            foldersToSync().erase(folder);
        }
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        ::fsync(fd);
        ::close(fd);
    });
}

// ".<name>." and the six letters or digits that mkstemp puts in place of XXXXXX.
bool isTemporaryName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}$"));
    return pattern.match(name).hasMatch();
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
    int fd = -1;
    {
        std::lock_guard lock(writingMutex());
        fd = ::mkstemp(pattern.data());
        if (fd < 0) return false;
        writing().insert(pattern);
    }
    struct Written {
        const QByteArray& path;
        ~Written() {
            std::lock_guard lock(writingMutex());
            writing().erase(path);
        }
    } written{pattern};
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
    syncFolderSoon(QFile::encodeName(target.absolutePath()));
    return true;
}

void Sandbox::removeLeftoverTemporaries(const QString& folder) {
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!isTemporaryName(it.fileName())) continue;
        const QByteArray path = QFile::encodeName(it.fileInfo().absoluteFilePath());
        std::lock_guard lock(writingMutex());
        if (!writing().contains(path)) ::unlink(path.constData());
    }
}

std::optional<QByteArray> Sandbox::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

}  // namespace platform
