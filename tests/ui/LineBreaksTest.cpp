// The fast typesetter breaks the app's texts where Qt's own line breaking does: posts and comments
// with faces, quotes with long numbers, links, Latin words among Chinese, at many widths.
#include "platform/ui/QtLineBreaks.h"
#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace ui;

namespace {

const Font kFont(16);
constexpr QChar kFaceMark(u'§');
constexpr QChar kZeroWidthSpace(0x200B);

bool isIdeograph(QChar c) {
    return c.unicode() >= 0x4E00 && c.unicode() < 0xA000;
}

// Where the fast typesetter breaks on purpose and Qt's rules do not. The reference is given these
// breaks as zero-width spaces, so that all else is compared.
struct IntendedBreak {
    const char* why;
    std::function<bool(QChar before, QChar after)> at;
};
const IntendedBreak kIntendedBreaks[] = {
    {"a link breaks after a slash before a letter, so that a long address wraps at its parts",
     [](QChar a, QChar b) { return a == QChar('/') && b.isLetter(); }},
    {"Chinese quotation marks are set like brackets: a line may begin at an opening one and after a "
     "closing one beside an ideograph, where Qt's rules hold them to their neighbours",
     [](QChar a, QChar b) {
         return (isIdeograph(a) && b == QChar(0x201C)) || (a == QChar(0x201D) && isIdeograph(b));
     }},
};

// The text with every '§' an inline face one line high, as a post shows its face codes.
AttributedString withFaces(const QString& text, LineBreakMode mode) {
    ParagraphStyle style;
    style.lineBreakMode = mode;
    const TextAttributes plain{{kFontAttribute, kFont}, {kParagraphStyleAttribute, style}};
    TextAttributes face = plain;
    face.insert_or_assign(
        kRunDelegateAttribute,
        std::make_shared<const RunDelegate>(
            RunDelegate{kFont.ascender(), kFont.descender(), kFont.ascender() + kFont.descender(), {}}));
    AttributedString s;
    for (const QChar c : text)
        s.append(QString(c == kFaceMark ? kObjectReplacementCharacter : c), c == kFaceMark ? face : plain);
    return s;
}

// The text with a bar where each line after the first begins.
QString shownBreaks(const QString& text, const std::vector<int>& starts) {
    QString out;
    for (int i = 0; i < int(text.size()); ++i) {
        if (i > 0 && std::find(starts.begin(), starts.end(), i) != starts.end()) out += QStringLiteral(" | ");
        out += text[i];
    }
    return out;
}

std::vector<int> fastStarts(const QString& text, LineBreakMode mode, double width) {
    const TextFrame frame = TextFrame::make(withFaces(text, mode), {0, 0, width, 0});
    std::vector<int> starts;
    for (const TextLine& line : frame.lines()) starts.push_back(line.range.location);
    return starts;
}

// Qt's line starts, with the intended breaks given to it, as indices of the text without them.
std::vector<int> qtStarts(const QString& text, LineBreakMode mode, double width) {
    QString given;
    std::vector<int> original;  // for each index of `given`
    for (int i = 0; i < int(text.size()); ++i) {
        const bool intended = i > 0 && mode == LineBreakMode::WordWrap &&
                              std::any_of(std::begin(kIntendedBreaks), std::end(kIntendedBreaks),
                                          [&](const IntendedBreak& b) { return b.at(text[i - 1], text[i]); });
        if (intended) {
            given += kZeroWidthSpace;
            original.push_back(i);
        }
        given += text[i];
        original.push_back(i);
    }
    std::vector<int> starts;
    for (const TextRange& line : qtLineRanges(withFaces(given, mode), width))
        starts.push_back(line.location < int(original.size()) ? original[std::size_t(line.location)]
                                                              : int(text.size()));
    return starts;
}

}  // namespace

TEST(LineBreaks, TheFastTypesetterBreaksTheAppsTextsWhereQtDoes) {
    const QStringList corpus = {
        QStringLiteral("请教一下：铜质纪念币怎么保存不容易氧化？\n用密封袋还是专门的保护盒？§"),
        QStringLiteral("早起去看了日出§，祝各位藏友平安夜快乐§§"),
        QStringLiteral("熊猫金币又涨了§§，www.coins.com.cn/panda 上的报价可以参考一下"),
        QStringLiteral("收藏心得三则：\n一、品相第一，宁缺毋滥；\n二、量力而行，不借钱收藏；\n三、多看少买，"
                       "慢慢积累眼力。"),
        QStringLiteral(
            "整理了一份纪念币申购日程，详情看 http://www.vantorel.com/share/topic?id=2046 ，大家可以参考§"),
        QStringLiteral("点击“藏品”“最新价”“涨跌幅”可以按该列排序（再点一次改为反向排序）。"),
        QStringLiteral("《牡丹》小版张——花开富贵背后的设计故事……品相分往往比单枚高出一截"),
        QStringLiteral("成交价¥12,345.67，涨幅+3.21%，成交量1234567890123股，代码21-801001"),
        QStringLiteral("我用Vantorel看行情，iPhone上也一样OK，账号13800000001"),
        QStringLiteral("Stamps, coins and cards: a collector's notes on grading, storage and fair prices."),
        QStringLiteral("Well-known first-day covers (2026-12-24) sold at 1,250.00 each; see "
                       "https://www.vantorel.com/a?id=7&from=feed"),
        QStringLiteral("https://www.vantorel.com/share/article?id=1001&from=timeline"),
        QStringLiteral("回复@邮海拾贝：谢谢！我也收了一版[#&17]，品相不错:-)"),
    };
    // By word, the breaks are Qt's, the intended ones above given to it, wherever a line holds six
    // ideographs or more (as every text of the app's screens does).
    for (const QString& text : corpus) {
        for (double width = 94; width <= 400; width += 9) {
            EXPECT_EQ(shownBreaks(text, fastStarts(text, LineBreakMode::WordWrap, width)).toStdString(),
                      shownBreaks(text, qtStarts(text, LineBreakMode::WordWrap, width)).toStdString())
                << "by word at " << width;
        }
    }
    // By character, each line ends within one character of where Qt would end a line that begins
    // where it begins: a cut inside a word is made by measure alone, and Qt's measure there differs
    // by a character now and then (room kept for a glyph's overhang, a stop kept at a line's end).
    for (const QString& text : corpus) {
        for (double width = 40; width <= 400; width += 9) {
            const std::vector<int> fast = fastStarts(text, LineBreakMode::CharWrap, width);
            for (std::size_t k = 0; k + 1 < fast.size(); ++k) {
                const QString rest = text.mid(fast[k]);
                const std::vector<int> qt = qtStarts(rest, LineBreakMode::CharWrap, width);
                const int qtEnd = fast[k] + (qt.size() > 1 ? qt[1] : int(rest.size()));
                const int next = fast[k + 1];
                const bool newLine = text[next - 1] == QChar('\n');
                EXPECT_TRUE(newLine || std::abs(next - qtEnd) <= 1)
                    << "by character at " << width << ": " << shownBreaks(text, fast).toStdString()
                    << " (Qt ends the line at " << qtEnd << ", not " << next << ")";
            }
        }
    }
}
