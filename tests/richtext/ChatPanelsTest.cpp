/*
 * Tests the chat bar's attachment panels and its recording overlay on their own, outside a bar. A
 * Recorder acts as panel delegate and logs each call as one line, and OnScreen places a panel in a
 * visible window so a UiDriver can tap and fling it. The FennChatBarMoreView tests cover the
 * one-to-one and group layouts, tag-indexed presses and paging. The RichEditMoreView test covers
 * its four shown buttons and two unshown ones, and the FennRecordView test covers how loudness
 * selects pictures and the cancel picture while the finger is outside.
 */
#include "frame/Style.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Window.h"
#include "richtext/chat/FennChatBarMoreView.h"
#include "richtext/chat/FennRecordView.h"
#include "support/TestEnvironment.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <functional>

using ui::Rect;

namespace {

// What a panel told its delegate, one line a call.
class Recorder : public FennChatBarMoreViewDelegate {
  public:
    // One entry per delegate call, in call order. Index presses are written as "button N".
    QStringList calls;
    void moreViewTakePicAction(ui::View&) override { calls << "takePic"; }
    void moreViewPhotoAction(ui::View&) override { calls << "photo"; }
    void moreViewRecordAction(ui::View&) override { calls << "record"; }
    void moreViewSquareLinkAction(ui::View&) override { calls << "squareLink"; }
    void moreViewLocationAction(ui::View&) override { calls << "location"; }
    void moreViewVideoAction(ui::View&) override { calls << "video"; }
    void moreViewCardAction(ui::View&) override { calls << "card"; }
    // FennChatBarMoreView reports presses through this index call; RichEditMoreView uses the named
    // calls above.
    void moreViewAction(ui::View&, int index) override { calls << QStringLiteral("button %1").arg(index); }
};

// A panel on screen at the bottom of a window, where a finger can reach it.
struct OnScreen {
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    testing_support::UiDriver driver;
    // The window is made key and visible before the panel joins it, so the driver's taps can reach
    // the panel.
    explicit OnScreen(const std::shared_ptr<ui::View>& panel) {
        window->makeKeyAndVisible();
        window->addSubview(panel);
    }
};

// Direct subviews only, in subview order, which for these panels is also tag order. Labels and
// other views are skipped.
std::vector<ui::Button*> buttonsIn(const ui::View& view) {
    std::vector<ui::Button*> out;
    for (const auto& sub : view.subviews())
        if (auto* b = dynamic_cast<ui::Button*>(sub.get())) out.push_back(b);
    return out;
}

}  // namespace

TEST(FennChatBarMoreView, OnePageForAOneToOneChatTwoWithAPageControlForAGroup) {
    struct Case {
        const char* name;
        bool isGroup;
        double height;
        int buttons;
        double contentWidth;
        bool pageControl;
    } cases[] = {
        {"one-to-one", false, 90, 4, 320, false},
        {"group", true, 180, 9, 640, true},
    };
    // Images and titles by tag; a one-to-one chat uses only the first four.
    const QStringList images = {"morePicture",  "moreTakePhoto", "moreFriendCard",
                                "moreLocation", "moreAnnounce",  "moreTask",
                                "moreNews",     "moreActivity",  "moreVote"};
    const QStringList titles = {"图片", "拍照", "名片", "位置", "公告", "任务", "文章", "活动", "投票"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each page is 320 wide, so the group's second page doubles the content width to 640.
        auto panel = FennChatBarMoreView::initWithFrame({0, 46, 320, c.height}, c.isGroup);
        const auto& scroll = panel->scrollView();
        ASSERT_TRUE(scroll);
        EXPECT_EQ(scroll->frame(), (Rect{0, 0, 320, c.height}));
        EXPECT_TRUE(scroll->isPagingEnabled());
        EXPECT_FALSE(scroll->showsHorizontalScrollIndicator());
        EXPECT_EQ(scroll->contentSize(), (ui::Size{c.contentWidth, c.height}));
        EXPECT_EQ(panel->pageControl() != nullptr, c.pageControl);

        const auto buttons = buttonsIn(*scroll);
        ASSERT_EQ(int(buttons.size()), c.buttons);
        for (int i = 0; i < c.buttons; ++i) {
            EXPECT_EQ(buttons[i]->tag(), i);
            EXPECT_EQ(buttons[i]->currentImage().name(), images[i]);
            const Rect f = buttons[i]->frame();
            EXPECT_EQ(f.size, (ui::Size{48, 48}));
            // Subviews alternate button and label, so the label of button i sits at index 2i + 1.
            auto* label = dynamic_cast<ui::Label*>(scroll->subviews()[2 * i + 1].get());
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text(), titles[i]);
            // The label starts 2 points below its button: for a button at y 10, 10 + 48 + 2 = 60.
            EXPECT_EQ(label->frame(), (Rect{f.x(), f.maxY() + 2, 48, 15}));
        }
        // Four columns per row, x = 16 plus 80 per column: 16, 96, 176, 256.
        EXPECT_EQ(buttons[0]->frame().origin, (ui::Point{16, 10}));
        EXPECT_EQ(buttons[3]->frame().origin, (ui::Point{256, 10}));
    }

    auto group = FennChatBarMoreView::initWithFrame({0, 0, 320, 180}, true);
    const auto buttons = buttonsIn(*group->scrollView());
    EXPECT_EQ(buttons[4]->frame().origin, (ui::Point{16, 90})) << "the second row of the first page";
    EXPECT_EQ(buttons[7]->frame().origin, (ui::Point{256, 90}));
    // Page 2 begins at x 320, so its column 0 sits at 320 + 16 = 336.
    EXPECT_EQ(buttons[8]->frame().origin, (ui::Point{336, 10})) << "page 2, column 0, row 0";
    const auto& dots = group->pageControl();
    // A 10-point strip 20 points above the bottom of the 180-point panel.
    EXPECT_EQ(dots->frame(), (Rect{0, 160, 320, 10}));
    EXPECT_EQ(dots->numberOfPages(), 2);
    EXPECT_EQ(dots->pageIndicatorTintColor(), Style::kPageDot);
    EXPECT_EQ(dots->currentPageIndicatorTintColor(), Style::kPageDotCurrent);
    EXPECT_EQ(dots->superview(), group.get()) << "over the scroll view, not in it";
}

TEST(FennChatBarMoreView, PressesAreHandedOnByIndexAndTheDotsFollowThePage) {
    // At y 388 the 180-point panel fills the window's bottom, so the fling at y 430 lands on it.
    auto panel = FennChatBarMoreView::initWithFrame({0, 388, 320, 180}, true);
    auto recorder = std::make_shared<Recorder>();
    panel->setDelegate(recorder);
    QStringList console;
    platform::setLogSink([&](const QString& line) { console << line; });
    OnScreen screen(panel);

    EXPECT_TRUE(screen.driver.tap(*screen.driver.findByTag(3).front()));
    // A 260-point leftward fling. After 2 s of virtual time the paging has settled on page 1,
    // offset 320.
    screen.driver.fling({300, 430}, {40, 430});
    testing_support::advance(platform::Seconds(2));
    EXPECT_EQ(panel->scrollView()->contentOffset().x, 320);
    EXPECT_EQ(panel->pageControl()->currentPage(), 1);
    EXPECT_TRUE(screen.driver.tap(*screen.driver.findByTag(8).front()));
    platform::setLogSink({});
    EXPECT_EQ(recorder->calls, (QStringList{"button 3", "button 8"}));
    // Each index press also writes a console line carrying the tag.
    EXPECT_TRUE(console.contains(QStringLiteral(" buttonActionDidClick 8")));

    // The panel does not keep its delegate alive, and without one a press goes nowhere.
    std::weak_ptr<Recorder> gone = recorder;
    recorder.reset();
    EXPECT_TRUE(gone.expired());
    // With the delegate gone the tap still lands, and no call is recorded anywhere.
    EXPECT_TRUE(screen.driver.tap(*screen.driver.findByTag(8).front()));
}

TEST(RichEditMoreView, FourLabelledButtonsEachWithItsOwnOperation) {
    auto panel = RichEditMoreView::initWithFrame({0, 368, 320, 90});
    struct Case {
        std::shared_ptr<ui::Button> button;
        std::shared_ptr<ui::Label> label;
        const char* image;
        const char* title;
        double x;
        const char* call;
    } cases[] = {
        {panel->photoButton(), panel->photoLabel(), "Image_richEditPhotoPicker", "图片", 16, "photo"},
        {panel->takePicButton(), panel->takePicLabel(), "Image_richEditMoreTaskPhoto", "拍摄", 96, "takePic"},
        {panel->recordButton(), panel->recordLabel(), "Image_richEditMoreSoundRecord", "录音", 176, "record"},
        {panel->linkSquareButton(), panel->linkSquareLabel(), "Image_richEditSquareLink", "链接", 256,
         "squareLink"},
    };
    auto recorder = std::make_shared<Recorder>();
    panel->setDelegate(recorder);
    OnScreen screen(panel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.button->superview(), panel.get());
        EXPECT_EQ(c.button->frame(), (Rect{c.x, 10, 48, 48}));
        EXPECT_EQ(c.button->currentImage().name(), QString::fromLatin1(c.image));
        // Rounded 6-point corners, clipped, with a half-point border in Style::kLine.
        EXPECT_EQ(c.button->layer().cornerRadius(), 6);
        EXPECT_TRUE(c.button->clipsToBounds());
        EXPECT_EQ(c.button->layer().borderColor(), Style::kLine);
        EXPECT_EQ(c.button->layer().borderWidth(), 0.5);
        EXPECT_EQ(c.label->frame(), (Rect{c.x, 60, 48, 15}));
        EXPECT_EQ(c.label->text(), QString::fromUtf8(c.title));
        recorder->calls.clear();
        EXPECT_TRUE(screen.driver.tap(*c.button));
        EXPECT_EQ(recorder->calls, QStringList{c.call});
    }

    // Made like the others at the places of columns 2 and 3, but never shown.
    EXPECT_EQ(panel->cardButton()->superview(), nullptr);
    EXPECT_EQ(panel->cardButton()->frame(), (Rect{176, 10, 48, 48}));
    EXPECT_EQ(panel->cardButton()->currentImage().name(), QStringLiteral("sharemore_friendcard"));
    EXPECT_EQ(panel->locationButton()->superview(), nullptr);
    EXPECT_EQ(panel->locationButton()->frame(), (Rect{256, 10, 48, 48}));
    recorder->calls.clear();
    panel->cardAction();
    panel->locationAction();
    panel->takeVideoAction();
    EXPECT_EQ(recorder->calls, (QStringList{"card", "location", "video"}));
}

TEST(FennRecordView, LoudnessStepsAndTheCancelPictureWhileOutside) {
    auto overlay = FennRecordView::initWithFrame({90, 130, 140, 140});
    const auto shown = [&] { return overlay->recordAnimationView()->image().name(); };
    EXPECT_EQ(overlay->recordAnimationView()->frame(), (Rect{0, 0, 140, 140}));
    EXPECT_EQ(shown(), QStringLiteral("NewVoiceFeedback001"));
    EXPECT_FALSE(overlay->recordAnimationView()->image().isNull()) << "the bundle has the picture";

    struct Step {
        double loudness;
        const char* image;
    } steps[] = {
        {-0.2, "001"}, {0, "001"},     {0.01, "002"}, {0.125, "002"}, {0.126, "003"},
        {0.25, "003"}, {0.375, "004"}, {0.5, "005"},  {0.625, "006"}, {0.75, "007"},
        {0.8, "008"},  {0.875, "008"}, {0.9, "009"},  {1, "009"},     {1.7, "009"},
    };
    // A touch down makes the overlay inside before the loudness steps run.
    overlay->recordButtonTouchDown();
    // The steps fit picture number ceil(8 × loudness) + 1, kept between 1 and 9. For example,
    // 0.126 × 8 = 1.008 gives 3, 0.8 gives 8, and 1.7 stays at 9.
    for (const Step& s : steps) {
        overlay->setVoiceImageWithVoiceSound(s.loudness);
        EXPECT_EQ(shown(), QStringLiteral("NewVoiceFeedback") + s.image) << s.loudness;
    }

    // While outside, the cancel picture stays for any loudness and when the finger lets go.
    overlay->recordButtonDragOutside();
    EXPECT_TRUE(overlay->isOutSide());
    EXPECT_EQ(shown(), QStringLiteral("NewVoiceFeedbackCancle"));
    EXPECT_FALSE(overlay->recordAnimationView()->image().isNull());
    overlay->setVoiceImageWithVoiceSound(0.6);
    EXPECT_EQ(shown(), QStringLiteral("NewVoiceFeedbackCancle")) << "still outside";
    overlay->recordButtonTouchUpOutside();
    EXPECT_EQ(shown(), QStringLiteral("NewVoiceFeedbackCancle")) << "letting go changes nothing";
    // Back inside, the picture restarts at 001 until the next loudness reading.
    overlay->recordButtonDragInside();
    EXPECT_FALSE(overlay->isOutSide());
    EXPECT_EQ(shown(), QStringLiteral("NewVoiceFeedback001"));
    overlay->setVoiceImageWithVoiceSound(0.6);
    EXPECT_EQ(shown(), QStringLiteral("NewVoiceFeedback006"));
    overlay->recordButtonDragOutside();
    // A new touch down clears the outside state left by the previous drag.
    overlay->recordButtonTouchDown();
    EXPECT_FALSE(overlay->isOutSide()) << "a new touch starts inside";
    EXPECT_EQ(shown(), QStringLiteral("NewVoiceFeedback001"));
}
