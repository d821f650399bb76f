// The bounds a page's HTML is kept within before it is laid out: ordinary pages as they are, nesting,
// long blocks, unbroken runs and long pages within bounds, the text kept.
#include "platform/ui/WebViewMarkup.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace ui;

namespace {

QString nestedTables(int depth, const QString& inside) {
    return QString("<table><tr><td>层").repeated(depth) + inside +
           QString("</td></tr></table>").repeated(depth);
}

int countOf(const QString& text, const QString& part) {
    return int(text.count(part));
}

QString bounded(const QString& html, const MarkupBounds& bounds = {}) {
    const std::optional<QString> out = boundedMarkup(html, bounds);
    EXPECT_TRUE(out.has_value());
    return out.value_or(QString());
}

}  // namespace

TEST(WebViewMarkup, OrdinaryPagesPassAsTheyAre) {
    QString chart;
    for (int i = 0; i < 2000; ++i)
        chart += QString("<tr><td>09:%1</td><td>12.%2</td></tr>\n").arg(i % 60).arg(i % 100);
    const QString cases[] = {
        // An article as the service writes it.
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>仙鹤题材邮票的五十年</title>"
        "<style>body { color: #333; }</style></head><body><h2>仙鹤题材邮票的五十年</h2>\n"
        "<p><font color=\"#a08a5c\">邮票鉴赏</font>　<font color=\"#8c8c8c\">2026-12-10</font></p>\n"
        "<p>从早期的雕刻版到今天的影写版，仙鹤一直是长寿与吉祥的象征。</p>\n<h3>雕刻版时期</h3>\n"
        "<ol><li>版铭与边纸连成一体。</li><li>花心位置不同。</li></ol>\n"
        "<p align=\"center\"><img src=\"/pictures/stamp-crane.jpg\"></p>\n"
        "<blockquote><i>好的设计会让人愿意反复端详。</i></blockquote>\n<!-- 相关 -->"
        "<hr>\n<h4>相关阅读</h4>\n<ul><li><a "
        "href=\"/article/getArticleInfo?id=1002&amp;udid=u\">下一篇</a></li></ul>\n"
        "</body></html>",
        // A chart page: one long table.
        "<html><head><title>分时走势</title></head><body><table border=\"1\">" + chart +
            "</table></body></html>",
        // A page written loosely: paragraphs, items, rows and cells left open, a table in a table.
        "<p>第一段<p>第二段<b>粗<i>斜</b>体</i><ul><li>一<li>二<li>三</ul><table><tr><td>甲<td>乙<tr><td>"
        "<table><tr><td>内<td>层</table></table><p>完</p>",
        // A long paragraph of Latin words and a long line of ideographs, within the bounds.
        "<p>" + QString("word ").repeated(3000) + "</p><p>" + QString("文").repeated(8000) + "</p>",
        "<pre>" + QString("line of preformatted text\n").repeated(2000) + "</pre>",
    };
    for (const QString& html : cases) EXPECT_EQ(bounded(html), html) << html.left(80).toStdString();
}

TEST(WebViewMarkup, NestingPastTheBoundsIsFlattenedWithItsTextKept) {
    const MarkupBounds bounds;
    // Tables nested forty deep: the three outermost stay; the rest become lines of the innermost kept cell.
    const QString tables = bounded(nestedTables(40, "最里层"));
    EXPECT_EQ(countOf(tables, "<table"), bounds.maxTableDepth);
    EXPECT_EQ(countOf(tables, "</table>"), bounds.maxTableDepth);
    EXPECT_EQ(countOf(tables, "<td"), bounds.maxTableDepth);
    EXPECT_EQ(countOf(tables, "<br>"), 40 - bounds.maxTableDepth)
        << "each flattened row on a line of its own";
    EXPECT_TRUE(tables.contains("最里层"));
    EXPECT_EQ(countOf(tables, "层"), 41) << "no text is lost";
    // And three thousand of them.
    EXPECT_EQ(countOf(bounded(nestedTables(3000, "x")), "<table"), bounds.maxTableDepth);

    struct Case {
        const char* title;
        QString html;
        QString tag;
    };
    const Case cases[] = {
        {"unclosed blocks", QString("<div>块").repeated(10000), "<div"},
        {"unclosed inline elements", QString("<b>粗").repeated(10000), "<b>"},
        {"closed, nested too deep", QString("<span>").repeated(500) + "中" + QString("</span>").repeated(500),
         "<span"},
        {"unclosed lists", QString("<ul><li>项").repeated(5000), "<ul"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const QString out = bounded(c.html);
        EXPECT_LE(countOf(out, c.tag), bounds.maxDepth);
        EXPECT_GE(countOf(out, c.tag), bounds.maxDepth / 2);
        // The text between the tags is all there.
        QString text = c.html, shown = out;
        text.remove(QRegularExpression("<[^>]*>"));
        shown.remove(QRegularExpression("<[^>]*>"));
        EXPECT_EQ(shown, text);
    }
    // The end tags of what was left out do not close what was kept.
    const QString kept = bounded("<div id=\"outer\">" + QString("<div>").repeated(100) + "里" +
                                 QString("</div>").repeated(100) + "外</div>");
    EXPECT_TRUE(kept.endsWith("里" + QString("</div>").repeated(bounds.maxDepth - 1) + "外</div>"));
}

TEST(WebViewMarkup, LongBlocksAreCutAndUnbrokenRunsGetPlacesToBreak) {
    const MarkupBounds bounds;
    const QChar zwsp(0x200B);

    // A paragraph of nine megabytes (in UTF-8): cut with an ellipsis; the next paragraph stays.
    const QString huge = "<p>" + QString("很长的段落 ").repeated(9 * 1024 * 1024 / 16) + "</p><p>下一段</p>";
    const QString cut = bounded(huge);
    EXPECT_LT(cut.size(), bounds.maxBlockLength + 64);
    EXPECT_TRUE(cut.endsWith(QString(QChar(0x2026)) + "</p><p>下一段</p>")) << cut.right(40).toStdString();
    // The same for a cell, a list item and a line of preformatted text.
    for (const QString tag : {"td", "li", "pre"}) {
        const QString out =
            bounded("<" + tag + ">" + QString("x ").repeated(bounds.maxBlockLength) + "</" + tag + ">");
        EXPECT_LT(out.size(), bounds.maxBlockLength + 32) << tag.toStdString();
    }

    // A word of a thousand letters gets invisible places to break, and nothing else changes.
    const QString word = QString("a").repeated(1000);
    const QString broken = bounded("<p>" + word + " end</p>");
    EXPECT_EQ(countOf(broken, zwsp), 1000 / bounds.maxUnbrokenRun);
    EXPECT_EQ(QString(broken).remove(zwsp), "<p>" + word + " end</p>");
    // Across inline tags too, and without splitting a character reference or a surrogate pair.
    const QString tagged = bounded("<p>" + QString("ab<b>cd</b>&amp;😀").repeated(200) + "</p>");
    EXPECT_GT(countOf(tagged, zwsp), 0);
    EXPECT_FALSE(tagged.contains(QString("&") + zwsp));
    EXPECT_FALSE(tagged.contains(QRegularExpression(QString("\\x{D83D}") + zwsp)));
}

TEST(WebViewMarkup, APageLongerThanTheBoundIsCutAtATagAndACancelledRunGivesNothing) {
    MarkupBounds bounds;
    bounds.maxLength = 1000;
    const QString out = bounded(QString("<p>一段文字</p>").repeated(500), bounds);
    EXPECT_LE(out.size(), 1000 + 8) << "the tag that the bound falls in at most";
    EXPECT_GE(out.size(), 980);
    EXPECT_TRUE(out.endsWith("</p>") || out.endsWith("<p>")) << "cut between tags";
    // A style with no end: cut there and ended.
    const QString style = bounded("<style>" + QString("p{}").repeated(1000), bounds);
    EXPECT_TRUE(style.endsWith("</style>"));
    EXPECT_LT(style.size(), 1100);

    EXPECT_FALSE(boundedMarkup(QString("<p>文字</p>").repeated(10000), {}, [] { return true; }).has_value());
}
