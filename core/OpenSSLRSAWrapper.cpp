#include "core/OpenSSLRSAWrapper.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {

struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct KeyCtxDeleter {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;

// An RSA public key from a PEM SubjectPublicKeyInfo block, or null. A failed read leaves nothing on
// OpenSSL's error queue for a later, unrelated call to trip over.
KeyPtr readPublicKey(BIO* bio) {
    KeyPtr key(bio ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr);
    if (key && !EVP_PKEY_is_a(key.get(), "RSA")) key.reset();
    if (!key) ERR_clear_error();
    return key;
}

std::optional<QByteArray> encryptPKCS1(EVP_PKEY* key, const QByteArray& plain) {
    std::unique_ptr<EVP_PKEY_CTX, KeyCtxDeleter> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(plain.constData());
    const auto inSize = static_cast<std::size_t>(plain.size());
    std::size_t size = 0;
    if (EVP_PKEY_encrypt(ctx.get(), nullptr, &size, in, inSize) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    QByteArray cipher(static_cast<qsizetype>(size), '\0');
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()), &size, in, inSize) !=
        1) {
        ERR_clear_error();
        return std::nullopt;
    }
    cipher.truncate(static_cast<qsizetype>(size));
    return cipher;
}

}  // namespace

OpenSSLRSAWrapper& OpenSSLRSAWrapper::shareInstance() {
    static platform::SharedInstance<OpenSSLRSAWrapper> shared;
    return shared.get([] { return new OpenSSLRSAWrapper(); });
}

OpenSSLRSAWrapper::OpenSSLRSAWrapper()
    : directory_(platform::Sandbox::documents() + QStringLiteral("/.openssl_rsa")) {
    platform::Sandbox::createDirectory(directory_);
}

QString OpenSSLRSAWrapper::keyDirectory() const {
    return directory_;
}
QString OpenSSLRSAWrapper::publicKeyPath() const {
    return directory_ + QStringLiteral("/publicKey");
}
QString OpenSSLRSAWrapper::privateKeyPath() const {
    return directory_ + QStringLiteral("/privateKey");
}

bool OpenSSLRSAWrapper::saveRSAKeyPair(const QString& publicKey, const std::optional<QString>& privateKey) {
    platform::Sandbox::createDirectory(directory_);
    const bool saved = platform::Sandbox::writeAtomically(publicKeyPath(), publicKey.toUtf8());
    if (privateKey)
        platform::Sandbox::writeAtomically(privateKeyPath(), privateKey->toUtf8());
    else
        platform::Sandbox::removeItem(privateKeyPath());
    return saved;
}

void OpenSSLRSAWrapper::savePublicKeySoon(const QString& publicKey, std::function<void(bool)> stored) {
    platform::Sandbox::createDirectory(directory_);
    platform::Sandbox::removeItem(privateKeyPath());
    platform::Sandbox::writeSoon(publicKeyPath(), publicKey.toUtf8(),
                                 platform::Sandbox::doneOnMain(std::move(stored)));
}

std::optional<QByteArray> OpenSSLRSAWrapper::encryptRSAKeyWithType(int, const QString& plainText) const {
    if (plainText.isEmpty()) return std::nullopt;
    platform::log(QStringLiteral("OpenSSLRSAPublicKeyFile:%1").arg(publicKeyPath()));

    const QByteArray path = publicKeyPath().toLocal8Bit();
    std::unique_ptr<BIO, BioDeleter> file(BIO_new_file(path.constData(), "r"));
    KeyPtr key = readPublicKey(file.get());
    if (!key) {
        platform::log(QStringLiteral("rsa_private read error : private key is NULL"));
        return std::nullopt;
    }

    const QByteArray plain = plainText.toUtf8();
    const std::optional<QByteArray> cipher = encryptPKCS1(key.get(), plain);
    // A text longer than the modulus less 11 bytes gives nothing.
    if (!cipher) return std::nullopt;

    // One line of Base64 with padding: 4 characters per 3 bytes, plus the terminating zero.
    QByteArray base64(static_cast<qsizetype>(4 * ((cipher->size() + 2) / 3) + 1), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                        reinterpret_cast<const unsigned char*>(cipher->constData()),
                                        static_cast<int>(cipher->size()));
    base64.truncate(written);
    // The sealed text stays out of the console, as every sealed value does.
    platform::log(QStringLiteral("base64String:***"));
    return base64;
}

bool OpenSSLRSAWrapper::isPublicKeyPEM(const QString& pem) {
    const QByteArray bytes = pem.toUtf8();
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
    return readPublicKey(bio.get()) != nullptr;
}

bool OpenSSLRSAWrapper::hasPublicKey() const {
    const auto bytes = platform::Sandbox::read(publicKeyPath());
    return bytes && isPublicKeyPEM(QString::fromUtf8(*bytes));
}
