// The input bar of the live screens: the shared input bar's row with a face button that swaps the
// system keyboard for the face keyboard. It follows the system keyboard on the composers (posts,
// forwards, messages, an item's comments) and the post detail, and tells its delegate of every change
// of its line. The editor view docks one with its line hidden, for the face button and the face
// keyboard. Made with initWithFrame; held by std::shared_ptr; main thread only.
#pragma once

#include "richtext/MessageInputBar.h"

class RichEditToolBar : public MessageInputBar {
  public:
    // The screens on which the bar follows the system keyboard: shown in a presented stack, or on top
    // of the root stack.
    static const QStringList kPresentedTrackedScreens;
    static const QStringList kPushedTrackedScreens;

    static std::shared_ptr<RichEditToolBar> initWithFrame(ui::Rect frame, bool hideInputView);

    const std::shared_ptr<ui::Button>& faceButton() const { return faceButton_; }
    bool hideInputView() const { return hideInputView_; }
    bool hiddenSendButton() const { return hiddenSendButton_; }
    // For the face keyboard the bar makes; set before the bar is added to a view.
    void setHiddenSendButton(bool hidden) { hiddenSendButton_ = hidden; }

    // Use initWithFrame, which sets the bar up.
    RichEditToolBar(ui::Rect frame, bool hideInputView);

  protected:
    void setUpRow(double width) override;
    bool tracksKeyboard() const override;
    void deselectPanelButtons() override;
    // A hidden line has nothing to show: the row keeps its height rather than open an empty band.
    bool measuresLine() const override { return !hideInputView_; }
    void lineDidChange() override;

  private:
    void buttonAction();

    bool hideInputView_;
    bool hiddenSendButton_ = false;
    std::shared_ptr<ui::Button> faceButton_;
};
