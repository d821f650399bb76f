#include "core/RESTError.h"

std::optional<QString> RESTError::errorMsg() const {
    auto it = userInfo.find(kErrorMsgKey);
    if (it == userInfo.end()) return std::nullopt;
    return it.value();
}

std::optional<QString> RESTError::errorCode() const {
    auto it = userInfo.find(kErrorCodeKey);
    if (it == userInfo.end()) return std::nullopt;
    return it.value();
}

QString RESTError::hintText() const {
    const QString message = errorMsg().value_or(QString());
    if (message.size() >= 1 && message.size() <= 29) return message;
    return kGenericHint;
}

QString RESTError::hintText(const std::optional<RESTError>& error) {
    return error ? error->hintText() : kGenericHint;
}
