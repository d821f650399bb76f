// The paged tab container in a window: tabs and their underline, paging by swipe and by tap, the
// pages it brings in and lets go of, the strip that follows the page, and a container that has no
// tabs yet.
#include "frame/Style.h"
#include "list/CorePagesView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Font.h"
#include "platform/ui/Window.h"
#include "support/Desk.h"
#include "support/TestEnvironment.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QWheelEvent>

#include <memory>

namespace {

// Counts viewDidAppear calls, so a test can tell whether a page was shown.
class Page : public ui::ViewController {
  public:
    int appeared = 0;
    void viewDidAppear(bool) override { ++appeared; }
};

// A page whose own view is a scroll view.
class ScrollPage : public Page {
  public:
    // The page's root view is a scroll view the size of the screen.
    void loadView() override { setView(std::make_shared<ui::ScrollView>(ui::screenBounds())); }
};

// Measures with the tab font and no size limit. The tests expect each tab to be this width plus
// 20.
double titleWidth(const QString& title) {
    ui::TextStyle style;
    style.font = Style::kTabFont;
    return ui::measureText(title, style, {0, 0}).width;
}

class CorePagesViewTest : public ::testing::Test {
  protected:
    CorePagesViewTest() {
        // Log lines go into log so tests can count them; the destructor clears the sink before the
        // fixture goes away.
        platform::setLogSink([this](const QString& line) { log << line; });
        window = std::make_shared<ui::Window>();
        window->setRootViewController(owner);
        window->makeKeyAndVisible();
    }
    ~CorePagesViewTest() override {
        window->setRootViewController(nullptr);
        platform::setLogSink({});
    }

    // A container over the owner's view with a tab for each title; its tabs and page 0 shown.
    void show(
        const QStringList& titles,
        std::shared_ptr<Page> (*make)() = [] { return std::make_shared<Page>(); }) {
        // One page screen per title, built by make, paired with its title. The container fills the
        // owner's view and is settled once.
        CorePageModel::Models models;
        for (const QString& title : titles) {
            pageScreens.push_back(make());
            models.push_back(CorePageModel::model(pageScreens.back(), title));
        }
        pages = CorePagesView::viewWithOwnerVC(owner, models);
        pages->setFrame(owner->view()->bounds());
        owner->view()->addSubview(pages);
        settle();
    }
    void settle() {
        // Pumps events, steps the UI driver, then pumps again, so work queued by the step also
        // runs.
        testing_support::pumpEvents();
        driver.step();
        testing_support::pumpEvents();
    }
    void wait(double seconds) {
        // Moves the test clock forward and then settles.
        testing_support::advance(platform::Seconds(seconds));
        settle();
    }
    // Whether the page's view stands in the paging area.
    bool inArea(std::size_t index) const {
        const auto& screen = pageScreens[index];
        // True only when the page's view is loaded and sits directly in the paging scroll view.
        // isViewLoaded is checked before view() is called.
        return screen->isViewLoaded() && screen->view()->superview() == pages->scrollView().get();
    }
    double width() const { return pages->bounds().width(); }
    bool tapTab(std::size_t index) {
        const auto button = pages->pagesBarView()->btnAt(index);
        // False when there is no tab at the index.
        return button && driver.tap(*button);
    }

    QStringList log;
    std::shared_ptr<ui::ViewController> owner = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<CorePagesView> pages;
    std::vector<std::shared_ptr<Page>> pageScreens;
    testing_support::UiDriver driver;
};

const QStringList kTitles{"邮票鉴赏", "钱币", "卡品世界", "入门", "市场观察"};

}  // namespace

TEST_F(CorePagesViewTest, BeforeItsTabsTheContainerShowsNothingReadsNoTabAndDividesByNoWidth) {
    // An empty model list is refused and logged.
    show({});
    EXPECT_EQ(log.count(CorePagesView::kRefusedModels), 1) << "the empty list is refused once";
    EXPECT_EQ(pages->pagesBarView()->tabCount(), 0u);
    EXPECT_EQ(pages->maxPage(), 0u) << "no wrap to the largest index";

    // Swipes, taps on nothing and a container without width before the tabs arrive.
    pages->setPage(3);
    EXPECT_EQ(pages->page(), 0u);
    // Offsets, a drag and a zero-width frame before any tabs exist must leave page 0 and create no
    // page entries.
    pages->scrollView()->setContentOffset({700, -44});
    pages->scrollView()->beginDrag();
    pages->scrollView()->endDrag();
    pages->setFrame({0, 0, 0, 300});
    pages->scrollView()->setContentOffset({10, -44});
    pages->scrollView()->setContentOffset({20, -44});
    settle();
    EXPECT_EQ(pages->page(), 0u);
    EXPECT_TRUE(pages->indexDict().empty());

    pages->setFrame(owner->view()->bounds());
    auto first = std::make_shared<Page>(), second = std::make_shared<Page>();
    pageScreens = {first, second};
    // Models set later are taken: page 0 is brought in as a child of the owner and appears once,
    // page 1 stays out, and no second refusal is logged.
    pages->setPageModels({CorePageModel::model(first, "甲"), CorePageModel::model(second, "乙")});
    settle();
    ASSERT_EQ(pages->pagesBarView()->tabCount(), 2u);
    EXPECT_TRUE(inArea(0));
    EXPECT_EQ(first->parentViewController(), owner.get());
    EXPECT_EQ(first->appeared, 1);
    EXPECT_FALSE(inArea(1));
    EXPECT_EQ(log.count(CorePagesView::kRefusedModels), 1);
}

TEST_F(CorePagesViewTest, TabsAreAsWideAsTheirTitlesAndTheUnderlineStandsUnderTheSelectedOne) {
    show({"邮票", "钱币收藏", "卡"});
    const auto& strip = *pages->pagesBarView();
    // Tabs are laid end to end from kInset, each as wide as its title plus 20 and 44 points tall.
    double x = CorePagesBarView::kInset;
    for (std::size_t i = 0; i < strip.tabCount(); ++i) {
        ASSERT_TRUE(strip.btnAt(i)) << i;
        const auto& tab = *strip.btnAt(i);
        const ui::Rect frame = tab.frame();
        EXPECT_DOUBLE_EQ(frame.x(), x) << i;
        EXPECT_DOUBLE_EQ(frame.width(), titleWidth(tab.currentTitle()) + 20) << i;
        EXPECT_EQ(frame.height(), 44) << i;
        x = frame.x() + frame.width();
    }
    // The content ends 5 points after the last tab.
    EXPECT_DOUBLE_EQ(strip.contentSize().width, x + 5);
    EXPECT_EQ(strip.selectedBtn(), strip.btnAt(0));
    EXPECT_TRUE(strip.btnAt(0)->isSelected());
    EXPECT_EQ(strip.btnAt(0)->currentTitleColor(), Style::kTabChosen);
    EXPECT_EQ(strip.btnAt(1)->currentTitleColor(), Style::kText);
    const ui::Rect line = pages->pagesBarView()->lineView()->frame();
    // The first tab starts at 5, and the underline sits 10 points in, as wide as the title, in the
    // bottom 2 points of the 44-point strip.
    EXPECT_DOUBLE_EQ(line.x(), 5 + 10) << "centred under the first tab from the start";
    EXPECT_DOUBLE_EQ(line.width(), titleWidth("邮票"));
    EXPECT_EQ(line.y(), 42);
    EXPECT_EQ(line.height(), 2);

    ASSERT_TRUE(tapTab(1));
    // The underline moves under the tapped tab within 0.3 s.
    wait(0.3);
    const ui::Rect moved = pages->pagesBarView()->lineView()->frame();
    const ui::Rect tab = strip.btnAt(1)->frame();
    EXPECT_DOUBLE_EQ(moved.x(), tab.x() + 10);
    EXPECT_DOUBLE_EQ(moved.width(), titleWidth("钱币收藏"));
}

TEST_F(CorePagesViewTest, ASwipeChangesThePageOnceItPassesHalfAPage) {
    struct Case {
        double fraction;
        std::size_t page;
    };
    // A drag of 0.45 of a width stays on page 0 and 0.55 goes to page 1. The page and the strip
    // change during the drag, before it ends.
    for (const Case c : {Case{0.45, 0}, Case{0.55, 1}}) {
        show(kTitles);
        auto& area = *pages->scrollView();
        area.beginDrag();
        area.dragTo({width() * c.fraction, -44});
        settle();
        EXPECT_EQ(pages->page(), c.page) << c.fraction;
        EXPECT_EQ(pages->pagesBarView()->page(), c.page) << c.fraction;
        area.endDrag();
        wait(1);
        EXPECT_EQ(pages->page(), c.page) << c.fraction;
        EXPECT_TRUE(inArea(c.page)) << c.fraction;
        EXPECT_EQ(area.contentOffset().x, width() * double(c.page)) << "the area rests on a page";
        // Each pass removes the container and its screens, so the next show starts fresh.
        pages->removeFromSuperview();
        pageScreens.clear();
    }
}

TEST_F(CorePagesViewTest, ADragBringsInTheNeighboursThatExistAndTheRestLeaveWhenItComesToRest) {
    show(kTitles);
    auto& area = *pages->scrollView();
    // Starting a drag brings in the current page and its neighbour.
    area.beginDrag();
    settle();
    EXPECT_TRUE(inArea(0));
    EXPECT_TRUE(inArea(1));
    area.endDrag();
    wait(1);

    pages->setPage(4);
    // After a jump to the last page, pages 0 and 1 leave once the area rests. A drag then brings
    // in only page 3, since no page 5 exists, and page 2 stays out.
    pages->scrollViewActionWithPage(4);
    wait(1);
    EXPECT_FALSE(inArea(0));
    EXPECT_FALSE(inArea(1));
    area.beginDrag();
    settle();
    EXPECT_TRUE(inArea(3)) << "the page before the last";
    EXPECT_TRUE(inArea(4));
    EXPECT_FALSE(inArea(2));

    // A swipe back that rests on page 3 lets the last page go at once.
    area.dragTo({width() * 3.2, -44});
    area.endDrag();
    wait(1);
    EXPECT_EQ(pages->page(), 3u);
    EXPECT_TRUE(inArea(3));
    EXPECT_FALSE(inArea(4));
    EXPECT_EQ(pages->deceleratingPage(), 3u);
}

TEST_F(CorePagesViewTest, PagesNotShownLeaveFourTenthsOfASecondAfterATap) {
    show(kTitles);
    ASSERT_TRUE(tapTab(2));
    settle();
    EXPECT_EQ(pages->page(), 2u);
    EXPECT_TRUE(inArea(2));
    // The old page stays while the area scrolls.
    EXPECT_TRUE(inArea(0)) << "the old page shows while the area scrolls";
    // It is still there at 0.33 s and gone by 0.38 s.
    wait(0.33);
    EXPECT_TRUE(inArea(0));
    wait(0.05);
    EXPECT_FALSE(inArea(0));
    EXPECT_TRUE(inArea(2));
    EXPECT_EQ(pageScreens[0]->parentViewController(), owner.get()) << "the screens stay; only views go";
    EXPECT_EQ(pages->scrollView()->contentOffset().x, width() * 2);
    EXPECT_EQ(pages->pagesBarView()->selectedBtn(), pages->pagesBarView()->btnAt(2));
}

TEST_F(CorePagesViewTest, TappingTab2ThenTab0Inside04SecondsEndsOnPage0) {
    show(kTitles);
    ASSERT_TRUE(tapTab(2));
    // Tab 0 is tapped 0.2 s after tab 2, before the first tap's 0.4 s release fires. That release
    // must not remove page 0, which is current again.
    wait(0.2);
    ASSERT_TRUE(tapTab(0));
    wait(1);
    EXPECT_EQ(pages->page(), 0u);
    EXPECT_TRUE(inArea(0)) << "the release the first tap set off leaves page 0 alone";
    EXPECT_EQ(pages->indexDict().count(0), 1u);
    EXPECT_FALSE(inArea(2));
    EXPECT_EQ(pages->scrollView()->contentOffset().x, 0);
    EXPECT_EQ(pageScreens[0]->view()->frame().x(), 0);
    EXPECT_TRUE(driver.isVisible(*pageScreens[0]->view()));
}

TEST_F(CorePagesViewTest, AJumpOfTwoTabsOrMoreIsToldApartAndTheUnderlineShakesAfterEveryMove) {
    show(kTitles);
    struct Case {
        std::size_t from, to;
        const char* said;
    };
    // A move of 3 tabs counts as a large jump and a move of 1 as a small one; each logs its text
    // and sets pageChangeMax to match.
    for (const Case c : {Case{0, 3, "跨度大"}, Case{1, 2, "跨度小"}}) {
        pages->setPage(c.from);
        wait(1);
        log.clear();
        ASSERT_TRUE(tapTab(c.to));
        EXPECT_TRUE(pages->pagesBarView()->pageChangeMax() == (QString(c.said) == "跨度大")) << c.said;
        EXPECT_TRUE(log.contains(c.said)) << c.said;
        // The shake is on the underline's layer 0.3 s after the tap and gone one second later.
        wait(0.3);
        EXPECT_TRUE(pages->pagesBarView()->lineView()->layer().animationForKey(CorePagesBarView::kShakeKey))
            << c.said;
        wait(1);
        EXPECT_FALSE(pages->pagesBarView()->lineView()->layer().animationForKey(CorePagesBarView::kShakeKey))
            << "played once";
    }
}

TEST_F(CorePagesViewTest, TheStripKeepsTheSelectedTabInViewOnlyWhenItsTabsAreWiderThanItself) {
    // Three short tabs fit within the strip, so it never scrolls.
    show({"甲", "乙", "丙"});
    pages->setPage(2);
    wait(1);
    EXPECT_EQ(pages->pagesBarView()->contentOffset().x, 0) << "narrow tabs never scroll";
    pages->removeFromSuperview();
    pageScreens.clear();

    show({"邮票鉴赏", "钱币收藏", "卡品世界", "入门指南", "市场观察", "藏家故事", "拍卖快讯"});
    auto& strip = *pages->pagesBarView();
    ASSERT_GT(strip.contentSize().width, strip.bounds().width());
    pages->setPage(6);
    wait(1);
    // The last tab brings the strip to its end: content width minus its own width.
    EXPECT_DOUBLE_EQ(strip.contentOffset().x, strip.contentSize().width - strip.bounds().width());
    pages->setPage(3);
    wait(1);
    const ui::Rect middle = strip.btnAt(3)->frame();
    // A middle tab is centred: its centre minus half the strip's width.
    EXPECT_DOUBLE_EQ(strip.contentOffset().x, middle.x() + middle.width() / 2 - strip.bounds().width() / 2);
    pages->setPage(0);
    wait(1);
    EXPECT_EQ(strip.contentOffset().x, 0);

    // A turn of the device puts the strip and the area back on the page.
    pages->setPage(6);
    wait(1);
    // The strip is moved off position by hand; the orientation notification puts both the strip
    // and the area back on page 6.
    strip.setContentOffset({0, 0});
    platform::NotificationCenter::defaultCenter().post(platform::notifications::kDeviceOrientationDidChange);
    wait(1);
    EXPECT_DOUBLE_EQ(strip.contentOffset().x, strip.contentSize().width - strip.bounds().width());
    EXPECT_EQ(pages->scrollView()->contentOffset().x, width() * 6);
}

TEST_F(CorePagesViewTest, TheWheelTurnsThePagesAsASwipeDoesAndAnUpAndDownTurnMovesTheStrip) {
    show({"邮票鉴赏", "钱币收藏", "卡品世界", "入门指南", "市场观察", "藏家故事", "拍卖快讯"});
    desk::Desk d(window);
    const auto& area = *pages->scrollView();
    struct Case {
        int notches;  // sideways: negative towards the next page, 40 points a notch
        std::size_t page;
    };
    for (const Case& c : {Case{-1, 0}, Case{-2, 1}, Case{1, 1}, Case{3, 0}}) {
        SCOPED_TRACE(c.notches);
        // 120 units make one notch. Each case starts where the previous one came to rest.
        d.wheel({160, 300}, {120 * c.notches, 0});
        settle();
        EXPECT_TRUE(inArea(0) && inArea(1)) << "both pages show while the wheel turns";
        // Both the wheel's rest delay and a further second pass before the area is checked.
        wait(ui::ScrollView::kWheelRestDelay);
        wait(1);
        EXPECT_EQ(area.contentOffset().x, width() * double(c.page)) << "at rest on a page";
        EXPECT_EQ(pages->page(), c.page);
        EXPECT_TRUE(inArea(c.page));
    }
    // Single notches each caught settling back add up to a page.
    for (int i = 0; i < 2; ++i) {
        d.wheel({160, 300}, {-120, 0});
        wait(ui::ScrollView::kWheelRestDelay + 0.05);
    }
    wait(1);
    EXPECT_EQ(area.contentOffset().x, width());

    // The strip's tabs are wider than it: a turn up or down over it moves them.
    auto& strip = *pages->pagesBarView();
    // The strip spans the top 44 points. One notch up moves it 40 points; two notches back would
    // take it to -40, and it stops at 0.
    d.wheel({160, 30}, {0, -120});
    EXPECT_EQ(strip.contentOffset().x, 40);
    EXPECT_EQ(area.contentOffset().x, width()) << "the pages stay";
    d.wheel({160, 30}, {0, 120 * 2});
    EXPECT_EQ(strip.contentOffset().x, 0);
}

// A trackpad's sideways swipe comes as many small moves in pixels: the pages follow it, and once it
// stops they rest on the page it went furthest towards, never between two.
TEST_F(CorePagesViewTest, ATrackpadsSidewaysSwipeRestsOnAPage) {
    show({"邮票鉴赏", "钱币收藏", "卡品世界", "入门指南"});
    desk::Desk d(window);
    const auto& area = *pages->scrollView();
    // Each move is a pixel delta 1/60 s apart, sent as begin and then update phases, with
    // angleDelta set to eight times the pixels; a zero-delta end phase follows.
    const auto swipe = [&](int moves, int pixels) {
        for (int i = 0; i < moves; ++i) {
            const QPointF at(160, 300);
            QWheelEvent e(at, at, QPoint(pixels, 0), QPoint(pixels * 8, 0), Qt::NoButton, Qt::NoModifier,
                          i == 0 ? Qt::ScrollBegin : Qt::ScrollUpdate, false);
            d.send(e);
            wait(1.0 / 60);
        }
        QWheelEvent end(QPointF(160, 300), QPointF(160, 300), QPoint(), QPoint(), Qt::NoButton,
                        Qt::NoModifier, Qt::ScrollEnd, false);
        d.send(end);
    };
    struct Case {
        const char* name;
        int moves, pixels;
        std::size_t page;
    };
    // 20 × 12 = 240 pixels on reaches page 1; 3 × 10 = 30 pixels back stays there; 30 × 12 = 360
    // more reaches page 2.
    for (const Case& c : {Case{"most of a page on", 20, -12, 1}, Case{"a little back", 3, 10, 1},
                          Case{"on again", 30, -12, 2}}) {
        SCOPED_TRACE(c.name);
        swipe(c.moves, c.pixels);
        wait(ui::ScrollView::kWheelRestDelay);
        wait(1);
        EXPECT_EQ(area.contentOffset().x, width() * double(c.page)) << "at rest on a page";
        EXPECT_EQ(pages->page(), c.page);
    }
}

TEST_F(CorePagesViewTest, TheFirstScrollAfterAChangeOfWidthIsIgnoredUnlessTheWidthWas600) {
    show(kTitles);
    auto& area = *pages->scrollView();
    // The first scroll after the width changes to 300 is skipped but records the width; 301 then
    // turns the page.
    pages->setFrame({0, 0, 300, 500});
    pages->layoutIfNeeded();
    area.setContentOffset({300, -44});
    EXPECT_EQ(pages->page(), 0u) << "the first scroll at the new width";
    EXPECT_EQ(pages->lastCalWidth(), 300);
    area.setContentOffset({301, -44});
    EXPECT_EQ(pages->page(), 1u);

    // Once the width has been 600, the scroll at the next width, 640 at width 320, is handled at
    // once and gives page 2.
    pages->setFrame({0, 0, 600, 500});
    pages->layoutIfNeeded();
    area.setContentOffset({600, -44});
    EXPECT_EQ(pages->page(), 1u);
    EXPECT_EQ(pages->lastCalWidth(), 600);
    pages->setFrame({0, 0, 320, 500});
    pages->layoutIfNeeded();
    area.setContentOffset({640, -44});
    EXPECT_EQ(pages->page(), 2u) << "handled whatever the width once it was 600";
}

TEST_F(CorePagesViewTest, APageWhoseViewIsAScrollViewIsShiftedDownByTheStripOnce) {
    show({"甲", "乙"}, [] { return std::shared_ptr<Page>(std::make_shared<ScrollPage>()); });
    auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(pageScreens[0]->view());
    ASSERT_TRUE(scroll);
    // Three layouts must not add the strip's 44 points more than once.
    for (int i = 0; i < 3; ++i) {
        pages->setNeedsLayout();
        pages->layoutIfNeeded();
    }
    EXPECT_EQ(scroll->contentInset().top, 44);
    EXPECT_EQ(scroll->contentOffset().y, -44);
    EXPECT_EQ(scroll->frame().height(), pages->bounds().height());
}

TEST_F(CorePagesViewTest, APageOfPlainViewsFillsTheAreaUnderTheStrip) {
    show(kTitles);
    const ui::Rect frame = pageScreens[0]->view()->frame();
    EXPECT_EQ(frame.x(), 0);
    EXPECT_EQ(frame.width(), width());
    EXPECT_EQ(frame.height(), pages->bounds().height() - 44);
    // The page's view carries kPageTag.
    EXPECT_EQ(pageScreens[0]->view()->tag(), CorePagesView::kPageTag);
    const ui::Rect shown = driver.visibleRect(*pageScreens[0]->view());
    // The page's visible area starts 44 points below the container's.
    EXPECT_EQ(shown.y(), driver.visibleRect(*pages).y() + 44) << "the page starts under the strip";
}

TEST_F(CorePagesViewTest, ALongTitleIsCutBeforeItIsMeasured) {
    // kMaxTitleLength copies of one character.
    const QString twenty(CorePagesBarView::kMaxTitleLength, QChar(0x90AE));  // 邮
    const QString ellipsis(QChar(0x2026));
    struct Case {
        QString title, shown;
    };
    const Case cases[] = {
        {"邮票", "邮票"},
        {twenty, twenty},
        {twenty + "票", twenty.left(19) + ellipsis},
        {QString(100000, 'a'), QString(19, 'a') + ellipsis},
        // A character of two units where the cut falls goes whole.
        {QString(18, 'a') + QString::fromUtf8("😀") + "bbb", QString(18, 'a') + ellipsis},
    };
    QStringList titles;
    for (const Case& c : cases) titles << c.title;
    show(titles);
    auto& strip = *pages->pagesBarView();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(strip.tabTitle(i), cases[i].shown) << i;
        EXPECT_DOUBLE_EQ(strip.tabFrame(i).width(), titleWidth(cases[i].shown) + 20) << i;
        // Even the 100000-character title gives a tab no wider than the strip.
        EXPECT_LE(strip.tabFrame(i).width(), strip.bounds().width()) << i;
    }
    ASSERT_TRUE(strip.btnAt(2));
    EXPECT_EQ(strip.btnAt(2)->currentTitle(), cases[2].shown);
}

// The strip measures its tabs a batch a turn: a tab far beyond the first batch, selected before the
// rest are measured, still stands where the whole row of tabs puts it, and the strip centres it (or
// reaches its end for the last).
TEST_F(CorePagesViewTest, ATabSelectedBeforeTheStripHasMeasuredItStandsWhereItBelongs) {
    // Five batches' worth of tabs with one title, so every tab has the same width.
    const std::size_t count = 5 * CorePagesBarView::kMeasuredPerTurn;
    const double tab = titleWidth("甲乙") + 20;
    for (const std::size_t index : {count / 2, count - 1}) {
        SCOPED_TRACE(index);
        show({});
        CorePageModel::Models models;
        for (std::size_t i = 0; i < count; ++i) {
            pageScreens.push_back(std::make_shared<Page>());
            models.push_back(CorePageModel::model(pageScreens.back(), "甲乙"));
        }
        // Setting the models measures only the first batch.
        pages->setPageModels(models);
        auto& strip = *pages->pagesBarView();
        EXPECT_FALSE(strip.allMeasured()) << "the rest on later turns";
        // Selecting a tab outside the measured batch still places it at 5 plus index times the tab
        // width.
        pages->setPage(index);
        EXPECT_DOUBLE_EQ(strip.tabFrame(index).x(), 5 + double(index) * tab);
        wait(1);
        const double end = 5 + double(count) * tab + 5 - strip.bounds().width();
        const double centred = 5 + (double(index) + 0.5) * tab - strip.bounds().width() / 2;
        // The strip centres the tab unless centring would pass its end; taking the smaller offset
        // picks the end in that case.
        EXPECT_DOUBLE_EQ(strip.contentOffset().x, std::min(centred, end));
        ASSERT_TRUE(strip.selectedBtn());
        EXPECT_EQ(strip.selectedBtn(), strip.btnAt(index));
        EXPECT_DOUBLE_EQ(strip.lineView()->frame().x(), strip.tabFrame(index).x() + 10);
        EXPECT_TRUE(inArea(index));
        pages->removeFromSuperview();
        pageScreens.clear();
    }
}
