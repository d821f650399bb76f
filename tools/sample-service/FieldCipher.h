// The service's side of the Triple-DES field text: the key material of a request (its token when it
// carries one, else the build's seed, exactly as the client derives its key) and the cipher under
// it, through the client's own cipher and key derivation. Stateless; any thread.
#pragma once

#include "tools/sample-service/ServiceRequest.h"

#include <QString>

#include <optional>

namespace sample {

class FieldCipher {
  public:
    // The token the request carries, or the seed when it carries none.
    static QString materialFor(const ServiceRequest& request);

    static QString encrypt(const QString& text, const QString& material);
    // Nothing when the text is not Triple-DES text under that material.
    static std::optional<QString> decrypt(const QString& text, const QString& material);

    // The request's field `key` decrypted under the request's material; nothing when absent or
    // unreadable.
    static std::optional<QString> field(const ServiceRequest& request, const QString& key);
};

}  // namespace sample
