// What the rich text views share of their settings, made once for the process: patterns compiled as
// the platform's engine reads them, and the bundle's face tables. Main thread only.
#pragma once

#include "richtext/TextDictionary.h"

#include <QRegularExpression>
#include <QString>

#include <memory>
#include <optional>

namespace RichTextResources {

// The pattern as Qt's engine spells it: "\uXXXX", which the platform's engine reads as a code
// point, becomes "\x{XXXX}". Any thread.
QString enginePattern(const QString& pattern);

// The pattern compiled without regard to case, "\uXXXX" read as a code point as the platform reads
// it; none when it does not compile. Equal patterns share one compiled form.
std::optional<QRegularExpression> compiledPattern(const QString& pattern);

// The text dictionary of the property list at `path`, read once; none when there is none.
std::shared_ptr<const TextDictionary> tableAtPath(const QString& path);

}  // namespace RichTextResources
