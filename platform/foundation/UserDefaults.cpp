#include "UserDefaults.h"

#include "Log.h"
#include "Reset.h"
#include "Sandbox.h"

#include <BuildConfig.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform {

namespace {
const QString kType = QStringLiteral("type");
const QString kValue = QStringLiteral("value");

QJsonObject encode(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::QString:
            return {{kType, QStringLiteral("string")}, {kValue, v.toString()}};
        case QMetaType::Double:
            return {{kType, QStringLiteral("double")}, {kValue, v.toDouble()}};
        case QMetaType::Float:
            return {{kType, QStringLiteral("float")}, {kValue, double(v.toFloat())}};
        case QMetaType::Bool:
            return {{kType, QStringLiteral("bool")}, {kValue, v.toBool()}};
        case QMetaType::LongLong:
            // Integers travel as text so that 64-bit values survive the JSON number type.
            return {{kType, QStringLiteral("integer")}, {kValue, QString::number(v.toLongLong())}};
        case QMetaType::QByteArray:
            return {{kType, QStringLiteral("data")},
                    {kValue, QString::fromLatin1(v.toByteArray().toBase64())}};
        default:
            return {};
    }
}

std::optional<QVariant> decode(const QJsonValue& json) {
    const QJsonObject o = json.toObject();
    const QString type = o.value(kType).toString();
    const QJsonValue value = o.value(kValue);
    if (type == QLatin1String("string") && value.isString()) return QVariant(value.toString());
    if (type == QLatin1String("double") && value.isDouble()) return QVariant(value.toDouble());
    if (type == QLatin1String("float") && value.isDouble()) return QVariant(float(value.toDouble()));
    if (type == QLatin1String("bool") && value.isBool()) return QVariant(value.toBool());
    if (type == QLatin1String("integer") && value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().toLongLong(&ok);
        if (ok) return QVariant(n);
    }
    if (type == QLatin1String("data") && value.isString()) {
        auto result = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
        if (result) return QVariant(*result);
    }
    return std::nullopt;
}
}  // namespace

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults;
    static const bool registered = (registerReset([] {
                                        // The old run's file is whole before the next run reads it;
                                        // outside the lock, which the ends of those writes take.
                                        Sandbox::finishWrites();
                                        std::lock_guard lock(defaults.mutex_);
                                        defaults.loaded_ = false;
                                        defaults.dirty_ = false;
                                        ++defaults.run_;
                                        defaults.values_.clear();
                                        defaults.changes_.fetch_add(1, std::memory_order_release);
                                    }),
                                    true);
    (void)registered;
    return defaults;
}

QString UserDefaults::filePath() const {
    return Sandbox::preferences() + QLatin1Char('/') + QLatin1String(buildconfig::kBundleIdentifier) +
           QStringLiteral(".json");
}

QString UserDefaults::unreadableCopyPath() const {
    return filePath() + QStringLiteral(".corrupt");
}

void UserDefaults::removeUnreadableCopy() {
    Sandbox::removeItem(unreadableCopyPath());
}

void UserDefaults::ensureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    path_ = filePath();
    values_.clear();
    const auto bytes = Sandbox::read(path_);
    if (!bytes) return;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    if (!doc.isObject()) {
        // Keep the unreadable file for inspection instead of writing over it unnoticed.
        const QString aside = unreadableCopyPath();
        Sandbox::removeItem(aside);
        QFile::rename(path_, aside);
        log(QStringLiteral("user defaults: %1 is unreadable (%2); starting empty, the old file is kept as %3")
                .arg(path_, error.errorString(), aside));
        return;
    }
    const QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (auto value = decode(it.value())) {
            values_[it.key()] = *value;
        } else {
            log(QStringLiteral("user defaults: ignoring the unreadable value of \"%1\"").arg(it.key()));
        }
    }
}

void UserDefaults::save() {
    const std::uint64_t number = ++savesAsked_;
    Sandbox::writeSoon(
        path_,
        [values = values_]() -> std::optional<QByteArray> {
            QJsonObject root;
            for (const auto& [key, value] : values) root.insert(key, encode(value));
            return QJsonDocument(root).toJson(QJsonDocument::Indented);
        },
        [this, number, run = run_, path = path_](bool written) {
            std::lock_guard lock(mutex_);
            if (run != run_ || number < lastSaveEnded_) return;
            lastSaveEnded_ = number;
            dirty_ = !written;
            if (!written)
                log(QStringLiteral("user defaults: could not write %1; the values stay in memory").arg(path));
        });
}

QVariant UserDefaults::objectForKey(const QString& key) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? QVariant() : it->second;
}

std::optional<QString> UserDefaults::stringForKey(const QString& key) {
    const QVariant v = objectForKey(key);
    switch (v.typeId()) {
        case QMetaType::QString:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            return v.toString();
        default:
            return std::nullopt;
    }
}

std::optional<QByteArray> UserDefaults::dataForKey(const QString& key) {
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    return std::nullopt;
}

double UserDefaults::doubleForKey(const QString& key) {
    return objectForKey(key).toDouble();
}
float UserDefaults::floatForKey(const QString& key) {
    return objectForKey(key).toFloat();
}
bool UserDefaults::boolForKey(const QString& key) {
    return objectForKey(key).toBool();
}
qint64 UserDefaults::integerForKey(const QString& key) {
    return objectForKey(key).toLongLong();
}

void UserDefaults::set(const QString& key, QVariant value) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    auto held = values_.find(key);
    if (held != values_.end() && held->second.typeId() == value.typeId() && held->second == value) return;
    values_[key] = std::move(value);
    changes_.fetch_add(1, std::memory_order_release);
    save();
}

void UserDefaults::setString(const QString& key, const QString& value) {
    set(key, QVariant(value));
}
void UserDefaults::setData(const QString& key, const QByteArray& value) {
    set(key, QVariant(value));
}
void UserDefaults::setDouble(const QString& key, double value) {
    set(key, QVariant(value));
}
void UserDefaults::setFloat(const QString& key, float value) {
    set(key, QVariant(value));
}
void UserDefaults::setBool(const QString& key, bool value) {
    set(key, QVariant(value));
}
void UserDefaults::setInteger(const QString& key, qint64 value) {
    set(key, QVariant(value));
}

void UserDefaults::removeObjectForKey(const QString& key) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    if (values_.erase(key) == 0) return;
    changes_.fetch_add(1, std::memory_order_release);
    save();
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    if (dirty_) save();
    return !dirty_;
}

}  // namespace platform
