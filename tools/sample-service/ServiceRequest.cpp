#include "tools/sample-service/ServiceRequest.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace sample {

namespace {
QByteArray envelope(const QString& code, const QJsonValue& data, const QString& error) {
    const QJsonObject object{
        {QStringLiteral("code"), code}, {QStringLiteral("data"), data}, {QStringLiteral("error"), error}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
}  // namespace

std::vector<std::pair<QString, QString>> ServiceRequest::decodeQuery(const QByteArray& rawQuery) {
    std::vector<std::pair<QString, QString>> items;
    if (rawQuery.isEmpty()) return items;
    for (const QByteArray& item : rawQuery.split('&')) {
        if (item.isEmpty()) continue;
        const qsizetype eq = item.indexOf('=');
        const QByteArray key = eq < 0 ? item : item.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : item.mid(eq + 1);
        items.emplace_back(QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                           QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return items;
}

std::optional<QString> ServiceRequest::value(const QString& key) const {
    for (const auto& [k, v] : query)
        if (k == key) return v;
    return std::nullopt;
}

const platform::HttpPart* ServiceRequest::part(const QString& name) const {
    for (const platform::HttpPart& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

ServiceReply ServiceReply::accepted(const QJsonValue& data) {
    return {200, "application/json", envelope(QStringLiteral("0"), data, QString())};
}

ServiceReply ServiceReply::refused(const QString& error) {
    return {200, "application/json", envelope(QStringLiteral("1"), QJsonValue::Null, error)};
}

ServiceReply ServiceReply::page(const QString& html, int status) {
    return {status, "text/html; charset=utf-8", html.toUtf8()};
}

QString htmlDocument(const QString& title, const QString& body) {
    return QStringLiteral(
               "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>\n"
               "<body>\n%2</body></html>\n")
        .arg(title.toHtmlEscaped(), body);
}

ServiceReply ServiceReply::plain(int status, const QByteArray& text) {
    return {status, "text/plain; charset=utf-8", text};
}

}  // namespace sample
