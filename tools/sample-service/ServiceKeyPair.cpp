#include "tools/sample-service/ServiceKeyPair.h"

#include <QByteArray>
#include <QStringDecoder>

#include <openssl/bio.h>
#include <openssl/buffer.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace sample {

struct ServiceKeyPair::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

namespace {
struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct CtxDeleter {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
}  // namespace

std::shared_ptr<const ServiceKeyPair> ServiceKeyPair::generate(int bits) {
    auto key = std::make_unique<Key>();
    key->pkey = EVP_RSA_gen(static_cast<unsigned int>(bits));
    if (!key->pkey) {
        ERR_clear_error();
        return nullptr;
    }
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key->pkey) != 1) {
        ERR_clear_error();
        return nullptr;
    }
    BUF_MEM* buffer = nullptr;
    BIO_get_mem_ptr(bio.get(), &buffer);
    const QString pem = QString::fromLatin1(buffer->data, static_cast<qsizetype>(buffer->length));
    return std::shared_ptr<const ServiceKeyPair>(new ServiceKeyPair(std::move(key), pem));
}

ServiceKeyPair::ServiceKeyPair(std::unique_ptr<Key> key, QString publicPem)
    : key_(std::move(key)), publicPem_(std::move(publicPem)) {}

ServiceKeyPair::~ServiceKeyPair() = default;

std::optional<QString> ServiceKeyPair::decrypt(const QString& base64) const {
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    const QByteArray& cipher = decoded.decoded;

    std::unique_ptr<EVP_PKEY_CTX, CtxDeleter> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key_->pkey, nullptr));
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(cipher.constData());
    const auto inSize = static_cast<std::size_t>(cipher.size());
    std::size_t size = 0;
    if (EVP_PKEY_decrypt(ctx.get(), nullptr, &size, in, inSize) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    QByteArray plain(static_cast<qsizetype>(size), '\0');
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &size, in, inSize) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    plain.truncate(static_cast<qsizetype>(size));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(plain);
    if (utf8.hasError()) return std::nullopt;
    return text;
}

}  // namespace sample
