#include "core/models/JSONModel.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Values.h"

#include <atomic>

namespace {
std::atomic<std::size_t> readOnMainThread{0};
}  // namespace

std::size_t JSONModel::dictionariesReadOnMainThread() {
    return readOnMainThread.load();
}

void JSONModel::setValuesForKeys(const QJsonObject& dictionary) {
    if (platform::isMainThread()) ++readOnMainThread;
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it) setValue(it.value(), it.key());
}

void JSONModel::setValue(const QJsonValue& value, const QString& key) {
    if (QJsonValue* field = fieldForKey(key)) {
        *field = stored(value);
        return;
    }
    setValueForUndefinedKey(value, key);
}

QJsonValue JSONModel::valueForKey(const QString& key) const {
    // Reading never changes a field; the lookup is shared with the setter.
    if (const QJsonValue* field = const_cast<JSONModel*>(this)->fieldForKey(key)) return *field;
    return valueForUndefinedKey(key);
}

void JSONModel::setValueForUndefinedKey(const QJsonValue&, const QString& key) {
    platform::log(QStringLiteral("[%1] Undefined Key: %2").arg(className(), key));
}

QJsonValue JSONModel::valueForUndefinedKey(const QString& key) const {
    platform::log(QStringLiteral("[%1] Undefined Key: %2").arg(className(), key));
    return QJsonValue(QJsonValue::Undefined);
}

std::shared_ptr<JSONModel> JSONModel::copy() const {
    return std::make_shared<JSONModel>();
}

QString JSONModel::textOf(const QJsonValue& value) {
    if (value.isUndefined() || value.isNull()) return QString();
    return platform::textForm(value);
}

QJsonValue JSONModel::stored(const QJsonValue& value) {
    return value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
}
