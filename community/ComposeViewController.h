// What the composers share (the post composer, the forward composer and the item comment composer):
// titled "发起讨论", the editor with its face keyboard (no send button on it: "发表" sends), the keyboard
// up when the screen opens, "取消" on the left, "发表" on the right. "发表" takes the editor's text
// trimmed of blanks and line breaks at both ends, refuses an empty one with "内容不能为空", and sends it
// with its face names turned into face codes once, however often it is touched while the request is
// under way. A refusal or a failure shows its toast and keeps the text for another try; a success shows
// its success text, closes the composer, and once it has closed tells the opener. Each composer says
// what it sends and whom it tells. Presented inside a new navigation stack, which holds it; main thread
// only.
#pragma once

#include "core/RESTError.h"
#include "frame/CommonViewController.h"
#include "frame/OneAtATime.h"
#include "richtext/RichEditView.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ComposeViewController : public CommonViewController {
  public:
    static inline const QString kTitle = QStringLiteral("发起讨论");
    static inline const QString kPlaceholder = QStringLiteral("发表点什么...");
    static inline const QString kEmptyMessage = QStringLiteral("内容不能为空");
    static inline const QString kWaitText = QStringLiteral("请稍候...");
    static constexpr double kEditorHeight = 200;

    void viewDidLoad() override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    // The title, the editor and its bar, the keyboard up, the two bar buttons.
    void prepareViewsAndData();
    // "取消": the keyboard goes down and the composer closes; nothing is sent, nobody is told.
    void clickedLeftBarButtonItemAction();

    const std::shared_ptr<RichEditView>& richEditView() const { return richEditView_; }
    // A request is under way; "发表" sends nothing more.
    bool isSending() const { return sending_.isUnderWay(); }

  protected:
    using Sent = std::function<void(const std::optional<RESTError>& error)>;

    // "发表": validates and sends (each composer's named action runs it).
    void publish();
    // Sends `content`, the trimmed text with face codes; `done` gets the outcome on the main thread.
    virtual void send(const QString& content, Sent done) = 0;
    // What the success HUD says.
    virtual QString successText() const { return QStringLiteral("发表成功"); }
    // Tells the opener, once the composer has closed after a success.
    virtual void tellOpener() = 0;

  private:
    std::shared_ptr<RichEditView> richEditView_;
    OneAtATime sending_;
};
