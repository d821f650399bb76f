#include "list/CoreArchive.h"

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <QFileInfo>

namespace {
platform::UserDefaults& defaults() {
    return platform::UserDefaults::standard();
}
}  // namespace

void CoreArchive::setFloat(double value, const QString& key) {
    defaults().setFloat(key, static_cast<float>(value));
    defaults().synchronize();
}

double CoreArchive::floatForKey(const QString& key) {
    return static_cast<double>(defaults().floatForKey(key));
}

void CoreArchive::setStr(const std::optional<QString>& value, const QString& key) {
    if (value)
        defaults().setString(key, *value);
    else
        defaults().removeObjectForKey(key);
    defaults().synchronize();
}

std::optional<QString> CoreArchive::strForKey(const QString& key) {
    return defaults().stringForKey(key);
}

void CoreArchive::removeStrForKey(const QString& key) {
    setStr(std::nullopt, key);
}

void CoreArchive::setInt(qint64 value, const QString& key) {
    defaults().setInteger(key, value);
    defaults().synchronize();
}

qint64 CoreArchive::intForKey(const QString& key) {
    return defaults().integerForKey(key);
}

void CoreArchive::setBool(bool value, const QString& key) {
    defaults().setBool(key, value);
    defaults().synchronize();
}

bool CoreArchive::boolForKey(const QString& key) {
    return defaults().boolForKey(key);
}

bool CoreArchive::archiveRootObject(const platform::Coding* object, const QString& path) {
    const QByteArray bytes = object ? platform::KeyedArchiver::archivedData(*object)
                                    : platform::KeyedArchiver::archivedData(platform::CodingList{});
    platform::Sandbox::createDirectory(QFileInfo(path).absolutePath());
    return platform::Sandbox::writeAtomically(path, bytes);
}

bool CoreArchive::removeRootObjectWithFile(const QString& path) {
    return archiveRootObject(nullptr, path);
}

platform::CodingPtr CoreArchive::unarchiveObjectWithFile(const QString& path) {
    const auto bytes = platform::Sandbox::read(path);
    return bytes ? platform::KeyedArchiver::unarchiveObject(*bytes) : nullptr;
}
