// The app's small settings store (the archived user record, tokens, list refresh times). Values are
// typed and held in memory; a change is written to one file under Library/Preferences by the writer
// (Sandbox::writeSoon): a snapshot of the values, encoded and replaced atomically on a worker, so the
// caller never waits for the disk, a burst of changes costs one write and the file is never torn.
// Setting a value that is already held writes nothing. Thread-safe.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace platform {

class UserDefaults {
  public:
    static UserDefaults& standard();

    // The stored value as it was set: QString, double, float, bool, qint64 or QByteArray; invalid
    // when the key is absent.
    QVariant objectForKey(const QString& key);
    std::optional<QString> stringForKey(const QString& key);
    std::optional<QByteArray> dataForKey(const QString& key);
    double doubleForKey(const QString& key);   // 0 when absent
    float floatForKey(const QString& key);     // 0 when absent
    bool boolForKey(const QString& key);       // false when absent
    qint64 integerForKey(const QString& key);  // 0 when absent

    void setString(const QString& key, const QString& value);
    void setData(const QString& key, const QByteArray& value);
    void setDouble(const QString& key, double value);
    void setFloat(const QString& key, float value);
    void setBool(const QString& key, bool value);
    void setInteger(const QString& key, qint64 value);
    void removeObjectForKey(const QString& key);

    // Asks again for the write of what a failed write left unsaved; false while the last write that
    // ended had failed. Never waits for the disk.
    bool synchronize();

    QString filePath() const;
    // An unreadable file is set aside as "<file>.corrupt" for inspection. It may hold the token, so
    // the sign-out removes it with the rest of the user's data.
    QString unreadableCopyPath() const;
    void removeUnreadableCopy();

    // Counts the changes of any value since start: a reader that keeps a decoded value in memory
    // decodes it again only when this has moved.
    std::uint64_t changeCount() const { return changes_.load(std::memory_order_acquire); }

  private:
    void set(const QString& key, QVariant value);
    void ensureLoaded();
    void save();

    std::recursive_mutex mutex_;
    bool loaded_ = false;
    bool dirty_ = false;               // the last write that ended had failed
    std::uint64_t run_ = 0;            // bumped by a restart of the app, so that old writes' ends drop
    std::uint64_t savesAsked_ = 0;     // numbers the writes asked for, in order
    std::uint64_t lastSaveEnded_ = 0;  // the latest of them that has ended
    QString path_;
    std::map<QString, QVariant> values_;
    std::atomic<std::uint64_t> changes_{0};
};

}  // namespace platform
