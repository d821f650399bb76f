// The service's envelope around a reply: an object with "code" (the text "0" when the service
// accepted), "data" (the payload) and "error" (the text for the user when it refused). The one reader
// of it for single requests and list pages alike; each road applies its own refusal rule to what it
// reads. A plain value.
#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

struct Envelope {
    bool isObject = false;
    QJsonValue code;
    QJsonValue data;
    QJsonValue error;

    // Any JSON value (or none, for an empty body): what is not an object reads as an envelope
    // without code, data or error.
    static Envelope read(const QJsonValue& reply);

    // The service accepted: an object whose "code" is exactly the text "0". Anything else, a reply
    // without a code or with a number there included, is a refusal.
    bool accepted() const;
    // The text form of "error" and of "code" when they hold a text, a number or true/false.
    std::optional<QString> errorText() const;
    std::optional<QString> codeText() const;
};
