// Passwords as the sample service keeps them: never the text, only a salted PBKDF2-HMAC-SHA256
// digest in the form "pbkdf2_sha256$<iterations>$<salt hex>$<digest hex>". Stateless; any thread.
#pragma once

#include <QString>

namespace sample {

class PasswordHash {
  public:
    static constexpr int kIterations = 10000;

    // A digest of `password` under a fresh random salt.
    static QString make(const QString& password);
    // Whether `password` gives `stored`; false for a malformed `stored`. Compared in constant time.
    static bool matches(const QString& password, const QString& stored);
};

}  // namespace sample
