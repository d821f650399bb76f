// The row of a post's comments in the post detail: the commenter (avatar that opens the profile, name,
// verified mark), the comment's text with faces and links, and one touch area: "回复" on other users'
// comments, which hands the screen a reply quoting the comment, and "删除" on the signed-in user's own,
// which asks first and then hands the screen the comment's id. The row height rule lives here beside
// the layout it matches. Made by the list framework as the configured cell class and reused by the
// table; main thread only.
#pragma once

#include "community/RowAuthor.h"
#include "core/models/DynamicModel.h"
#include "list/LTCell.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "richtext/RovaEmojiLabel.h"

#include <QString>

#include <memory>

// What a comment row hands to the post detail. Every operation is optional: the bodies are empty.
class CommentCellDelegate {
  public:
    virtual ~CommentCellDelegate() = default;
    // The text to put into the comment input: a line break, "//@", the commenter, ":" and the comment.
    virtual void replyComment(const QString& /*text*/) {}
    // The user confirmed deleting this own comment: its id in decimal, and the row it stood in when
    // the confirmation was asked for.
    virtual void deleteComment(const QString& /*commentId*/, const ui::IndexPath& /*indexPath*/) {}
};

class CommentCell : public LTCell, public ui::AlertViewDelegate {
  public:
    static inline const QString kReplyTitle = QStringLiteral("回复");
    static inline const QString kDeleteTitle = QStringLiteral("删除");
    static inline const QString kDeleteQuestion = QStringLiteral("您确认要删除吗？");

    // The fixed vertical extents of the layout: the text starts 29 below the row's top; 6 under it the
    // touch area, 22 high, and 9 under that the row ends. A text's preferred height is 4 more than the
    // label's fitted height, so the row is that preferred height and 62 (a one-line text, whose label
    // keeps 21, leaves a little more room under the touch area).
    static constexpr double kTextTop = 29;
    static constexpr double kTextLeft = 52;
    static constexpr double kMinTextHeight = 21;
    static constexpr double kMenuGap = 6;
    static constexpr double kMenuHeight = 22;
    static constexpr double kMenuWidth = 56;
    static constexpr double kBelowText = 62;

    CommentCell();

    // The height of the row of `comment`: its text's preferred height at the screen's width less 60,
    // and 62.
    static double heightForCellWithObject(const DynamicModel& comment);
    // The text a reply to `comment` starts with: "\n//@<commenter>:<its text>", the text cut before
    // its own first quote ("\n//@").
    static QString replyText(const DynamicModel& comment);
    // Whether `comment` is the signed-in user's own; signed out, none is.
    static bool isOwnComment(const DynamicModel& comment);

    // The one-time set-up: the text label and the touch area.
    void awakeFromNib() override;
    // Fills and lays out every view from the row's comment, so nothing of an earlier row stays.
    void dataFill() override;

    std::shared_ptr<CommentCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CommentCellDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- the touch ---
    // The own comment asks before it is deleted; any other is replied to.
    void replyOrDeleteAction();
    void deleteComment();
    void reply(const DynamicModel& comment);
    // The confirmation's answer: "确认" hands over the comment it was asked for.
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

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
    std::shared_ptr<DynamicModel> comment() const;

    std::weak_ptr<CommentCellDelegate> delegate_;

    RowAuthor::Views author_;
    std::shared_ptr<RovaEmojiLabel> commentLabel_;
    std::shared_ptr<ui::View> menuView_;
    std::shared_ptr<ui::ImageView> menuImageView_;
    std::shared_ptr<ui::Label> menuTitleLabel_;
};
