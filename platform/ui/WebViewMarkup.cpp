#include "WebViewMarkup.h"

#include <QSet>

#include <algorithm>
#include <map>
#include <vector>

namespace ui {

namespace {

const QChar kEllipsis(0x2026);
const QChar kBreak(0x200B);  // zero width space: a place to break a line, invisible
constexpr qsizetype kMaxTagLength = 64 * 1024;
constexpr int kCheckEvery = 4096;  // steps between two looks at the cancellation
// How far down the open elements an implied end looks (an unclosed paragraph or list item).
constexpr int kImpliedEndReach = 8;

bool in(const QSet<QString>& set, const QString& name) {
    return set.contains(name);
}

const QSet<QString>& voidElements() {
    static const QSet<QString> set = {"area",  "base",  "br",       "col",   "embed",   "hr",
                                      "img",   "input", "link",     "meta",  "param",   "source",
                                      "track", "wbr",   "basefont", "frame", "isindex", "keygen"};
    return set;
}

// Elements whose text the parser takes as it stands up to their end tag.
const QSet<QString>& rawTextElements() {
    static const QSet<QString> set = {"script", "style", "title", "textarea", "xmp"};
    return set;
}

// Elements that start or end a block of their own: the text of one block is counted between them.
const QSet<QString>& blockElements() {
    static const QSet<QString> set = {
        "address", "article", "aside",    "blockquote", "body",   "caption", "center", "dd",    "div",
        "dl",      "dt",      "fieldset", "figcaption", "figure", "footer",  "form",   "h1",    "h2",
        "h3",      "h4",      "h5",       "h6",         "head",   "header",  "hr",     "html",  "li",
        "main",    "nav",     "ol",       "p",          "pre",    "section", "table",  "tbody", "td",
        "tfoot",   "th",      "thead",    "tr",         "ul"};
    return set;
}

// Elements whose start ends a paragraph that is still open.
const QSet<QString>& paragraphEnders() {
    static const QSet<QString> set = {"address",  "article", "aside",  "blockquote", "center", "div",  "dl",
                                      "fieldset", "figure",  "footer", "form",       "h1",     "h2",   "h3",
                                      "h4",       "h5",      "h6",     "header",     "hr",     "main", "nav",
                                      "ol",       "p",       "pre",    "section",    "table",  "ul"};
    return set;
}

const QSet<QString>& tableParts() {
    static const QSet<QString> set = {"tr",    "td",      "th",  "thead",   "tbody",
                                      "tfoot", "caption", "col", "colgroup"};
    return set;
}

// Whether a line may break next to `c` without a space (ideographs, kana, hangul, full-width forms).
bool breaksLine(QChar c) {
    const char16_t u = c.unicode();
    return c.isSpace() || (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) ||
           (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF);
}

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'-' || c == u':' || c == u'_';
}

// One tag as it stands in the page: its lower-case name, where it ends, and its kind.
struct Tag {
    QString name;
    qsizetype end = 0;  // one past its '>'
    bool closing = false;
    bool selfClosing = false;
    bool complete = false;  // its '>' was found
};

// Reads the tag at `at` (its '<'), attributes and their quoted values included.
Tag readTag(QStringView html, qsizetype at) {
    Tag tag;
    qsizetype i = at + 1;
    const qsizetype n = html.size();
    if (i < n && html[i] == u'/') {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < n && isNameChar(html[i])) ++i;
    tag.name = html.mid(nameStart, i - nameStart).toString().toLower();
    while (i < n) {
        const QChar c = html[i];
        if (c == u'>') {
            tag.complete = true;
            tag.end = i + 1;
            tag.selfClosing = i > at && html[i - 1] == u'/';
            return tag;
        }
        if (c == u'=') {
            // A value in quotes may hold '>'; only a quote right after '=' opens one.
            ++i;
            while (i < n && html[i].isSpace()) ++i;
            if (i < n && (html[i] == u'"' || html[i] == u'\'')) {
                const QChar quote = html[i];
                const qsizetype close = html.indexOf(quote, i + 1);
                i = close < 0 ? n : close + 1;
            }
            continue;
        }
        ++i;
    }
    tag.end = n;
    return tag;
}

// The text of the block being written: past its length it is cut (an ellipsis marks where), and a
// long run with nowhere to break a line gets an invisible place to break.
class BlockText {
  public:
    explicit BlockText(const MarkupBounds& bounds) : bounds_(bounds) {}

    void boundary() {
        length_ = 0;
        run_ = 0;
    }
    // One character (a reference or a surrogate pair counting as one) to `out`.
    void add(QString& out, QStringView character) {
        if (++length_ > bounds_.maxBlockLength) {
            if (length_ == bounds_.maxBlockLength + 1) out += kEllipsis;
            return;
        }
        if (character.size() == 1 && breaksLine(character[0])) {
            run_ = 0;
        } else if (++run_ > bounds_.maxUnbrokenRun) {
            out += kBreak;
            run_ = 1;
        }
        out += character;
    }

  private:
    const MarkupBounds& bounds_;
    int length_ = 0;
    int run_ = 0;
};

class Bounder {
  public:
    Bounder(QStringView html, const MarkupBounds& bounds, const std::function<bool()>& cancelled)
        : html_(html), bounds_(bounds), cancelled_(cancelled), blocks_(bounds) {
        out_.reserve(std::min<qsizetype>(html.size(), bounds.maxLength) + 64);
    }

    std::optional<QString> run() {
        const qsizetype n = html_.size();
        qsizetype i = 0;
        int steps = 0;
        while (i < n) {
            if (++steps % kCheckEvery == 0 && cancelled_ && cancelled_()) return std::nullopt;
            if (i >= bounds_.maxLength) break;  // the rest of a page that long is not laid out
            const QChar c = html_[i];
            if (c == u'<' && i + 1 < n) {
                const QChar next = html_[i + 1];
                if (next == u'!' || next == u'?') {
                    // A comment or a declaration: as it stands, unless it is longer than any should be.
                    const bool comment = html_.mid(i, 4) == u"<!--";
                    const qsizetype close = comment ? html_.indexOf(u"-->", i + 4) : html_.indexOf(u'>', i);
                    const qsizetype end = close < 0 ? n : close + (comment ? 3 : 1);
                    if (end - i <= kMaxTagLength) out_ += html_.mid(i, end - i);
                    i = end;
                    continue;
                }
                if (next.isLetter() || (next == u'/' && i + 2 < n && html_[i + 2].isLetter())) {
                    i = tag(i);
                    continue;
                }
            }
            i = text(i);
        }
        return std::move(out_);
    }

  private:
    struct Open {
        QString name;
    };

    // --- tags ---

    qsizetype tag(qsizetype at) {
        const Tag t = readTag(html_, at);
        const QStringView source = html_.mid(at, t.end - at);
        if (source.size() > kMaxTagLength) return t.end;  // no tag of a page is that long
        if (t.closing)
            closeTag(t, source);
        else
            openTag(t, source);
        if (!t.closing && !t.selfClosing && in(rawTextElements(), t.name)) return rawText(t);
        return t.end;
    }

    // The text of a script, a style or a title, with its end tag, as it stands; cut where the page is.
    qsizetype rawText(const Tag& t) {
        const QString end = QStringLiteral("</") + t.name;
        const qsizetype close = html_.indexOf(end, t.end, Qt::CaseInsensitive);
        const qsizetype past = close < 0 ? -1 : html_.indexOf(u'>', close);
        const qsizetype stop = past < 0 ? html_.size() : past + 1;
        if (stop > bounds_.maxLength) {
            out_ += html_.mid(t.end, std::max<qsizetype>(0, bounds_.maxLength - t.end));
            out_ += end + u'>';
            return html_.size();
        }
        out_ += html_.mid(t.end, stop - t.end);
        return stop;
    }

    void openTag(const Tag& t, QStringView source) {
        const QString& name = t.name;
        if (in(blockElements(), name)) blockBoundary();
        if (in(rawTextElements(), name) || in(voidElements(), name) || t.selfClosing) {
            if (inFlattenedTable() && in(tableParts(), name)) return;
            out_ += source;
            return;
        }
        endImplied(name);
        if (in(tableParts(), name) && inFlattenedTable()) {
            // A part of a table flattened into the cell around it: rows stay lines of their own.
            if (name == u"tr") out_ += QStringLiteral("<br>");
            if (name == u"td" || name == u"th") out_ += u' ';
            return;
        }
        const bool table = name == u"table";
        if ((table && tableDepth_ >= bounds_.maxTableDepth) || int(open_.size()) >= bounds_.maxDepth) {
            if (table) ++flattenedTables_;
            ++dropped_[name];
            return;
        }
        open_.push_back({name});
        if (table) ++tableDepth_;
        if (name == u"pre") ++preDepth_;
        out_ += source;
    }

    void closeTag(const Tag& t, QStringView source) {
        const QString& name = t.name;
        if (in(blockElements(), name)) blockBoundary();
        if (name == u"table" && flattenedTables_ > 0) {
            --flattenedTables_;
            --dropped_[name];
            return;
        }
        if (inFlattenedTable() && in(tableParts(), name)) return;
        // The end of an element left out (one nested too deep) is left out with it.
        if (auto d = dropped_.find(name); d != dropped_.end() && d->second > 0) {
            --d->second;
            return;
        }
        const auto match =
            std::find_if(open_.rbegin(), open_.rend(), [&](const Open& o) { return o.name == name; });
        if (match != open_.rend()) popTo(std::prev(match.base()));
        out_ += source;
    }

    // Ends what the start of `name` ends by itself: an open paragraph, list item, row or cell.
    void endImplied(const QString& name) {
        auto endNearest = [&](std::initializer_list<const char16_t*> names,
                              std::initializer_list<const char16_t*> limits) {
            const int reach = std::min<int>(kImpliedEndReach, int(open_.size()));
            for (int k = 1; k <= reach; ++k) {
                const QString& o = open_[open_.size() - k].name;
                for (const char16_t* l : limits)
                    if (o == QStringView(l)) return;
                for (const char16_t* m : names)
                    if (o == QStringView(m)) {
                        popTo(open_.end() - k);
                        return;
                    }
            }
        };
        if (in(paragraphEnders(), name))
            endNearest({u"p"}, {u"table", u"td", u"th", u"li", u"div", u"blockquote"});
        if (name == u"li") endNearest({u"li"}, {u"ul", u"ol", u"table"});
        if (name == u"dt" || name == u"dd") endNearest({u"dt", u"dd"}, {u"dl", u"table"});
        if (name == u"tr" || name == u"thead" || name == u"tbody" || name == u"tfoot")
            endNearest({u"tr", u"thead", u"tbody", u"tfoot"}, {u"table"});
        if (name == u"td" || name == u"th") endNearest({u"td", u"th"}, {u"tr", u"table"});
        if (name == u"option") endNearest({u"option"}, {u"select"});
    }

    // Closes the open element at `it` and every one inside it.
    void popTo(std::vector<Open>::iterator it) {
        for (auto o = it; o != open_.end(); ++o) {
            if (o->name == u"table") --tableDepth_;
            if (o->name == u"pre") --preDepth_;
        }
        open_.erase(it, open_.end());
    }

    bool inFlattenedTable() const { return flattenedTables_ > 0; }

    // --- text ---

    void blockBoundary() { blocks_.boundary(); }

    qsizetype text(qsizetype at) {
        const QChar c = html_[at];
        qsizetype end = at + 1;
        if (c == u'&') {
            // A character reference counts as the one character it stands for.
            qsizetype k = at + 1;
            while (k < html_.size() && k - at <= 32 && (html_[k].isLetterOrNumber() || html_[k] == u'#')) ++k;
            if (k < html_.size() && k > at + 1 && html_[k] == u';') end = k + 1;
        } else if (c.isHighSurrogate() && end < html_.size() && html_[end].isLowSurrogate()) {
            ++end;
        }
        if (preDepth_ > 0 && c == u'\n') {
            blocks_.boundary();
            out_ += c;
            return end;
        }
        blocks_.add(out_, html_.mid(at, end - at));
        return end;
    }

    QStringView html_;
    const MarkupBounds& bounds_;
    const std::function<bool()>& cancelled_;
    QString out_;
    std::vector<Open> open_;
    std::map<QString, int> dropped_;  // elements left out and not yet ended, by name
    int tableDepth_ = 0;
    int flattenedTables_ = 0;
    int preDepth_ = 0;
    BlockText blocks_;
};

}  // namespace

std::optional<QString> boundedMarkup(QStringView html, const MarkupBounds& bounds,
                                     const std::function<bool()>& cancelled) {
    return Bounder(html, bounds, cancelled).run();
}

std::optional<QString> boundedText(QStringView text, const MarkupBounds& bounds,
                                   const std::function<bool()>& cancelled) {
    QString out;
    const qsizetype n = std::min<qsizetype>(text.size(), bounds.maxLength);
    out.reserve(n + 64);
    BlockText block(bounds);
    for (qsizetype i = 0; i < n;) {
        if (i % (kCheckEvery * 16) == 0 && cancelled && cancelled()) return std::nullopt;
        const QChar c = text[i];
        const qsizetype length = c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate() ? 2 : 1;
        if (c == u'\n') {
            block.boundary();
            out += c;
        } else {
            block.add(out, text.mid(i, length));
        }
        i += length;
    }
    return out;
}

}  // namespace ui
