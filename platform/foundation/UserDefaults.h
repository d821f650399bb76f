// The app's small settings store (the archived user record, tokens, list refresh times). Values are
// typed; every change is written through to one file under Library/Preferences by an atomic
// replace, so nothing is lost on a crash and the file is never torn. Thread-safe.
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

    // Writes what a failed write left unsaved; true when the file holds every value.
    bool synchronize();

    QString filePath() const;

    // Counts the changes of any value since start: a reader that keeps a decoded value in memory
    // decodes it again only when this has moved.
    std::uint64_t changeCount() const { return changes_.load(std::memory_order_acquire); }

  private:
    void set(const QString& key, QVariant value);
    void ensureLoaded();
    bool save();

    std::recursive_mutex mutex_;
    bool loaded_ = false;
    bool dirty_ = false;
    QString path_;
    std::map<QString, QVariant> values_;
    std::atomic<std::uint64_t> changes_{0};
};

}  // namespace platform
