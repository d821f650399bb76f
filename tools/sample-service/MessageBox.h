// The private messages of one run of the sample service: each user's box, newest first, begun from
// messages.json of the data folder when it is first needed (a sample account's own messages, or
// the welcome that every account made during the run gets), with the messages users send each
// other. A message holds its sender's id only; the endpoints add how the sender shows. In memory
// only; the service's thread.
#pragma once

#include <QJsonObject>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace sample {

class MessageBox {
  public:
    // Reads messages.json of the folder; nothing, with `error` set, when it is missing or malformed.
    static std::optional<MessageBox> load(const QString& folder, QString* error);

    // The user's messages, newest first; begun on first use at the time `now` (China time text).
    std::vector<QJsonObject>& of(const QString& userId, const QString& now);
    // A new unread message from `from` to `to`, first in the receiver's box.
    void send(const QString& to, const QString& from, const QString& content, const QString& now);
    // The user's message `id`; null when the user has none of that id.
    QJsonObject* find(const QString& userId, qint64 id, const QString& now);
    // Whether the user had the message, which is gone now.
    bool remove(const QString& userId, qint64 id, const QString& now);

  private:
    QJsonObject message(QJsonObject fields, const QString& userId, const QString& now);

    std::map<QString, std::vector<QJsonObject>> seeds_;  // user id → the box's first messages
    std::vector<QJsonObject> welcome_;
    std::map<QString, std::vector<QJsonObject>> boxes_;
    qint64 nextId_ = 9001;
};

}  // namespace sample
