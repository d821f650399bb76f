// Sample pictures for the walks: small stamp-like cards in several shapes, drawn and written as JPEG
// files into the photo library's folders under the app's home (the saved-photos album and an album
// "邮票"), so that the album picker has something to show. Main thread only.
#pragma once

#include <QString>

namespace sample_photos {

inline const QString kAlbumName = QStringLiteral("邮票");

// Writes the pictures (again, when they are there); the reason it failed, or empty.
QString place();

}  // namespace sample_photos
