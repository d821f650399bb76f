// The service's RSA key pair, made with OpenSSL when the service starts: the public half is handed
// to devices as PEM text at registration; the private half stays here and reads the fields that
// clients encrypt with the public one (PKCS#1 v1.5, Base64). Immutable once made; any thread.
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace sample {

class ServiceKeyPair {
  public:
    // A fresh key pair of `bits` with exponent 65537; null when OpenSSL cannot make one.
    static std::shared_ptr<const ServiceKeyPair> generate(int bits = 2048);
    ~ServiceKeyPair();
    ServiceKeyPair(const ServiceKeyPair&) = delete;
    ServiceKeyPair& operator=(const ServiceKeyPair&) = delete;

    // X.509 SubjectPublicKeyInfo in a PEM block.
    QString publicKeyPem() const { return publicPem_; }

    // The UTF-8 text of the Base64 RSA text; nothing when it is not Base64, does not decrypt with
    // this key or is not UTF-8.
    std::optional<QString> decrypt(const QString& base64) const;

  private:
    struct Key;
    explicit ServiceKeyPair(std::unique_ptr<Key> key, QString publicPem);
    std::unique_ptr<Key> key_;
    QString publicPem_;
};

}  // namespace sample
