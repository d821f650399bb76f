// Typed access to the user defaults and keyed archives of single objects in files. The list
// framework keeps one entry per list id here: the time of the list's last refresh, as a 32-bit float
// (a step of 128 s for present-day times), so the refresh throttle holds across screens and runs.
// Class operations only; thread-safe as the defaults are.
#pragma once

#include "platform/foundation/KeyedArchive.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class CoreArchive {
  public:
    // The value narrowed to a 32-bit float; written through at once.
    static void setFloat(double value, const QString& key);
    // The stored float widened again; 0 when absent.
    static double floatForKey(const QString& key);

    // Nothing removes the entry.
    static void setStr(const std::optional<QString>& value, const QString& key);
    static std::optional<QString> strForKey(const QString& key);
    static void removeStrForKey(const QString& key);

    static void setInt(qint64 value, const QString& key);
    static qint64 intForKey(const QString& key);
    static void setBool(bool value, const QString& key);
    static bool boolForKey(const QString& key);

    // A keyed archive of the object (or of nothing) replaces the file; true when written.
    static bool archiveRootObject(const platform::Coding* object, const QString& path);
    // Overwrites the file with an archive of nothing; the file stays.
    static bool removeRootObjectWithFile(const QString& path);
    // The object the file archives, or null.
    static platform::CodingPtr unarchiveObjectWithFile(const QString& path);
};
