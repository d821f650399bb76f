#include "core/FileUtils.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"

#include <QFileInfo>
#include <QUuid>

#include <memory>

FileUtils& FileUtils::shared() {
    static platform::SharedInstance<FileUtils> shared;
    return shared.get([] { return new FileUtils(); });
}

FileUtils::FileUtils()
    : bundleDir_(platform::Bundle::resourcePath()),
      documentDir_(platform::Sandbox::documents()),
      cacheDir_(platform::Sandbox::caches()),
      tmpDir_(platform::Sandbox::tmp()) {}

bool FileUtils::mkdir(const QString& path, bool intermediate) const {
    if (QFileInfo::exists(path)) return false;
    if (!intermediate && !QFileInfo(QFileInfo(path).absolutePath()).isDir()) return false;
    return platform::Sandbox::createDirectory(path);
}

bool FileUtils::exists(const QString& path) const {
    return platform::Sandbox::fileExists(path);
}

bool FileUtils::existsDir(const QString& path) const {
    bool isDirectory = false;
    return platform::Sandbox::fileExists(path, &isDirectory) && isDirectory;
}

bool FileUtils::existsFile(const QString& path) const {
    bool isDirectory = false;
    return platform::Sandbox::fileExists(path, &isDirectory) && !isDirectory;
}

bool FileUtils::remove(const QString& path) const {
    return platform::Sandbox::removeItem(path);
}

QString FileUtils::temporary(const QString& folder) const {
    if (folder.isEmpty()) return tmpDir_ + QLatin1Char('/') + UUID();
    mkdir(folder);
    return folder + QLatin1Char('/') + UUID();
}

QString FileUtils::UUID() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
