/*
 * Finds resource files by name under a resources folder and answers bundle information keys. One
 * mutex-guarded state holds the chosen folder, a lazily built index from file name and relative
 * path to full path, and the test overrides of information values. Changing the folder only marks
 * the index stale, so the next lookup rescans the tree.
 */
#include "Bundle.h"

#include "Reset.h"

#include <BuildConfig.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace platform {

namespace {
struct State {
    std::mutex mutex;
    QString path;
    bool indexed = false;
    QHash<QString, QString> byFileName;  // "name.type" → full path; the first found wins
    QHash<QString, QString> infoOverrides;
};
State& state() {
    static State s;
    // Runs once, on the first call. It registers a reset hook that clears only the information
    // overrides and leaves the folder and index as they are.
    static const bool registered = (registerReset([] {
                                        std::lock_guard lock(s.mutex);
                                        s.infoOverrides.clear();
                                    }),
                                    true);
    (void)registered;
    return s;
}

void buildIndex(State& s) {
    if (s.indexed) return;
    s.indexed = true;
    s.byFileName.clear();
    const QString root = s.path.isEmpty() ? Bundle::projectResourcePath() : s.path;
    // Files directly in a folder win over deeper ones, as in a flat bundle.
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    std::vector<QString> files;
    while (it.hasNext()) files.push_back(it.next());
    // A stable sort by slash count puts shallower files first and keeps the iterator's order among
    // files of equal depth, so the first entry inserted below is the shallowest.
    std::stable_sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return a.count(QLatin1Char('/')) < b.count(QLatin1Char('/'));
    });
    for (const QString& file : files) {
        // Each file gets two keys, its bare name and its path relative to the root. For example,
        // face/1.png is found both as "1.png" and as "face/1.png"; a file at the root gets only
        // one key, since both are equal.
        const QString relative = file.mid(root.size() + 1);
        const QString name = QFileInfo(file).fileName();
        if (!s.byFileName.contains(name)) s.byFileName.insert(name, file);
        if (relative != name && !s.byFileName.contains(relative)) s.byFileName.insert(relative, file);
    }
}
}  // namespace

QString Bundle::projectResourcePath() {
    static const QString found = [] {
        // Computed once and cached for the whole process, even when empty. Without a
        // QCoreApplication, the executable's folder is read through /proc/self/exe, and the walk
        // then climbs to the filesystem root.
        QDir dir(QCoreApplication::instance()
                     ? QCoreApplication::applicationDirPath()
                     : QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path());
        do {
            const QFileInfo candidate(dir.filePath(QStringLiteral("resources")));
            if (candidate.isDir()) return candidate.absoluteFilePath();
        } while (dir.cdUp());
        return QString();
    }();
    return found;
}

QString Bundle::resourcePath() {
    std::lock_guard lock(state().mutex);
    return state().path.isEmpty() ? Bundle::projectResourcePath() : state().path;
}

void Bundle::setResourcePath(const QString& path) {
    std::lock_guard lock(state().mutex);
    state().path = path;
    state().indexed = false;
}

QString Bundle::pathForResource(const QString& name, const QString& type) {
    // An empty type looks up the name as given, so "face/1.png" with type "" matches by its
    // relative path.
    const QString fileName = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    std::lock_guard lock(state().mutex);
    buildIndex(state());
    return state().byFileName.value(fileName);
}

QString Bundle::pathForImageNamed(const QString& name) {
    const QFileInfo info(name);
    const QString suffix = info.suffix().toLower();
    const bool hasImageSuffix = suffix == QLatin1String("png") || suffix == QLatin1String("jpg") ||
                                suffix == QLatin1String("jpeg") || suffix == QLatin1String("gif");
    const QString base = hasImageSuffix ? name.left(name.size() - suffix.size() - 1) : name;
    const QStringList types = hasImageSuffix ? QStringList{info.suffix()}
                                             : QStringList{QStringLiteral("png"), QStringLiteral("jpg")};
    std::lock_guard lock(state().mutex);
    buildIndex(state());
    for (const QString& type : types) {
        for (const QString& candidate :
             {base + QStringLiteral("@2x.") + type, base + QLatin1Char('.') + type}) {
            const QString path = state().byFileName.value(candidate);
            if (!path.isEmpty()) return path;
        }
    }
    return QString();
}

QString Bundle::infoValue(const QString& key) {
    {
        std::lock_guard lock(state().mutex);
        const auto it = state().infoOverrides.constFind(key);
        if (it != state().infoOverrides.constEnd()) return *it;
    }
    if (key == QLatin1String("CFBundleVersion")) return QString::fromUtf8(buildconfig::kBundleVersion);
    if (key == QLatin1String("CFBundleShortVersionString"))
        return QString::fromUtf8(buildconfig::kShortVersion);
    if (key == QLatin1String("CFBundleIdentifier")) return QString::fromUtf8(buildconfig::kBundleIdentifier);
    return QString();
}

}  // namespace platform

namespace platform {
void Bundle::setInfoValue(const QString& key, const QString& value) {
    std::lock_guard lock(state().mutex);
    // An empty value removes the override, so infoValue falls back to the build values.
    if (value.isEmpty())
        state().infoOverrides.remove(key);
    else
        state().infoOverrides.insert(key, value);
}
}  // namespace platform
