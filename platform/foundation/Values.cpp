#include "Values.h"

#include <cmath>

namespace platform {

QString textForm(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QJsonValue::Null:
            return QStringLiteral("<null>");
        case QJsonValue::Double: {
            const double d = value.toDouble();
            if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) {
                return QString::number(static_cast<qint64>(d));
            }
            return QString::number(d, 'g', QLocale::FloatingPointShortest);
        }
        default:
            return QString();
    }
}

QByteArray percentEscape(const QString& text) {
    return text.toUtf8().toPercentEncoding();
}

Params& Params::set(const QString& key, const QString& value) {
    for (auto& item : items_) {
        if (item.first == key) {
            item.second = value;
            return *this;
        }
    }
    items_.emplace_back(key, value);
    return *this;
}

bool Params::contains(const QString& key) const {
    for (const auto& item : items_)
        if (item.first == key) return true;
    return false;
}

QString Params::value(const QString& key) const {
    for (const auto& item : items_)
        if (item.first == key) return item.second;
    return QString();
}

void Params::remove(const QString& key) {
    std::erase_if(items_, [&](const Item& item) { return item.first == key; });
}

QByteArray Params::encoded() const {
    QByteArray out;
    for (const auto& [key, value] : items_) {
        if (!out.isEmpty()) out += '&';
        out += percentEscape(key);
        out += '=';
        out += percentEscape(value);
    }
    return out;
}

}  // namespace platform
