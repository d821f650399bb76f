// The face keyboard that takes the system keyboard's place under an input bar: five swipeable pages of
// faces, a page indicator and a strip with a send button. A tapped face yields its face code, the
// delete cell a delete request, the send button a request to send; the bar that owns it edits its
// line. Four views, outermost first: FennFaceView (the container the bars make), the body
// MirtMessageManagerFaceView, its pages MirtFaceView, and the strip MirtExpressionSectionBar. Each
// hands what it hears to the one around it. Made with their initWithFrame; held by std::shared_ptr;
// main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"

#include <QString>

#include <memory>
#include <optional>

class MirtExpressionSectionBar;

// The faces of a page: page p shows faces 20p + 1 to 20p + 20; only these are faces.
constexpr int kFaceCount = 89;
constexpr int kFacePages = 5;
constexpr int kFacesPerPage = 20;

class MirtFaceViewDelegate {
  public:
    virtual ~MirtFaceViewDelegate() = default;
    // A face code ("[#&12]"), or none with the delete flag.
    virtual void didSelecteFace(const std::optional<QString>& /*face*/, bool /*isDelete*/) {}
};

class MirtExpressionSectionBarDelegate {
  public:
    virtual ~MirtExpressionSectionBarDelegate() = default;
    virtual void sendEmojiWithBar(MirtExpressionSectionBar& /*bar*/) {}
};

class MirtMessageManagerFaceViewDelegate {
  public:
    virtual ~MirtMessageManagerFaceViewDelegate() = default;
    virtual void SendTheFaceStr(const std::optional<QString>& /*face*/, bool /*isDelete*/) {}
    virtual void sendEmoji() {}
};

class FennFaceDelegate {
  public:
    virtual ~FennFaceDelegate() = default;
    virtual void selectedFacialView(const std::optional<QString>& /*face*/, bool /*isDelete*/) {}
    // The result is not used by the keyboard.
    virtual bool sendFace() { return false; }
};

// One page: 3 rows of 7 cells; the last cell deletes.
class MirtFaceView : public ui::View {
  public:
    static std::shared_ptr<MirtFaceView> initWithFrame(ui::Rect frame, int page);
    explicit MirtFaceView(ui::Rect frame) : ui::View(frame) {}

    void setDelegate(std::weak_ptr<MirtFaceViewDelegate> delegate) { delegate_ = std::move(delegate); }

  private:
    void cellTapped(int tag);
    std::weak_ptr<MirtFaceViewDelegate> delegate_;
};

// The bottom strip: a tab on the left, the send button on the right.
class MirtExpressionSectionBar : public ui::View {
  public:
    static std::shared_ptr<MirtExpressionSectionBar> initWithFrame(ui::Rect frame);
    explicit MirtExpressionSectionBar(ui::Rect frame) : ui::View(frame) {}

    bool hiddenSendButton() const { return hiddenSendButton_; }
    void setHiddenSendButton(bool hidden);
    void setDelegate(std::weak_ptr<MirtExpressionSectionBarDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }
    // The owner's line: an empty one disables the send button.
    void changeSendButtonState(const QString& text);

  private:
    void setUp();
    bool hiddenSendButton_ = false;
    std::weak_ptr<MirtExpressionSectionBarDelegate> delegate_;
    std::shared_ptr<ui::Button> sendButton_;
};

// The body: the pages in a paging scroll view, the page indicator and the strip.
class MirtMessageManagerFaceView : public ui::View,
                                   public ui::ScrollViewDelegate,
                                   public MirtFaceViewDelegate,
                                   public MirtExpressionSectionBarDelegate {
  public:
    static std::shared_ptr<MirtMessageManagerFaceView> initWithFrame(ui::Rect frame);
    explicit MirtMessageManagerFaceView(ui::Rect frame) : ui::View(frame) {}

    bool hiddenSendButton() const { return hiddenSendButton_; }
    void setHiddenSendButton(bool hidden);
    void setDelegate(std::weak_ptr<MirtMessageManagerFaceViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<MirtExpressionSectionBar>& sectionBar() const { return sectionBar_; }

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void didSelecteFace(const std::optional<QString>& face, bool isDelete) override;
    void sendEmojiWithBar(MirtExpressionSectionBar& bar) override;

  private:
    void setUp();
    bool hiddenSendButton_ = false;
    std::weak_ptr<MirtMessageManagerFaceViewDelegate> delegate_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::PageControl> pageControl_;
    std::shared_ptr<MirtExpressionSectionBar> sectionBar_;
};

// The container the input bars make and show under their row.
class FennFaceView : public ui::View, public MirtMessageManagerFaceViewDelegate {
  public:
    static std::shared_ptr<FennFaceView> initWithFrame(ui::Rect frame);
    explicit FennFaceView(ui::Rect frame) : ui::View(frame) {}

    bool hiddenSendButton() const { return hiddenSendButton_; }
    void setHiddenSendButton(bool hidden);
    // Not kept alive by the keyboard.
    void setDelegate(std::weak_ptr<FennFaceDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<MirtMessageManagerFaceView>& facialView() const { return facialView_; }

    void SendTheFaceStr(const std::optional<QString>& face, bool isDelete) override;
    void sendEmoji() override;

  private:
    void setUp();
    bool hiddenSendButton_ = false;
    std::weak_ptr<FennFaceDelegate> delegate_;
    std::shared_ptr<MirtMessageManagerFaceView> facialView_;
};
