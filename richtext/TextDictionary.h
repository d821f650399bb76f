// A property-list dictionary of text to text read from a bundle file, as the face tables are stored:
// lookups by key, and the entries in the file's order for the reverse lookups that need an order.
// Values; any thread.
#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class TextDictionary {
  public:
    // The dictionary in the XML property list at `path`; none when the file is missing, unreadable
    // or no dictionary. Entries whose value is not a text are left out; a key given twice keeps its
    // last value, in the place of its first.
    static std::optional<TextDictionary> fromFile(const QString& path);

    // The value of `key` (compared as a whole text, case-sensitively), or a null text.
    QString value(const QString& key) const { return byKey_.value(key); }
    bool contains(const QString& key) const { return byKey_.contains(key); }
    const std::vector<std::pair<QString, QString>>& entries() const { return entries_; }

  private:
    std::vector<std::pair<QString, QString>> entries_;
    QHash<QString, QString> byKey_;
};
