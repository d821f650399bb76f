// The community feed, a screen of the side drawer: all posts, or the posts of the users whom the
// signed-in user follows, chosen by a two-way switch in the title; "发表" opens the post composer (the
// sign-in screen when nobody is signed in). The switch is refused while a refresh of the list runs
// and taken again once the header has slid away after its outcome, whatever came back. The side
// menu puts it at the root of a new navigation stack in the drawer's centre. Held by that stack; the
// drawer weakly; main thread.
#pragma once

#include "community/DynamicListVC.h"
#include "frame/DrawerChildScreen.h"
#include "platform/ui/SegmentedControl.h"

#include <memory>

class DynamicViewController : public DynamicListVC, public AddDynamicDelegate, public DrawerChildScreen {
  public:
    static inline const QString kAllPosts = QStringLiteral("所有动态");
    static inline const QString kFollowedPosts = QStringLiteral("我关注的");
    enum Segment { AllPosts = 0, FollowedPosts = 1 };

    DynamicViewController() : DynamicListVC(DynamicCell::ObjBox::Shown) {}

    void viewDidLoad() override;
    // The drawer with its bar button and drag, the switch, "发表", the list's configuration; the
    // first page loads when the screen is shown.
    void prepareViewsAndData();
    // The list of the selected segment.
    void config();

    // The switch's value-changed action: refused (put back) while a refresh runs; otherwise the
    // other list, emptied and refreshed from its first page.
    void exchangeViews();
    // "发表": the post composer, or the sign-in screen when nobody is signed in.
    void showAddCommentVC();
    // Closes the drawer and pushes the sign-in screen onto the stack in the drawer's centre.
    void showLoginVC();

    // After a post or a forward: the list refreshes from its first page.
    void reloadDynamicData() override;
    // The end of the header's refresh frees the switch. Every refresh that takes the switch ends so:
    // it runs through the header, or, while the header is busy with an earlier refresh, the page is
    // asked for at once and that refresh's end follows.
    void headerViewDidEndRefresh() override;

    bool isRefreshing() const { return isRefreshing_; }
    const std::shared_ptr<ui::SegmentedControl>& segmentControl() const { return segmentControl_; }

  private:
    std::shared_ptr<DynamicViewController> self();

    std::shared_ptr<ui::SegmentedControl> segmentControl_;
    bool isRefreshing_ = false;
};
