// Finds a resource file of the app bundle by its file name ("expression-chinese.plist"). Any thread.
#pragma once

#include <QString>

// The bundle's path of the resource, or an empty text when the bundle holds none. The text before the
// first "." names the resource and the text after it, up to the next ".", its type; a name without a
// "." is looked up as it stands.
QString BundleResourcePath(const QString& fileName);
