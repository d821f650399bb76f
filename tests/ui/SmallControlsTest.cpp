#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace ui;
using testing_support::advance;
using Phase = Touch::Phase;

namespace {
void tap(Window& window, Point p) {
    window.sendTouch(Phase::Began, p);
    window.sendTouch(Phase::Ended, p);
    advance(platform::Seconds(1));  // so the next tap is not a double tap
}
}  // namespace

TEST(SegmentedControl, ATapOnAnotherSegmentSelectsItAndSaysSo) {
    auto window = std::make_shared<Window>();
    auto control = std::make_shared<SegmentedControl>(QStringList{"所有动态", "我关注的"});
    control->setFrame({60, 30, 200, 29});
    control->setTintColor(Color::rgb(208, 188, 145));
    control->setSelectedSegmentIndex(0);
    window->addSubview(control);
    std::vector<int> changes;
    control->addTarget(
        [&](Control& c) { changes.push_back(static_cast<SegmentedControl&>(c).selectedSegmentIndex()); },
        ControlEventValueChanged);

    tap(*window, {220, 44});
    tap(*window, {230, 44});  // the selected one again: nothing changes
    tap(*window, {80, 44});
    EXPECT_EQ(changes, (std::vector<int>{1, 0}));

    window->sendTouch(Phase::Began, {220, 44});
    window->sendTouch(Phase::Moved, {220, 200});
    window->sendTouch(Phase::Ended, {220, 200});
    EXPECT_EQ(control->selectedSegmentIndex(), 0) << "lifted outside";

    control->setSelectedSegmentIndex(1);
    control->setSelectedSegmentIndex(7);
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    EXPECT_EQ(changes.size(), 2u) << "setting it in code sends nothing";
    EXPECT_EQ(control->shownText(), "所有动态\n我关注的");
    EXPECT_EQ(control->rectForSegment(1), (Rect{100, 0, 100, 29}));

    control->insertSegment("热门", 0);
    control->setSelectedSegmentIndex(1);
    control->removeSegment(0);
    EXPECT_EQ(control->selectedSegmentIndex(), 0) << "the selection follows its segment";
    EXPECT_EQ(control->titleForSegment(0), "所有动态");
}

TEST(Switch, ATapTurnsItAndSaysSoWhileCodeTurnsItQuietly) {
    auto window = std::make_shared<Window>();
    auto toggle = std::make_shared<Switch>(Rect{200, 100, 80, 80});
    EXPECT_EQ(toggle->frame(), (Rect{200, 100, 51, 31})) << "a switch keeps its own size";
    window->addSubview(toggle);
    std::vector<bool> changes;
    toggle->addTarget([&](Control& c) { changes.push_back(static_cast<Switch&>(c).isOn()); },
                      ControlEventValueChanged);

    tap(*window, {220, 115});
    tap(*window, {220, 115});
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    Animation::clearRecords();
    const double offX = toggle->thumbView()->frame().x();
    toggle->setOn(true, true);
    EXPECT_TRUE(toggle->isOn());
    ASSERT_EQ(Animation::records().size(), 1u);
    EXPECT_DOUBLE_EQ(Animation::records()[0]->duration, Switch::kAnimationDuration);
    EXPECT_GT(toggle->thumbView()->frame().x(), offX) << "the thumb is at the on side at once";
    EXPECT_LT(toggle->thumbView()->presentationFrame().x(), toggle->thumbView()->frame().x())
        << "and slides there";
    advance(platform::Seconds(0.3));
    EXPECT_EQ(toggle->thumbView()->presentationFrame(), toggle->thumbView()->frame());

    toggle->setOn(false);
    EXPECT_EQ(changes.size(), 2u);
    toggle->setEnabled(false);
    tap(*window, {220, 115});
    EXPECT_FALSE(toggle->isOn());
}

TEST(PageControl, KeepsItsPageInRangeAndTurnsOneAtATapBesideTheCurrentDot) {
    auto window = std::make_shared<Window>();
    auto pages = std::make_shared<PageControl>(Rect{0, 200, 320, 20});
    pages->setNumberOfPages(3);
    pages->setPageIndicatorTintColor(Color::rgb(201, 201, 201));
    pages->setCurrentPageIndicatorTintColor(Color::rgb(153, 153, 153));
    window->addSubview(pages);
    std::vector<int> changes;
    pages->addTarget([&](Control& c) { changes.push_back(static_cast<PageControl&>(c).currentPage()); },
                     ControlEventValueChanged);

    tap(*window, {300, 210});
    tap(*window, {300, 210});
    tap(*window, {300, 210});  // already the last page
    tap(*window, {10, 210});
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 1}));

    pages->setCurrentPage(9);
    EXPECT_EQ(pages->currentPage(), 2);
    pages->setNumberOfPages(2);
    EXPECT_EQ(pages->currentPage(), 1);
    pages->setCurrentPage(-3);
    EXPECT_EQ(pages->currentPage(), 0);
    EXPECT_EQ(PageControl::sizeForNumberOfPages(3).width, 3 * 7 + 2 * 9);
    EXPECT_EQ(pages->rectForDot(0).x(), (320 - PageControl::sizeForNumberOfPages(2).width) / 2);
    EXPECT_EQ(changes.size(), 3u);
}

TEST(ActivityIndicatorView, TurnsOnTheClockOnlyWhileAnimatingInAWindowAndHidesWhenStopped) {
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
    EXPECT_EQ(spinner->frame().size, (Size{20, 20}));
    EXPECT_TRUE(spinner->isHidden()) << "stopped and hiding";
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    advance(platform::Seconds(1));
    EXPECT_EQ(spinner->phase(), 0) << "not in a window: no need to turn";

    auto window = std::make_shared<Window>();
    window->addSubview(spinner);
    advance(platform::Seconds(ActivityIndicatorView::kStepSeconds * 3 + 0.001));
    EXPECT_EQ(spinner->phase(), 3);

    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    advance(platform::Seconds(1));
    EXPECT_EQ(spinner->phase(), 3);

    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
    spinner->startAnimating();
    spinner->removeFromSuperview();
    advance(platform::Seconds(1));
    EXPECT_EQ(spinner->phase(), 3) << "taken off screen, it stops turning";
    EXPECT_TRUE(spinner->isAnimating());
}
