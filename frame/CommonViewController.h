// The base of every screen of the app: the page background, content that starts below the bars, one
// right bar button chosen by a style code, and waiting HUDs that go away with the screen that showed
// them. Held by std::shared_ptr like every controller; main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

// The style code of the right bar button. Codes from 9 on give the plain square button.
enum class BarButtonItemStyle : int {
    None = 0,         // no right bar button at all
    Publish = 1,      // "发表"
    Send = 2,         // "发送"
    Friends = 3,      // "圈友"
    FindFriends = 4,  // framed "查找圈友"
    MarkAllRead = 5,  // framed "全部已读"
    Submit = 6,       // "提交"
    Search = 7,       // "🔍"
    Share = 8,        // "Image_share" with "分享"
};

class CommonViewController : public ui::ViewController {
  public:
    using Action = std::function<void()>;

    CommonViewController() = default;
    ~CommonViewController() override;

    void viewDidLoad() override;
    // Dismisses the progress HUD and the spinner HUD, whichever screen showed them: pushing,
    // popping or presenting over a screen never leaves a HUD behind.
    void viewWillDisappear(bool animated) override;

    // Replaces the right bar buttons by one button of the style whose tap runs `action`.
    void configureBarbuttonItemStyle(BarButtonItemStyle style, Action action);
    // The right bar button's tap.
    void clickedBarButtonItemAction();

    const Action& barbuttonItemAction() const { return barbuttonItemAction_; }
    void setBarbuttonItemAction(Action action) { barbuttonItemAction_ = std::move(action); }
    // The button installed by the last configureBarbuttonItemStyle, or null.
    std::shared_ptr<ui::Button> rightBarButton() const;

    bool isOpenPopView() const { return isOpenPopView_; }
    void setIsOpenPopView(bool open) { isOpenPopView_ = open; }

  private:
    Action barbuttonItemAction_;
    bool isOpenPopView_ = false;
};
