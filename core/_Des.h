// The Triple-DES text cipher of request and reply fields: DES-EDE3 in CBC mode with PKCS#7 padding,
// the text's UTF-8 bytes in, Base64 on one line out (and back). Stateless; any thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class _Des {
  public:
    static constexpr std::uint32_t kEncrypt = 0;
    static constexpr std::uint32_t kDecrypt = 1;

    // Operation 0: Base64 text of the encrypted UTF-8 bytes of `text`. Operation 1: the UTF-8 text of
    // the decrypted Base64 `text`, or a null text when those bytes are not UTF-8. When the cipher
    // fails, the result is the word naming the failure ("DECODE ERROR", "PARAM ERROR",
    // "MEMORY FAILURE", "ALIGNMENT", "UNIMPLEMENTED"), which is what the service's other clients see.
    // `key` must be 24 one-byte characters and `iv` at least 8; their bytes are used as they are.
    static QString TripleDES(const QString& text, std::uint32_t encryptOrDecrypt, const QString& key,
                             const QString& iv);

    // The same cipher for callers that keep the result: nothing when the cipher failed or the
    // decrypted bytes are not UTF-8, so a failure word can never be stored as data.
    static std::optional<QString> TripleDESResult(const QString& text, std::uint32_t encryptOrDecrypt,
                                                  const QString& key, const QString& iv);

    // Sealing and opening with the key's and IV's bytes as they are (24, and at least 8), for the
    // field key, which keeps them as bytes.
    static QString seal(const QString& text, const QByteArray& key, const QByteArray& iv);
    static std::optional<QString> open(const QString& sealed, const QByteArray& key, const QByteArray& iv);
};
