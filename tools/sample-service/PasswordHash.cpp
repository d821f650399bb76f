#include "tools/sample-service/PasswordHash.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace sample {

namespace {

constexpr int kDigestBytes = 32;
constexpr int kSaltBytes = 16;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    const QByteArray bytes = password.toUtf8();
    QByteArray digest(kDigestBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(bytes.constData(), static_cast<int>(bytes.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), kDigestBytes,
                          reinterpret_cast<unsigned char*>(digest.data())) != 1)
        return {};
    return digest;
}

}  // namespace

QString PasswordHash::make(const QString& password) {
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) return {};
    const QByteArray digest = derive(password, salt, kIterations);
    if (digest.isEmpty()) return {};
    return QStringLiteral("pbkdf2_sha256$%1$%2$%3")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(digest.toHex()));
}

bool PasswordHash::matches(const QString& password, const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2_sha256")) return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1) return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    if (salt.isEmpty() || expected.size() != kDigestBytes) return false;
    const QByteArray digest = derive(password, salt, iterations);
    return digest.size() == kDigestBytes &&
           CRYPTO_memcmp(digest.constData(), expected.constData(), kDigestBytes) == 0;
}

}  // namespace sample
