// Small value helpers shared by every layer: the "%@" text form of a service value, which values are
// plain scalars, and the ordered request parameters with their percent-escaping.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <utility>
#include <vector>

namespace platform {

// The text form of a JSON value as the service's fields are shown and sent: text as it is, a whole
// number without a fraction ("12"), other numbers in their shortest form ("1.5"), true/false as
// "1"/"0", null as "<null>", and an empty text for anything else.
QString textForm(const QJsonValue& value);

// A text, number or true/false: the values a service field or an archived field may hold.
inline bool isScalar(const QJsonValue& value) {
    return value.isString() || value.isDouble() || value.isBool();
}

// Escapes every byte of the UTF-8 text except the unreserved ones (letters, digits, "-", ".", "_",
// "~"), so that "&", "=", "#", "+" and spaces in a value reach the service as they are.
QByteArray percentEscape(const QString& text);

// Request parameters in the order they are added; the order is kept on the wire.
class Params {
  public:
    using Item = std::pair<QString, QString>;

    Params() = default;
    Params(std::initializer_list<Item> items) : items_(items) {}

    // Replaces the value in place when the key is present, else appends it.
    Params& set(const QString& key, const QString& value);
    // Appends the pair, whether or not the key is present already.
    Params& append(const QString& key, const QString& value) {
        items_.emplace_back(key, value);
        return *this;
    }
    Params& set(const QString& key, const QJsonValue& value) { return set(key, textForm(value)); }
    Params& set(const QString& key, qint64 value) { return set(key, QString::number(value)); }
    Params& set(const QString& key, int value) { return set(key, QString::number(value)); }
    Params& set(const QString& key, const char* value) { return set(key, QString::fromUtf8(value)); }
    bool contains(const QString& key) const;
    QString value(const QString& key) const;
    void remove(const QString& key);

    bool isEmpty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }
    const std::vector<Item>& items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    bool operator==(const Params&) const = default;

    // "k1=v1&k2=v2" with every key and value escaped by percentEscape().
    QByteArray encoded() const;

  private:
    std::vector<Item> items_;
};

}  // namespace platform
