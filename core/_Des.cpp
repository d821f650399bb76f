#include "core/_Des.h"

#include "platform/foundation/Log.h"

#include <QByteArray>
#include <QStringDecoder>

#include <openssl/evp.h>

#include <memory>
#include <variant>

namespace {

enum class CipherStatus { ParamError, MemoryFailure, AlignmentError, DecodeError, Unimplemented };

QString wordFor(CipherStatus status) {
    switch (status) {
        case CipherStatus::ParamError:
            return QStringLiteral("PARAM ERROR");
        case CipherStatus::MemoryFailure:
            return QStringLiteral("MEMORY FAILURE");
        case CipherStatus::AlignmentError:
            return QStringLiteral("ALIGNMENT");
        case CipherStatus::DecodeError:
            return QStringLiteral("DECODE ERROR");
        case CipherStatus::Unimplemented:
            return QStringLiteral("UNIMPLEMENTED");
    }
    return QString();
}

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// The cipher is fetched from the provider once for the process; fetching costs more than a field.
const EVP_CIPHER* desEde3Cbc() {
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "DES-EDE3-CBC", nullptr);
    return cipher;
}

// One cipher context for each thread, reset for every field.
EVP_CIPHER_CTX* threadContext() {
    thread_local std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
    return ctx.get();
}

constexpr int kBlock = 8;
constexpr int kKeyBytes = 24;

// One pass of DES-EDE3-CBC with PKCS#7 padding over `input`.
std::variant<QByteArray, CipherStatus> run(const QByteArray& input, bool encrypt, const QByteArray& key,
                                           const QByteArray& iv) {
    if (key.size() != kKeyBytes || iv.size() < kBlock) return CipherStatus::ParamError;
    if (!encrypt && input.size() % kBlock != 0) return CipherStatus::AlignmentError;
    const EVP_CIPHER* cipher = desEde3Cbc();
    if (!cipher) return CipherStatus::Unimplemented;
    EVP_CIPHER_CTX* ctx = threadContext();
    if (!ctx) return CipherStatus::MemoryFailure;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.constData());
    if (EVP_CipherInit_ex2(ctx, cipher, keyBytes, ivBytes, encrypt ? 1 : 0, nullptr) != 1)
        return CipherStatus::ParamError;

    // Room for the whole input plus one block of padding.
    QByteArray output(input.size() + kBlock, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int produced = 0;
    if (EVP_CipherUpdate(ctx, out, &produced, reinterpret_cast<const unsigned char*>(input.constData()),
                         static_cast<int>(input.size())) != 1)
        return encrypt ? CipherStatus::ParamError : CipherStatus::DecodeError;
    int last = 0;
    if (EVP_CipherFinal_ex(ctx, out + produced, &last) != 1)
        return encrypt ? CipherStatus::ParamError : CipherStatus::DecodeError;
    output.truncate(produced + last);
    return output;
}

std::variant<QString, CipherStatus> tripleDESBytes(const QString& text, bool decrypt,
                                                   const QByteArray& keyBytes, const QByteArray& ivBytes) {
    QByteArray input;
    if (decrypt) {
        // Text outside the Base64 alphabet decodes to nothing, which no padding checks out for.
        auto decoded = QByteArray::fromBase64Encoding(text.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) input = *decoded;
    } else {
        input = text.toUtf8();
    }
    auto result = run(input, !decrypt, keyBytes, ivBytes);
    if (auto* status = std::get_if<CipherStatus>(&result)) return *status;
    platform::logFixed("SUCCESS");
    const QByteArray& bytes = std::get<QByteArray>(result);
    if (!decrypt) return QString::fromLatin1(bytes.toBase64());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(bytes);
    if (utf8.hasError()) return QString();
    // An empty plaintext is still a result, distinct from a failure.
    if (decoded.isNull()) decoded = QStringLiteral("");
    return decoded;
}

std::variant<QString, CipherStatus> tripleDES(const QString& text, std::uint32_t operation,
                                              const QString& key, const QString& iv) {
    const bool decrypt = operation == _Des::kDecrypt;
    if (operation != _Des::kEncrypt && !decrypt) return CipherStatus::ParamError;
    // Keys and IVs are texts of one-byte characters; anything wider cannot give the 24 key bytes.
    const QByteArray keyBytes = key.toLatin1();
    const QByteArray ivBytes = iv.toLatin1();
    if (QString::fromLatin1(keyBytes) != key || QString::fromLatin1(ivBytes) != iv)
        return CipherStatus::ParamError;
    return tripleDESBytes(text, decrypt, keyBytes, ivBytes);
}

std::optional<QString> resultOf(std::variant<QString, CipherStatus> result) {
    if (std::holds_alternative<CipherStatus>(result)) return std::nullopt;
    QString value = std::get<QString>(std::move(result));
    if (value.isNull()) return std::nullopt;
    return value;
}

}  // namespace

QString _Des::seal(const QString& text, const QByteArray& key, const QByteArray& iv) {
    auto result = tripleDESBytes(text, false, key, iv);
    if (auto* status = std::get_if<CipherStatus>(&result)) return wordFor(*status);
    return std::get<QString>(std::move(result));
}

std::optional<QString> _Des::open(const QString& sealed, const QByteArray& key, const QByteArray& iv) {
    return resultOf(tripleDESBytes(sealed, true, key, iv));
}

QString _Des::TripleDES(const QString& text, std::uint32_t encryptOrDecrypt, const QString& key,
                        const QString& iv) {
    auto result = tripleDES(text, encryptOrDecrypt, key, iv);
    if (auto* status = std::get_if<CipherStatus>(&result)) return wordFor(*status);
    return std::get<QString>(result);
}

std::optional<QString> _Des::TripleDESResult(const QString& text, std::uint32_t encryptOrDecrypt,
                                             const QString& key, const QString& iv) {
    return resultOf(tripleDES(text, encryptOrDecrypt, key, iv));
}
