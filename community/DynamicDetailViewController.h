// The post detail, "讨论详情": the post at the top of the table (its author, its whole text with faces and
// links, the box of what it points at, the counts of forwards, comments and likes, the date), its
// comments as a paged list under it, and an input bar docked under the table. The user comments,
// replies to a comment (a comment that quotes the other), deletes an own comment, opens what the post
// points at and shares the post. The opener sets `dynamicId` and pushes it; the post loads once, and
// the bar and the list come with it. A comment goes once however often it is sent while its request is
// under way, and stays in the bar until the service has it. Held by its navigation stack; main thread
// only.
#pragma once

#include "community/AppShare.h"
#include "community/CommentCell.h"
#include "core/models/DynamicModel.h"
#include "frame/OneAtATime.h"
#include "list/CoreListVC.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Label.h"
#include "richtext/RichEditToolBar.h"
#include "richtext/RovaEmojiLabel.h"

#include <memory>

class DynamicDetailViewController : public CoreLTVC,
                                    public FennMessageToolBarDelegate,
                                    public CommentCellDelegate,
                                    public AppShareDelegate {
  public:
    static inline const QString kTitle = QStringLiteral("讨论详情");
    static inline const QString kPlaceholder = QStringLiteral("请输入评论内容");
    static inline const QString kEmptyComment = QStringLiteral("评论内容不能为空");
    static constexpr int kPageSize = 10;
    static constexpr double kDefaultRowHeight = 67;

    QString dynamicId() const { return dynamicId_; }
    // The post to show; set before the screen loads.
    void setDynamicId(const QString& dynamicId) { dynamicId_ = dynamicId; }
    // The loaded post; null until it has loaded.
    const std::shared_ptr<DynamicModel>& dynamicModel() const { return dynamicModel_; }
    // The comment input; null until the post has loaded.
    const std::shared_ptr<RichEditToolBar>& editToolBar() const { return editToolBar_; }
    bool isReply() const { return isReply_; }

    void viewDidLoad() override;
    // Keeps the bar in front of what the list puts over the view; the list loads from the post's
    // arrival, not from the screen's appearance.
    void viewDidAppear(bool animated) override;

    // --- the steps of the screen ---
    // The title, the post's request, the tap that folds the keyboards, the share button (inert until
    // the post has loaded).
    void prepareViewsAndData();
    // Loads the post; a failure shows why and leaves the screen as it opened.
    void getDynamicData();
    // The list, the bar under it and the header filled from the post.
    void setUpSubViews();
    // The comment list of the loaded post.
    void config();

    // --- the table ---
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void showAppendedRows(std::size_t count) override;
    // The table's rows again, and no waiting HUD left over.
    void reloadData() override;
    // A scroll the user makes ends editing.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // --- the bar ---
    bool takesSentText() const override { return true; }
    // Sends a comment with the line's text (faces as codes); a blank one is refused.
    void didSendText(const QString& text) override;
    // While a reply is written, its text scrolls only when the keyboards are down.
    void isInputViewEditing(bool editing, const KeyboardInfo& keyboardInfo) override;
    // The table ends where the bar begins, moving with it.
    void didChangeFrameToHeight(double height, const KeyboardInfo& keyboardInfo) override;

    // --- the comment rows ---
    // The reply's quote goes into the bar, the caret before it.
    void replyComment(const QString& text) override;
    // Deletes the comment `commentId`; the row of that comment goes when the service agrees.
    void deleteComment(const QString& commentId, const ui::IndexPath& indexPath) override;

    // --- touches ---
    // The box: opens what the post points at.
    void showDetailAction();
    void shareAction();
    // Folds the keyboard and the face keyboard away.
    void resignEditTextView();

    // --- the header ---
    const std::shared_ptr<ui::View>& tableHeaderView() const { return tableHeaderView_; }
    const std::shared_ptr<HeadImageView>& avartarImageView() const { return avartarImageView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::ImageView>& userCheckedView() const { return userCheckedView_; }
    const std::shared_ptr<RovaEmojiLabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::View>& objView() const { return objView_; }
    const std::shared_ptr<ui::Label>& objTitleLabel() const { return objTitleLabel_; }
    const std::shared_ptr<ui::View>& menuContainerView() const { return menuContainerView_; }
    const std::shared_ptr<ui::View>& forwardView() const { return forwardView_; }
    const std::shared_ptr<ui::View>& commentView() const { return commentView_; }
    const std::shared_ptr<ui::View>& upView() const { return upView_; }
    const std::shared_ptr<ui::Label>& forwardLabel() const { return forwardLabel_; }
    const std::shared_ptr<ui::Label>& commentNumLabel() const { return commentNumLabel_; }
    const std::shared_ptr<ui::Label>& upNumLabel() const { return upNumLabel_; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }

  private:
    std::shared_ptr<DynamicDetailViewController> self();
    // The header as its layout gives it, before the post fills it.
    void setUpHeaderViews();
    std::shared_ptr<ui::View> makeCountCell(const QString& image, std::shared_ptr<ui::Label>* count);
    void fillHeader();
    void postArrived(const std::shared_ptr<DynamicModel>& post);
    // Puts a text into the bar's line, its caret at the end.
    void putLine(const QString& text);
    std::shared_ptr<CommentModel> commentAt(const ui::IndexPath& path) const;

    QString dynamicId_;
    std::shared_ptr<DynamicModel> dynamicModel_;
    std::shared_ptr<RichEditToolBar> editToolBar_;
    bool isReply_ = false;
    // The comment on its way.
    OneAtATime sending_;
    // The deletes on their way, by comment id.
    OneAtATime deleting_;

    std::shared_ptr<ui::View> tableHeaderView_;
    std::shared_ptr<HeadImageView> avartarImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::ImageView> userCheckedView_;
    std::shared_ptr<RovaEmojiLabel> titleLabel_;
    std::shared_ptr<ui::View> objView_;
    std::shared_ptr<ui::Label> objTitleLabel_;
    std::shared_ptr<ui::View> menuContainerView_;
    std::shared_ptr<ui::View> forwardView_;
    std::shared_ptr<ui::View> commentView_;
    std::shared_ptr<ui::View> upView_;
    std::shared_ptr<ui::Label> forwardLabel_;
    std::shared_ptr<ui::Label> commentNumLabel_;
    std::shared_ptr<ui::Label> upNumLabel_;
    std::shared_ptr<ui::Label> dateLabel_;
};
