/*
 * Builds the tag picker panel and keeps its own working copy of the tags handed in, so a tap
 * changes only that copy until "确定" is pressed. setDataSource shows the tags and starts the copy.
 * Each chip tap toggles the copy's tags of that title and redraws the list from the copy. okAction
 * collects the copy's chosen tags for the delegate; cancelAction only tells the delegate to close.
 * The panel is its own list's delegate, which is how the list's chip taps reach tagDidSelectTag.
 */
#include "account/CascadeView.h"

#include "core/NumberText.h"
#include "frame/Style.h"
#include "platform/ui/Font.h"
#include "platform/ui/Window.h"
#include "views/ViewAddBorder.h"

namespace {

// A state whose integer value is 1 or more counts as chosen, so "2" is chosen as well as "1".
bool isChosen(const UserTagModel& tag) {
    return NumberText::integerValue(tag.tag_state()) >= 1;
}

std::shared_ptr<ui::Button> barButton(ui::Rect frame, const QString& title, ui::Color color) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(color, ui::ControlStateNormal);
    button->titleLabel()->setFont(Style::kSmallButtonFont);
    return button;
}

}  // namespace

// build calls shared_from_this, which works only once a shared_ptr owns the panel, so the panel is
// made with make_shared and built afterwards.
std::shared_ptr<CascadeView> CascadeView::initWithFrame(ui::Rect frame) {
    auto panel = std::make_shared<CascadeView>(frame);
    panel->build();
    return panel;
}

CascadeView::CascadeView(ui::Rect frame) : ui::View(frame) {}

void CascadeView::build() {
    const double height = frame().height();
    const double width = ui::screenBounds().width();
    setBackgroundColor(Style::kSurface);
    setClipsToBounds(true);

    scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, width, height - kBarHeight});
    // The list sits 30 points down, under the bar that lies over the top of the panel, and 15
    // points in from each side.
    listView_ = std::make_shared<KeshNewTagList>(ui::Rect{15, kBarHeight, width - 30, height - 50});
    listView_->setIsSelf(false);
    // An aliasing pointer: it shares the panel's ownership but points at its KeshNewTagDelegate
    // base.
    listView_->setDelegate(std::shared_ptr<KeshNewTagDelegate>(
        std::static_pointer_cast<CascadeView>(shared_from_this()), static_cast<KeshNewTagDelegate*>(this)));
    scrollView_->addSubview(listView_);

    mainContainerView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, height});
    mainContainerView_->addSubview(scrollView_);
    menuContainerView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, kBarHeight});
    menuContainerView_->setBackgroundColor(Style::kSurface);
    ViewAddBorder::addTopBorderWithColor(*menuContainerView_, Style::kLine, Style::kHairline);

    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    // Each button holds the panel only weakly, with a pointer to the member to run, so a tap after
    // the panel is gone does nothing.
    auto run = [weakSelf](void (CascadeView::*action)()) {
        return [weakSelf, action](ui::Control&) {
            if (auto self = std::static_pointer_cast<CascadeView>(weakSelf.lock())) ((*self).*action)();
        };
    };
    cancelButton_ = barButton({0, 0, 44, kBarHeight}, kCancelTitle, Style::kAccent);
    cancelButton_->addTarget(run(&CascadeView::cancelAction), ui::ControlEventTouchUpInside);
    okButton_ = barButton({width - 50, 0, 50, kBarHeight}, kOkTitle, Style::kText);
    okButton_->addTarget(run(&CascadeView::okAction), ui::ControlEventTouchUpInside);
    menuContainerView_->addSubview(cancelButton_);
    menuContainerView_->addSubview(okButton_);
    mainContainerView_->addSubview(menuContainerView_);
    addSubview(mainContainerView_);
}

// Only name and state are copied, so toggling the copy leaves the caller's tags as they were; null
// tags stay in dataArray_ but get no copy.
void CascadeView::setDataSource(const Tags& tags) {
    scrollView_->setContentOffset({0, 0});
    dataArray_ = tags;
    tmpSelectedArray_.clear();
    for (const auto& tag : tags) {
        if (!tag) continue;
        auto copy = std::make_shared<UserTagModel>();
        copy->setTag_name(tag->tag_name());
        copy->setTag_state(tag->tag_state());
        tmpSelectedArray_.push_back(std::move(copy));
    }
    showTags(dataArray_);
}

void CascadeView::showTags(const Tags& tags) {
    listView_->removeAllTag();
    listView_->addTags(tags);
    scrollView_->setContentSize({ui::screenBounds().width(), listView_->frame().maxY() + 8});
}

void CascadeView::tagDidSelectTag(KeshTNewTag& chip) {
    // Whether the group list or the tag list follows the taps depends on isGroupSelect_ at the
    // moment of the tap.
    Tags& chosen = isGroupSelect_ ? selectedGroupArray_ : selectedTagArray_;
    const QString name = chip.tTitle();
    // Every tag of the copy with the chip's title is toggled, not just the first: "0" becomes "1"
    // and is appended, while a chosen one becomes "0" and the last entry of that name is removed.
    for (const auto& tag : tmpSelectedArray_) {
        if (tag->tag_name() != name) continue;
        if (isChosen(*tag)) {
            tag->setTag_state(QStringLiteral("0"));
            removeSelectedTag(chosen, *tag);
        } else {
            tag->setTag_state(QStringLiteral("1"));
            chosen.push_back(tag);
        }
    }
    // From the first tap on, the list shows the copy rather than the tags handed in.
    showTags(tmpSelectedArray_);
}

void CascadeView::okAction() {
    selectedTagArray_.clear();
    // The result is rebuilt from the copy in list order, so the order of the taps does not matter.
    for (const auto& tag : tmpSelectedArray_)
        if (isChosen(*tag)) selectedTagArray_.push_back(tag);
    // The chosen tags are the delegate's to keep; the panel may be loaded again meanwhile.
    const Tags chosen = selectedTagArray_;
    if (auto d = delegate()) {
        d->okSelectTagAction(chosen);
        d->cancelSelectAction();
    }
}

void CascadeView::cancelAction() {
    if (auto d = delegate()) d->cancelSelectAction();
}

void CascadeView::removeSelectedTag(Tags& array, const UserTagModel& tag) {
    for (auto it = array.rbegin(); it != array.rend(); ++it) {
        if ((*it)->tag_name() == tag.tag_name()) {
            // With the reverse iterator on index 2 of five, next(it).base() is the forward
            // iterator on index 2 itself; it.base() would point at index 3.
            array.erase(std::next(it).base());
            return;
        }
    }
}

bool CascadeView::isTagSelected(const Tags& array) {
    for (const auto& tag : array)
        if (tag && isChosen(*tag)) return true;
    return false;
}

void CascadeView::reloadTagListView() {
    showTags(dataArray_);
}

// Sets the held tags' states to "0" and shows them again; the working copy keeps its states.
void CascadeView::resetTagListView() {
    for (const auto& tag : dataArray_)
        if (tag) tag->setTag_state(QStringLiteral("0"));
    reloadTagListView();
}
