// The attachment panels of the chat input bars and what they tell their delegate. FennChatBarMoreView
// is a paged grid of attachment buttons, eight a page in two rows of four, with a page control when
// there is more than one page; a press reports the button's index. RichEditMoreView is a row of four
// attachment buttons with labels, each press its own delegate operation. What an attachment does is
// the delegate's business. Held by std::shared_ptr; main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"

#include <QStringList>

#include <memory>

// Every operation is optional; each gets the panel that was pressed.
class FennChatBarMoreViewDelegate {
  public:
    virtual ~FennChatBarMoreViewDelegate() = default;
    virtual void moreViewTakePicAction(ui::View& /*moreView*/) {}
    virtual void moreViewPhotoAction(ui::View& /*moreView*/) {}
    virtual void moreViewRecordAction(ui::View& /*moreView*/) {}
    virtual void moreViewSquareLinkAction(ui::View& /*moreView*/) {}
    virtual void moreViewLocationAction(ui::View& /*moreView*/) {}
    virtual void moreViewVideoAction(ui::View& /*moreView*/) {}
    virtual void moreViewCardAction(ui::View& /*moreView*/) {}
    // The paged grid's press, with the index of the button in the grid.
    virtual void moreViewAction(ui::View& /*moreView*/, int /*buttonIndex*/) {}
};

class FennChatBarMoreView : public ui::View, public ui::ScrollViewDelegate {
  public:
    // A group chat's nine buttons, or a one-to-one chat's first four.
    static std::shared_ptr<FennChatBarMoreView> initWithFrame(ui::Rect frame, bool isGroup);
    explicit FennChatBarMoreView(ui::Rect frame) : ui::View(frame) {}

    // Not kept alive by the panel.
    void setDelegate(std::weak_ptr<FennChatBarMoreViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<FennChatBarMoreViewDelegate> delegate() const { return delegate_.lock(); }
    // Made only when there is more than one page.
    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

    // The one-to-one chat's buttons.
    void setupSubviews();
    // The group chat's buttons when `isGroup`, else the one-to-one chat's.
    void setupSubviewsWithGroup(bool isGroup);
    // Buttons titled and pictured in order (as many titles as image names), tagged by their index.
    void createButtonsWithTitles(const QStringList& titles, const QStringList& imgs);

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void buttonActionDidClick(const ui::Button& sender);

  private:
    std::weak_ptr<FennChatBarMoreViewDelegate> delegate_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::PageControl> pageControl_;
};

class RichEditMoreView : public ui::View {
  public:
    static std::shared_ptr<RichEditMoreView> initWithFrame(ui::Rect frame);
    explicit RichEditMoreView(ui::Rect frame) : ui::View(frame) {}

    // Not kept alive by the panel.
    void setDelegate(std::weak_ptr<FennChatBarMoreViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<FennChatBarMoreViewDelegate> delegate() const { return delegate_.lock(); }

    // The row: picture, camera, recording and link, each over its label.
    void setupSubviews();
    void photoAction();
    void takePicAction();
    void recordAction();
    void squareLinkAction();
    void cardAction();
    void locationAction();
    void takeVideoAction();

    const std::shared_ptr<ui::Button>& photoButton() const { return photoButton_; }
    const std::shared_ptr<ui::Button>& takePicButton() const { return takePicButton_; }
    const std::shared_ptr<ui::Button>& recordButton() const { return recordButton_; }
    const std::shared_ptr<ui::Button>& linkSquareButton() const { return linkSquareButton_; }
    // Made and styled like the others but never placed in the row.
    const std::shared_ptr<ui::Button>& cardButton() const { return cardButton_; }
    const std::shared_ptr<ui::Button>& locationButton() const { return locationButton_; }
    const std::shared_ptr<ui::Label>& photoLabel() const { return photoLabel_; }
    const std::shared_ptr<ui::Label>& takePicLabel() const { return takePicLabel_; }
    const std::shared_ptr<ui::Label>& recordLabel() const { return recordLabel_; }
    const std::shared_ptr<ui::Label>& linkSquareLabel() const { return linkSquareLabel_; }

  private:
    // A button with its label in a column of the row; `place` adds both to the panel.
    void makeButton(std::shared_ptr<ui::Button>& button, std::shared_ptr<ui::Label>& label, int column,
                    const QString& image, const QString& title, void (RichEditMoreView::*action)(),
                    bool place);
    // The delegate operation, when there is a delegate.
    void tell(void (FennChatBarMoreViewDelegate::*operation)(ui::View&));

    std::weak_ptr<FennChatBarMoreViewDelegate> delegate_;
    std::shared_ptr<ui::Button> photoButton_, takePicButton_, recordButton_, linkSquareButton_, cardButton_,
        locationButton_;
    std::shared_ptr<ui::Label> photoLabel_, takePicLabel_, recordLabel_, linkSquareLabel_, cardLabel_,
        locationLabel_;
};
