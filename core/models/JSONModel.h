// Base of the small plain models that are built one by one from a reply dictionary or kept on disk
// (the user record, its tags, markets, search-history entries). Fields are named as the service's
// keys and hold values as the reply gave them, so a text field may hold a number; readers take the
// text form. Models are plain objects held by shared_ptr and used on the main thread; a reply's are made on a
// worker, and the app cache encodes copies of them on its writer.
#pragma once

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Values.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

class JSONModel : public platform::Coding {
  public:
    JSONModel() = default;
    JSONModel(const JSONModel&) = default;
    JSONModel& operator=(const JSONModel&) = default;
    ~JSONModel() override = default;

    // A new model of class T with every key of the dictionary set through its key setting.
    template <class T>
    static std::shared_ptr<T> initWithDictionary(const QJsonObject& dictionary) {
        auto model = std::make_shared<T>();
        model->setValuesForKeys(dictionary);
        return model;
    }
    void setValuesForKeys(const QJsonObject& dictionary);
    // The dictionaries read into records on the main thread since the program started: what tests
    // count to show that a long reply's records are made on a worker.
    static std::size_t dictionariesReadOnMainThread();

    // Key-value setting and reading by the service's key. A subclass may override setValue to
    // rename or convert a key; keys that name no field end in the undefined-key operations.
    virtual void setValue(const QJsonValue& value, const QString& key);
    virtual QJsonValue valueForKey(const QString& key) const;
    // Both write "[<class>] Undefined Key: <key>" to the console; the value is ignored.
    virtual void setValueForUndefinedKey(const QJsonValue& value, const QString& key);
    virtual QJsonValue valueForUndefinedKey(const QString& key) const;

    static bool allowsKeyedCoding() { return true; }
    QString className() const override { return QStringLiteral("JSONModel"); }
    // The base has no fields: it writes nothing and decodes to an empty model.
    void encodeWithCoder(platform::ArchiveEncoder&) const override {}

    // The base's copy is a new, empty JSONModel, not one of the receiver's class; subclasses with
    // their own copying override it.
    virtual std::shared_ptr<JSONModel> copy() const;
    std::shared_ptr<JSONModel> mutableCopy() const { return copy(); }

    // The copy of a model as its own class, or null when its class does not copy itself.
    template <class T>
    static std::shared_ptr<T> copyOf(const T& model) {
        return std::dynamic_pointer_cast<T>(model.copy());
    }

  protected:
    // The field that holds `key`, or null when the model has none of that name.
    virtual QJsonValue* fieldForKey(const QString&) { return nullptr; }

    // The "%@" text form of a field value; an empty field reads as a null text.
    static QString textOf(const QJsonValue& value);
    // What a field keeps of a reply value: null leaves it empty.
    static QJsonValue stored(const QJsonValue& value);
};

// Text fields held by value in the order of their names; the subclasses' accessors and key-value
// setting go through it.
template <std::size_t N>
class ModelFields {
  public:
    explicit ModelFields(const std::array<QLatin1String, N>& names) : names_(names) {}

    QJsonValue* find(const QString& key) {
        for (std::size_t i = 0; i < N; ++i)
            if (key == names_[i]) return &values_[i];
        return nullptr;
    }
    const QJsonValue* find(const QString& key) const { return const_cast<ModelFields*>(this)->find(key); }
    QJsonValue& operator[](std::size_t i) { return values_[i]; }
    const QJsonValue& operator[](std::size_t i) const { return values_[i]; }
    QLatin1String name(std::size_t i) const { return names_[i]; }
    // Every name, in order.
    std::vector<QString> names() const { return std::vector<QString>(names_.begin(), names_.end()); }
    static constexpr std::size_t size() { return N; }

    void encode(platform::ArchiveEncoder& coder) const {
        for (std::size_t i = 0; i < N; ++i) coder.encodeValue(names_[i], values_[i]);
    }
    void decode(const platform::ArchiveDecoder& coder) {
        for (std::size_t i = 0; i < N; ++i) {
            const QJsonValue v = coder.decodeValue(names_[i]);
            values_[i] = platform::isScalar(v) ? v : QJsonValue();
        }
    }

  private:
    std::array<QLatin1String, N> names_;
    std::array<QJsonValue, N> values_;
};

// Getter and setter of a text field: the getter gives the text form, the setter stores a text.
#define VT_MODEL_TEXT_FIELD(getter, setter, index)                          \
    QString getter() const {                                                \
        return textOf(fields_[index]);                                      \
    }                                                                       \
    void setter(const QString& value) {                                     \
        fields_[index] = value.isNull() ? QJsonValue() : QJsonValue(value); \
    }
