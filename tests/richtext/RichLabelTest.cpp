// The rich label: faces as inline images, web addresses as links, a measure that covers what it
// draws, and one layout per text shared by the labels that measure and draw it.
#include "RichTextFixture.h"

#include "platform/ui/Window.h"
#include "richtext/RovaEmojiLabel.h"
#include "richtext/TextFrameCache.h"
#include "richtext/VeskEmojHelper.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

using richtext_test::TestBundle;

namespace {

// Every face becomes this one character in the rendered string, and the expected strings are built
// from it.
const QChar kFace = ui::kObjectReplacementCharacter;

class RichLabel : public TestBundle {
  protected:
    // Every test in this fixture starts with the bundle holding Tables::Both.
    void SetUp() override { useBundle(Tables::Both); }

    // A label set up as the rows set theirs.
    static std::shared_ptr<RovaEmojiLabel> rowLabel(const QString& text, double width = 280) {
        // The height of 21 only starts the frame; tests that draw set the frame again from the
        // measured height.
        auto label = std::make_shared<RovaEmojiLabel>(ui::Rect{0, 0, width, 21});
        // The face pattern and the table name are set before the text, so the render done by
        // setEmojiText already uses them.
        label->setCustomEmojiRegex(VeskEmojHelper::kEmojCodePattern);
        label->setCustomEmojiPlistName(QStringLiteral("expression"));
        label->setEmojiText(text);
        return label;
    }
};

// One rendering case. Link ranges count positions in the rendered string, not in the typed text.
struct Rendering {
    const char* why;
    QString text;
    QString shown;  // the rendered text, faces as placeholders
    std::vector<std::pair<ui::TextRange, QString>> links;
};

TEST_F(RichLabel, FacesBecomePlaceholdersAndAddressesLinksAtTheirRenderedRanges) {
    const Rendering cases[] = {
        {"empty", QString(), QString(), {}},
        {"one face", QStringLiteral("[#&1]"), QString(kFace), {}},
        {"faces before an address move it by what they lost",
         QStringLiteral("[#&1][#&4]看 http://a.com/x"),
         QString(kFace) + kFace + QStringLiteral("看 http://a.com/x"),
         {{{4, 14}, QStringLiteral("url->http://a.com/x")}}},
        {"codes the table lacks stay text", QStringLiteral("[#&90][#&]"), QStringLiteral("[#&90][#&]"), {}},
        {"the scheme ignores case",
         QStringLiteral("HTTPS://Stamps.CN/a 好"),
         QStringLiteral("HTTPS://Stamps.CN/a 好"),
         {{{0, 19}, QStringLiteral("url->HTTPS://Stamps.CN/a")}}},
        {"an address without a scheme",
         QStringLiteral("见www.coins.com"),
         QStringLiteral("见www.coins.com"),
         {{{1, 13}, QStringLiteral("url->www.coins.com")}}},
        {"the file-transfer scheme",
         QStringLiteral("ftp://files.cn/a.zip"),
         QStringLiteral("ftp://files.cn/a.zip"),
         {{{0, 20}, QStringLiteral("url->ftp://files.cn/a.zip")}}},
        {"a face whose image the bundle lacks keeps its place",
         QStringLiteral("[#&22]x"),
         QString(kFace) + QStringLiteral("x"),
         {}},
        {"a face after an emoji outside the BMP", QStringLiteral("😀[#&4]"), QStringLiteral("😀") + kFace, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto label = rowLabel(c.text);
        EXPECT_EQ(label->attributedText().string(), c.shown);
        std::vector<std::pair<ui::TextRange, QString>> links;
        // Only range and replacement string are compared. The "url->" prefix in the replacement
        // string is part of what is expected.
        for (const auto& link : label->links()) links.emplace_back(link.range, link.replacementString);
        EXPECT_EQ(links, c.links);
        // urlResults must hold one entry per link, so a link without its result, or the reverse,
        // fails.
        EXPECT_EQ(label->urlResults().size(), c.links.size());
    }

    auto label = rowLabel(QStringLiteral("[#&1]"));
    const ui::Font font = label->font();
    const ui::TextAttributes at = label->attributedText().attributesAt(0);
    // Code 1's table entry names the image t_red. The right-alignment test relies on that image
    // drawing red.
    EXPECT_EQ(*ui::attributeValue<QString>(at, RovaEmojiLabel::kCustomGlyphAttributeImageName),
              QStringLiteral("t_red"));
    const ui::RunDelegatePtr face = *ui::attributeValue<ui::RunDelegatePtr>(at, ui::kRunDelegateAttribute);
    // A face is a box 1.25 line heights wide, with 80% above the baseline and 20% below. For a
    // line height of 20, that is width 25, ascent 20 and descent 5.
    const double width = 1.25 * font.lineHeight();
    EXPECT_DOUBLE_EQ(face->width, width);
    EXPECT_DOUBLE_EQ(face->ascent, 0.8 * width);
    EXPECT_DOUBLE_EQ(face->descent, 0.2 * width);
}

TEST_F(RichLabel, WithFacesDisabledOrNoTableCodesShowAsTyped) {
    auto disabled = rowLabel(QStringLiteral("[#&1] www.a.com"));
    disabled->setDisableEmoji(true);
    EXPECT_EQ(disabled->attributedText().string(), QStringLiteral("[#&1] www.a.com"));
    ASSERT_EQ(disabled->links().size(), 1u);
    EXPECT_EQ(disabled->links()[0].range, (ui::TextRange{6, 9})) << "links at their raw positions";

    auto noTable = rowLabel(QStringLiteral("[#&1]"));
    // A table name that finds nothing leaves the code as typed instead of dropping it.
    noTable->setCustomEmojiPlistName(QStringLiteral("no-such-table"));
    EXPECT_EQ(noTable->attributedText().string(), QStringLiteral("[#&1]"));
}

TEST_F(RichLabel, EverySetterRendersAgainWithoutDoublingLinksAndAReusedLabelKeepsNoOldLink) {
    auto label = rowLabel(QStringLiteral("[#&1]看 www.coins.com 和 http://b.cn"));
    // Each of these setters renders again. The count staying at 2 shows a render replaces the
    // links rather than adding to them.
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    label->setIsNeedAtAndPoundSign(true);
    label->setDisableThreeCommon(false);
    EXPECT_EQ(label->links().size(), 2u);

    // A reused label with a text that has no address must drop both the old links and their url
    // results.
    label->setEmojiText(QStringLiteral("短"));
    EXPECT_TRUE(label->links().empty());
    EXPECT_TRUE(label->urlResults().empty());
    label->setEmojiText(QString());
    EXPECT_EQ(label->attributedText().length(), 0);
    // An empty text measures zero wide, and its height is only the 5 added to every measure.
    EXPECT_EQ(label->preferredSizeWithMaxWidth(280), (ui::Size{0, 5}));
}

TEST_F(RichLabel, PreferredSizeOfOneLineIsTheLineHeightAndFive) {
    auto label = rowLabel(QStringLiteral("今天收到一枚邮票"));
    const ui::Font font = label->font();
    const ui::Size size = label->preferredSizeWithMaxWidth(280);
    // Preferred height is ceil(ascender + descender) + 5. For 16.2 and 4.3, that is ceil(20.5) + 5
    // = 26, while sizeThatFits gives 22, one more than the line without the 5.
    EXPECT_EQ(size.height, std::ceil(font.ascender() + font.descender()) + 5);
    EXPECT_EQ(label->sizeThatFits({280, 0}).height, size.height - 5 + 1);
}

// The rows of pixels with ink, drawing the label's content with room around it, so that anything it
// draws outside its bounds shows (the window would clip it).
std::pair<int, int> inkRows(RovaEmojiLabel& label, int margin) {
    const ui::Rect b = label.bounds();
    // The canvas is at double scale and leaves margin rows above and below the bounds, so ink
    // outside them is still caught.
    QImage canvas(int(b.width()) * 2, (int(std::ceil(b.height())) + 2 * margin) * 2,
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.scale(2, 2);
    painter.translate(0, margin);
    label.draw(painter, b);
    painter.end();
    // With no ink, top stays at the canvas height and bottom at −1, which maps to −margin.
    int top = canvas.height(), bottom = -1;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(canvas.pixel(x, y)) > 0) top = std::min(top, y), bottom = std::max(bottom, y);
    // Rows are halved back to points, minus the margin; bottom is exclusive. With margin 20, ink
    // on canvas rows 40..79 gives top 0 and bottom 20.
    return {top / 2 - margin, (bottom + 1) / 2 - margin};
}

TEST_F(RichLabel, ItDrawsWithinTheHeightItMeasuresAndDownToItsLastLine) {
    const std::pair<const char*, QString> texts[] = {
        {"one line", QStringLiteral("今天收到一枚邮票")},
        {"many lines",
         QStringLiteral("上海邮币卡交易中心今日成交活跃，多个藏品涨停[#&1]，其中生肖邮票系列表现尤为突出，"
                        "纪念币申购将于下周一开始，请各位藏友注意风险。[#&4][#&4]")},
        {"faces only", QStringLiteral("[#&1][#&4]")},
        {"a link over lines",
         QStringLiteral("看看 http://www.vantorel.com/share/topic?id=12&from=feed 很好")},
    };
    for (const auto& [why, text] : texts) {
        // Each text is checked under both wrap modes, since the measure must hold for each.
        for (auto mode : {ui::LineBreakMode::CharWrap, ui::LineBreakMode::WordWrap}) {
            SCOPED_TRACE(why);
            auto label = rowLabel(text, 200);
            label->setFont(ui::Font::systemFont(13));
            label->setLineBreakMode(mode);
            const ui::Size size = label->preferredSizeWithMaxWidth(200);
            // The frame takes exactly the measured height, so drawing outside it is what the
            // checks catch.
            label->setFrame({0, 0, 200, size.height});
            const auto [top, bottom] = inkRows(*label, 20);
            EXPECT_GE(top, 0) << "nothing above the bounds";
            EXPECT_LE(bottom, size.height) << "nothing below the measured height";
            // The last ink row must reach at least the height, less the 5 extra, the descender and
            // 2 points of slack; a last line left undrawn would fail here.
            EXPECT_GE(bottom, size.height - 5 - label->font().descender() - 2) << "the last line is drawn";
        }
    }
}

TEST_F(RichLabel, RightAlignedFacesDrawWhereTheirPlaceholdersAreSet) {
    auto label = rowLabel(QStringLiteral("ab[#&1]"), 200);
    label->setTextAlignment(ui::TextAlignment::Right);
    label->setEmojiText(QStringLiteral("ab[#&1]"));
    const ui::Size size = label->preferredSizeWithMaxWidth(200);
    label->setFrame({0, 0, 200, size.height});
    QImage canvas(200, int(size.height), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    label->draw(painter, label->bounds());
    painter.end();
    const double face = 1.25 * label->font().lineHeight();
    const int middle = int(size.height / 2);
    // The face is 1.25 line heights wide. Its centre, half that width in from the right edge, must
    // be the red face image. The same point from the left must not be, so the face is drawn where
    // right alignment put its placeholder.
    EXPECT_EQ(canvas.pixelColor(int(200 - face / 2), middle), QColor(Qt::red));
    EXPECT_NE(canvas.pixelColor(int(face / 2), middle), QColor(Qt::red));
}

struct LinkDelegate : RovaEmojiLabelDelegate {
    QStringList links;
    void rovaEmojiLabelDidSelectLink(RovaEmojiLabel&, const QString& link, int type) override {
        // Each chosen link is recorded as its address and type, in the order chosen.
        links << QStringLiteral("%1 %2").arg(link).arg(type);
    }
};

TEST_F(RichLabel, ATapOnALinkHandsItsAddressToTheDelegate) {
    auto window = std::make_shared<ui::Window>();
    auto label = rowLabel(QStringLiteral("看 www.coins.com/a"), 280);
    const ui::Size size = label->preferredSizeWithMaxWidth(280);
    label->setFrame({0, 100, size.width, size.height});
    window->addSubview(label);
    auto delegate = std::make_shared<LinkDelegate>();
    label->setEmojiDelegate(delegate);

    // x = 3 falls on the character before the address, which is plain text.
    window->sendTouch(ui::Touch::Phase::Began, {3, 100 + size.height / 2});
    window->sendTouch(ui::Touch::Phase::Ended, {3, 100 + size.height / 2});
    EXPECT_TRUE(delegate->links.isEmpty()) << "a tap on plain text is no link";

    // Six points in from the measured width lies inside the address, which ends the text.
    const ui::Point onLink{size.width - 6, 100 + size.height / 2};
    window->sendTouch(ui::Touch::Phase::Began, onLink);
    EXPECT_NE(label->activeLink(), nullptr) << "the link looks pressed";
    window->sendTouch(ui::Touch::Phase::Ended, onLink);
    // Lifting on the pressed link hands over the address without the "url->" prefix, with type 0,
    // and clears the pressed state.
    EXPECT_EQ(delegate->links, QStringList{QStringLiteral("www.coins.com/a 0")});
    EXPECT_EQ(label->activeLink(), nullptr);

    window->sendTouch(ui::Touch::Phase::Began, onLink);
    // The finger moves off the link before lifting.
    window->sendTouch(ui::Touch::Phase::Moved, {3, 100 + size.height / 2});
    window->sendTouch(ui::Touch::Phase::Ended, {3, 100 + size.height / 2});
    EXPECT_EQ(delegate->links.size(), 1) << "a finger that leaves the link before it lifts chooses nothing";
}

// A row filled anew while a finger rests on a link of its text (a like's success, a page arriving):
// the label renders the new text when it is next needed, which may be under the lifting finger.
TEST_F(RichLabel, ATextSetAgainUnderAFingerOnALinkChoosesOnlyThatSameLink) {
    // How the touch ends after the text has been replaced under it.
    enum class Then { Lift, MoveAndLift, Cancel };
    struct Case {
        const char* why;
        QString before;
        QString after;
        Then then;
        QStringList chosen;
        QStringList nextTap;
    };
    const QString link = QStringLiteral("看 www.coins.com/a");
    // chosen is what the lift picks after the replacement; nextTap is what a fresh tap at the same
    // point picks in the new text. Only the same text again lets the lift choose. A different
    // address in the same place is chosen by the next tap but not by the lift.
    const Case cases[] = {
        {"a text without links",
         link,
         QStringLiteral("一段没有地址的文字，比原来的长一些"),
         Then::Lift,
         {},
         {}},
        {"fewer links, the touched one gone",
         QStringLiteral("www.a.cn 和 www.coins.com/a"),
         QStringLiteral("www.a.cn 和和和和和和和和和和和和和和和和"),
         Then::Lift,
         {},
         {}},
        {"another address where the link was",
         link,
         QStringLiteral("看 www.coins.com/b"),
         Then::Lift,
         {},
         {QStringLiteral("www.coins.com/b 0")}},
        {"the same text again",
         link,
         link,
         Then::Lift,
         {QStringLiteral("www.coins.com/a 0")},
         {QStringLiteral("www.coins.com/a 0")}},
        {"a move before the lift", link, QStringLiteral("一段没有地址的文字"), Then::MoveAndLift, {}, {}},
        {"a cancelled touch", link, QStringLiteral("一段没有地址的文字"), Then::Cancel, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto window = std::make_shared<ui::Window>();
        auto label = rowLabel(c.before, 280);
        const ui::Size size = label->preferredSizeWithMaxWidth(280);
        label->setFrame({0, 100, 280, size.height});
        window->addSubview(label);
        auto delegate = std::make_shared<LinkDelegate>();
        label->setEmojiDelegate(delegate);
        // The point comes from the text set before, so after the replacement it may lie on plain
        // text or on no link at all.
        const ui::Point onLink{size.width - 6, 100 + size.height / 2};

        window->sendTouch(ui::Touch::Phase::Began, onLink);
        ASSERT_NE(label->activeLink(), nullptr);
        // Replaced while the finger is down; the new render may happen only when the lift asks for
        // it.
        label->setEmojiText(c.after);
        if (c.then == Then::MoveAndLift) window->sendTouch(ui::Touch::Phase::Moved, onLink);
        window->sendTouch(c.then == Then::Cancel ? ui::Touch::Phase::Cancelled : ui::Touch::Phase::Ended,
                          onLink);
        EXPECT_EQ(delegate->links, c.chosen);
        // Every way the touch ends leaves no link pressed.
        EXPECT_EQ(label->activeLink(), nullptr);

        // The next tap is the new text's.
        delegate->links.clear();
        window->sendTouch(ui::Touch::Phase::Began, onLink);
        window->sendTouch(ui::Touch::Phase::Ended, onLink);
        EXPECT_EQ(delegate->links, c.nextTap);
    }
}

TEST_F(RichLabel, ARowMeasuredByOneLabelAndDrawnByAnotherIsLaidOutOnce) {
    const QString text = QStringLiteral("[#&1]今天的成交很活跃 www.coins.com");
    // framesSet counts frames laid out and stored, so the difference counts layouts.
    const std::size_t before = TextFrameCache::framesSet();
    auto measuring = rowLabel(text, 260);
    const ui::Size size = measuring->preferredSizeWithMaxWidth(260);
    auto shown = rowLabel(text, 260);
    shown->setFrame({0, 0, 260, size.height});
    QImage canvas(260, int(size.height), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    shown->draw(painter, shown->bounds());
    painter.end();
    // Two labels, one measuring and one drawing, at the same text and width, lay out once between
    // them.
    EXPECT_EQ(TextFrameCache::framesSet() - before, 1u);
}

// A megabyte of stored text with faces and addresses all through it: faces and links are looked for,
// and the text set, no further than the most any layout takes, which ends in an ellipsis.
TEST_F(RichLabel, AMegabyteIsRenderedNoFurtherThanALayoutTakes) {
    // Each unit is 25 characters holding one face and one address, repeated until the text reaches
    // a million.
    const QString unit = QStringLiteral("[#&1]成交活跃 http://a.com/x ");
    QString huge;
    while (huge.size() < 1'000'000) huge += unit;
    auto label = rowLabel(huge, 260);
    const std::size_t before = ui::unitsLaidOut();
    const ui::Size size = label->preferredSizeWithMaxWidth(260);
    // The units laid out stay within the most any layout takes, plus one for the ellipsis.
    EXPECT_LE(ui::unitsLaidOut() - before, std::size_t(ui::kMostLaidOutText + 1));
    EXPECT_GT(size.height, 1000);
    // The text set is kept whole even though only its start is rendered.
    EXPECT_EQ(label->emojiText(), huge);
    const QString& shown = label->attributedText().string();
    EXPECT_LE(shown.size(), ui::kMostLaidOutText + 1);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_TRUE(shown.startsWith(QString(kFace) + QStringLiteral("成交活跃 http://a.com/x")));
    EXPECT_FALSE(label->urlResults().empty());
    // Links are only sought within the rendered part, so there are at most one per unit that fits,
    // plus one.
    EXPECT_LE(label->urlResults().size(), std::size_t(ui::kMostLaidOutText / unit.size() + 1));
}

TEST_F(RichLabel, TextsOfOneKindOfLabelShareTheAttributesOfTheirTextFacesAndLinks) {
    // A feed keeps thousands of rendered texts: each face, each link and the plain text are copies of
    // one set of attributes, not a set of their own each.
    auto first = rowLabel(QStringLiteral("[#&1]看[#&4] www.coins.com 好"));
    auto second = rowLabel(QStringLiteral("又[#&4]和[#&1] http://b.cn"));
    const ui::AttributedString& a = first->attributedText();
    const ui::AttributedString& b = second->attributedText();
    ASSERT_EQ(a.string(),
              QString(kFace) + QStringLiteral("看") + kFace + QStringLiteral(" www.coins.com 好"));
    ASSERT_EQ(b.string(),
              QStringLiteral("又") + kFace + QStringLiteral("和") + kFace + QStringLiteral(" http://b.cn"));
    const struct {
        const char* why;
        int inFirst, inSecond;
    } shared[] = {{"the same face", 0, 3}, {"the other face", 2, 1}, {"plain text", 1, 0}, {"a link", 5, 6}};
    for (const auto& c : shared) {
        SCOPED_TRACE(c.why);
        EXPECT_TRUE(a.attributesAt(c.inFirst).sharesMapWith(b.attributesAt(c.inSecond)));
    }
    // Faces with different codes carry different image names, so they cannot share a map.
    EXPECT_FALSE(a.attributesAt(0).sharesMapWith(a.attributesAt(2))) << "each face has its image's name";
}

TEST(TextFrameCacheUse, AThousandRowsMeasuredAndThenDrawnWithTheirQuotesAreEachLaidOutOnce) {
    // A feed's heights are measured at once; then a fling draws each row's text and, on some rows,
    // a quote measured only then. Neither the way down nor the way back up sets a text again.
    constexpr int kRows = 1000;
    // The kind and the index make every text distinct, so no two rows share a frame.
    const auto text = [](const QString& kind, int i) {
        return ui::AttributedString(QStringLiteral("%1 %2 今天的成交很活跃").arg(kind).arg(i));
    };
    const std::size_t before = TextFrameCache::framesSet();
    // All heights are measured first, at width 260 with a last argument of 0.
    for (int i = 0; i < kRows; ++i) TextFrameCache::frame(text("row", i), 260, 0);
    int quotes = 0;
    for (const bool down : {true, false}) {
        for (int k = 0; k < kRows; ++k) {
            const int i = down ? k : kRows - 1 - k;
            TextFrameCache::frame(text("row", i), 260, 0);
            if (i % 5 == 0) {
                // Every fifth row's quote uses width 240 and a last argument of 1. It is counted
                // only on the way down, where it is first laid out.
                TextFrameCache::frame(text("quote", i), 240, 1);
                quotes += down ? 1 : 0;
            }
        }
    }
    // With 1000 rows and 200 quotes, 1200 layouts are expected. Anything more means a pass laid a
    // text out again.
    EXPECT_EQ(TextFrameCache::framesSet() - before, std::size_t(kRows + quotes));
}

}  // namespace
