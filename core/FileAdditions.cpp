#include "core/FileAdditions.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace StringArcFile {

QString documentFolder() {
    return platform::Sandbox::documents();
}

QString cachesFolder() {
    return platform::Sandbox::caches();
}

QString createSubFolder(const QString& folder, const QString& sub) {
    const QString path = QStringLiteral("%1/%2").arg(folder, sub);
    platform::Sandbox::createDirectory(path);
    return path;
}

}  // namespace StringArcFile

namespace FileManagerAddition {

bool createFolder(const QString& name, const QString& path) {
    const QString folder = path + QLatin1Char('/') + name;
    platform::Sandbox::createDirectory(folder);
    return QFileInfo::exists(folder);
}

bool saveData(const QByteArray& data, const QString& name, const QString& path) {
    if (data.isNull() || name.isEmpty() || path.isEmpty()) return false;
    return platform::Sandbox::writeAtomically(path + QLatin1Char('/') + name, data);
}

std::optional<QByteArray> findFile(const QString& name, const QString& path) {
    if (name.isEmpty() || path.isEmpty()) return std::nullopt;
    const QString file = path + QLatin1Char('/') + name;
    if (!QFileInfo(file).isFile()) return std::nullopt;
    return platform::Sandbox::read(file);
}

bool deleteFile(const QString& name, const QString& path) {
    const QString file = path + QLatin1Char('/') + name;
    if (!QFileInfo::exists(file)) return false;
    return platform::Sandbox::removeItem(file);
}

}  // namespace FileManagerAddition

namespace URLFile {

namespace {

// The local file the URL names, or an error text.
std::optional<QString> localFile(const QUrl& url, QString* error) {
    if (!url.isLocalFile()) {
        *error = QStringLiteral("not a local file");
        return std::nullopt;
    }
    const QString path = url.toLocalFile();
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("no such file");
        return std::nullopt;
    }
    return path;
}

}  // namespace

std::optional<QString> mimeType(const QUrl& url) {
    QString error;
    const auto path = localFile(url, &error);
    if (!path) {
        platform::log(QStringLiteral("获取指定文件的mimeType时出错，出错信息：%1出错文件：%2")
                          .arg(error, url.toString()));
        return std::nullopt;
    }
    const QString type = QMimeDatabase().mimeTypeForFile(*path).name();
    if (type.isEmpty()) {
        platform::log(
            QStringLiteral("获取指定文件的mimeType时为空：%1出错文件：%2").arg(*path, url.toString()));
        return std::nullopt;
    }
    return type;
}

std::optional<QByteArray> dataForFileResource(const QUrl& url) {
    QString error;
    const auto path = localFile(url, &error);
    std::optional<QByteArray> bytes;
    if (path) {
        bytes = platform::Sandbox::read(*path);
        if (!bytes) error = QStringLiteral("the file cannot be read");
    }
    if (!bytes) {
        platform::log(QStringLiteral("获取指定文件的data数据时出错，出错信息：%1出错文件：%2")
                          .arg(error, url.toString()));
        return std::nullopt;
    }
    if (bytes->isEmpty()) {
        platform::log(QStringLiteral("获取指定文件的data数据为空，出错文件：%1").arg(url.toString()));
        return std::nullopt;
    }
    return bytes;
}

}  // namespace URLFile

namespace StringFile {

QByteArray strData(const QString& text) {
    if (text.contains(QLatin1String("file://")))
        platform::log(
            QStringLiteral("请注意：您可能是想要获取本地文件(%1)数据,而不是将此URL地址直接转为对应的NSData。")
                .arg(text));
    return text.toUtf8();
}

}  // namespace StringFile
