// The featured articles and the exchanges' announcements of the sample service, with their pictures:
// read from articles.json, news.json and the pictures/ folder of the data folder, and kept as they are
// for the run. Each shelf has its sorts and its records, newest first; a sort may have one top record,
// which its list shows as the banner. The service's thread.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace sample {

struct ContentSort {
    qint64 id = 0;
    QString name;
    QString sortId;
};

struct ContentRecord {
    qint64 id = 0;
    QString sortId, title, time, picture, author;
    bool top = false;
    // The page's blocks: {"h"}, {"p"}, {"ul": [...]}, {"ol": [...]}, {"img", "caption"}, {"quote"}.
    QJsonArray body;
    std::vector<qint64> related;
};

struct ContentShelf {
    std::vector<ContentSort> sorts;
    std::vector<ContentRecord> records;  // newest first

    const ContentSort* sort(const QString& sortId) const;
    const ContentRecord* record(qint64 id) const;
    // The sort's top record, if it has one.
    const ContentRecord* top(const QString& sortId) const;
    // The sort's other records, newest first.
    std::vector<const ContentRecord*> rows(const QString& sortId) const;
};

struct ContentLibrary {
    ContentShelf articles;
    ContentShelf news;
    std::map<QString, QByteArray> pictures;  // by file name

    // Reads the two files and the pictures; nothing, with `error` set, when a file is missing or
    // malformed, or a record names a sort or a picture that is not there.
    static std::optional<ContentLibrary> load(const QString& folder, QString* error);
};

}  // namespace sample
