// Small file helpers over the sandbox: the documents and caches folders with sub-folders, whole files
// saved, found and deleted by name, and the type and bytes of a local file named by URL. No screen uses
// them; they serve the light HTTP class's upload road. Free functions, safe from any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace StringArcFile {
QString documentFolder();
QString cachesFolder();
// "folder/sub", made with its missing parents unless a folder is there already.
QString createSubFolder(const QString& folder, const QString& sub);
}  // namespace StringArcFile

namespace FileManagerAddition {
// The folder `name` under `path`, made with its missing parents; true when something is there after.
bool createFolder(const QString& name, const QString& path);
// Writes the data to path/name in one atomic replace; false when any of the three is missing.
bool saveData(const QByteArray& data, const QString& name, const QString& path);
// The bytes of path/name, or nothing.
std::optional<QByteArray> findFile(const QString& name, const QString& path);
bool deleteFile(const QString& name, const QString& path);
}  // namespace FileManagerAddition

namespace URLFile {
// The MIME type of the file the URL names, or nothing (with a line on the console). Only local files
// are read: a remote address would block the caller while it loads.
std::optional<QString> mimeType(const QUrl& url);
// The bytes of the file the URL names, or nothing (with a line on the console).
std::optional<QByteArray> dataForFileResource(const QUrl& url);
}  // namespace URLFile

namespace StringFile {
// The text's UTF-8 bytes; a text that holds "file://" is most likely meant as a file to read, and the
// console says so.
QByteArray strData(const QString& text);
}  // namespace StringFile
