// Keyed archiving: objects write their fields by key and are read back by key. The bytes are a JSON
// document, one object per class with its class name, so archives are readable and stable. Bytes
// that do not decode yield nothing, never a crash. Thread-safe (registration happens at start-up).
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class ArchiveEncoder;
class ArchiveDecoder;

// What an archivable class implements; it also registers a factory under className().
class Coding {
  public:
    virtual ~Coding() = default;
    virtual QString className() const = 0;
    virtual void encodeWithCoder(ArchiveEncoder& coder) const = 0;
};

using CodingPtr = std::shared_ptr<Coding>;
using CodingList = std::vector<std::shared_ptr<const Coding>>;

class ArchiveEncoder {
  public:
    void encodeString(const QString& key, const QString& value);
    void encodeNumber(const QString& key, double value);
    void encodeBool(const QString& key, bool value);
    void encodeBytes(const QString& key, const QByteArray& value);
    // A value as the service sent it (text, number, bool); null or undefined writes nothing.
    void encodeValue(const QString& key, const QJsonValue& value);
    void encodeObject(const QString& key, const Coding* object);
    void encodeObjects(const QString& key, const CodingList& objects);

    const QJsonObject& fields() const { return fields_; }

  private:
    QJsonObject fields_;
};

class ArchiveDecoder {
  public:
    explicit ArchiveDecoder(QJsonObject fields) : fields_(std::move(fields)) {}

    bool contains(const QString& key) const { return fields_.contains(key); }
    // Text as stored; a stored number or bool reads as its text form ("12", "1.5", "1").
    std::optional<QString> decodeString(const QString& key) const;
    std::optional<double> decodeNumber(const QString& key) const;
    std::optional<bool> decodeBool(const QString& key) const;
    std::optional<QByteArray> decodeBytes(const QString& key) const;
    QJsonValue decodeValue(const QString& key) const;
    CodingPtr decodeObject(const QString& key) const;
    // Elements that do not decode are left out.
    std::vector<CodingPtr> decodeObjects(const QString& key) const;

    template <class T>
    std::shared_ptr<T> decodeObjectOf(const QString& key) const {
        return std::dynamic_pointer_cast<T>(decodeObject(key));
    }
    template <class T>
    std::vector<std::shared_ptr<T>> decodeObjectsOf(const QString& key) const {
        std::vector<std::shared_ptr<T>> out;
        for (auto& o : decodeObjects(key))
            if (auto t = std::dynamic_pointer_cast<T>(o)) out.push_back(std::move(t));
        return out;
    }

  private:
    QJsonObject fields_;
};

class KeyedArchiver {
  public:
    using Factory = std::function<CodingPtr(const ArchiveDecoder&)>;

    static void registerClass(const QString& className, Factory factory);

    static QByteArray archivedData(const Coding& root);
    static QByteArray archivedData(const CodingList& list);

    // Null when the bytes are not an archive of one registered object.
    static CodingPtr unarchiveObject(const QByteArray& bytes);
    // Nothing when the bytes are not an archive of a list; unknown elements are left out.
    static std::optional<std::vector<CodingPtr>> unarchiveList(const QByteArray& bytes);

    // The objects encoded, and decoded, on the main thread since the program started (nested ones
    // included): what tests count to show that a long list is encoded on a worker and not decoded
    // again on every read.
    static std::size_t objectsEncodedOnMainThread();
    static std::size_t objectsDecodedOnMainThread();

    // Used by the decoder for nested objects.
    static QJsonObject encodeObject(const Coding& object);
    static CodingPtr decodeObject(const QJsonValue& value);
};

}  // namespace platform
