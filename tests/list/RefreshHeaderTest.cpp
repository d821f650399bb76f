#include "RefreshFixture.h"

using list_test::RefreshFixture;

namespace {
struct HeaderTest : RefreshFixture {
    void SetUp() override {
        RefreshFixture::SetUp();
        installHeader();
    }
    QString text() const { return header()->messageLabel()->text(); }
    // Pulls past the trigger, lets go and waits for the header's action.
    void pullToRefresh() {
        pullTo(100);
        letGo();
        advance(CoreHeaderView::kStartDuration);
    }
};
}  // namespace

TEST_F(HeaderTest, SitsAboveTheRowsAndFollowsThePullAcrossEightyPoints) {
    auto h = header();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->superview(), table.get());
    EXPECT_EQ(h->frame(), (ui::Rect{0, -80, 320, 80}));
    EXPECT_TRUE(table->alwaysBounceVertical());

    struct Step {
        double pull;
        HeaderState state;
        double progress;
        const char* text;
    } steps[] = {
        {30, HeaderState::Normal, 0.00001, "下拉刷新"},  // the layout's own text until the first change
        {60, HeaderState::Normal, 0.5, "下拉刷新"},
        {79.9, HeaderState::Normal, (79.9 - 40) / 40, "下拉刷新"},
        // Back under the trigger, the state's entry turns the ring off until the next move.
        {80, HeaderState::ReleaseToRefresh, 1.0, "松手立即刷新"},
        {79.9, HeaderState::Normal, 0.001, "继续向下拉动"},
        {120, HeaderState::ReleaseToRefresh, 1.0, "松手立即刷新"},
    };
    for (const Step& s : steps) {
        pullTo(s.pull);
        EXPECT_EQ(h->state(), s.state) << s.pull;
        EXPECT_NEAR(h->showView()->progress(), s.progress, 1e-9) << s.pull;
        EXPECT_EQ(text(), QString::fromUtf8(s.text)) << s.pull;
    }
    EXPECT_EQ(target->headerActions, 0) << "nothing starts while the finger is down";
}

TEST_F(HeaderTest, LettingGoPastTheTriggerHoldsTheListOpenAndCallsTheTargetOnce) {
    pullTo(100);
    letGo();
    auto h = header();
    EXPECT_EQ(h->state(), HeaderState::Refreshing);
    EXPECT_EQ(table->contentInset().top, 80) << "the header stays in view";
    EXPECT_EQ(table->contentOffset().y, -80);
    EXPECT_EQ(target->headerActions, 0) << "after the 0.3 s inset animation";
    advance(CoreHeaderView::kStartDuration);
    EXPECT_EQ(target->headerActions, 1);
    EXPECT_EQ(text(), "正在刷新中");
    EXPECT_TRUE(h->showView()->isRefreshing());
    EXPECT_TRUE(h->showView()->layer().animationForKey("rotaAnim"));

    // While refreshing, pulls and size changes are ignored.
    pullTo(150);
    letGo();
    settle();
    source->rows = 3;
    table->reloadData();
    advance(1);
    EXPECT_EQ(h->state(), HeaderState::Refreshing);
    EXPECT_EQ(target->headerActions, 1);
}

TEST_F(HeaderTest, LettingGoShortOfTheTriggerStartsNothing) {
    pullTo(70);
    letGo();
    settle();
    advance(1);
    EXPECT_EQ(header()->state(), HeaderState::Normal);
    EXPECT_EQ(target->headerActions, 0);
    EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(HeaderTest, OutcomesShowTheirTextThenTheHeaderSlidesAway) {
    struct Case {
        HeaderState state;
        const char* text;
        const char* animationKey;
        double pause;
    } cases[] = {
        {HeaderState::NewData, "刷新成功", "rotationAnim", CoreHeaderView::kSuccessPause},
        {HeaderState::NoNewData, "没有新数据", "shakeAnim", CoreHeaderView::kFailurePause},
        {HeaderState::Failed, "刷新失败", "shakeAnim", CoreHeaderView::kFailurePause},
    };
    for (const Case& c : cases) {
        pullToRefresh();
        const int ends = target->endCalls;
        ScrollViewRefresh::headerSetState(table, c.state);
        EXPECT_EQ(header()->state(), HeaderState::Refreshing) << "set on a later turn";
        testing_support::pumpEvents();
        auto h = header();
        EXPECT_EQ(h->state(), c.state);
        EXPECT_EQ(text(), QString::fromUtf8(c.text));
        EXPECT_TRUE(h->iconImageV()->layer().animationForKey(c.animationKey)) << c.text;
        EXPECT_FALSE(h->showView()->isRefreshing());
        EXPECT_EQ(h->showView()->progress(), 1.0) << "a full grey ring";
        advance(c.pause - 0.005);
        EXPECT_EQ(table->contentInset().top, 80) << c.text << ": the outcome stays a moment";
        advance(0.01);
        EXPECT_EQ(table->contentInset().top, 0) << c.text;
        EXPECT_EQ(target->endCalls, ends) << "told after the slide";
        advance(CoreHeaderView::kEndDuration);
        EXPECT_EQ(h->state(), HeaderState::Normal);
        EXPECT_EQ(text(), "继续向下拉动");
        EXPECT_EQ(target->endCalls, ends + 1);
        settle();
        EXPECT_EQ(table->contentOffset().y, 0);
    }
    EXPECT_EQ(target->headerActions, 3);
}

TEST_F(HeaderTest, TheNoNewDataTextCanBeTheListsOwn) {
    installHeader(QStringLiteral("亲，没有更多藏品了"));
    pullToRefresh();
    ScrollViewRefresh::headerSetState(table, HeaderState::NoNewData);
    testing_support::pumpEvents();
    EXPECT_EQ(text(), "亲，没有更多藏品了");
}

TEST_F(HeaderTest, AnOutcomeWithoutARefreshLeavesTheHeaderAtRestAndPullable) {
    ScrollViewRefresh::headerSetState(table, HeaderState::NoNewData);
    testing_support::pumpEvents();
    EXPECT_EQ(header()->state(), HeaderState::Normal);
    pullToRefresh();
    EXPECT_EQ(target->headerActions, 1);
}

TEST_F(HeaderTest, ARefreshStartedAgainCancelsThePendingEnd) {
    pullToRefresh();
    ScrollViewRefresh::headerSetState(table, HeaderState::Failed);
    testing_support::pumpEvents();
    // The list controller restarts a refresh from any state with 0, then 2.
    ScrollViewRefresh::headerSetState(table, HeaderState::Normal);
    ScrollViewRefresh::headerSetState(table, HeaderState::Refreshing);
    testing_support::pumpEvents();
    EXPECT_EQ(header()->state(), HeaderState::Refreshing);
    advance(CoreHeaderView::kFailurePause + CoreHeaderView::kEndDuration + 0.1);
    EXPECT_EQ(header()->state(), HeaderState::Refreshing)
        << "the old end did not put the header back to rest";
    EXPECT_EQ(table->contentInset().top, 80);
    EXPECT_EQ(target->endCalls, 0);
    EXPECT_EQ(target->headerActions, 2) << "the restart called the target again";
}

TEST_F(HeaderTest, ASizeChangeWhileTheOutcomeShowsResetsTheTextAtOnce) {
    pullToRefresh();
    ScrollViewRefresh::headerSetState(table, HeaderState::NewData);
    testing_support::pumpEvents();
    source->rows = 30;
    table->reloadData();
    testing_support::pumpEvents();
    EXPECT_EQ(header()->state(), HeaderState::Normal);
    EXPECT_EQ(text(), "继续向下拉动");
    advance(CoreHeaderView::kSuccessPause + CoreHeaderView::kEndDuration);
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(target->endCalls, 1);
}

TEST_F(HeaderTest, TheEndGivesBackTheInsetTheListHadBefore) {
    ScrollViewRefresh::removeHeader(table);
    testing_support::pumpEvents();
    EXPECT_FALSE(header());
    table->setContentInset({64, 0, 0, 0});
    installHeader();
    pullToRefresh();
    EXPECT_EQ(table->contentInset().top, 80);
    ScrollViewRefresh::headerSetState(table, HeaderState::NewData);
    advance(CoreHeaderView::kSuccessPause + CoreHeaderView::kEndDuration);
    EXPECT_EQ(table->contentInset().top, 64);
}

TEST_F(HeaderTest, AHiddenOrFadedHeaderIgnoresThePull) {
    for (auto hide :
         {+[](CoreHeaderView& h) { h.setHidden(true); }, +[](CoreHeaderView& h) { h.setAlpha(0.01); }}) {
        auto h = header();
        h->setHidden(false);
        h->setAlpha(1);
        hide(*h);
        pullTo(120);
        EXPECT_EQ(h->state(), HeaderState::Normal);
        letGo();
        settle();
        EXPECT_EQ(target->headerActions, 0);
    }
}

// The list restarts a refresh (0, then 2) while one is under way; 0.1 s into the new opening
// something else reaches the header. Whatever it was, the header asks its target at most once, for
// the newest start, and never rests with the refreshing text or a turning ring.
TEST_F(HeaderTest, DuringAnOpeningOnlyTheNewestStartAsksAndAnEarlierOutcomeIsNotItsOwn) {
    struct Case {
        const char* what;
        std::vector<HeaderState> meanwhile;
        int actions;
        HeaderState after;
        const char* text;
        bool ringTurning;
    } cases[] = {
        {"the outcome of the earlier request",
         {HeaderState::NewData},
         1,
         HeaderState::Refreshing,
         "正在刷新中",
         true},
        {"a restart",
         {HeaderState::Normal, HeaderState::Refreshing},
         1,
         HeaderState::Refreshing,
         "正在刷新中",
         true},
        {"put back to rest", {HeaderState::Normal}, 0, HeaderState::Normal, "继续向下拉动", false},
    };
    for (const Case& c : cases) {
        pullToRefresh();
        const int before = target->headerActions;
        ScrollViewRefresh::headerSetState(table, HeaderState::Normal);
        ScrollViewRefresh::headerSetState(table, HeaderState::Refreshing);
        testing_support::pumpEvents();
        advance(0.1);
        for (HeaderState s : c.meanwhile) ScrollViewRefresh::headerSetState(table, s);
        testing_support::pumpEvents();
        advance(CoreHeaderView::kStartDuration + 0.01);
        testing_support::pumpEvents();
        auto h = header();
        EXPECT_EQ(target->headerActions - before, c.actions) << c.what;
        EXPECT_EQ(h->state(), c.after) << c.what;
        EXPECT_EQ(text(), QString::fromUtf8(c.text)) << c.what;
        EXPECT_EQ(h->showView()->isRefreshing(), c.ringTurning) << c.what;
        // The refresh under way, if any, ends, and the header comes to rest for the next case.
        ScrollViewRefresh::headerSetState(table, HeaderState::NewData);
        advance(1);
        EXPECT_EQ(h->state(), HeaderState::Normal) << c.what;
        EXPECT_FALSE(h->showView()->isRefreshing()) << c.what;
    }
}
