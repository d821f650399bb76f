#include "RefreshFixture.h"

using list_test::RefreshFixture;

namespace {
// 20 rows of 44 points in a 504-point table: 880 points of content, 376 of overflow, so the
// footer fires past an offset of 406.
struct FooterTest : RefreshFixture {
    void SetUp() override {
        RefreshFixture::SetUp();
        installFooter();
    }
    QString text() const { return footer()->messageLabel()->text(); }
    // A fling from just above the end that carries past the trigger offset.
    void fling() {
        table->setContentOffset({0, 300});
        table->beginDrag();
        table->dragTo({0, 380});
        table->endDrag({0, 1500});
        for (int i = 0; i < 20 && table->isDecelerating(); ++i) advance(1.0 / 60);
    }
    void setState(FooterState state) {
        ScrollViewRefresh::footerSetState(table, state);
        testing_support::pumpEvents();
    }
};
}  // namespace

TEST_F(FooterTest, SitsBelowTheLastRowAndMakesRoomForItselfASecondLater) {
    auto f = footer();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->frame(), (ui::Rect{0, 880, 320, 60}));
    EXPECT_EQ(text(), "请继续向上滑动") << "at rest from the start: nothing is loading yet";
    EXPECT_FALSE(f->aiView()->isAnimating());
    EXPECT_EQ(f->contentView()->layer().borderWidth(), 0.2);
    EXPECT_EQ(table->contentInset().bottom, 0);
    advance(CoreFooterView::kInsetDelay);
    EXPECT_EQ(table->contentInset().bottom, 60);

    source->rows = 5;  // rows that do not fill the view: the footer sits at its bottom
    table->reloadData();
    EXPECT_EQ(f->frame().y(), 504);
}

TEST_F(FooterTest, OnlyAFlingPastTheEndLoadsAndItLoadsOnce) {
    advance(CoreFooterView::kInsetDelay);
    // Dragging past the trigger with the finger down loads nothing.
    table->beginDrag();
    table->dragTo({0, 430});
    testing_support::pumpEvents();
    EXPECT_EQ(footer()->state(), FooterState::Normal);
    table->endDrag();
    settle();
    EXPECT_EQ(footer()->state(), FooterState::Normal);

    fling();
    EXPECT_EQ(footer()->state(), FooterState::Loading);
    EXPECT_EQ(text(), "正在载入数据");
    EXPECT_TRUE(footer()->aiView()->isAnimating());
    EXPECT_EQ(footer()->marginHConstraint().constant(), -10);
    EXPECT_EQ(target->footerActions, 0) << "half a second after the loading state";
    advance(CoreFooterView::kActionDelay);
    EXPECT_EQ(target->footerActions, 1);
    fling();  // further flings while loading change nothing
    advance(1);
    EXPECT_EQ(target->footerActions, 1);
}

TEST_F(FooterTest, OutcomeStatesAndWhatScrollingDoesInThem) {
    struct Case {
        FooterState state;
        const char* text;
        bool flingLoads;
    } cases[] = {
        {FooterState::Failed, "刷新失败，点击重试", false},
        {FooterState::AllLoaded, "数据已全部加载", false},
        {FooterState::PageShown, "数据正在展示中", true},
        {FooterState::Normal, "请继续向上滑动", true},
    };
    advance(CoreFooterView::kInsetDelay);
    for (const Case& c : cases) {
        setState(FooterState::Loading);
        advance(CoreFooterView::kActionDelay);
        const int before = target->footerActions;
        setState(c.state);
        EXPECT_EQ(text(), QString::fromUtf8(c.text));
        EXPECT_FALSE(footer()->aiView()->isAnimating());
        EXPECT_EQ(footer()->isUserInteractionEnabled(), c.state == FooterState::Failed)
            << "only a failed footer takes a tap";
        fling();
        EXPECT_EQ(footer()->state() == FooterState::Loading, c.flingLoads) << c.text;
        settle();
        advance(CoreFooterView::kActionDelay);
        EXPECT_EQ(target->footerActions, before + (c.flingLoads ? 1 : 0)) << c.text;
    }
}

TEST_F(FooterTest, ATapRetriesAFailedPage) {
    advance(CoreFooterView::kInsetDelay);
    setState(FooterState::Failed);
    table->setContentOffset({0, table->maximumContentOffset().y});
    window->layoutIfNeeded();
    const ui::Point onFooter = footer()->convertPointToWindow({160, 30});
    window->sendTouch(ui::Touch::Phase::Began, onFooter);
    window->sendTouch(ui::Touch::Phase::Ended, onFooter);
    EXPECT_EQ(footer()->state(), FooterState::Loading);
    advance(CoreFooterView::kActionDelay);
    EXPECT_EQ(target->footerActions, 1);
}

TEST_F(FooterTest, TheShownStateReturnsToNormalOnlyIfStillShown) {
    setState(FooterState::PageShown);
    advance(CoreFooterView::kShownDuration);
    EXPECT_EQ(footer()->state(), FooterState::Normal);
    EXPECT_EQ(text(), "请继续向上滑动");

    setState(FooterState::PageShown);
    advance(0.5);
    setState(FooterState::AllLoaded);  // everything loaded within that second
    advance(CoreFooterView::kShownDuration);
    EXPECT_EQ(footer()->state(), FooterState::AllLoaded) << "the end of the list stays";
}

TEST_F(FooterTest, RemovalGivesBackTheInsetWhileTheFooterGoesAtOnce) {
    advance(CoreFooterView::kInsetDelay);
    ScrollViewRefresh::removeFooter(table);
    testing_support::pumpEvents();
    EXPECT_FALSE(footer());
    EXPECT_EQ(table->subviews().end(),
              std::find_if(table->subviews().begin(), table->subviews().end(),
                           [](auto& v) { return dynamic_cast<CoreFooterView*>(v.get()) != nullptr; }));
    EXPECT_EQ(table->contentInset().bottom, 0);

    // A footer removed within its first second leaves the inset alone.
    installFooter();
    ScrollViewRefresh::removeFooter(table);
    testing_support::pumpEvents();
    advance(CoreFooterView::kInsetDelay);
    EXPECT_EQ(table->contentInset().bottom, 0);
}

TEST_F(FooterTest, RowsThatDoNotFillTheViewFireThirtyPointsPastTheTop) {
    source->rows = 3;
    table->reloadData();
    table->beginDrag();
    table->dragTo({0, 20});
    table->endDrag({0, 300});
    settle();
    EXPECT_EQ(footer()->state(), FooterState::Normal) << "short of the trigger";
    table->beginDrag();
    table->dragTo({0, 60});
    table->endDrag({0, 800});
    for (int i = 0; i < 30 && table->isDecelerating() && footer()->state() == FooterState::Normal; ++i)
        advance(1.0 / 60);
    EXPECT_EQ(footer()->state(), FooterState::Loading);
}
