// The tag picker panel: the tags handed in as chips under a bar with "X" and "确定". A tap toggles a
// tag in a working copy of its own, "确定" reports the tags of the copy that are chosen (a state of 1
// or more) in list order, "X" gives up; the tags handed in are never changed. The opener keeps the
// panel, shows and hides it. Held by std::shared_ptr; main thread only.
#pragma once

#include "account/KeshNewTagList.h"
#include "core/models/UserTagModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

// Every operation is optional.
class CascadeViewDelegate {
  public:
    using Tags = std::vector<std::shared_ptr<UserTagModel>>;
    virtual ~CascadeViewDelegate() = default;
    virtual void cancelSelectAction() {}
    virtual void okSelectTagAction(const Tags& /*chosen*/) {}
    virtual void okSelectGroupAction(const Tags& /*chosen*/) {}
};

class CascadeView : public ui::View, public KeshNewTagDelegate {
  public:
    using Tags = CascadeViewDelegate::Tags;

    static inline const QString kCancelTitle = QStringLiteral("X");
    static inline const QString kOkTitle = QStringLiteral("确定");
    static constexpr double kBarHeight = 30;

    // The panel with its bar and its list, in `frame`.
    static std::shared_ptr<CascadeView> initWithFrame(ui::Rect frame);
    explicit CascadeView(ui::Rect frame);

    std::shared_ptr<CascadeViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CascadeViewDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isGroupSelect() const { return isGroupSelect_; }
    void setIsGroupSelect(bool on) { isGroupSelect_ = on; }

    // Loads the tags: the list shows them, the working copy starts from their states.
    void setDataSource(const Tags& tags);
    void tagDidSelectTag(KeshTNewTag& tag) override;
    void okAction();
    void cancelAction();

    // Removes from `array` the last tag of the same name as `tag`, if there is one.
    static void removeSelectedTag(Tags& array, const UserTagModel& tag);
    // Whether any tag of `array` is chosen.
    static bool isTagSelected(const Tags& array);
    void reloadTagListView();
    void resetTagListView();
    void resetAction() {}

    const Tags& dataArray() const { return dataArray_; }
    const Tags& tmpSelectedArray() const { return tmpSelectedArray_; }
    const Tags& selectedTagArray() const { return selectedTagArray_; }
    const Tags& selectedGroupArray() const { return selectedGroupArray_; }
    const std::shared_ptr<ui::View>& mainContainerView() const { return mainContainerView_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::View>& menuContainerView() const { return menuContainerView_; }
    const std::shared_ptr<KeshNewTagList>& listView() const { return listView_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ui::Button>& okButton() const { return okButton_; }

  private:
    void build();
    // The list shows `tags` afresh and the scroll view reaches to its end.
    void showTags(const Tags& tags);

    std::weak_ptr<CascadeViewDelegate> delegate_;
    Tags dataArray_;
    Tags tmpSelectedArray_;
    Tags selectedTagArray_;
    Tags selectedGroupArray_;
    bool isGroupSelect_ = false;
    std::shared_ptr<ui::View> mainContainerView_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> menuContainerView_;
    std::shared_ptr<KeshNewTagList> listView_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::Button> okButton_;
};
