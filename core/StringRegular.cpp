#include "core/StringRegular.h"

#include <QRegularExpression>

namespace StringRegular {

bool isPhoneNumber(const QString& text) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("1[3458]([0-9]){9}")));
    return !text.isNull() && pattern.match(text).hasMatch();
}

bool isNotEmpty(const QString& text) {
    return !text.trimmed().isEmpty();
}

}  // namespace StringRegular
