/*
 * Parses an XML property list into a tree of PlistValue by walking a QXmlStreamReader recursively.
 * Dictionaries keep their key-value pairs in document order in a vector, so find searches linearly
 * and returns the first match for a key. An unknown element, a bad number, a key with no value
 * after it, malformed XML, or containers nested deeper than kMaxNesting reject the whole document
 * rather than returning part of it.
 */
#include "Plist.h"

#include "Sandbox.h"

#include <QXmlStreamReader>

namespace platform {

class PlistReader {
  public:
    explicit PlistReader(const QByteArray& xml) : xml_(xml) {}

    std::optional<PlistValue> read() {
        // Any element met before a plist element is skipped whole.
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("plist")) {
                // Only the first child of plist is read; any siblings after it are ignored.
                if (!xml_.readNextStartElement()) return std::nullopt;
                auto value = readValue(0);
                // hasError catches malformed XML met while the value was being read.
                if (!value || xml_.hasError()) return std::nullopt;
                return value;
            }
            xml_.skipCurrentElement();
        }
        return std::nullopt;
    }

  private:
    // Called with the reader on the value's start element; leaves it on the value's end element.
    // `depth` counts the arrays and dictionaries around the value.
    std::optional<PlistValue> readValue(int depth) {
        PlistValue v;
        const auto name = xml_.name();
        const bool container = name == QLatin1String("dict") || name == QLatin1String("array");
        // The outermost container sits at depth 0, so at most kMaxNesting levels of dictionaries
        // and arrays are accepted; scalars are accepted at any depth.
        if (container && depth >= PlistValue::kMaxNesting) return std::nullopt;
        if (name == QLatin1String("dict")) {
            v.type_ = PlistValue::Type::Dictionary;
            while (xml_.readNextStartElement()) {
                // Children of a dict must alternate: a key, then its value. A value with no key
                // before it fails here.
                if (xml_.name() != QLatin1String("key")) return std::nullopt;
                const QString key = xml_.readElementText();
                if (!xml_.readNextStartElement()) return std::nullopt;
                auto item = readValue(depth + 1);
                if (!item) return std::nullopt;
                // Duplicate keys are both kept; find returns the first.
                v.entries_.emplace_back(key, std::move(*item));
            }
        } else if (name == QLatin1String("array")) {
            v.type_ = PlistValue::Type::Array;
            while (xml_.readNextStartElement()) {
                auto item = readValue(depth + 1);
                if (!item) return std::nullopt;
                v.array_.push_back(std::move(*item));
            }
        } else if (name == QLatin1String("string")) {
            v.type_ = PlistValue::Type::String;
            v.text_ = xml_.readElementText();
        } else if (name == QLatin1String("date")) {
            v.type_ = PlistValue::Type::Date;
            v.text_ = xml_.readElementText();
        } else if (name == QLatin1String("integer")) {
            bool ok = false;
            v.type_ = PlistValue::Type::Integer;
            // Trimmed so that whitespace around the digits is accepted; text that does not fit in
            // a 64-bit integer fails the conversion.
            v.integer_ = xml_.readElementText().trimmed().toLongLong(&ok);
            if (!ok) return std::nullopt;
        } else if (name == QLatin1String("real")) {
            bool ok = false;
            v.type_ = PlistValue::Type::Real;
            v.real_ = xml_.readElementText().trimmed().toDouble(&ok);
            if (!ok) return std::nullopt;
        } else if (name == QLatin1String("true") || name == QLatin1String("false")) {
            v.type_ = PlistValue::Type::Bool;
            v.bool_ = name == QLatin1String("true");
            // Moves the reader onto the end element, as the contract of readValue requires.
            xml_.skipCurrentElement();
        } else if (name == QLatin1String("data")) {
            v.type_ = PlistValue::Type::Data;
            // simplified turns line breaks and runs of spaces into single spaces, which are then
            // removed before the base64 decode.
            v.data_ = QByteArray::fromBase64(
                xml_.readElementText().simplified().remove(QLatin1Char(' ')).toLatin1());
        } else {
            return std::nullopt;
        }
        return v;
    }

    QXmlStreamReader xml_;
};

std::optional<PlistValue> PlistValue::parse(const QByteArray& xml) {
    return PlistReader(xml).read();
}

std::optional<PlistValue> PlistValue::fromFile(const QString& path) {
    // A file that cannot be read gives nothing, the same as bad XML.
    const auto bytes = Sandbox::read(path);
    if (!bytes) return std::nullopt;
    return parse(*bytes);
}

const PlistValue* PlistValue::find(const QString& key) const {
    for (const auto& [k, v] : entries_)
        if (k == key) return &v;
    return nullptr;
}

std::vector<QString> PlistValue::keys() const {
    std::vector<QString> out;
    out.reserve(entries_.size());
    for (const auto& entry : entries_) out.push_back(entry.first);
    return out;
}

}  // namespace platform
