// The row of the message list: the sender's avatar (which opens their profile), name and verified
// mark, the message's text with faces and links, and the reply control under it. An unread message
// shows its name in red and its text in black, a read one both in grey. Swiped left, the row shows
// the buttons the list gives it. The row height rule lives here beside the layout it matches. Made by
// the list framework as the configured cell class and reused by the table; main thread only.
#pragma once

#include "community/RowAuthor.h"
#include "core/models/MsgModel.h"
#include "list/LTCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "richtext/RovaEmojiLabel.h"

#include <QString>

#include <memory>

class MsgCell;

// What a message row hands to its screen; optional.
class MsgCellDelegate {
  public:
    virtual ~MsgCellDelegate() = default;
    // The reply control was touched: `content` is the prepared quote, "\n//@" + sender + ":" + the
    // message's newest part.
    virtual void replyMsg(MsgCell& /*cell*/, const QString& /*content*/) {}
};

class MsgCell : public LTCell {
  public:
    // The text starts 29 below the row's top; 6 under it the reply control (19 high), then 8 to the
    // row's end.
    static constexpr double kTextLeft = 52;
    static constexpr double kTextTop = 29;
    static constexpr double kMinTextHeight = 21;
    static constexpr double kMenuGap = 6;
    static constexpr double kMenuHeight = 19;
    static constexpr double kBottomMargin = 8;

    MsgCell();

    // The height of the row of `message`: its text's preferred height at the screen's width less 60,
    // and 62 for the name above it, the reply control and the margins.
    static double heightForCellWithObject(const MsgModel& message);
    // The reply text for `message`: "\n//@", the sender's name, ":" and the part of the text before
    // its first "\n//@" (the whole text when it has none).
    static QString replyText(const MsgModel& message);

    // The one-time set-up: the text label's look and the reply control's tap.
    void awakeFromNib() override;
    // Fills and lays out every view from the row's message, so nothing of an earlier row stays.
    void dataFill() override;
    // The reply control: hands the reply text to the delegate.
    void replyAction();

    std::shared_ptr<MsgModel> message() const;
    std::shared_ptr<MsgCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MsgCellDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- views ---
    const std::shared_ptr<HeadImageView>& avartarImageView() const { return author_.avatar; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return author_.name; }
    const std::shared_ptr<ui::ImageView>& userCheckedView() const { return author_.checked; }
    const std::shared_ptr<RovaEmojiLabel>& commentLabel() const { return commentLabel_; }
    const std::shared_ptr<ui::View>& menuView() const { return menuView_; }
    const std::shared_ptr<ui::ImageView>& menuImageView() const { return menuImageView_; }
    const std::shared_ptr<ui::Label>& menuTitleLabel() const { return menuTitleLabel_; }

  private:
    void setUpViews();

    std::weak_ptr<MsgCellDelegate> delegate_;
    RowAuthor::Views author_;
    std::shared_ptr<RovaEmojiLabel> commentLabel_;
    std::shared_ptr<ui::View> menuView_;
    std::shared_ptr<ui::ImageView> menuImageView_;
    std::shared_ptr<ui::Label> menuTitleLabel_;
};
