#include "Sandbox.h"

#include "Dispatch.h"
#include "Reset.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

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

bool isFolder(const QByteArray& path) {
    struct stat info = {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// mkdir -p with 0700 for every folder it makes: the home holds the token and the user's lists.
bool makeFolders(const QByteArray& path) {
    if (::mkdir(path.constData(), 0700) == 0) return true;
    if (errno == EEXIST) return isFolder(path);
    if (errno != ENOENT) return false;
    const qsizetype slash = path.lastIndexOf('/');
    if (slash <= 0 || !makeFolders(path.left(slash))) return false;
    return ::mkdir(path.constData(), 0700) == 0 || (errno == EEXIST && isFolder(path));
}

QString ensured(const QString& path) {
    Sandbox::createDirectory(path);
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

// The file's half of writeAtomically: temporary file, flush, rename. True when the file holds the
// bytes; the folder is left to sync.
bool replaceFile(const QString& path, const QByteArray& bytes) {
    const QFileInfo target(path);
    if (!Sandbox::createDirectory(target.absolutePath())) return false;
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
    if (!ok) ::unlink(pattern.constData());
    return ok;
}

// Whether the file holds these bytes already: then a write would change nothing on disk.
bool holds(const QString& path, const QByteArray& bytes) {
    if (QFileInfo(path).size() != bytes.size() || !QFileInfo(path).isFile()) return false;
    return Sandbox::read(path) == bytes;
}

void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The one worker that writes files for callers that must not wait, and syncs the folders of renames.
// The file itself reaches the disk before its rename, so a reader never sees a torn or empty file;
// the folder's sync only keeps a power cut from bringing back the file's previous version, so it
// waits until the writes asked for have been made, and each folder is synced once for all of them.
// The thread starts with the first write and is joined when the program ends, after the last sync.
class Writer {
  public:
    static Writer& shared() {
        static Writer writer;
        // A restart of the app (tests) begins once the old run's files are written.
        static const bool registered = (registerReset([] { writer.finish(); }), true);
        (void)registered;
        return writer;
    }

    Writer() {
        // Made first, so that they outlive the thread that writes with them.
        writingMutex();
        writing();
    }

    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void write(const QString& path, Sandbox::Bytes bytes, Sandbox::Done done) {
        {
            std::lock_guard lock(mutex_);
            auto waiting =
                std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.path == path; });
            if (waiting != jobs_.end()) {
                waiting->bytes = std::move(bytes);
                waiting->done = std::move(done);
                return;
            }
            jobs_.push_back({path, std::move(bytes), std::move(done), backgroundWorkTicket()});
            start();
        }
        wake_.notify_all();
    }

    void syncSoon(const QByteArray& folder) {
        {
            std::lock_guard lock(mutex_);
            folders_.insert(folder);
            start();
        }
        wake_.notify_all();
    }

    void cancelUnder(const QString& folder) {
        const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        std::unique_lock lock(mutex_);
        std::erase_if(jobs_, [&](const Job& job) { return job.path.startsWith(prefix); });
        idle_.wait(lock, [&] { return !current_.startsWith(prefix); });
    }

    void finish() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return jobs_.empty() && current_.isEmpty(); });
    }

  private:
    struct Job {
        QString path;
        Sandbox::Bytes bytes;
        Sandbox::Done done;
        // Counts the write as background work until it has told its caller, so that a test or walk
        // on the virtual clock waits for the file instead of running past it.
        std::shared_ptr<void> busy;
    };

    // Under the lock.
    void start() {
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }

    void run() {
        std::unique_lock lock(mutex_);
        while (true) {
            if (!jobs_.empty()) {
                Job job = std::move(jobs_.front());
                jobs_.pop_front();
                current_ = job.path;
                lock.unlock();
                const std::optional<QByteArray> bytes = job.bytes();
                const bool held = bytes && holds(job.path, *bytes);
                const bool written = held || (bytes && replaceFile(job.path, *bytes));
                if (job.done) job.done(written);
                lock.lock();
                if (written && !held) folders_.insert(QFile::encodeName(QFileInfo(job.path).absolutePath()));
                current_.clear();
                idle_.notify_all();
                continue;
            }
            if (!folders_.empty()) {
                const std::set<QByteArray> folders = std::exchange(folders_, {});
                lock.unlock();
                for (const QByteArray& folder : folders) syncFolder(folder);
                lock.lock();
                continue;
            }
            if (stopping_) return;
            wake_.wait(lock);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    QString current_;  // the path being written; empty when none
    std::set<QByteArray> folders_;
    bool stopping_ = false;
    std::thread thread_;
};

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
    if (path.isEmpty()) return false;
    return makeFolders(QFile::encodeName(QDir::cleanPath(QDir(path).absolutePath())));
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
    if (!replaceFile(path, bytes)) return false;
    Writer::shared().syncSoon(QFile::encodeName(QFileInfo(path).absolutePath()));
    return true;
}

void Sandbox::writeSoon(const QString& path, Bytes bytes, Done done) {
    Writer::shared().write(path, std::move(bytes), std::move(done));
}

void Sandbox::writeSoon(const QString& path, const QByteArray& bytes, Done done) {
    writeSoon(
        path, [bytes]() -> std::optional<QByteArray> { return bytes; }, std::move(done));
}

Sandbox::Done Sandbox::doneOnMain(Done answer) {
    auto inRun = inThisRun(std::move(answer));
    return [inRun](bool written) { dispatchMain([inRun, written]() mutable { inRun(written); }); };
}

void Sandbox::cancelWrites(const QString& folder) {
    Writer::shared().cancelUnder(folder);
}

void Sandbox::finishWrites() {
    Writer::shared().finish();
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
