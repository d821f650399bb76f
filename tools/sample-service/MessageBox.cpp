#include "tools/sample-service/MessageBox.h"

#include "tools/sample-service/SampleData.h"

#include <QJsonArray>

#include <algorithm>

namespace sample {

namespace {

bool readRows(const QJsonValue& value, std::vector<QJsonObject>* rows) {
    if (!value.isArray()) return false;
    for (const QJsonValue& row : value.toArray()) {
        if (!row.isObject() || !row.toObject().value(QLatin1String("content")).isString()) return false;
        rows->push_back(row.toObject());
    }
    return true;
}

}  // namespace

std::optional<MessageBox> MessageBox::load(const QString& folder, QString* error) {
    QString ignored;
    if (!error) error = &ignored;
    const QString path = folder + QStringLiteral("/messages.json");
    const std::optional<QJsonObject> file = readDataFile(path, error);
    if (!file) return std::nullopt;
    const QJsonObject& root = *file;
    MessageBox box;
    const QJsonObject boxes = root.value(QLatin1String("boxes")).toObject();
    bool wellFormed = readRows(root.value(QLatin1String("welcome")), &box.welcome_);
    for (auto it = boxes.begin(); wellFormed && it != boxes.end(); ++it)
        wellFormed = readRows(*it, &box.seeds_[it.key()]);
    if (!wellFormed) {
        *error = QStringLiteral("%1: \"boxes\" and \"welcome\" hold lists of messages with a \"content\"")
                     .arg(path);
        return std::nullopt;
    }
    return box;
}

QJsonObject MessageBox::message(QJsonObject fields, const QString& userId, const QString& now) {
    fields.insert(QStringLiteral("id"), nextId_++);
    fields.insert(QStringLiteral("user_id"), userId);
    for (const char* key : {"user_id_from", "title", "link", "link_title"})
        if (!fields.contains(QLatin1String(key))) fields.insert(QLatin1String(key), QString());
    if (!fields.contains(QLatin1String("create_time"))) fields.insert(QStringLiteral("create_time"), now);
    if (!fields.contains(QLatin1String("is_read")))
        fields.insert(QStringLiteral("is_read"), QStringLiteral("0"));
    return fields;
}

std::vector<QJsonObject>& MessageBox::of(const QString& userId, const QString& now) {
    const auto open = boxes_.find(userId);
    if (open != boxes_.end()) return open->second;
    const auto seed = seeds_.find(userId);
    std::vector<QJsonObject> box;
    for (const QJsonObject& fields : seed != seeds_.end() ? seed->second : welcome_)
        box.push_back(message(fields, userId, now));
    return boxes_[userId] = std::move(box);
}

void MessageBox::send(const QString& to, const QString& from, const QString& content, const QString& now) {
    std::vector<QJsonObject>& box = of(to, now);
    box.insert(box.begin(), message(QJsonObject{{QStringLiteral("user_id_from"), from},
                                                {QStringLiteral("content"), content},
                                                {QStringLiteral("create_time"), now}},
                                    to, now));
}

QJsonObject* MessageBox::find(const QString& userId, qint64 id, const QString& now) {
    for (QJsonObject& row : of(userId, now))
        if (row.value(QLatin1String("id")).toInteger() == id) return &row;
    return nullptr;
}

bool MessageBox::remove(const QString& userId, qint64 id, const QString& now) {
    std::vector<QJsonObject>& box = of(userId, now);
    const auto found = std::find_if(box.begin(), box.end(), [id](const QJsonObject& row) {
        return row.value(QLatin1String("id")).toInteger() == id;
    });
    if (found == box.end()) return false;
    box.erase(found);
    return true;
}

}  // namespace sample
