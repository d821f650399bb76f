#include "tools/sample-service/ContentLibrary.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace sample {

namespace {

std::optional<QJsonObject> readObject(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject()) {
        *error = QStringLiteral("%1: %2 at offset %3").arg(path, parse.errorString()).arg(parse.offset);
        return std::nullopt;
    }
    return document.object();
}

std::optional<ContentShelf> readShelf(const QString& path, const QString& recordsKey,
                                      const std::map<QString, QByteArray>& pictures, QString* error) {
    const std::optional<QJsonObject> root = readObject(path, error);
    if (!root) return std::nullopt;
    ContentShelf shelf;
    for (const QJsonValue& value : root->value(QLatin1String("sort_list")).toArray()) {
        const QJsonObject entry = value.toObject();
        shelf.sorts.push_back({entry.value(QLatin1String("id")).toInteger(),
                               entry.value(QLatin1String("name")).toString(),
                               entry.value(QLatin1String("sort_id")).toString()});
    }
    for (const QJsonValue& value : root->value(recordsKey).toArray()) {
        const QJsonObject entry = value.toObject();
        ContentRecord record;
        record.id = entry.value(QLatin1String("id")).toInteger();
        record.sortId = entry.value(QLatin1String("sort_id")).toString();
        record.title = entry.value(QLatin1String("title")).toString();
        record.time = entry.value(QLatin1String("time")).toString();
        record.picture = entry.value(QLatin1String("picture")).toString();
        record.author = entry.value(QLatin1String("author")).toString();
        record.top = entry.value(QLatin1String("top")).toBool();
        record.body = entry.value(QLatin1String("body")).toArray();
        for (const QJsonValue& id : entry.value(QLatin1String("related")).toArray())
            record.related.push_back(id.toInteger());
        if (record.id <= 0 || record.title.isEmpty() || shelf.record(record.id) ||
            !shelf.sort(record.sortId) || !pictures.count(record.picture)) {
            *error = QStringLiteral(
                         "%1: record %2 lacks an id or a title, has its id twice, or names an unknown "
                         "sort or picture")
                         .arg(path)
                         .arg(record.id);
            return std::nullopt;
        }
        if (record.top && shelf.top(record.sortId)) {
            *error = QStringLiteral("%1: sort %2 has two top records").arg(path, record.sortId);
            return std::nullopt;
        }
        shelf.records.push_back(std::move(record));
    }
    std::stable_sort(shelf.records.begin(), shelf.records.end(),
                     [](const ContentRecord& a, const ContentRecord& b) { return a.time > b.time; });
    if (shelf.sorts.empty() || shelf.records.empty()) {
        *error = QStringLiteral("%1: needs \"sort_list\" and \"%2\"").arg(path, recordsKey);
        return std::nullopt;
    }
    return shelf;
}

}  // namespace

const ContentSort* ContentShelf::sort(const QString& sortId) const {
    for (const ContentSort& s : sorts)
        if (s.sortId == sortId) return &s;
    return nullptr;
}

const ContentRecord* ContentShelf::record(qint64 id) const {
    for (const ContentRecord& r : records)
        if (r.id == id) return &r;
    return nullptr;
}

const ContentRecord* ContentShelf::top(const QString& sortId) const {
    for (const ContentRecord& r : records)
        if (r.top && r.sortId == sortId) return &r;
    return nullptr;
}

std::vector<const ContentRecord*> ContentShelf::rows(const QString& sortId) const {
    std::vector<const ContentRecord*> found;
    for (const ContentRecord& r : records)
        if (!r.top && r.sortId == sortId) found.push_back(&r);
    return found;
}

std::optional<ContentLibrary> ContentLibrary::load(const QString& folder, QString* error) {
    QString ignored;
    if (!error) error = &ignored;
    ContentLibrary library;
    const QDir pictures(folder + QStringLiteral("/pictures"));
    for (const QString& name : pictures.entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
        QFile file(pictures.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1").arg(file.fileName());
            return std::nullopt;
        }
        library.pictures[name] = file.readAll();
    }
    auto articles = readShelf(folder + QStringLiteral("/articles.json"), QStringLiteral("articles"),
                              library.pictures, error);
    if (!articles) return std::nullopt;
    auto news =
        readShelf(folder + QStringLiteral("/news.json"), QStringLiteral("news"), library.pictures, error);
    if (!news) return std::nullopt;
    library.articles = std::move(*articles);
    library.news = std::move(*news);
    return library;
}

}  // namespace sample
