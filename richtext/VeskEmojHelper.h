// Faces in text: the face code ("[#&12]") in which texts are stored and sent, and the face name
// ("[微笑]") that people see and edit in an input line. Converts between the two through the bundle's
// name table "expression-chinese.plist", removes a bracketed word that ends a text, and moves a caret
// out of a face name. Positions are UTF-16 units. One shared instance, made on first use with its
// compiled patterns and the table, read-only afterwards, so any thread may use it.
#pragma once

#include "platform/ui/TextLayout.h"
#include "richtext/TextDictionary.h"

#include <QHash>
#include <QRegularExpression>
#include <QString>

#include <optional>

class VeskEmojHelper {
  public:
    // The face code and face name patterns, character for character as the service's texts and the
    // rich label's settings use them.
    static const QString kEmojCodePattern;
    static const QString kEmojChinesePattern;

    static VeskEmojHelper& shareInstance();

    // Every face name that the name table holds, replaced by its face code; other names stay.
    static QString encodeEmojChineseToCodeWithText(const QString& text);
    // Every face code replaced by its face name where the table has one; other codes stay.
    static QString decodeEmojCodeToChineseWithText(const QString& text);
    // The text without the bracketed word (of the face-name pattern) that ends it, whether or not it
    // is a face; otherwise an equal text.
    static QString removeLastEmojChineseWithText(const QString& text);
    // The selection moved to the start of the face name its location lies strictly inside (and
    // collapsed there); otherwise unchanged.
    static ui::TextRange checkCousorInEmojRangeWithText(const QString& text, ui::TextRange selectedRange);

    // Between the 35 emoji of the emoji face grid and their own text codes ("[:D]", not face codes),
    // code unit by code unit over the whole text: every emoji replaced by its text code, or every
    // text code by its emoji (other bracketed texts stay).
    static QString convertToCommonEmoticons(const QString& text);
    static QString convertToSystemEmoticons(const QString& text);

    // The face name whose code equals `code`, the first in the table's order; else `code` itself.
    QString getDictionaryKeyWithValue(const QString& code) const;

    const QRegularExpression& mEmojCodeRegx() const { return codeRegx_; }
    const QRegularExpression& mEmojChineseRegx() const { return chineseRegx_; }

  private:
    VeskEmojHelper();
    QString encode(const QString& text) const;
    QString decode(const QString& text) const;

    QRegularExpression codeRegx_;
    QRegularExpression chineseRegx_;
    std::optional<TextDictionary> table_;
    QHash<QString, QString> nameOfCode_;  // the reverse lookup, first name in table order
};

// What the whole-face delete before the caret makes of an input line: the input bars' Backspace and
// the face keyboard's delete key start it.
struct FaceNameCut {
    bool cut = false;  // false: no bracketed word ends before the caret, nothing changes
    QString text;
    ui::TextRange selection;  // at the end of what is left before the caret, its length kept
};

// Removes the bracketed word that ends directly before the caret (the selection's location).
FaceNameCut cutFaceNameBeforeCaret(const QString& text, ui::TextRange selection);

// The whole-face delete a text input's should-change asks for: a deletion back from a caret (Backspace,
// not Delete, and not with a selection, which goes as it is) directly after a bracketed word takes the
// word whole. Not cut when the change is anything else.
FaceNameCut cutFaceNameForChange(const QString& text, ui::TextRange selection, ui::TextRange range,
                                 const QString& replacement);
