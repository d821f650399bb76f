// The input bar of the live screens: a 46-point row with a one-line input that grows upwards as its
// text wraps, and a face button that swaps the system keyboard for the face keyboard. It follows the
// system keyboard on the post composers and the post detail, puts picked faces into its line as face
// names at the caret, deletes a face name whole, and sends its line with Return, face names encoded
// as face codes. Every change of its height and text goes to its delegate with the keyboard info, so
// the screen can move its own views in step. The editor view docks one with its line hidden, for the
// face button and the face keyboard. Made with initWithFrame; held by std::shared_ptr; main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "richtext/DornMessageTextView.h"
#include "richtext/FennFaceView.h"

#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

// The user info of the keyboard notification the bar last acted on: its animation duration and curve
// among the frames.
using KeyboardInfo = QVariantMap;

// Runs `changes` as one animation with the keyboard info's duration and curve, as the bar moves.
void animateAlongKeyboard(const KeyboardInfo& keyboardInfo, const std::function<void()>& changes);

// The input bars' delegate; every operation is optional.
class FennMessageToolBarDelegate {
  public:
    virtual ~FennMessageToolBarDelegate() = default;
    virtual void inputTextViewWillBeginEditing(DornMessageTextView& /*inputTextView*/) {}
    virtual void inputTextViewDidBeginEditing(DornMessageTextView& /*inputTextView*/) {}
    // Whether the delegate takes what the bar sends; a bar whose delegate does not keeps its line.
    virtual bool takesSentText() const { return false; }
    // The line's text with its face names encoded as face codes.
    virtual void didSendText(const QString& /*text*/) {}
    virtual void didSendFace(const QString& /*face*/) {}
    virtual void isInputViewEditing(bool /*editing*/, const KeyboardInfo& /*keyboardInfo*/) {}
    virtual QVariant sendMessageToDealWith(const QVariant& /*message*/) { return {}; }
    virtual void didChangeFrameToHeight(double /*height*/, const KeyboardInfo& /*keyboardInfo*/) {}
    virtual void richEditViewBecomeFirstResponse() {}
    virtual void richEditViewResignFirstResponse() {}
    virtual void inputTextViewDidChanged(const QString& /*text*/) {}
};

class RichEditToolBar : public ui::View, public ui::TextViewDelegate, public FennFaceDelegate {
  public:
    static constexpr double kFaceKeyboardHeight = 200;
    static constexpr double kMinTextInputViewHeight = 36;
    static constexpr double kMaxTextInputViewHeight = 100;
    // The screens on which the bar follows the system keyboard: shown in a presented stack, or on top
    // of the root stack.
    static const QStringList kPresentedTrackedScreens;
    static const QStringList kPushedTrackedScreens;

    static std::shared_ptr<RichEditToolBar> initWithFrame(ui::Rect frame, bool hideInputView);
    static double defaultHeight() { return 46; }
    ~RichEditToolBar() override;

    // The height is never below the row's 46.
    void setFrame(const ui::Rect& frame) override;

    std::shared_ptr<FennMessageToolBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FennMessageToolBarDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<DornMessageTextView>& inputTextView() const { return inputTextView_; }
    const std::shared_ptr<ui::Button>& faceButton() const { return faceButton_; }
    const std::shared_ptr<FennFaceView>& faceView() const { return faceView_; }
    const std::shared_ptr<ui::View>& toolbarView() const { return toolbarView_; }
    bool hideInputView() const { return hideInputView_; }
    bool hiddenSendButton() const { return hiddenSendButton_; }
    // For the face keyboard the bar makes; set before the bar is added to a view.
    void setHiddenSendButton(bool hidden) { hiddenSendButton_ = hidden; }
    double maxTextInputViewHeight() const { return maxTextInputViewHeight_; }
    void setMaxTextInputViewHeight(double height);
    double previousTextViewContentHeight() const { return previousTextViewContentHeight_; }
    bool isSelectFace() const { return isSelectFace_; }
    bool isShowButtomView() const { return isShowButtomView_; }
    const std::shared_ptr<ui::View>& activityButtomView() const { return activityButtomView_; }
    const KeyboardInfo& keyboardNotificationDict() const { return keyboardInfo_; }
    void setBackgroundImage(const ui::Image& image);
    void setToolbarBackgroundImage(const ui::Image& image);

    // Ends editing under the bar, then deselects the face button and closes the space under the row.
    bool endEditing(bool force);
    // Shows a panel under the row (none: removes it).
    void willShowBottomView(const std::shared_ptr<ui::View>& view);
    // Opens a space of that height under the row, keeping the bar's bottom edge.
    void willShowBottomHeight(double height, bool animated);
    // Applies a new height of the line, between 36 and the bound.
    void willShowInputTextViewToHeight(double height);
    // The height a text view needs for its text.
    double getTextViewContentH(const ui::TextView& textView) const;

    // The face keyboard's picks and its send button.
    void selectedFacialView(const std::optional<QString>& face, bool isDelete) override;
    bool sendFace() override;

    // The line's keys.
    bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                                 const QString& replacement) override;
    void textViewDidChange(ui::TextView& textView) override;

    void willMoveToSuperview(ui::View* newSuperview) override;

    // Use initWithFrame, which sets the bar up.
    RichEditToolBar(ui::Rect frame, bool hideInputView);

  private:
    void setUp();
    void setUpRow();
    void buttonAction();
    void keyboardWillChangeFrame(const KeyboardInfo& info);
    bool tracksKeyboard() const;
    // After every change of the line: its height, the send button, the delegate.
    void lineDidChange();
    void setLine(const QString& text, ui::TextRange selection);

    bool hideInputView_;
    bool hiddenSendButton_ = false;
    bool isSelectFace_ = false;
    bool isShowButtomView_ = false;
    bool rowBuilt_ = false;
    double maxTextInputViewHeight_ = kMaxTextInputViewHeight;
    double previousTextViewContentHeight_ = 0;
    double version_ = 0;
    std::weak_ptr<FennMessageToolBarDelegate> delegate_;
    std::shared_ptr<ui::Button> faceButton_;
    std::shared_ptr<FennFaceView> faceView_;
    std::shared_ptr<DornMessageTextView> inputTextView_;
    std::shared_ptr<ui::View> toolbarView_;
    std::shared_ptr<ui::ImageView> backgroundImageView_;
    std::shared_ptr<ui::ImageView> toolbarBackgroundImageView_;
    std::shared_ptr<ui::View> activityButtomView_;
    KeyboardInfo keyboardInfo_;
};
