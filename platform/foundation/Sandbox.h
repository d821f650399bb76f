// The app's home on disk, laid out like the phone's sandbox: Documents, Library/Caches,
// Library/Preferences and tmp. The folder utility, the caches and the user defaults all live here.
// Thread-safe: paths, file operations that do not share state, and the writer: one worker that
// writes files for callers that must not wait for the disk.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {

class Sandbox {
  public:
    // The home: the one set by setHome(), else $VANTOREL_HOME, else ~/.local/share/vantorel.
    static QString home();
    // Tests give every case a fresh home; the folders are created on use.
    static void setHome(const QString& path);

    static QString documents();
    static QString caches();
    static QString preferences();
    static QString tmp();

    // Creates the folder and its missing parents, each readable by this user alone (0700, as the
    // files are 0600); true when it exists afterwards.
    static bool createDirectory(const QString& path);
    static bool fileExists(const QString& path, bool* isDirectory = nullptr);
    static QStringList contentsOfDirectory(const QString& path);
    // Removes a file or a whole tree; true when nothing is left at the path.
    static bool removeItem(const QString& path);

    // Replaces the file in one step: a temporary file in the same folder (".<name>.XXXXXX") is
    // written, flushed to disk and renamed over the target, so a reader sees the old or the new bytes,
    // never a mix. The folder is flushed soon after on a worker, which makes the rename itself last
    // through a power cut.
    static bool writeAtomically(const QString& path, const QByteArray& bytes);

    // The writer: writeAtomically on a worker, so that the caller waits for no disk. Writes run one
    // at a time in the order they were asked for. A write of a path that is still waiting takes the
    // newer bytes in its place, so a later snapshot is never overwritten by an earlier one, and a
    // burst of changes costs one write. `bytes` runs on the worker when the write begins (a snapshot
    // is encoded there); nothing from it writes nothing and counts as a failure. A file that holds the
    // bytes already is left as it is, which counts as written. `done`, when given,
    // is told on the worker whether the file holds the bytes; a write that a newer one replaced or
    // cancelWrites dropped tells nobody.
    using Bytes = std::function<std::optional<QByteArray>()>;
    using Done = std::function<void(bool written)>;
    static void writeSoon(const QString& path, Bytes bytes, Done done = {});
    static void writeSoon(const QString& path, const QByteArray& bytes, Done done = {});
    // A `done` that tells `answer` on the main thread instead, and only in the run that asked: an
    // answer that arrives after a reset (a restart in tests) drops itself.
    static Done doneOnMain(Done answer);
    // Drops the waiting writes of files under `folder` and waits for the one under way there, if
    // any, so that what is removed there next stays removed.
    static void cancelWrites(const QString& folder);
    // Blocks until every write asked for so far has ended: the end of the run calls it before the
    // process exits, and a restart of the app in tests (resetAll) waits for it too.
    static void finishWrites();

    // Removes, under `folder` and its subfolders, the temporary files of writes that never reached
    // their rename (the process was killed): full copies of what they were writing, the settings with
    // the token among them. Writes in progress in this process keep theirs. Any thread.
    static void removeLeftoverTemporaries(const QString& folder);
    static std::optional<QByteArray> read(const QString& path);
};

}  // namespace platform
