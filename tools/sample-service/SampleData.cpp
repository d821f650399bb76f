#include "tools/sample-service/SampleData.h"

#include "platform/foundation/Bundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <set>

namespace sample {

std::optional<QJsonObject> readDataFile(const QString& path, QString* error) {
    QString ignored;
    if (!error) error = &ignored;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1: %2 at offset %3").arg(path, parse.errorString()).arg(parse.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        *error = QStringLiteral("%1: no JSON object").arg(path);
        return std::nullopt;
    }
    return document.object();
}

namespace {

std::optional<QJsonArray> readArray(const QString& path, const QString& key, QString* error) {
    const std::optional<QJsonObject> root = readDataFile(path, error);
    if (!root) return std::nullopt;
    const QJsonValue value = root->value(key);
    if (!value.isArray()) {
        *error = QStringLiteral("%1: no \"%2\" array").arg(path, key);
        return std::nullopt;
    }
    return value.toArray();
}

bool hasTexts(const QJsonObject& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (!object.value(QLatin1String(key)).isString() ||
            object.value(QLatin1String(key)).toString().isEmpty())
            return false;
    return true;
}

std::optional<MarketRecord> readMarket(const QJsonObject& object) {
    if (!hasTexts(object, {"market_id", "market_name"}) || !object.value(QLatin1String("items")).isArray())
        return std::nullopt;
    MarketRecord market;
    market.id = object.value(QLatin1String("market_id")).toString();
    market.name = object.value(QLatin1String("market_name")).toString();
    std::set<QString> codes;
    for (const QJsonValue& value : object.value(QLatin1String("items")).toArray()) {
        const QJsonObject item = value.toObject();
        if (!hasTexts(item, {"stock_code", "stock_name", "price_yesterday_close"})) return std::nullopt;
        ItemRecord record;
        record.id = item.value(QLatin1String("id")).toInteger();
        record.code = item.value(QLatin1String("stock_code")).toString();
        record.name = item.value(QLatin1String("stock_name")).toString();
        bool ok = false;
        const double close = item.value(QLatin1String("price_yesterday_close")).toString().toDouble(&ok);
        record.previousCloseCents = ok ? std::llround(close * 100.0) : 0;
        record.volume = item.value(QLatin1String("volume")).toInteger();
        // A price of nothing would make every percentage a division by zero.
        if (record.id <= 0 || record.previousCloseCents <= 0 || record.volume < 0) return std::nullopt;
        if (!codes.insert(record.code).second) return std::nullopt;
        market.items.push_back(std::move(record));
    }
    return market;
}

}  // namespace

QString SampleData::defaultFolder() {
    return platform::Bundle::projectResourcePath() + QStringLiteral("/sample");
}

std::optional<SampleData> SampleData::load(const QString& folder, QString* error) {
    QString ignored;
    if (!error) error = &ignored;
    SampleData data;

    const auto markets =
        readArray(folder + QStringLiteral("/markets.json"), QStringLiteral("markets"), error);
    if (!markets) return std::nullopt;
    std::set<QString> marketIds;
    for (const QJsonValue& value : *markets) {
        auto market = readMarket(value.toObject());
        if (!market || !marketIds.insert(market->id).second) {
            *error = QStringLiteral("markets.json: a market or item is incomplete or repeated");
            return std::nullopt;
        }
        data.markets.push_back(std::move(*market));
    }

    const auto accounts =
        readArray(folder + QStringLiteral("/accounts.json"), QStringLiteral("accounts"), error);
    if (!accounts) return std::nullopt;
    for (const QJsonValue& value : *accounts) {
        QJsonObject profile = value.toObject();
        // A member without a phone and password never signs in here; one with a phone needs both.
        if (!hasTexts(profile, {"user_id", "nick_name"}) ||
            hasTexts(profile, {"user_account"}) != hasTexts(profile, {"password"})) {
            *error = QStringLiteral(
                "accounts.json: an account lacks its id or name, or has a phone without a "
                "password");
            return std::nullopt;
        }
        AccountRecord account;
        account.passwordHash = profile.take(QLatin1String("password")).toString();
        for (const QJsonValue& entry : profile.take(QLatin1String("watch_list")).toArray())
            account.watchList.append(entry.toString());
        for (const QJsonValue& entry : profile.take(QLatin1String("follows")).toArray())
            account.follows.append(entry.toString());
        account.profile = profile;
        data.accounts.push_back(std::move(account));
    }

    // Whom a member follows: other members, each once.
    std::set<QString> userIds;
    for (const AccountRecord& account : data.accounts)
        userIds.insert(account.profile.value(QLatin1String("user_id")).toString());
    for (const AccountRecord& account : data.accounts) {
        const QString self = account.profile.value(QLatin1String("user_id")).toString();
        const std::set<QString> distinct(account.follows.begin(), account.follows.end());
        if (distinct.size() != std::size_t(account.follows.size()) || distinct.contains(self) ||
            !std::includes(userIds.begin(), userIds.end(), distinct.begin(), distinct.end())) {
            *error =
                QStringLiteral("accounts.json: %1 follows an unknown member, itself or one twice").arg(self);
            return std::nullopt;
        }
    }

    const QString postsFile = folder + QStringLiteral("/posts.json");
    const std::optional<QJsonObject> postsRoot = readDataFile(postsFile, error);
    if (!postsRoot) return std::nullopt;
    if (!postsRoot->value(QLatin1String("posts")).isArray()) {
        *error = QStringLiteral("%1: no \"posts\" array").arg(postsFile);
        return std::nullopt;
    }
    std::set<qint64> ids;
    for (const QJsonValue& value : postsRoot->value(QLatin1String("posts")).toArray()) {
        const QJsonObject fields = value.toObject();
        const QString kind = fields.value(QLatin1String("obj_sort_id")).toString();
        const bool points = kind == QLatin1String("1") || kind == QLatin1String("3");
        const qint64 id = fields.value(QLatin1String("id")).toInteger();
        if (id <= 0 || !ids.insert(id).second || !hasTexts(fields, {"user_id"}) ||
            (points && !hasTexts(fields, {"obj_id"}))) {
            *error = QStringLiteral("posts.json: a post lacks its id, author or the object it points at");
            return std::nullopt;
        }
        data.posts.push_back({fields});
    }
    // The id of a post, as forwards and comments name it.
    const std::set<qint64> postIds = ids;
    auto namesPost = [&postIds](const QJsonObject& fields) {
        const QString id = fields.value(QLatin1String("obj_id")).toString();
        return postIds.contains(id.toLongLong()) && QString::number(id.toLongLong()) == id;
    };
    for (const PostRecord& post : data.posts) {
        if (post.fields.value(QLatin1String("obj_sort_id")).toString() == QLatin1String("3") &&
            !namesPost(post.fields)) {
            *error = QStringLiteral("posts.json: a forward of a post that is not there");
            return std::nullopt;
        }
    }
    // The comments on posts, oldest first; optional.
    for (const QJsonValue& value : postsRoot->value(QLatin1String("comments")).toArray()) {
        const QJsonObject fields = value.toObject();
        const qint64 id = fields.value(QLatin1String("id")).toInteger();
        if (id <= 0 || !ids.insert(id).second || !hasTexts(fields, {"user_id", "content", "create_time"}) ||
            !namesPost(fields)) {
            *error =
                QStringLiteral("posts.json: a comment lacks its own id, author, text or time, or its post");
            return std::nullopt;
        }
        data.comments.push_back({fields});
    }

    // Pictures that fail to read are no avatars: their users show the app's placeholder.
    const QDir avatars(folder + QStringLiteral("/avatars"));
    for (const QString& name : avatars.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        QFile picture(avatars.filePath(name));
        if (picture.open(QIODevice::ReadOnly))
            data.avatars[QFileInfo(name).completeBaseName()] = picture.readAll();
    }
    return data;
}

}  // namespace sample
