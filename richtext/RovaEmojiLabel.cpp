#include "richtext/RovaEmojiLabel.h"

#include "frame/Style.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Image.h"
#include "richtext/RichTextResources.h"

#include <QDir>
#include <QHash>

#include <cmath>

#include <map>
#include <tuple>

const QString RovaEmojiLabel::kCustomGlyphAttributeImageName =
    QStringLiteral("CustomGlyphAttributeImageName");
const QString RovaEmojiLabel::kURLReplacementPrefix = QStringLiteral("url->");

namespace {

// The faces of a label given no pattern of its own, and their table.
const QString kBuiltInEmojiPattern = QStringLiteral("/:[\\x21-\\x2E\\x30-\\x7E]{1,8}");
const QString kBuiltInEmojiTable = QStringLiteral("expressionImage.plist");
const QString kLinkPattern = QStringLiteral(
    "((http[s]{0,1}|ftp)://[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,4})(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/"
    "=<>]*)?)|"
    "(www.[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,4})(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?)");

std::shared_ptr<const TextDictionary> tableNamed(const QString& fileName) {
    return RichTextResources::tableAtPath(QDir(platform::Bundle::resourcePath()).filePath(fileName));
}

// The line height of the fonts faces were sized for, as a feed's rows ask for one font again and again.
double lineHeightOf(const ui::Font& font) {
    static ui::Font last;
    static double height = -1;
    if (height < 0 || !(font == last)) {
        last = font;
        height = font.lineHeight();
    }
    return height;
}

// One run delegate for each size of face, so that equal texts render to equal attributed texts and
// share their layout.
ui::RunDelegatePtr faceDelegate(double ascent, double descent, double width) {
    static std::map<std::tuple<double, double, double>, ui::RunDelegatePtr> delegates;
    auto& d = delegates[{ascent, descent, width}];
    if (!d) d = std::make_shared<const ui::RunDelegate>(ui::RunDelegate{ascent, descent, width, {}});
    return d;
}

// The attributes of a face's placeholder: the text's with the face's size and image name. Made once
// for each face of the text attributes and size of the moment and shared by every placeholder of that
// face, as a feed's rows hold thousands of faces and a map of their own each would be most of what
// their texts keep.
const ui::TextAttributes& faceAttributes(const ui::TextAttributes& plain, const ui::RunDelegatePtr& size,
                                         const QString& name) {
    static ui::TextAttributes forPlain;
    static ui::RunDelegatePtr forSize;
    static QHash<QString, ui::TextAttributes> faces;
    if (!forPlain.sharesMapWith(plain) || forSize != size) {
        faces.clear();
        forPlain = plain;
        forSize = size;
    }
    ui::TextAttributes& face = faces[name];
    if (face.empty()) {
        face = plain;
        face.insert_or_assign(ui::kRunDelegateAttribute, size);
        face.insert_or_assign(RovaEmojiLabel::kCustomGlyphAttributeImageName, name);
    }
    return face;
}

// Only a text with a scheme separator or "www" can hold an address; most texts hold neither.
bool mayHoldLink(const QString& text) {
    return text.contains(QLatin1String("://")) || text.contains(QLatin1String("www"), Qt::CaseInsensitive);
}

}  // namespace

RovaEmojiLabel::RovaEmojiLabel(ui::Rect frame) : AttributedLabel(frame) {
    setUserInteractionEnabled(true);
    setMultipleTouchEnabled(false);
    setNumberOfLines(0);
    setFont(Style::kRichTextFont);
    setTextColor(Style::kText);
    setBackgroundColor(ui::Color::clear());
    setOpaque(false);
    ui::Label::setLineBreakMode(ui::LineBreakMode::CharWrap);
    setTextInsets({});
    setLineHeightMultiple(1.0);
    setLineSpacing(4.0);
    setLinkAttributes({{ui::kForegroundColorAttribute, Style::kLink}, {ui::kUnderlineStyleAttribute, 0}});
    setActiveLinkAttributes({{ui::kForegroundColorAttribute, Style::kLink},
                             {ui::kUnderlineStyleAttribute, 0},
                             {ui::kBackgroundColorAttribute, Style::kLinkTouchedFill}});
    setInactiveLinkAttributes(
        {{ui::kForegroundColorAttribute, Style::kLinkInactive}, {ui::kUnderlineStyleAttribute, 0}});
}

void RovaEmojiLabel::setEmojiText(const QString& text) {
    emojiText_ = text;
    render();
}

void RovaEmojiLabel::setDisableEmoji(bool disable) {
    disableEmoji_ = disable;
    render();
}

void RovaEmojiLabel::setDisableThreeCommon(bool disable) {
    disableThreeCommon_ = disable;
    render();
}

void RovaEmojiLabel::setIsNeedAtAndPoundSign(bool need) {
    isNeedAtAndPoundSign_ = need;
    render();
}

void RovaEmojiLabel::setCustomEmojiRegex(const QString& pattern) {
    customEmojiRegex_ = pattern;
    customRegex_.reset();
    if (!pattern.isEmpty()) customRegex_ = RichTextResources::compiledPattern(pattern);
    render();
}

void RovaEmojiLabel::setCustomEmojiPlistName(const QString& name) {
    customEmojiPlistName_ = name;
    customTable_.reset();
    if (!name.isEmpty())
        customTable_ =
            tableNamed(name.endsWith(QLatin1String(".plist")) ? name : name + QLatin1String(".plist"));
    render();
}

void RovaEmojiLabel::setLineBreakMode(ui::LineBreakMode mode) {
    ui::Label::setLineBreakMode(mode);
    render();
}

// --- rendering ------------------------------------------------------------------------------------

void RovaEmojiLabel::render() {
    // Setting a label up renders once per setter; only the last render is ever seen, so it is done
    // when the text is first needed, with the label as it was at that setter.
    pendingRender_ = labelAttributes();
    setNeedsDisplay();
}

void RovaEmojiLabel::prepareText() const {
    if (!pendingRender_) return;
    auto* self = const_cast<RovaEmojiLabel*>(this);
    const LabelAttributes attributes = *self->pendingRender_;
    self->pendingRender_.reset();
    self->renderNow(attributes);
}

const std::vector<TextCheckingResult>& RovaEmojiLabel::urlResults() const {
    prepareText();
    return urlResults_;
}

void RovaEmojiLabel::renderNow(const LabelAttributes& attributes) {
    urlResults_.clear();
    if (emojiText_.isEmpty()) {
        assignText(ui::AttributedString(), attributes);
        return;
    }
    // A text longer than any layout takes is cut first, so that faces and links are looked for only in
    // what a layout takes. The body is made with the label's attributes at once, as setting it would
    // lay them over it.
    const QString text = ui::laidOutPart(emojiText_, ui::kMostLaidOutText);
    ui::AttributedString body = disableEmoji_ ? ui::AttributedString(text, textAttributes(attributes))
                                              : renderFaces(text, attributes);
    if (mayHoldLink(body.string())) {
        static const QRegularExpression links = *RichTextResources::compiledPattern(kLinkPattern);
        for (auto it = links.globalMatch(body.string()); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            urlResults_.push_back({TextCheckingResult::Type::Correction,
                                   {int(match.capturedStart()), int(match.capturedLength())},
                                   kURLReplacementPrefix + match.captured()});
        }
    }
    assignStyledText(std::move(body));
    if (!urlResults_.empty()) appendLinks(urlResults_, linkAttributes());
}

ui::AttributedString RovaEmojiLabel::renderFaces(const QString& raw,
                                                 const LabelAttributes& attributes) const {
    const bool custom = customRegex_.has_value();
    static const QRegularExpression builtInPattern =
        *RichTextResources::compiledPattern(kBuiltInEmojiPattern);
    const QRegularExpression& pattern = custom ? *customRegex_ : builtInPattern;
    const std::shared_ptr<const TextDictionary> table =
        custom ? customTable_ : tableNamed(kBuiltInEmojiTable);

    const double h = lineHeightOf(attributes.font);
    const double width = 1.25 * h, ascent = 0.8 * width, descent = 0.25 * ascent;
    const ui::TextAttributes plain = textAttributes(attributes);
    const ui::RunDelegatePtr size = faceDelegate(ascent, descent, width);

    // The text first, in one piece, then the faces' attributes on their placeholders.
    QString text;
    text.reserve(raw.size());
    std::vector<std::pair<int, QString>> faces;  // placeholder index, image name
    qsizetype cursor = 0;
    for (auto it = pattern.globalMatch(raw); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QStringView matched = QStringView(raw).mid(match.capturedStart(), match.capturedLength());
        text += QStringView(raw).mid(cursor, match.capturedStart() - cursor);
        cursor = match.capturedEnd();
        QString name = table ? table->value(matched.toString()) : QString();
        qsizetype used = matched.size();
        if (!custom && name.isNull() && table && matched.size() >= 3) {
            // A built-in face may be followed by other characters: the shortest prefix that is a face.
            for (qsizetype length = 3; length <= std::min<qsizetype>(matched.size(), 10); ++length) {
                name = table->value(matched.left(length).toString());
                if (!name.isNull()) {
                    used = length;
                    break;
                }
            }
        }
        if (name.isNull()) {
            text += matched;
            continue;
        }
        faces.emplace_back(int(text.size()), name);
        text += ui::kObjectReplacementCharacter;
        text += matched.mid(used);
    }
    text += QStringView(raw).mid(cursor);

    ui::AttributedString body(text, plain);
    for (const auto& [index, name] : faces) body.setAttributes(faceAttributes(plain, size, name), {index, 1});
    return body;
}

// --- measuring and drawing ------------------------------------------------------------------------

ui::Size RovaEmojiLabel::preferredSizeWithMaxWidth(double width) const {
    const ui::Size size = sizeThatFitsAttributedString(attributedText(), {width, 0}, numberOfLines());
    return {size.width, size.height + 5};
}

ui::Size RovaEmojiLabel::sizeThatFits(ui::Size size) const {
    ui::Size fit = AttributedLabel::sizeThatFits(size);
    if (attributedText().length() > 0) fit.height += 1;
    return fit;
}

void RovaEmojiLabel::didDrawTextFrame(const ui::TextFrame& frame, const ui::Rect& rect, QPainter& painter) {
    const double h = lineHeightOf(font());
    const double flush = textAlignment() == ui::TextAlignment::Center  ? 0.5
                         : textAlignment() == ui::TextAlignment::Right ? 1.0
                                                                       : 0.0;
    const auto& lines = frame.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ui::TextLine& line = lines[i];
        const double pen = line.penOffset(flush, rect.width());
        for (const auto& run : line.runs) {
            const QString* name = ui::attributeValue<QString>(run.attributes, kCustomGlyphAttributeImageName);
            if (!name || run.isTruncationToken) continue;
            // Each placeholder of the run is one face.
            for (int index = run.range.location; index < run.range.end(); ++index) {
                const double left = frame.offsetForIndex(int(i), index);
                const double right = frame.offsetForIndex(int(i), index + 1);
                const double x = rect.x() + pen + std::min(left, right);
                const double y = rect.y() + line.origin.y - run.ascent + 0.1 * h;
                ui::Image::named(*name).draw(painter,
                                             {x, y, std::fabs(right - left), run.ascent + run.descent});
            }
        }
    }
}

void RovaEmojiLabel::didSelectLinkWithTextCheckingResult(const TextCheckingResult& result) {
    if (result.resultType != TextCheckingResult::Type::Correction ||
        !result.replacementString.startsWith(kURLReplacementPrefix))
        return;
    const QString address = result.replacementString.mid(kURLReplacementPrefix.size());
    if (auto d = emojiDelegate()) d->rovaEmojiLabelDidSelectLink(*this, address, 0);
}
