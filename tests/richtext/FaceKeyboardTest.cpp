// The face keyboard on its own: what its cells yield, its send button, its page indicator.
#include "RichTextFixture.h"

#include "frame/Style.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "richtext/FennFaceView.h"
#include "support/TestEnvironment.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

namespace {

// Records each pick as its face code, as "delete" for the delete cell, or as "none" for a pick
// without a face, and counts send taps.
struct Picks : FennFaceDelegate {
    QStringList picked;
    int sends = 0;
    void selectedFacialView(const std::optional<QString>& face, bool isDelete) override {
        picked << (isDelete ? QStringLiteral("delete") : face.value_or(QStringLiteral("none")));
    }
    bool sendFace() override {
        ++sends;
        // Returns false.
        return false;
    }
};

// The keyboard at the bottom of a window, as a bar shows it.
struct Keyboard {
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    // A 320 by 200 keyboard at y 368, the same size as the face keyboard in the input bar tests.
    std::shared_ptr<FennFaceView> keyboard = FennFaceView::initWithFrame({0, 368, 320, 200});
    std::shared_ptr<Picks> picks = std::make_shared<Picks>();
    testing_support::UiDriver driver{window.get()};

    Keyboard() {
        // The delegate is set before the keyboard goes into the window.
        keyboard->setDelegate(picks);
        window->addSubview(keyboard);
        window->makeKeyAndVisible();
    }
    ui::ScrollView& pages() const { return *keyboard->facialView()->scrollView(); }
    // Taps cell `index` (1 to 21) of the page shown now.
    void tapCell(int index) {
        // Pages are 320 points wide, so the page shown is contentOffset.x / 320. Cells are the
        // page's subviews in order, hence index - 1.
        const ui::View& page = *pages().subviews()[std::size_t(pages().contentOffset().x / 320)];
        driver.tap(*page.subviews()[std::size_t(index - 1)]);
    }
    void showPage(int page) {
        pages().setContentOffset({page * 320.0, 0});
        // step lets the views update to the new offset before a cell is tapped.
        driver.step();
    }
};

TEST(FaceKeyboard, EachCellYieldsItsFaceCodeTheLastCellDeletesAndNumbersPast89Nothing) {
    // Cells 1 to 20 of each page are faces numbered page * 20 + cell: page 3, cell 20 is 80, and
    // page 4, cell 9 is 89. Page 4, cell 10 would be 90, past the last face, so it yields nothing.
    // Cell 21 deletes on every page.
    const std::tuple<int, int, QString> cases[] = {
        {0, 1, QStringLiteral("[#&1]")},
        {0, 20, QStringLiteral("[#&20]")},
        {3, 20, QStringLiteral("[#&80]")},
        {4, 9, QStringLiteral("[#&89]")},
        {4, 10, QString()},
        {4, 20, QString()},
        {0, 21, QStringLiteral("delete")},
        {2, 21, QStringLiteral("delete")},
        {4, 21, QStringLiteral("delete")},
    };
    Keyboard k;
    for (const auto& [page, cell, yields] : cases) {
        SCOPED_TRACE(QStringLiteral("page %1 cell %2").arg(page).arg(cell).toStdString());
        k.picks->picked.clear();
        k.showPage(page);
        k.tapCell(cell);
        // An empty expectation means the delegate must not be called at all.
        EXPECT_EQ(k.picks->picked, yields.isEmpty() ? QStringList{} : QStringList{yields});
    }
}

TEST(FaceKeyboard, TheSendButtonFollowsItsFlagAndTheLinesText) {
    Keyboard k;
    const auto& bar = k.keyboard->facialView()->sectionBar();
    const auto& send = bar->sendButton();
    // The button is 52 wide and flush right: x = 320 - 52 = 268.
    EXPECT_EQ(send->frame(), (ui::Rect{320 - 52, 0, 52, 36})) << "as wide as its image, at the right edge";
    EXPECT_TRUE(send->isEnabled()) << "before the first state it is enabled";

    // Only emptiness disables the button: a single blank enables it, so the text is not trimmed.
    bar->changeSendButtonState(QString());
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(send->currentTitleColor(), Style::kPanelButtonText);
    bar->changeSendButtonState(QStringLiteral(" "));
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(send->currentTitleColor(), Style::kTextOnColour);

    k.driver.tap(*send);
    // The tap reaches sendFace exactly once.
    EXPECT_EQ(k.picks->sends, 1);

    k.keyboard->setHiddenSendButton(true);
    EXPECT_FALSE(k.driver.isVisible(*send)) << "hidden when the container is told after it was built";
    k.keyboard->setHiddenSendButton(false);
    EXPECT_TRUE(k.driver.isVisible(*send));
}

TEST(FaceKeyboard, SwipingToAPageMovesTheIndicator) {
    Keyboard k;
    // Each right-to-left fling moves one page. Advancing two seconds lets the scroll settle, so
    // the offset is 2 * 320 = 640.
    for (int page = 1; page <= 2; ++page) k.driver.fling({300, 420}, {40, 420});
    testing_support::advance(platform::Seconds(2));
    EXPECT_EQ(k.pages().contentOffset().x, 640);
    EXPECT_EQ(k.keyboard->facialView()->pageControl()->currentPage(), 2);
}

}  // namespace
