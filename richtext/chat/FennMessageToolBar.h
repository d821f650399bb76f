// The message input bar of a chat screen: the shared input bar's row with a style button that swaps
// the line for a hold-to-talk record button, a face button and a "more" button, each of the last two
// opening its panel under the row (the face keyboard, the attachment panel). Record mode, face
// keyboard and attachment panel exclude each other. The bar keeps the caret out of face names, passes
// the record button's events to the recording overlay and its delegate, and follows the keyboard only
// on the chat screens it knows by name. It keeps the chat's records for its screen and offers the
// steps of mentioning friends. Made with initWithFrame; held by std::shared_ptr; main thread only.
#pragma once

#include "platform/foundation/Dispatch.h"
#include "richtext/MessageInputBar.h"
#include "richtext/chat/ChatRecords.h"
#include "richtext/chat/FennRecordView.h"

#include <vector>

class FennMessageToolBar : public MessageInputBar {
  public:
    // The button tags.
    enum Tag { kStyleTag = 0, kFaceTag = 1, kMoreTag = 2 };
    // The screens on which the bar follows the keyboard, on top of the root stack.
    static const QStringList kTrackedScreens;
    static constexpr double kButtonsDuration = 0.2;
    static constexpr double kRecordPause = 1.0;

    static std::shared_ptr<FennMessageToolBar> initWithFrame(ui::Rect frame);

    // A group chat's attachment panel has two rows; set before the bar is added to a view.
    bool isGroup() const { return isGroup_; }
    void setIsGroup(bool isGroup) { isGroup_ = isGroup; }

    // What the chat screen keeps on the bar; the bar reads none of it.
    bool isRecord() const { return isRecord_; }
    void setIsRecord(bool isRecord) { isRecord_ = isRecord; }
    const std::shared_ptr<VeskGroupInfo>& groupInfo() const { return groupInfo_; }
    void setGroupInfo(std::shared_ptr<VeskGroupInfo> groupInfo) { groupInfo_ = std::move(groupInfo); }
    const std::shared_ptr<VeskFriendInfo>& friendInfo() const { return friendInfo_; }
    void setFriendInfo(std::shared_ptr<VeskFriendInfo> friendInfo) { friendInfo_ = std::move(friendInfo); }

    const std::shared_ptr<ui::Button>& styleChangeButton() const { return styleChangeButton_; }
    const std::shared_ptr<ui::Button>& faceButton() const { return faceButton_; }
    const std::shared_ptr<ui::Button>& moreButton() const { return moreButton_; }
    const std::shared_ptr<ui::Button>& recordButton() const { return recordButton_; }
    // The attachment panel (a FennChatBarMoreView).
    const std::shared_ptr<ui::View>& moreView() const { return moreView_; }
    // The recording overlay, a FennRecordView unless a screen gives another view. The bar takes it
    // off screen when a recording ends; the screen puts it on screen when one starts.
    const std::shared_ptr<ui::View>& recordView() const { return recordView_; }
    void setRecordView(std::shared_ptr<ui::View> view) { recordView_ = std::move(view); }

    // Ends a recording without telling the delegate: the overlay is told of a release inside and
    // taken off screen.
    void cancelTouchRecord();

    // --- mentions of friends ---
    // Choosing the friends to mention is left to a chat screen that offers it: here the pickers do
    // nothing, and a mention is not deleted whole.

    // An "@" in place of the line's selection, and the line begins editing.
    void cancelAtFriend();
    // "location,length" as a range; a missing or unreadable number reads as 0.
    static ui::TextRange rangeFromString(const QString& text);
    // Hands the one friend on to the picker's answer.
    void addAtFriend(const std::shared_ptr<VeskFriendInfo>& friendInfo);
    virtual void selectTwitterFriends(const std::vector<std::shared_ptr<VeskFriendInfo>>& friends);
    virtual void pushSelectAtFriendViewController();
    // Takes nothing, so that the delete key goes on to the face names.
    bool deleteAtFriend() override { return false; }

    // The line's events besides its keys.
    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidChangeSelection(ui::TextView& textView) override;

    // Use initWithFrame, which sets the bar up.
    explicit FennMessageToolBar(ui::Rect frame) : MessageInputBar(frame) {}

  protected:
    void setUpRow(double width) override;
    bool tracksKeyboard() const override;
    void deselectPanelButtons() override;

  private:
    std::shared_ptr<ui::Button> makeButton(ui::Rect frame, int tag, const QString& image,
                                           const QString& highlighted, unsigned autoresizing);
    void makeRecordButton(double width);
    void buttonAction(ui::Button& sender);
    // Shows the record button in record mode and the line otherwise, over 0.2 seconds.
    void showRecordButton(bool show);
    void recordButtonTouchDown();
    void recordButtonTouchUpInside();
    void recordButtonTouchUpOutside();
    void recordDragOutside();
    void recordDragInside();
    void recordCancel();
    // The overlay, when it is the bar's own kind, which hears the record button's events.
    std::shared_ptr<FennRecordView> ownRecordView() const;
    void takeRecordViewOffScreen();

    bool isGroup_ = false;
    bool isRecord_ = false;
    std::shared_ptr<VeskGroupInfo> groupInfo_;
    std::shared_ptr<VeskFriendInfo> friendInfo_;
    std::shared_ptr<ui::Button> styleChangeButton_, moreButton_, faceButton_, recordButton_;
    std::shared_ptr<ui::View> moreView_;
    std::shared_ptr<ui::View> recordView_;
    std::shared_ptr<platform::Timer> recordPause_;
};
