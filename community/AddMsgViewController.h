// "私信": the composer of one private message to one user, presented inside its own navigation stack
// by the message list (a reply, starting with a quote of the message) and by another user's profile.
// The editor with the face keyboard; "发送" sends the trimmed text with its faces as face codes, the
// receiver and the text sealed, and closes the composer once the service took it; "取消" closes it
// and sends nothing. A refused or failed send keeps the text for another try. Held by its navigation
// stack; main thread only.
#pragma once

#include "frame/CommonViewController.h"
#include "frame/OneAtATime.h"
#include "richtext/RichEditView.h"

#include <QString>

#include <memory>

class AddMsgViewController : public CommonViewController, public RichEditViewDelegate {
  public:
    static inline const QString kPlaceHolder = QStringLiteral("写点什么...");
    static constexpr double kEditorHeight = 200;

    QString toUserId() const { return toUserId_; }
    // Set before the screen is presented.
    void setToUserId(const QString& userId) { toUserId_ = userId; }
    QString contentStr() const { return contentStr_; }
    void setContentStr(const QString& content) { contentStr_ = content; }

    void viewDidLoad() override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    // "发送": refuses a blank text with an alert; otherwise sends, one request at a time.
    void addMsg();
    // "取消": ends editing and closes the composer.
    void clickedLeftBarButtonItemAction();

    const std::shared_ptr<RichEditView>& richEditView() const { return richEditView_; }
    bool isSending() const { return sending_.isUnderWay(); }

  private:
    std::shared_ptr<AddMsgViewController> self();

    QString toUserId_;
    QString contentStr_;
    std::shared_ptr<RichEditView> richEditView_;
    OneAtATime sending_;
};
