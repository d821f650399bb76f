// The Triple-DES key and IV that protect request and reply fields at one moment: made from the
// signed-in user's token, or from the build's seed when nobody is signed in. A request takes the key
// as it leaves, so that its reply is read under the same key even if a sign-in or sign-out changed
// the state meanwhile. A plain value; any thread.
#pragma once

#include <QString>

#include <optional>

struct FieldKey {
    QString key;
    QString iv;

    // The key of the state as it stands now.
    static FieldKey current();
    // The Triple-DES text of `text` under this key.
    QString encrypt(const QString& text) const;
    // The plain text of `sealed`; nothing when it does not decrypt under this key.
    std::optional<QString> decrypt(const QString& sealed) const;
};
