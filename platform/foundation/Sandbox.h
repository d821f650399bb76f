// The app's home on disk, laid out like the phone's sandbox: Documents, Library/Caches,
// Library/Preferences and tmp. The folder utility, the caches and the user defaults all live here.
// Thread-safe: paths only, plus file operations that do not share state.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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

    // Creates the folder and its missing parents; true when it exists afterwards.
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
    // Removes, under `folder` and its subfolders, the temporary files of writes that never reached
    // their rename (the process was killed): full copies of what they were writing, the settings with
    // the token among them. Writes in progress in this process keep theirs. Any thread.
    static void removeLeftoverTemporaries(const QString& folder);
    static std::optional<QByteArray> read(const QString& path);
};

}  // namespace platform
