// RSA encryption of short request fields with the service's public key, which device registration
// keeps as a PEM file at Documents/.openssl_rsa/publicKey. One shared instance; the key is read from
// the file for each encryption and never stays in memory. Main thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class OpenSSLRSAWrapper {
  public:
    static constexpr int kPublicKey = 0;

    // The shared instance; making it creates the key folder.
    static OpenSSLRSAWrapper& shareInstance();

    // Replaces the key file with `publicKey` in one step (a reader sees the old key or the new one,
    // never none) and writes `privateKey` when given; a stale private key file is removed when none
    // is given. True when the public key file holds the new text.
    bool saveRSAKeyPair(const QString& publicKey, const std::optional<QString>& privateKey = std::nullopt);
    // The same for a public key alone, with the file written by the sandbox's writer so that the
    // caller waits for no disk: `stored` is told on the main thread, in this run only, whether the
    // file holds the key. Until then encryption reads the earlier key file, if any. A newer save of
    // the key before this one is written takes its place, and this one tells nobody.
    void savePublicKeySoon(const QString& publicKey, std::function<void(bool stored)> stored);

    // The Base64 text (one line, as ASCII bytes) of `plainText`'s UTF-8 bytes encrypted with the key
    // file's public key and PKCS#1 v1.5 padding. Nothing for an empty text, without a usable key file,
    // or for a text longer than the key allows. `keyType` is accepted for its callers; the public key
    // file serves every type.
    std::optional<QByteArray> encryptRSAKeyWithType(int keyType, const QString& plainText) const;

    // Whether `pem` reads as a PEM public key (X.509 SubjectPublicKeyInfo): device registration keeps
    // the previous key file rather than store anything else.
    static bool isPublicKeyPEM(const QString& pem);
    // Whether the key file holds a usable public key.
    bool hasPublicKey() const;

    QString keyDirectory() const;
    QString publicKeyPath() const;
    QString privateKeyPath() const;

  private:
    OpenSSLRSAWrapper();
    QString directory_;
};
