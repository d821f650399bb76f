// The error that the request entry points hand to a completion: a domain, an integer code and a
// user-info map of texts. "BISSINESS_ERROR" when the service refused, "HTTP_ERROR" when the transfer
// failed while the device had connectivity; without connectivity the transport's own error (domain
// "TRANSPORT_ERROR", no "errorMsg"); "NOT_SENT" with the generic text when the request could not
// leave (a field that could not be sealed with the service's key). Callers read only "errorMsg". A
// plain value.
#pragma once

#include <QMap>
#include <QString>

#include <optional>

class RESTError {
  public:
    static inline const QString kBusinessDomain = QStringLiteral("BISSINESS_ERROR");
    static inline const QString kHttpDomain = QStringLiteral("HTTP_ERROR");
    static inline const QString kTransportDomain = QStringLiteral("TRANSPORT_ERROR");
    static inline const QString kNotSentDomain = QStringLiteral("NOT_SENT");
    static inline const QString kErrorMsgKey = QStringLiteral("errorMsg");
    static inline const QString kErrorCodeKey = QStringLiteral("errorCode");
    static inline const QString kDescriptionKey = QStringLiteral("description");
    static inline const QString kGenericHint = QStringLiteral("服务出错或者当前网络连接失败");
    static inline const QString kMaintenanceText = QStringLiteral("服务器维护中，请稍后再试");

    QString domain;
    long code = 0;
    QMap<QString, QString> userInfo;

    std::optional<QString> errorMsg() const;
    std::optional<QString> errorCode() const;

    // The display rule that every completion applies before its toast: "errorMsg" when it has 1 to
    // 29 UTF-16 units, otherwise the generic text.
    QString hintText() const;
    static QString hintText(const std::optional<RESTError>& error);
};
