#include "platform/ui/Animation.h"
#include "platform/ui/SwipeableTableViewCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace ui;
using testing_support::advance;

namespace {

// Message rows: unread ones offer two buttons, read ones one; every tap and refusal is recorded.
struct Messages : TableViewDataSource, TableViewDelegate, SwipeableTableViewCellDelegate {
    std::vector<int> tapped;
    std::vector<int> selected;
    bool allowSwipes = true;

    int numberOfRowsInSection(TableView&, int) override { return 20; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        auto cell = std::dynamic_pointer_cast<SwipeableTableViewCell>(
            table.dequeueReusableCellWithIdentifier("MsgCell"));
        if (!cell) cell = std::make_shared<SwipeableTableViewCell>(TableViewCellStyle::Default, "MsgCell");
        std::vector<UtilityButton> buttons;
        if (path.row % 2 == 0) buttons.push_back({"标为已读", Color{0.78, 0.78, 0.8, 1}});
        buttons.push_back({"删除", Color{1.0, 0.231, 0.188, 1}});
        cell->setRightUtilityButtons(buttons);
        cell->setSwipeDelegate(std::dynamic_pointer_cast<SwipeableTableViewCellDelegate>(self.lock()));
        cell->textLabel()->setText(QStringLiteral("消息 %1").arg(path.row));
        return cell;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override { selected.push_back(p.row); }
    void didTriggerRightUtilityButtonWithIndex(SwipeableTableViewCell&, int index) override {
        tapped.push_back(index);
    }
    bool canSwipeToShowUtilityButtons(SwipeableTableViewCell&) override { return allowSwipes; }
    std::weak_ptr<Messages> self;
};

struct SwipeFixture : ::testing::Test {
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect{0, 0, 320, 568});
    std::shared_ptr<Messages> messages = std::make_shared<Messages>();

    void SetUp() override {
        messages->self = messages;
        window->addSubview(table);
        table->setRowHeight(60);
        table->setDataSource(messages);
        table->setDelegate(messages);
        table->reloadData();
        window->layoutIfNeeded();
    }
    std::shared_ptr<SwipeableTableViewCell> cell(int row) {
        return std::dynamic_pointer_cast<SwipeableTableViewCell>(table->cellForRowAtIndexPath({0, row}));
    }
    void drag(Point from, Point to) {
        window->sendTouch(Touch::Phase::Began, from);
        const int steps = 6;
        for (int i = 1; i <= steps; ++i) {
            advance(platform::Seconds(kFrameInterval));
            window->sendTouch(Touch::Phase::Moved,
                              {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        }
        window->sendTouch(Touch::Phase::Ended, to);
        advance(platform::Seconds(1));
    }
    void tap(Point p) {
        window->sendTouch(Touch::Phase::Began, p);
        window->sendTouch(Touch::Phase::Ended, p);
        advance(platform::Seconds(1));
    }
};

}  // namespace

TEST_F(SwipeFixture, ALeftSwipeRevealsTheButtonsAndATapOnOneTellsItsIndex) {
    auto row = cell(0);
    const double width = row->utilityButtonsWidth();
    ASSERT_EQ(row->utilityButtonViews().size(), 2u);
    EXPECT_EQ(row->utilityButtonViews()[1]->shownText(), "删除");

    drag({300, 30}, {150, 32});
    EXPECT_EQ(row->revealedWidth(), width);
    EXPECT_EQ(row->contentView()->frame().x(), -width);
    EXPECT_EQ(table->contentOffset().y, 0) << "the table did not scroll";
    EXPECT_TRUE(messages->selected.empty());

    // The second button sits at the right edge of the row.
    const Rect second =
        row->utilityButtonViews()[1]->convertRectTo(row->utilityButtonViews()[1]->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(second.maxX(), 320);
    tap(second.center());
    EXPECT_EQ(messages->tapped, (std::vector<int>{1}));
    EXPECT_TRUE(messages->selected.empty());

    row->hideUtilityButtons(true);
    EXPECT_FALSE(row->isShowingUtilityButtons());
    advance(platform::Seconds(0.3));
    EXPECT_TRUE(row->utilityButtonViews()[0]->superview()->isHidden());

    // A short swipe springs back; a tap on an open row's content closes it without selecting.
    drag({300, 90}, {280, 91});
    EXPECT_FALSE(cell(1)->isShowingUtilityButtons());
    drag({300, 90}, {100, 91});
    EXPECT_TRUE(cell(1)->isShowingUtilityButtons());
    tap({50, 90});
    EXPECT_FALSE(cell(1)->isShowingUtilityButtons());
    EXPECT_TRUE(messages->selected.empty());
    tap({50, 90});
    EXPECT_EQ(messages->selected, (std::vector<int>{1}));
}

TEST_F(SwipeFixture, TheDelegateCanRefuseASwipeAndVerticalDragsStayWithTheTable) {
    messages->allowSwipes = false;
    drag({300, 30}, {100, 32});
    EXPECT_FALSE(cell(0)->isShowingUtilityButtons());

    messages->allowSwipes = true;
    drag({200, 400}, {195, 200});
    EXPECT_GT(table->contentOffset().y, 160);
    for (const auto& c : table->visibleCells())
        EXPECT_FALSE(std::static_pointer_cast<SwipeableTableViewCell>(c)->isShowingUtilityButtons());

    // A reused cell comes back closed.
    table->setContentOffset({0, 0});
    cell(0)->showRightUtilityButtons(false);
    table->setContentOffset({0, 600});
    table->setContentOffset({0, 0});
    EXPECT_FALSE(cell(0)->isShowingUtilityButtons());
}
