// The sample service's data as it starts: exchanges with their items, accounts with whom they follow,
// the community's posts and the comments on them, read from the JSON files of a data folder
// (markets.json, accounts.json, posts.json), and the users' avatar pictures (avatars/USER_ID.png).
// Read once at start; plain values afterwards.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <map>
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
    QStringList follows;    // the user ids this user follows
};

// A post: "id", "user_id", "title", "content", "create_time" and "love_num"; "obj_sort_id" "1" with
// "obj_id" "<market id>-<item code>" for a comment on an item, "3" with the quoted post's id for a
// forward, none for a plain post. Its numbers of comments and forwards are those of the comments and
// forwards there are. A comment on a post: "id", "obj_id" (the post's id), "user_id", "content",
// "create_time".
struct PostRecord {
    QJsonObject fields;
};

// The JSON object a data file holds; nothing, with `error` set, when it cannot be read or is no
// JSON object.
std::optional<QJsonObject> readDataFile(const QString& path, QString* error);

struct SampleData {
    std::vector<MarketRecord> markets;
    std::vector<AccountRecord> accounts;
    std::vector<PostRecord> posts;
    std::vector<PostRecord> comments;       // oldest first
    std::map<QString, QByteArray> avatars;  // user id → PNG

    // Reads the three files and the avatars; nothing, with `error` set, when a file is missing or malformed.
    static std::optional<SampleData> load(const QString& folder, QString* error);
    // The data folder of this build.
    static QString defaultFolder();
};

}  // namespace sample
