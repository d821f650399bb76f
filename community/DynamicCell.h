// The row of every list of posts: the author (avatar that opens the profile, name, verified mark,
// level badge), the post's text with faces and links, an optional box with the title of the object
// the post points at, and a bar with the date and three touch areas: forward, comment (with the
// count) and like (with the count). Every touch goes to the list screen through the delegate, the
// like too: the screen sends it (PostLike) and shows the row again with the new count. The row
// height rule lives here beside the layout it matches: rows are as tall as what they draw. Made by
// the list framework as the configured cell class and reused by the table; main thread only.
#pragma once

#include "community/RowAuthor.h"
#include "core/models/DynamicModel.h"
#include "list/LTCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "richtext/RovaEmojiLabel.h"

#include <QString>

#include <memory>

// The touches a post row hands to the screen that lists it, each with the row's post. Every
// operation is optional: the bodies are empty.
class DynamicCellDelegate {
  public:
    virtual ~DynamicCellDelegate() = default;
    virtual void forwardDynamic(const std::shared_ptr<DynamicModel>& /*post*/) {}
    virtual void commentOnDynamic(const std::shared_ptr<DynamicModel>& /*post*/) {}
    virtual void showDynamicDetail(const std::shared_ptr<DynamicModel>& /*post*/) {}
    virtual void showObjDynamicDetail(const std::shared_ptr<DynamicModel>& /*post*/) {}
    virtual void likeDynamic(const std::shared_ptr<DynamicModel>& /*post*/) {}
};

class DynamicCell : public LTCell {
  public:
    // Whether a row can show the quoted-object box.
    enum class ObjBox { Shown, Hidden };

    // The fixed vertical extents of the layout: the text starts 38 below the row's top; 5 under it
    // the box (37 high with its one line of 21), 6 under that the bar, 29 high, which ends the row.
    static constexpr double kTextTop = 38;
    static constexpr double kTextLeft = 52;
    static constexpr double kMinTextHeight = 21;
    static constexpr double kBoxGap = 5;
    static constexpr double kBoxHeight = 37;
    static constexpr double kBarGap = 6;
    static constexpr double kBarHeight = 29;

    DynamicCell();

    // The width of the post's text in a row: the screen's width less 60.
    static double textWidth();
    // The height of a post's text as the row's rich label lays it out (faces, line spacing and all)
    // at textWidth(); never less than one line of 21.
    static double textHeight(const QString& title);
    // The height of the row of `post`: its text, the box when the row can show one and the post
    // points at something with a title, and the fixed extents. 99 for a one-line post, 136 with the
    // box.
    static double heightForDynamic(const DynamicModel& post, ObjBox box);

    // The one-time set-up: no selection highlight, the bar's top line, the two rich labels and the
    // five touch areas.
    void awakeFromNib() override;
    // Fills and lays out every view from the row's post, so nothing of an earlier row stays.
    void dataFill() override;

    bool hiddenObjView() const { return hiddenObjView_; }
    // YES keeps the box hidden whatever the post points at.
    void setHiddenObjView(bool hidden) { hiddenObjView_ = hidden; }
    std::shared_ptr<DynamicCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DynamicCellDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- the touches ---
    void forwardAction();
    void commentAction();
    void showDetailAction();
    void showObjDetailAction();
    // The like of the row's post, reported to the delegate on each tap.
    void upAction();

    // --- views ---
    const std::shared_ptr<ui::ImageView>& levelImageView() const { return levelImageView_; }
    const std::shared_ptr<HeadImageView>& avartarImageView() const { return author_.avatar; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return author_.name; }
    const std::shared_ptr<RovaEmojiLabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::View>& objView() const { return objView_; }
    const std::shared_ptr<RovaEmojiLabel>& objTitleLabel() const { return objTitleLabel_; }
    const std::shared_ptr<ui::View>& menuContainerView() const { return menuContainerView_; }
    const std::shared_ptr<ui::View>& forwardView() const { return forwardView_; }
    const std::shared_ptr<ui::View>& commentView() const { return commentView_; }
    const std::shared_ptr<ui::View>& upView() const { return upView_; }
    const std::shared_ptr<ui::ImageView>& userCheckedView() const { return author_.checked; }
    const std::shared_ptr<ui::Label>& commentNumLabel() const { return commentNumLabel_; }
    const std::shared_ptr<ui::Label>& upNumLabel() const { return upNumLabel_; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }

  private:
    void setUpViews();
    std::shared_ptr<ui::View> makeTouchArea(double x, double width, const QString& image,
                                            std::shared_ptr<ui::Label>* count);
    void addTap(ui::View& view, void (DynamicCell::*action)());
    std::shared_ptr<DynamicModel> post() const;

    bool hiddenObjView_ = false;
    std::weak_ptr<DynamicCellDelegate> delegate_;

    std::shared_ptr<ui::ImageView> levelImageView_;
    RowAuthor::Views author_;
    std::shared_ptr<RovaEmojiLabel> titleLabel_;
    std::shared_ptr<ui::View> objView_;
    std::shared_ptr<RovaEmojiLabel> objTitleLabel_;
    std::shared_ptr<ui::View> menuContainerView_;
    std::shared_ptr<ui::View> forwardView_;
    std::shared_ptr<ui::View> commentView_;
    std::shared_ptr<ui::View> upView_;
    std::shared_ptr<ui::Label> commentNumLabel_;
    std::shared_ptr<ui::Label> upNumLabel_;
    std::shared_ptr<ui::Label> dateLabel_;
};
