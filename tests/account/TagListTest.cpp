// The tag views on a 320-point screen: the tag list's chip flow with its wrapping, selection,
// deletable chips and field; the simple tag list's flow in its own width; and the tag picker's
// working copy, from the taps on its chips to what "确定" and "X" report.
#include "SignInFrame.h"

#include "account/CascadeView.h"
#include "account/KeshNewTagList.h"
#include "account/KeshTagList.h"
#include "account/TagChips.h"
#include "frame/Style.h"
#include "platform/ui/Snapshot.h"

namespace {

// What a list tells its delegate.
struct Heard : KeshNewTagDelegate, CascadeViewDelegate {
    // Each event is a verb and a title, plus the type for a new tag, so one list of strings checks
    // both the order and the content.
    QStringList events;
    // One entry is added for each report from the picker's OK button.
    std::vector<Tags> chosen;
    int cancels = 0;
    void tagDidSelectTag(KeshTNewTag& tag) override { events << "select " + tag.tTitle(); }
    void tagDidRemoveTag(KeshTNewTag& tag) override { events << "remove " + tag.tTitle(); }
    void tagReturnNew(KeshTNewTag& tag) override { events << "new " + tag.tTitle() + " " + tag.type(); }
    void okSelectTagAction(const Tags& tags) override { chosen.push_back(tags); }
    void cancelSelectAction() override { ++cancels; }
};

// Builds models in the order given, with the name and state strings exactly as passed, so empty or
// unusual states can be tried.
std::vector<std::shared_ptr<UserTagModel>> tagsOf(
    std::initializer_list<std::pair<const char*, const char*>> tags) {
    std::vector<std::shared_ptr<UserTagModel>> list;
    for (const auto& [name, state] : tags) {
        auto tag = std::make_shared<UserTagModel>();
        tag->setTag_name(name);
        tag->setTag_state(state);
        list.push_back(tag);
    }
    return list;
}

// Joins the name and the state, so {"A","1"} reads "A1" and a whole report compares as one string
// list.
QStringList namesAndStates(const std::vector<std::shared_ptr<UserTagModel>>& tags) {
    QStringList out;
    for (const auto& tag : tags) out << tag->tag_name() + tag->tag_state();
    return out;
}

class TagListTest : public ::testing::Test {
  protected:
    // A list on the root screen, as wide as the picker gives it.
    std::shared_ptr<KeshNewTagList> list(bool isSelf) {
        // Each list is 290 wide at x 15 and is added to the root view, so several lists can
        // coexist in one test; the height of 100 is replaced once chips are laid out.
        auto view = std::make_shared<KeshNewTagList>(ui::Rect{15, 80, 290, 100});
        view->setIsSelf(isSelf);
        view->setDelegate(heard);
        f.root->view()->addSubview(view);
        return view;
    }
    std::vector<ui::Rect> frames(const KeshNewTagList& view) const {
        std::vector<ui::Rect> out;
        for (const auto& chip : view.tags()) out.push_back(chip->frame());
        return out;
    }

    signin_test::SignInFrame f;
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
};

TEST_F(TagListTest, ChipsFlowInRowsThirtyPointsApartAndTheListTakesTheirHeight) {
    // A list that is not the user's own, given no tags, keeps a single 25-point row and has no
    // subviews.
    auto empty = list(false);
    empty->addTags({});
    EXPECT_EQ(empty->frame().height(), 25);
    EXPECT_TRUE(empty->subviews().empty());

    // A list that is the user's own always has its text field, placed at the origin when there are
    // no chips.
    auto own = list(true);
    own->addTags({});
    ASSERT_EQ(own->subviews().size(), 1u) << "only the field";
    EXPECT_EQ(own->textField()->frame().origin, (ui::Point{0, 0}));
    EXPECT_EQ(own->textField()->placeholder(), "添加标签");

    // Four of these fit two to a row of the screen less 15.
    auto view = list(false);
    view->addTags(tagsOf({{"邮票邮票邮票邮票", "0"},
                          {"钱币钱币钱币钱币", "0"},
                          {"电话卡电话卡电话", "0"},
                          {"明信片明信片明信", "0"},
                          {"生肖", "0"}}));
    const auto placed = frames(*view);
    // All four long titles have eight characters, and the test takes the first chip's width as the
    // width of each of them.
    const double w = placed[0].width();
    // These two bounds force exactly two chips per row: with 5-point gaps, 2w+5 fits in 305 and
    // 3w+10 does not.
    ASSERT_LT(2 * w + 5, 305);
    ASSERT_GT(3 * w + 10, 305);
    EXPECT_EQ(placed[1], (ui::Rect{w + 5, 0, w, 25}));
    // Rows are 30 apart, that is 25-point chips plus a 5-point gap, so the fifth chip starts the
    // third row at y 60.
    EXPECT_EQ(placed[2].origin, (ui::Point{0, 30}));
    EXPECT_EQ(placed[3].origin, (ui::Point{w + 5, 30}));
    EXPECT_EQ(placed[4].origin, (ui::Point{0, 60}));
    // The list ends at the bottom of the last row: 60 + 25 = 85.
    EXPECT_EQ(view->frame().height(), 85);
    EXPECT_EQ(view->frame().origin, (ui::Point{15, 80})) << "only the height changes";

    // A title too long for a row: a chip as wide as the screen less 30, its title cut to fit.
    auto longer = list(false);
    // A title wider than a row gives a chip 290 wide, and its title area is 10 narrower, so 280.
    longer->addTags(
        tagsOf({{"很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长", "0"}}));
    EXPECT_EQ(longer->tags().at(0)->frame().width(), 290);
    EXPECT_EQ(longer->tags().at(0)->titleRect().width(), 290 - 10);
}

TEST_F(TagListTest, AChosenChipIsRedWithAWhiteTitleAndItsMarkAndOnlyOwnNonSystemChipsCloses) {
    auto view = list(false);
    // States "1" and "2" show as chosen while "0" and the empty string do not, so these four chips
    // cover each case.
    view->addTags(tagsOf({{"一", "1"}, {"二", "0"}, {"三", "2"}, {"四", ""}}));
    const std::pair<int, bool> cases[] = {{0, true}, {1, false}, {2, true}, {3, false}};
    for (const auto& [i, chosen] : cases) {
        const auto& chip = view->tags().at(std::size_t(i));
        // An unchosen chip keeps its own background and label colours, so those colours are
        // compared against the chip's defaults.
        EXPECT_EQ(chip->backgroundColor(), chosen ? Style::kAccent : chip->tBackgroundColor()) << i;
        EXPECT_EQ(chip->titleColor(), chosen ? Style::kChipTitleChosen : chip->tLabelColor()) << i;
        EXPECT_EQ(chip->selectedMark() != nullptr, chosen) << i;
        if (chosen) {
            EXPECT_EQ(chip->subviews().front(), chip->selectedMark()) << "the mark is the lowest subview";
            EXPECT_EQ(chip->selectedMark()->frame(),
                      (ui::Rect{chip->frame().width() - 15, chip->frame().height() - 15, 15, 15}));
        }
        // A list that is not the user's own gives no chip a close button, whatever its state.
        EXPECT_EQ(chip->closeButton(), nullptr) << i;
    }

    auto own = list(true);
    // Chips added one at a time get their frames from the explicit layoutTags call before anything
    // is read.
    own->addTag("个人", {}, {}, {}, {});
    own->addTag("系统", {}, KeshTNewTag::kSystemType, {}, {});
    own->layoutTags();
    const auto personal = own->tags().at(0), system = own->tags().at(1);
    ASSERT_NE(personal->closeButton(), nullptr);
    // The close button is a 25-point square at the chip's top right corner.
    EXPECT_EQ(personal->closeButton()->frame(), (ui::Rect{personal->frame().width() - 25, 0, 25, 25}));
    EXPECT_EQ(system->closeButton(), nullptr);
    // Both titles have two characters, so the title widths cancel and only the difference in
    // padding is left.
    EXPECT_EQ(personal->frame().width() - system->frame().width(), 6)
        << "a deletable chip is 22 wider, another 16";
}

TEST_F(TagListTest, TapsAreAttachedOnceAndDrawingChangesNothing) {
    auto picked = list(false);
    picked->addTags(tagsOf({{"邮票", "0"}, {"钱币", "1"}}));
    auto own = list(true);
    own->setFrame({15, 200, 290, 25});
    own->addTags(tagsOf({{"电话卡", "0"}, {"明信片", "1"}}));
    // Laying out three times would leave extra gestures or close buttons if they were attached on
    // every layout, and the counts taken afterwards must also survive two snapshots.
    for (int i = 0; i < 3; ++i) {
        picked->layoutTags();
        own->layoutTags();
    }
    const auto chip = picked->tags().at(1);
    const auto closing = own->tags().at(1);
    const std::size_t subviews = closing->subviews().size();
    const std::size_t gestures = closing->gestureRecognizers().size();
    ui::snapshot(*f.root->view());
    ui::snapshot(*f.root->view());
    EXPECT_EQ(closing->subviews().size(), subviews);
    EXPECT_EQ(closing->gestureRecognizers().size(), gestures);

    // Each tap must give exactly one delegate event, which shows the taps were attached only once.
    ASSERT_TRUE(f.driver.tap(*chip));
    ASSERT_TRUE(f.driver.tap(*closing->closeButton()));
    EXPECT_EQ(heard->events, (QStringList{"select 钱币", "remove 明信片"}));
    // The driver steps once before the list is read, so the removal is seen only after that turn.
    f.driver.step();
    ASSERT_EQ(own->tags().size(), 1u);
    EXPECT_EQ(own->tags().at(0)->tTitle(), "电话卡");
}

TEST_F(TagListTest, TheFieldTakesTenCharactersAtMostAndNotSpaces) {
    auto view = list(true);
    view->addTags({});
    const auto field = view->textField();
    // Ten characters is the limit; eleven characters, only spaces, and empty text are each
    // refused, yet Return is still accepted every time.
    const std::pair<QString, bool> cases[] = {
        {"一二三四五六七八九十", true}, {"一二三四五六七八九十一", false}, {"   ", false}, {"", false}};
    for (const auto& [text, taken] : cases) {
        const std::size_t before = view->tags().size();
        field->setText(text);
        EXPECT_TRUE(view->textFieldShouldReturn(*field));
        EXPECT_EQ(view->tags().size(), before + (taken ? 1 : 0)) << text.toStdString();
    }
    // Only the accepted title is reported, together with the type INDIVIDUAL.
    EXPECT_EQ(heard->events, QStringList{"new 一二三四五六七八九十 INDIVIDUAL"});
    view->layoutTags();
    // The new chip belongs to the user's own list, so it comes with a close button.
    EXPECT_EQ(view->textField()->text(), "") << "the field starts empty after a new tag";
    EXPECT_TRUE(view->tags().at(0)->closeButton());
}

TEST_F(TagListTest, TheSimpleListWrapsInItsOwnWidthAndShowsNoCross) {
    // The simple list is 120 wide at x 10; each chip is its title width plus 10 and holds no
    // subviews, so there is neither a mark nor a cross.
    auto view = std::make_shared<KeshTagList>(ui::Rect{10, 10, 120, 10});
    f.root->view()->addSubview(view);
    view->addTags(tagsOf({{"邮票", "1"}, {"钱币", "0"}, {"电话卡", "0"}}));
    view->layoutTags();
    std::vector<ui::Rect> placed;
    for (const auto& chip : view->tags()) {
        placed.push_back(chip->frame());
        EXPECT_EQ(chip->frame().width(), TagChips::titleSize(chip->tTitle()).width + 10);
        EXPECT_TRUE(chip->subviews().empty());
    }
    // The first two chips fit in one row with their gap, and the third chip must wrap.
    ASSERT_LT(placed[0].width() + 5 + placed[1].width(), 120);
    ASSERT_GT(placed[0].width() + placed[1].width() + placed[2].width() + 10, 120);
    EXPECT_EQ(placed[1].origin, (ui::Point{placed[0].width() + 5, 0}));
    EXPECT_EQ(placed[2].origin, (ui::Point{0, 30}));
    // Two rows give a height of 30 + 25 = 55.
    EXPECT_EQ(view->frame().height(), 55);
}

// --- the picker ---------------------------------------------------------------------------------

class PickerTest : public TagListTest {
  protected:
    void SetUp() override {
        // The panel sits at the foot of a 568-point screen: y 379 with a height of 189.
        panel = CascadeView::initWithFrame({0, 568 - 189, 320, 189});
        panel->setDelegate(heard);
        f.root->view()->addSubview(panel);
    }
    // Taps the first chip with that title, so with duplicate names only the first one is tapped; a
    // missing name records a failure.
    void tap(const QString& name) {
        for (const auto& chip : panel->listView()->tags())
            if (chip->tTitle() == name) {
                ASSERT_TRUE(f.driver.tap(*chip)) << name.toStdString();
                return;
            }
        ADD_FAILURE() << "no chip " << name.toStdString();
    }
    std::shared_ptr<CascadeView> panel;
};

TEST_F(PickerTest, DeselectingBAndSelectingCReportsAAndCInListOrderAndLeavesTheGivenTags) {
    const auto given = tagsOf({{"A", "1"}, {"B", "1"}, {"C", "0"}});
    // Taps change a working copy: C goes on and B goes off, then OK reports the chosen tags in
    // list order while the given models keep their states.
    panel->setDataSource(given);
    tap("C");
    tap("B");
    EXPECT_TRUE(panel->listView()->tags().at(2)->isChosen()) << "C shows chosen";
    EXPECT_FALSE(panel->listView()->tags().at(1)->isChosen());
    ASSERT_TRUE(f.driver.tap(*panel->okButton()));
    ASSERT_EQ(heard->chosen.size(), 1u);
    EXPECT_EQ(namesAndStates(heard->chosen[0]), (QStringList{"A1", "C1"}));
    // The report is followed by a cancelSelectAction call, which is how the picker closing shows
    // here.
    EXPECT_EQ(heard->cancels, 1) << "the picker closes after reporting";
    EXPECT_EQ(namesAndStates(given), (QStringList{"A1", "B1", "C0"}));
}

TEST_F(PickerTest, TogglesStayInTheWorkingCopy) {
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<UserTagModel>> tags;
        QStringList taps;
        QStringList reported;
    };
    const Case cases[] = {
        {"no tags", {}, {}, {}},
        {"a tag tapped twice is as it was", tagsOf({{"A", "0"}, {"B", "1"}}), {"A", "A"}, {"B1"}},
        {"a state of 2 counts as chosen and is kept", tagsOf({{"A", "2"}, {"B", "0"}}), {}, {"A2"}},
        {"a state of 2 tapped is dropped", tagsOf({{"A", "2"}, {"B", "0"}}), {"A"}, {}},
        {"tags of one name toggle together",
         tagsOf({{"A", "0"}, {"B", "0"}, {"A", "0"}}),
         {"A"},
         {"A1", "A1"}},
        {"the order is the list's, not the taps'",
         tagsOf({{"A", "0"}, {"B", "0"}, {"C", "0"}}),
         {"C", "A"},
         {"A1", "C1"}},
    };
    // The report list is cleared for each case so that exactly one report is expected, and
    // reloading the data source starts a new working copy.
    for (const Case& c : cases) {
        heard->chosen.clear();
        panel->setDataSource(c.tags);
        for (const QString& name : c.taps) tap(name);
        ASSERT_TRUE(f.driver.tap(*panel->okButton())) << c.name;
        ASSERT_EQ(heard->chosen.size(), 1u) << c.name;
        EXPECT_EQ(namesAndStates(heard->chosen[0]), c.reported) << c.name;
    }
    // An empty data source brings the list back to a single 25-point row.
    panel->setDataSource({});
    EXPECT_EQ(panel->listView()->frame().height(), 25);

    // "X" reports nothing, and the next loading starts from the tags handed in.
    heard->chosen.clear();
    const auto given = tagsOf({{"A", "0"}});
    panel->setDataSource(given);
    tap("A");
    ASSERT_TRUE(f.driver.tap(*panel->cancelButton()));
    EXPECT_TRUE(heard->chosen.empty());
    // The models handed in keep state 0 after the tap, and loading them again shows A unchosen, so
    // cancelling drops the working copy.
    EXPECT_EQ(namesAndStates(given), QStringList{"A0"});
    panel->setDataSource(given);
    EXPECT_FALSE(panel->listView()->tags().at(0)->isChosen());
}

}  // namespace
