#include "tools/sample-service/HelpDesk.h"

#include "tools/sample-service/SampleData.h"

#include <QJsonObject>

namespace sample {

std::optional<HelpDesk> HelpDesk::load(const QString& folder, QString* error) {
    QString ignored;
    if (!error) error = &ignored;
    const QString path = folder + QStringLiteral("/help.json");
    const std::optional<QJsonObject> file = readDataFile(path, error);
    if (!file) return std::nullopt;
    const QJsonObject& root = *file;
    HelpDesk desk;
    for (const QJsonValue& value : root.value(QLatin1String("help_list")).toArray()) {
        const QJsonObject entry = value.toObject();
        HelpTopic topic{entry.value(QLatin1String("helpId")).toString(),
                        entry.value(QLatin1String("title")).toString(),
                        entry.value(QLatin1String("sort_id")).toString(),
                        entry.value(QLatin1String("create_time")).toString(),
                        entry.value(QLatin1String("body")).toString()};
        if (topic.id.isEmpty() || topic.title.isEmpty() || desk.topic(topic.id)) {
            *error = QStringLiteral("%1: a help topic without an id or title, or an id twice").arg(path);
            return std::nullopt;
        }
        desk.topics.push_back(std::move(topic));
    }
    desk.aboutBody = root.value(QLatin1String("about")).toString();
    desk.pushSorts = root.value(QLatin1String("sort_list")).toArray();
    if (desk.topics.empty() || desk.aboutBody.isEmpty() || desk.pushSorts.isEmpty()) {
        *error = QStringLiteral("%1: needs \"help_list\", \"about\" and \"sort_list\"").arg(path);
        return std::nullopt;
    }
    return desk;
}

const HelpTopic* HelpDesk::topic(const QString& id) const {
    for (const HelpTopic& t : topics)
        if (t.id == id) return &t;
    return nullptr;
}

}  // namespace sample
