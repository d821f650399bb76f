// Property lists in their XML form, as the bundle's resources (face tables) are written. Dictionary
// keys keep their order in the file, because the face keyboard lists faces in that order.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace platform {

class PlistValue {
  public:
    enum class Type { Invalid, Dictionary, Array, String, Integer, Real, Bool, Data, Date };
    using Entry = std::pair<QString, PlistValue>;

    // How deeply arrays and dictionaries may nest; a deeper document is refused, so that a hostile or
    // broken file can never exhaust the stack of the reader (or of the value's destruction).
    static constexpr int kMaxNesting = 128;

    static std::optional<PlistValue> parse(const QByteArray& xml);
    static std::optional<PlistValue> fromFile(const QString& path);

    Type type() const { return type_; }
    bool isDictionary() const { return type_ == Type::Dictionary; }
    bool isArray() const { return type_ == Type::Array; }

    QString toString() const { return text_; }  // strings and dates as written
    qint64 toInteger() const { return integer_; }
    double toReal() const { return type_ == Type::Integer ? double(integer_) : real_; }
    bool toBool() const { return bool_; }
    QByteArray toData() const { return data_; }
    const std::vector<PlistValue>& array() const { return array_; }
    const std::vector<Entry>& entries() const { return entries_; }  // dictionary, in file order

    // The dictionary's value for `key`, or null.
    const PlistValue* find(const QString& key) const;
    std::vector<QString> keys() const;

  private:
    friend class PlistReader;
    Type type_ = Type::Invalid;
    QString text_;
    qint64 integer_ = 0;
    double real_ = 0;
    bool bool_ = false;
    QByteArray data_;
    std::vector<PlistValue> array_;
    std::vector<Entry> entries_;
};

}  // namespace platform
