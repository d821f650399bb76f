// The Triple-DES key and IV that seal request fields and open reply fields at one moment: both made
// from one MD5 digest of the signed-in user's token (or of the build's seed when nobody is signed in)
// written twice. A request takes the key as it leaves, so that its reply is read under the same key
// even if a sign-in or sign-out changed the state meanwhile. A small value, cheap to copy; any thread
// may seal and open with it, current() is for the main thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class FieldKey {
  public:
    // The key of the state as it stands now. The last key made is kept with its material, so this
    // costs no digest while the signed-in user stays the same.
    static FieldKey current();
    // The key made from given material: a token, or the seed.
    static FieldKey forMaterial(const QString& material);

    // 24 and 8 lower-case hexadecimal digits: the first digits of the digest.
    QString key() const;
    QString iv() const;

    // The Triple-DES text of `text` under this key.
    QString encrypt(const QString& text) const;
    // The plain text of `sealed`; nothing when it does not open under this key.
    std::optional<QString> decrypt(const QString& sealed) const;

    bool operator==(const FieldKey& other) const { return digits() == other.digits(); }

  private:
    struct Material;
    explicit FieldKey(std::shared_ptr<const Material> material) : material_(std::move(material)) {}
    const QByteArray& digits() const;

    std::shared_ptr<const Material> material_;
};
