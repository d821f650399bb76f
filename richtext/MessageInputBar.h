// What the two input bars share: the live screens' RichEditToolBar and the chat screens'
// FennMessageToolBar. A 46-point row over its background, a one-line input that grows upwards as its
// text wraps, one panel at a time in a space under the row (the face keyboard, or the keyboard's own
// space on the screens the bar follows the keyboard on), picked faces put in at the caret as face
// names, face names deleted whole, and the line sent with Return, its face names encoded as face
// codes. Every change of the bar's height goes to its delegate with the keyboard info, so that the
// screen can move its own views in step. Each bar builds its own row and says which screens it
// follows the keyboard on. Held by std::shared_ptr; main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "richtext/DornMessageTextView.h"
#include "richtext/FennFaceView.h"

#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

// The user info of the keyboard notification the bar last acted on: its animation duration and curve
// among the frames.
using KeyboardInfo = QVariantMap;

// Runs `changes` as one animation with the keyboard info's duration and curve, as the bar moves.
void animateAlongKeyboard(const KeyboardInfo& keyboardInfo, const std::function<void()>& changes);

// The input bars' delegate; every operation is optional. The last group only the chat input bar sends.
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

    // The chat input bar's style button: record mode on or off.
    virtual void didStyleChangeToRecord(bool /*changedToRecord*/) {}
    // Its record button, each with the recording overlay: touched down, released inside (finish),
    // released outside or cancelled (cancel), and the finger leaving or coming back.
    virtual void didStartRecordingVoiceAction(ui::View& /*recordView*/) {}
    virtual void didFinishRecoingVoiceAction(ui::View& /*recordView*/) {}
    virtual void didCancelRecordingVoiceAction(ui::View& /*recordView*/) {}
    virtual void didDragOutsideAction(ui::View& /*recordView*/) {}
    virtual void didDragInsideAction(ui::View& /*recordView*/) {}
};

class MessageInputBar : public ui::View, public ui::TextViewDelegate, public FennFaceDelegate {
  public:
    static constexpr double kFaceKeyboardHeight = 200;
    static constexpr double kMinTextInputViewHeight = 36;
    static constexpr double kMaxTextInputViewHeight = 100;

    static double defaultHeight() { return 46; }
    ~MessageInputBar() override;

    // The height is never below the row's 46.
    void setFrame(const ui::Rect& frame) override;

    std::shared_ptr<FennMessageToolBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FennMessageToolBarDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<DornMessageTextView>& inputTextView() const { return inputTextView_; }
    const std::shared_ptr<FennFaceView>& faceView() const { return faceView_; }
    const std::shared_ptr<ui::View>& toolbarView() const { return toolbarView_; }
    double maxTextInputViewHeight() const { return maxTextInputViewHeight_; }
    void setMaxTextInputViewHeight(double height);
    double previousTextViewContentHeight() const { return previousTextViewContentHeight_; }
    bool isSelectFace() const { return isSelectFace_; }
    bool isShowButtomView() const { return isShowButtomView_; }
    const std::shared_ptr<ui::View>& activityButtomView() const { return activityButtomView_; }
    const KeyboardInfo& keyboardNotificationDict() const { return keyboardInfo_; }
    void setBackgroundImage(const ui::Image& image);
    void setToolbarBackgroundImage(const ui::Image& image);

    // Ends editing under the bar, deselects the buttons that open panels and closes the space under
    // the row.
    bool endEditing(bool force);
    // Escape puts away what the bar has open, a panel or the keyboard, as endEditing does.
    bool escapeKeyPressed() override;
    // Shows a panel under the row (none: removes it).
    void willShowBottomView(const std::shared_ptr<ui::View>& view);
    // Opens a space of that height under the row, keeping the bar's bottom edge.
    void willShowBottomHeight(double height, bool animated);
    // Applies a new height of the line, between 36 and the bound.
    void willShowInputTextViewToHeight(double height);
    // The height a text view needs for its text.
    double getTextViewContentH(const ui::TextView& textView) const;
    // Puts a screen's text into the line with this selection; the line's height and the face
    // keyboard's send button follow, and the delegate hears of the change, as after typing.
    void replaceLineText(const QString& text, ui::TextRange selection);

    // The face keyboard's picks and its send button.
    void selectedFacialView(const std::optional<QString>& face, bool isDelete) override;
    bool sendFace() override;

    // The line's keys.
    bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                                 const QString& replacement) override;
    void textViewDidChange(ui::TextView& textView) override;

    void willMoveToSuperview(ui::View* newSuperview) override;

  protected:
    explicit MessageInputBar(ui::Rect frame);

    // The set-up every bar starts with: the backgrounds, the row, the keyboard observed.
    void setUp();
    // The row's controls and the panels, made once, when the bar first goes into a view, at the bar's
    // width then.
    virtual void setUpRow(double width) = 0;
    // Whether the screen the bar is on is one it follows the keyboard on.
    virtual bool tracksKeyboard() const = 0;
    // The buttons that `endEditing` deselects.
    virtual void deselectPanelButtons() = 0;
    // Whether the line is measured after a change: not while it is hidden for good.
    virtual bool measuresLine() const { return true; }
    // Whether a line of these characters is sent at all.
    virtual bool sendsLine(const QString& line) const { return !line.isEmpty(); }
    // After every change of the line: its height, the face keyboard's send button.
    virtual void lineDidChange();
    // The first step of a delete key in a line with text, before the whole-face delete: a bar that
    // puts mentions of friends into its line takes one whole here. Whether it took anything; when it
    // did, the key does nothing more.
    virtual bool deleteAtFriend() { return false; }

    // The input line with the look both bars give it, added to the row.
    void makeInputTextView(ui::Rect frame, const QString& placeHolder);
    // The face keyboard, unless the bar has one.
    void makeFaceView(double width, bool hiddenSendButton);
    // The look of a panel under the row: a hairline on top, a light grey, and it stays at the bottom.
    static void styleBottomPanel(ui::View& panel);
    void setIsSelectFace() { isSelectFace_ = true; }
    void setLine(const QString& text, ui::TextRange selection);
    void measureLine();
    // The face keyboard's send button as the line's text allows.
    void updateFaceSendButton();

    // Whether the top screen of the root stack is one of these.
    static bool rootTopIsOneOf(const QStringList& classNames);
    // Whether the top screen of the stack the root stack presents is one of these.
    static bool presentedTopIsOneOf(const QStringList& classNames);

    double version_ = 0;
    std::shared_ptr<DornMessageTextView> inputTextView_;
    std::shared_ptr<FennFaceView> faceView_;
    std::shared_ptr<ui::View> toolbarView_;

  private:
    void keyboardWillChangeFrame(const KeyboardInfo& info);

    bool rowBuilt_ = false;
    bool isSelectFace_ = false;
    bool isShowButtomView_ = false;
    double maxTextInputViewHeight_ = kMaxTextInputViewHeight;
    double previousTextViewContentHeight_ = 0;
    std::weak_ptr<FennMessageToolBarDelegate> delegate_;
    std::shared_ptr<ui::ImageView> backgroundImageView_;
    std::shared_ptr<ui::ImageView> toolbarBackgroundImageView_;
    std::shared_ptr<ui::View> activityButtomView_;
    KeyboardInfo keyboardInfo_;
};
