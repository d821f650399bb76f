/*
 * Checks the chat emoji grid: the layout of its 35 face buttons and its send and delete buttons,
 * what each tap tells the delegate, and that the grid holds its delegate weakly. Buttons are found
 * among the grid's subviews by tag. The send button is told apart by its title, since its tag 0 is
 * the first face's too.
 */
#include "frame/Style.h"
#include "platform/ui/Window.h"
#include "richtext/chat/Emoji.h"
#include "richtext/chat/FacialView.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

using ui::Rect;

namespace {

class Recorder : public FacialViewDelegate {
  public:
    // Logs each callback in the order it arrives, with "delete" and "send" standing for the two
    // buttons.
    QStringList calls;
    void selectedFacialView(const QString& str) override { calls << str; }
    void deleteSelected() override { calls << "delete"; }
    void sendFace() override { calls << "send"; }
};

// A screen that owns a grid and is its delegate, as a chat screen would be.
class Owner : public FacialViewDelegate, public std::enable_shared_from_this<Owner> {
  public:
    // The owner holds its grid strongly.
    std::shared_ptr<FacialView> grid = FacialView::initWithFrame({0, 0, 320, 200});
    // weak_from_this is only valid once the Owner is owned by a shared_ptr, so adopt must come
    // after make_shared. The grid then holds its owner weakly, with no cycle.
    void adopt() { grid->setDelegate(weak_from_this()); }
};

// A face or the delete button; the send button keeps the default tag 0, as on the platform.
ui::Button* buttonTagged(const FacialView& grid, int tag) {
    // Returns the first button with the tag that is not the send button, or null if there is none.
    for (const auto& sub : grid.subviews())
        if (auto* b = dynamic_cast<ui::Button*>(sub.get());
            b && b->tag() == tag && b->currentTitle() != u"发送")
            return b;
    return nullptr;
}

}  // namespace

TEST(FacialView, ThirtyFiveFacesThenSendAndDeleteInTheLastRow) {
    // 8 columns of 40 points, 5 rows of 40.
    auto grid = FacialView::initWithFrame({0, 0, 320, 200});
    EXPECT_EQ(grid->faces(), Emoji::allEmoji());
    grid->loadFacialView(3, {1, 1});
    EXPECT_EQ(grid->frame(), (Rect{0, 0, 320, 200})) << "neither argument changes the grid";

    struct Case {
        int tag;
        Rect frame;
        char32_t emoji;
        const char* image;
    } faces[] = {
        {0, {0, 0, 40, 40}, 0x1F60A, "e_1"},
        {7, {280, 0, 40, 40}, 0x1F616, "e_8"},
        {8, {0, 40, 40, 40}, 0x1F633, "e_9"},
        {34, {80, 160, 40, 40}, 0x1F44D, "e_35"},
    };
    for (const Case& c : faces) {
        SCOPED_TRACE(c.tag);
        ui::Button* face = buttonTagged(*grid, c.tag);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->frame(), c.frame);
        EXPECT_EQ(face->currentTitle(), QString::fromUcs4(&c.emoji, 1));
        EXPECT_EQ(face->currentImage().name(), QString::fromLatin1(c.image));
        EXPECT_EQ(face->imageEdgeInsets(), (ui::EdgeInsets{5, 5, 5, 5}));
        EXPECT_EQ(face->titleLabel()->font(), ui::Font::named(QStringLiteral("AppleColorEmoji"), 29));
        EXPECT_TRUE(face->backgroundColor().isClear());
    }
    EXPECT_FALSE(buttonTagged(*grid, 35)) << "35 faces, no more";

    ui::Button* remove = buttonTagged(*grid, FacialView::kDeleteTag);
    ASSERT_TRUE(remove);
    // Delete takes the last cell, column 7 of row 4.
    EXPECT_EQ(remove->frame(), (Rect{280, 160, 40, 40}));
    EXPECT_EQ(remove->currentImage().name(), QStringLiteral("faceDelete"));
    EXPECT_FALSE(remove->currentImage().isNull()) << "the bundle has the picture";
    std::vector<ui::Button*> sends;
    for (const auto& sub : grid->subviews())
        if (auto* b = dynamic_cast<ui::Button*>(sub.get()); b && b->currentTitle() == u"发送")
            sends.push_back(b);
    ASSERT_EQ(sends.size(), 1u);
    // The send button lies inside the last row, just left of delete: 230 + 50 = 280.
    EXPECT_EQ(sends[0]->frame(), (Rect{230, 165, 50, 30}));
    EXPECT_EQ(sends[0]->backgroundColor(), Style::kChatSend);
}

TEST(FacialView, TapsGiveFaceCodesSendAndDelete) {
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    auto grid = FacialView::initWithFrame({0, 368, 320, 200});
    // The frame stays as it was; only the grid's contents are loaded.
    grid->loadFacialView(0, {320, 200});
    window->addSubview(grid);
    testing_support::UiDriver driver;

    // Without a delegate nothing is told and nothing fails.
    EXPECT_TRUE(driver.tap(*buttonTagged(*grid, 0)));

    auto recorder = std::make_shared<Recorder>();
    grid->setDelegate(recorder);
    EXPECT_TRUE(driver.tap(*buttonTagged(*grid, 0)));
    EXPECT_TRUE(driver.tap(*buttonTagged(*grid, 34)));
    EXPECT_TRUE(driver.tapShown(QStringLiteral("发送")));
    EXPECT_TRUE(driver.tap(*buttonTagged(*grid, FacialView::kDeleteTag)));
    // Face tags 0 and 34 give codes "[#&1]" and "[#&35]", tag + 1.
    EXPECT_EQ(recorder->calls, (QStringList{"[#&1]", "[#&35]", "send", "delete"}));
}

TEST(FacialView, TheGridDoesNotKeepItsOwnerAlive) {
    auto owner = std::make_shared<Owner>();
    owner->adopt();
    EXPECT_EQ(owner->grid->delegate(), owner);
    std::weak_ptr<Owner> weakOwner = owner;
    std::weak_ptr<FacialView> weakGrid = owner->grid;
    // Releasing the only strong reference must free the owner. If the grid held it strongly,
    // weakOwner would stay alive.
    owner.reset();
    EXPECT_TRUE(weakOwner.expired());
    EXPECT_TRUE(weakGrid.expired()) << "the owner took its grid with it";
}
