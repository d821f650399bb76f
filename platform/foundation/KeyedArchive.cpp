/*
 * Turns Coding objects into JSON objects and back. Each object becomes the fields its
 * encodeWithCoder writes, plus its class name under "$class". The root (one object, or an array of
 * them for a list) is wrapped in a document that carries a format marker. Decoding checks that
 * marker, looks up the factory registered for the class name, removes the class key and hands the
 * remaining fields to the factory through an ArchiveDecoder. Nested objects recurse through
 * KeyedArchiver::encodeObject and decodeObject, and a shared registry guarded by a mutex maps
 * class names to factories.
 */
#include "KeyedArchive.h"

#include "Dispatch.h"
#include "Values.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <atomic>
#include <map>
#include <mutex>

namespace platform {

namespace {
// These keys hold the class name, the base64 text of a bytes field, and the wrapper's root and
// format marker.
const QString kClassKey = QStringLiteral("$class");
const QString kBytesKey = QStringLiteral("$bytes");
const QString kRootKey = QStringLiteral("$root");
const QString kFormatKey = QStringLiteral("$archive");

// Function-local statics are built on first use, so a registration made during static
// initialisation of another translation unit still finds them constructed.
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::map<QString, KeyedArchiver::Factory>& registry() {
    static std::map<QString, KeyedArchiver::Factory> r;
    return r;
}

// Atomic because encoding and decoding may run on any thread, though only the main thread's calls
// are counted.
std::atomic<std::size_t> encodedOnMain{0};
std::atomic<std::size_t> decodedOnMain{0};

// A root {"$class":"X","a":1} becomes {"$archive":1,"$root":{"$class":"X","a":1}}, written
// compact.
QByteArray wrap(const QJsonValue& root) {
    QJsonObject doc{{kFormatKey, 1}, {kRootKey, root}};
    return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}

// Rejects text that is not JSON, a top-level array, and a marker that is missing or other than 1
// (a missing marker reads as 0). The root it returns may be an object or an array; callers check
// which.
std::optional<QJsonValue> unwrap(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    if (o.value(kFormatKey).toInt() != 1 || !o.contains(kRootKey)) return std::nullopt;
    return o.value(kRootKey);
}
}  // namespace

// --- encoder ----------------------------------------------------------------------------------------

void ArchiveEncoder::encodeString(const QString& key, const QString& value) {
    fields_.insert(key, value);
}
void ArchiveEncoder::encodeNumber(const QString& key, double value) {
    fields_.insert(key, value);
}
void ArchiveEncoder::encodeBool(const QString& key, bool value) {
    fields_.insert(key, value);
}

void ArchiveEncoder::encodeBytes(const QString& key, const QByteArray& value) {
    // Wrapped in an object so decodeBytes can tell bytes from a plain string; "hi" is stored as
    // {"$bytes":"aGk="}.
    fields_.insert(key, QJsonObject{{kBytesKey, QString::fromLatin1(value.toBase64())}});
}

void ArchiveEncoder::encodeValue(const QString& key, const QJsonValue& value) {
    // A value isScalar refuses writes no key at all, so a later decodeValue of that key returns an
    // undefined value.
    if (isScalar(value)) fields_.insert(key, value);
}

void ArchiveEncoder::encodeObject(const QString& key, const Coding* object) {
    // A null object writes no key.
    if (object) fields_.insert(key, KeyedArchiver::encodeObject(*object));
}

void ArchiveEncoder::encodeObjects(const QString& key, const CodingList& objects) {
    QJsonArray array;
    // Null entries are skipped, so the array can be shorter than the list; the key is written even
    // when the array ends up empty.
    for (const auto& o : objects)
        if (o) array.append(KeyedArchiver::encodeObject(*o));
    fields_.insert(key, array);
}

// --- decoder ----------------------------------------------------------------------------------------

std::optional<QString> ArchiveDecoder::decodeString(const QString& key) const {
    const QJsonValue v = fields_.value(key);
    // A missing key reads as an undefined value; whatever isScalar accepts is turned into text by
    // textForm.
    if (isScalar(v)) return textForm(v);
    return std::nullopt;
}

std::optional<double> ArchiveDecoder::decodeNumber(const QString& key) const {
    const QJsonValue v = fields_.value(key);
    if (v.isDouble()) return v.toDouble();
    // A stored bool reads as 1 or 0, mirroring decodeBool, which reads any nonzero number (0.5
    // included) as true.
    if (v.isBool()) return v.toBool() ? 1.0 : 0.0;
    return std::nullopt;
}

std::optional<bool> ArchiveDecoder::decodeBool(const QString& key) const {
    const QJsonValue v = fields_.value(key);
    if (v.isBool()) return v.toBool();
    if (v.isDouble()) return v.toDouble() != 0;
    return std::nullopt;
}

std::optional<QByteArray> ArchiveDecoder::decodeBytes(const QString& key) const {
    const QJsonValue v = fields_.value(key);
    // Only the {"$bytes": text} shape counts, so a plain string stored under the key gives
    // nothing.
    if (!v.isObject() || !v.toObject().value(kBytesKey).isString()) return std::nullopt;
    // With AbortOnBase64DecodingErrors, corrupt text fails as a whole instead of yielding partial
    // bytes.
    auto decoded = QByteArray::fromBase64Encoding(v.toObject().value(kBytesKey).toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
}

QJsonValue ArchiveDecoder::decodeValue(const QString& key) const {
    return fields_.value(key);
}

CodingPtr ArchiveDecoder::decodeObject(const QString& key) const {
    return KeyedArchiver::decodeObject(fields_.value(key));
}

std::vector<CodingPtr> ArchiveDecoder::decodeObjects(const QString& key) const {
    std::vector<CodingPtr> out;
    // A missing or non-array value iterates as an empty array; elements of unregistered classes
    // are dropped.
    for (const QJsonValue& v : fields_.value(key).toArray())
        if (auto o = KeyedArchiver::decodeObject(v)) out.push_back(std::move(o));
    return out;
}

// --- archiver ---------------------------------------------------------------------------------------

void KeyedArchiver::registerClass(const QString& className, Factory factory) {
    std::lock_guard lock(registryMutex());
    // Registering a name again replaces its earlier factory.
    registry()[className] = std::move(factory);
}

std::size_t KeyedArchiver::objectsEncodedOnMainThread() {
    return encodedOnMain.load();
}

std::size_t KeyedArchiver::objectsDecodedOnMainThread() {
    return decodedOnMain.load();
}

QJsonObject KeyedArchiver::encodeObject(const Coding& object) {
    // Nested objects pass through here too, so each of them is counted.
    if (isMainThread()) ++encodedOnMain;
    ArchiveEncoder encoder;
    object.encodeWithCoder(encoder);
    QJsonObject fields = encoder.fields();
    // Inserted after the object's own fields, so the class name overrides any field the object
    // wrote under "$class".
    fields.insert(kClassKey, object.className());
    return fields;
}

CodingPtr KeyedArchiver::decodeObject(const QJsonValue& value) {
    if (!value.isObject()) return nullptr;
    QJsonObject fields = value.toObject();
    const QString className = fields.value(kClassKey).toString();
    // The factory is copied out and called after the lock is released: a factory that decodes
    // nested objects re-enters this function, and would deadlock on the non-recursive mutex if the
    // lock were still held.
    Factory factory;
    {
        std::lock_guard lock(registryMutex());
        auto it = registry().find(className);
        // An unregistered class name gives null, as does a non-object value.
        if (it == registry().end()) return nullptr;
        factory = it->second;
    }
    // Counted only once a factory is found, so values that are refused are not counted.
    if (isMainThread()) ++decodedOnMain;
    // Removing the class key means the factory's decoder reports contains("$class") as false.
    fields.remove(kClassKey);
    return factory(ArchiveDecoder(std::move(fields)));
}

QByteArray KeyedArchiver::archivedData(const Coding& root) {
    return wrap(encodeObject(root));
}

QByteArray KeyedArchiver::archivedData(const CodingList& list) {
    QJsonArray array;
    for (const auto& o : list)
        if (o) array.append(encodeObject(*o));
    // The root is an array, so unarchiveObject on these bytes gives null, because decodeObject
    // accepts only objects.
    return wrap(array);
}

CodingPtr KeyedArchiver::unarchiveObject(const QByteArray& bytes) {
    const auto root = unwrap(bytes);
    return root ? decodeObject(*root) : nullptr;
}

std::optional<std::vector<CodingPtr>> KeyedArchiver::unarchiveList(const QByteArray& bytes) {
    const auto root = unwrap(bytes);
    // An archive whose root is a single object gives nothing here, not an empty list.
    if (!root || !root->isArray()) return std::nullopt;
    std::vector<CodingPtr> out;
    for (const QJsonValue& v : root->toArray())
        if (auto o = decodeObject(v)) out.push_back(std::move(o));
    return out;
}

}  // namespace platform
