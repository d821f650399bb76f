/*
 * Both conversions scan with a pattern that the shared instance compiles once, and rebuild the
 * text piece by piece: the gap before each match, then the match's replacement. Encoding looks
 * names up in the bundle table; decoding uses a reverse hash built from the table's entries. The
 * static helpers go through shareInstance, and the cut functions build the whole-face Backspace on
 * removeLastEmojChineseWithText.
 */
#include "richtext/VeskEmojHelper.h"

#include "core/BundleResourcePath.h"
#include "platform/foundation/Reset.h"
#include "richtext/RichTextResources.h"
#include "richtext/chat/Emoji.h"

const QString VeskEmojHelper::kEmojCodePattern = QStringLiteral("\\[#&\\d{0,3}\\]+");
const QString VeskEmojHelper::kEmojChinesePattern = QStringLiteral("\\[[a-zA-Z0-9\\u4e00-\\u9fa5]+\\]");

namespace {

QRegularExpression compiled(const QString& pattern) {
    QRegularExpression regex(RichTextResources::enginePattern(pattern),
                             QRegularExpression::CaseInsensitiveOption);
    regex.optimize();
    return regex;
}

}  // namespace

VeskEmojHelper::VeskEmojHelper()
    : codeRegx_(compiled(kEmojCodePattern)),
      chineseRegx_(compiled(kEmojChinesePattern)),
      table_(TextDictionary::fromFile(BundleResourcePath(QStringLiteral("expression-chinese.plist")))) {
    if (!table_) return;
    // The reverse hash keeps the first name in table order when names share a code; without a
    // table it stays empty, and decode leaves every code as it is.
    for (const auto& [name, code] : table_->entries())
        if (!nameOfCode_.contains(code)) nameOfCode_.insert(code, name);
}

VeskEmojHelper& VeskEmojHelper::shareInstance() {
    static platform::SharedInstance<VeskEmojHelper> instance;
    return instance.get([] { return new VeskEmojHelper(); });
}

QString VeskEmojHelper::getDictionaryKeyWithValue(const QString& code) const {
    const auto it = nameOfCode_.constFind(code);
    return it == nameOfCode_.constEnd() ? code : *it;
}

QString VeskEmojHelper::encode(const QString& text) const {
    // An empty or null input gives an empty, non-null text; without a table the input comes back
    // unchanged.
    if (text.isEmpty() || !table_) return text.isNull() ? QStringLiteral("") : text;
    QString out;
    out.reserve(text.size());
    qsizetype cursor = 0;
    for (auto it = chineseRegx_.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString code = table_->value(match.captured());
        // A name the table lacks is not consumed, so it is copied with the next gap. If the table
        // maps "[ab]" to "[#&1]", then "x[ab]y" becomes "x[#&1]y".
        if (code.isNull()) continue;
        out += QStringView(text).mid(cursor, match.capturedStart() - cursor);
        out += code;
        cursor = match.capturedEnd();
    }
    out += QStringView(text).mid(cursor);
    return out;
}

QString VeskEmojHelper::decode(const QString& text) const {
    if (text.isEmpty()) return text.isNull() ? QStringLiteral("") : text;
    QString out;
    out.reserve(text.size());
    qsizetype cursor = 0;
    for (auto it = codeRegx_.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(cursor, match.capturedStart() - cursor);
        // A code the hash lacks is copied back as itself; a code followed by extra closing
        // brackets is matched with them, so its lookup misses too.
        out += getDictionaryKeyWithValue(match.captured());
        cursor = match.capturedEnd();
    }
    out += QStringView(text).mid(cursor);
    return out;
}

QString VeskEmojHelper::encodeEmojChineseToCodeWithText(const QString& text) {
    return shareInstance().encode(text);
}

QString VeskEmojHelper::decodeEmojCodeToChineseWithText(const QString& text) {
    return shareInstance().decode(text);
}

QString VeskEmojHelper::removeLastEmojChineseWithText(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("");
    qsizetype last = 0;
    for (auto it = shareInstance().chineseRegx_.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Only a match ending exactly at the text's end counts: "hi[ab]" loses its last 4 units
        // and becomes "hi", while "[ab]hi" is returned whole.
        if (match.capturedEnd() == text.size()) last = match.capturedLength();
    }
    return text.left(text.size() - last);
}

ui::TextRange VeskEmojHelper::checkCousorInEmojRangeWithText(const QString& text,
                                                             ui::TextRange selectedRange) {
    for (auto it = shareInstance().chineseRegx_.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const int start = int(match.capturedStart()), end = int(match.capturedEnd());
        // Strictly inside: for "[ab]" spanning 0 to 4, a location of 2 collapses to {0, 0}, while
        // a location of 0 or 4 is left as it is.
        if (start < selectedRange.location && selectedRange.location < end) return {start, 0};
    }
    return selectedRange;
}

QString VeskEmojHelper::convertToCommonEmoticons(const QString& text) {
    QString out = text;
    for (const auto& pair : EmojiEmoticons::textCodes()) out.replace(pair.emoji, pair.textCode);
    return out;
}

QString VeskEmojHelper::convertToSystemEmoticons(const QString& text) {
    QString out = text;
    for (const auto& pair : EmojiEmoticons::textCodes()) out.replace(pair.textCode, pair.emoji);
    return out;
}

FaceNameCut cutFaceNameBeforeCaret(const QString& text, ui::TextRange selection) {
    // Only the part before the clamped caret is searched, and the rest is kept: "x[ab]y" with the
    // caret at 5 gives "xy" with the caret at 1.
    const int caret = std::clamp(selection.location, 0, int(text.size()));
    const QString prefix = text.left(caret);
    const QString cut = VeskEmojHelper::removeLastEmojChineseWithText(prefix);
    if (cut.size() == prefix.size()) return {false, text, selection};
    return {true, cut + text.mid(caret), {int(cut.size()), selection.length}};
}

FaceNameCut cutFaceNameForChange(const QString& text, ui::TextRange selection, ui::TextRange range,
                                 const QString& replacement) {
    const bool backFromCaret =
        replacement.isEmpty() && selection.length == 0 && range.end() == selection.location;
    if (!backFromCaret || text.isEmpty()) return {false, text, selection};
    return cutFaceNameBeforeCaret(text, selection);
}
