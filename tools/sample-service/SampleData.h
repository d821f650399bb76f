// The sample service's data as it starts: exchanges with their items, accounts and item discussion
// posts, read from the JSON files of a data folder (markets.json, accounts.json, posts.json).
// Read once at start; plain values afterwards.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sample {

struct ItemRecord {
    qint64 id = 0;
    QString code;
    QString name;
    qint64 previousCloseCents = 0;
    qint64 volume = 0;
};

struct MarketRecord {
    QString id;
    QString name;
    std::vector<ItemRecord> items;
};

struct AccountRecord {
    QJsonObject profile;    // the user record's text fields and "tags", as the service hands them out
    QString passwordHash;   // "pbkdf2_sha256$<iterations>$<salt hex>$<hash hex>"
    QStringList watchList;  // "<market id>-<item code>"
};

struct PostRecord {
    QJsonObject fields;  // id, obj_id, user_id, title, content, create_time and the counts
};

struct SampleData {
    std::vector<MarketRecord> markets;
    std::vector<AccountRecord> accounts;
    std::vector<PostRecord> posts;

    // Reads the three files; nothing, with `error` set, when a file is missing or malformed.
    static std::optional<SampleData> load(const QString& folder, QString* error);
    // The data folder of this build.
    static QString defaultFolder();
};

}  // namespace sample
