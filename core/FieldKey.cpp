#include "core/FieldKey.h"

#include "core/AppUtils.h"
#include "core/_Des.h"

FieldKey FieldKey::current() {
    const AppUtils& utils = AppUtils::sharedAppUtilsInstance();
    return {utils.calculateDefaultDESKEY(), utils.calculateDefaultDESIV()};
}

QString FieldKey::encrypt(const QString& text) const {
    return _Des::TripleDES(text, _Des::kEncrypt, key, iv);
}

std::optional<QString> FieldKey::decrypt(const QString& sealed) const {
    return _Des::TripleDESResult(sealed, _Des::kDecrypt, key, iv);
}
