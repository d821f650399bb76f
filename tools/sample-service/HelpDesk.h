// What the sample service keeps for the settings screens: the beginner's help topics with their
// pages and the about page (read from help.json of the data folder), the announcement types that
// pushes are sent for, and the advice users send, opened and kept for the run. The service's thread.
#pragma once

#include <QJsonArray>
#include <QString>

#include <optional>
#include <vector>

namespace sample {

struct HelpTopic {
    QString id, title, sortId, createTime;
    QString body;  // the page's HTML body
};

// One advice as it arrived, its fields opened.
struct AdviceRecord {
    QString mobile;
    QString content;
    QString userId;  // of the token it came with; empty when none
    QString time;    // China time, yyyy-MM-dd HH:mm:ss
};

struct HelpDesk {
    std::vector<HelpTopic> topics;
    QString aboutBody;
    QJsonArray pushSorts;  // {"sort_id", "sort_name"}, in switch order
    std::vector<AdviceRecord> advice;

    // Reads help.json of the folder; nothing, with `error` set, when it is missing or malformed.
    static std::optional<HelpDesk> load(const QString& folder, QString* error);
    const HelpTopic* topic(const QString& id) const;
};

}  // namespace sample
