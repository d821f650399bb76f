/*
 * Reads a property-list dictionary into a hash for lookups and a vector in the file's order,
 * keeping text values only.
 */
#include "richtext/TextDictionary.h"

#include "platform/foundation/Plist.h"

std::optional<TextDictionary> TextDictionary::fromFile(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    const auto plist = platform::PlistValue::fromFile(path);
    if (!plist || !plist->isDictionary()) return std::nullopt;
    TextDictionary dictionary;
    for (const auto& [key, value] : plist->entries()) {
        if (value.type() != platform::PlistValue::Type::String) continue;
        // A repeated key overwrites its value in the vector where it first appeared, while the
        // hash insert below keeps the last value.
        if (dictionary.byKey_.contains(key)) {
            for (auto& entry : dictionary.entries_)
                if (entry.first == key) entry.second = value.toString();
        } else {
            dictionary.entries_.emplace_back(key, value.toString());
        }
        dictionary.byKey_.insert(key, value.toString());
    }
    return dictionary;
}
