// The app's bundle: its resources folder (images, face tables, sample data) and its information
// dictionary. Thread-safe after start-up.
#pragma once

#include <QString>

namespace platform {

class Bundle {
  public:
    // The resources folder: the one set by setResourcePath(), else the project's resources folder.
    static QString resourcePath();
    static void setResourcePath(const QString& path);
    // The project's resources folder: "resources" in the running program's folder or the nearest
    // folder above it (a build folder links the source's there), so that nothing compiled names
    // where the source lies. Empty when there is none.
    static QString projectResourcePath();

    // Full path of "name.type" anywhere under the resources folder, or an empty text.
    static QString pathForResource(const QString& name, const QString& type);
    // Path of the image file for a name as the screens give it ("Image_share", "face/1.png"): the
    // @2x file first, then the plain one, as PNG or JPEG; empty when there is none.
    static QString pathForImageNamed(const QString& name);

    // "CFBundleVersion", "CFBundleShortVersionString", "CFBundleIdentifier"; empty for other keys.
    static QString infoValue(const QString& key);
    // Tests play other versions of the app (an upgrade, say); reset with an empty value.
    static void setInfoValue(const QString& key, const QString& value);
};

}  // namespace platform
