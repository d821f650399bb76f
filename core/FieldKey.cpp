#include "core/FieldKey.h"

#include "core/AppCache.h"
#include "core/_Des.h"

#include <BuildConfig.h>

#include <openssl/evp.h>

#include <mutex>

struct FieldKey::Material {
    QString source;     // the token or the seed it was made from
    QByteArray digits;  // 32 lower-case hexadecimal digits of the digest
    QByteArray key;     // the first 24 of them
    QByteArray iv;      // the first 8
};

namespace {

QByteArray digestDigits(const QString& material) {
    const QByteArray bytes = (material + material).toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), static_cast<std::size_t>(bytes.size()), digest, &length, EVP_md5(),
                   nullptr) != 1)
        return QByteArray(32, '0');
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex();
}

}  // namespace

FieldKey FieldKey::forMaterial(const QString& material) {
    const QByteArray digits = digestDigits(material);
    return FieldKey(
        std::make_shared<const Material>(Material{material, digits, digits.left(24), digits.left(8)}));
}

FieldKey FieldKey::current() {
    static std::mutex mutex;
    static std::shared_ptr<const Material> last;
    QString material = AppCache::getToken();
    if (material.isEmpty()) material = QString::fromUtf8(buildconfig::kKeySeed);
    std::lock_guard lock(mutex);
    if (!last || last->source != material) last = forMaterial(material).material_;
    return FieldKey(last);
}

const QByteArray& FieldKey::digits() const {
    return material_->digits;
}

QString FieldKey::key() const {
    return QString::fromLatin1(material_->key);
}

QString FieldKey::iv() const {
    return QString::fromLatin1(material_->iv);
}

QString FieldKey::encrypt(const QString& text) const {
    return _Des::seal(text, material_->key, material_->iv);
}

std::optional<QString> FieldKey::decrypt(const QString& sealed) const {
    return _Des::open(sealed, material_->key, material_->iv);
}
