// Alerts and action sheets: a box of text and buttons over a dimmed window (an alert in the middle,
// an action sheet at the bottom). A tapped button tells the delegate which index was clicked, then the
// panel fades away and the delegate hears it will and did dismiss. While an alert shows, the toolkit
// keeps it (Alert::showing(), oldest first; only the newest is drawn), so tests and the automation
// driver can read it and click its buttons. Views held by std::shared_ptr; main thread only.
#pragma once

#include "View.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace ui {

class Window;

// What alerts and action sheets share: a title, buttons by index, and the showing registry.
class Alert : public View {
  public:
    // The most of a title or a message a panel lays out, in UTF-16 units: more than a panel can show
    // on the phone's screen, so that a text of any length (a push's alert) is laid out at once. The
    // panel keeps within the window: a text it cannot show whole ends its last line with an ellipsis.
    static constexpr int kMostLaidOutText = 4096;

    ~Alert() override;

    QString title() const { return title_; }
    void setTitle(const QString& title);
    // Adds a button after the others; returns its index.
    int addButtonWithTitle(const QString& title);
    int numberOfButtons() const { return int(buttons_.size()); }
    QString buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index);
    // What Return presses on a desktop keyboard (Escape presses the cancel button): -1 for none.
    virtual int defaultButtonIndex() const { return -1; }
    // The index of the button with this title, or -1.
    int indexOfButton(const QString& title) const;

    bool isVisible() const { return showing_; }

    // What a tap on a button does: the delegate hears the click, then the panel dismisses with that
    // index. Does nothing when the panel is not showing, the index is out of range or the panel
    // refuses the click.
    void click(int index);
    // Dismisses without a click (the delegate hears only will- and did-dismiss).
    void dismissWithClickedButtonIndex(int index, bool animated);

    // The panels showing now, oldest first, and the one on top.
    static std::vector<std::shared_ptr<Alert>> showing();
    static std::shared_ptr<Alert> topmost();

  protected:
    Alert();
    // Registers the panel and puts it over `window` (kept but not drawn when there is none).
    void presentIn(Window* window);
    // Builds the panel's subviews and frame for a window of this size.
    virtual void buildPanel(Size windowSize) = 0;
    // The panel's frame before it appears and after it leaves (an action sheet slides).
    virtual Rect offscreenFrame(Size /*windowSize*/) const { return frame(); }
    // Where a tap on the dimmed area goes: a button index, or -1 for nothing.
    virtual int indexForTapOutside() const { return -1; }
    // Whether a click of `index` goes through: a panel that refuses it keeps showing and says why
    // itself.
    virtual bool acceptsClick(int /*index*/) { return true; }
    virtual void tellClicked(int /*index*/) {}
    virtual void tellWillDismiss(int /*index*/) {}
    virtual void tellDidDismiss(int /*index*/) {}

    // The index order of the buttons as they stand on screen.
    std::vector<int> displayOrder() const;
    // A button of the panel: tapping it clicks `index`.
    ViewPtr makeButton(int index, const Rect& frame, double fontSize, bool bold, bool destructive);
    void addSeparator(View& into, const Rect& frame);
    void clearPanel();
    void rebuildIfShowing();

    std::vector<QString> buttons_;
    int cancelIndex_ = -1;
    int destructiveIndex_ = -1;
    // The panel's own subviews, replaced on each build.
    std::vector<std::shared_ptr<View>> panelViews_;

  private:
    friend class AlertOverlay;
    void tappedOutside();

    QString title_;
    bool showing_ = false;
    std::weak_ptr<View> overlay_;
};

class AlertView;
class AlertViewDelegate {
  public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView&, int /*index*/) {}
    virtual void willDismissWithButtonIndex(AlertView&, int /*index*/) {}
    virtual void didDismissWithButtonIndex(AlertView&, int /*index*/) {}
};

// The centred alert: title and message (either may be empty), a cancel button at index 0 when given,
// then the other buttons. Two buttons stand side by side; more stand in a column, cancel last.
class AlertView : public Alert {
  public:
    AlertView(const QString& title, const QString& message, std::weak_ptr<AlertViewDelegate> delegate,
              const QString& cancelButtonTitle, const QStringList& otherButtonTitles = {});

    QString message() const { return message_; }
    void setMessage(const QString& message);
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // The first button after the cancel button, or -1.
    int firstOtherButtonIndex() const;
    // The first other button, else the cancel button.
    int defaultButtonIndex() const override;

    // Shows the alert over the key window.
    void show();

  protected:
    void buildPanel(Size windowSize) override;
    void tellClicked(int index) override;
    void tellWillDismiss(int index) override;
    void tellDidDismiss(int index) override;

  private:
    QString message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
};

class ActionSheet;
// The same names as the alert's delegate: a class that hears both overrides each pair (or brings the
// other in with a using-declaration), as the compiler asks.
class ActionSheetDelegate {
  public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet&, int /*index*/) {}
    virtual void willDismissWithButtonIndex(ActionSheet&, int /*index*/) {}
    virtual void didDismissWithButtonIndex(ActionSheet&, int /*index*/) {}
};

// The sheet that slides up from the bottom: an optional title, the destructive button first (index 0,
// in red), the other buttons, and the cancel button last in a box of its own. A tap on the dimmed
// area above clicks the cancel button.
class ActionSheet : public Alert {
  public:
    ActionSheet(const QString& title, std::weak_ptr<ActionSheetDelegate> delegate,
                const QString& cancelButtonTitle, const QString& destructiveButtonTitle = {},
                const QStringList& otherButtonTitles = {});

    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
    int destructiveButtonIndex() const { return destructiveIndex_; }

    // Shows the sheet over the window of `view` (the key window when the view is in none).
    void showInView(View* view);

  protected:
    void buildPanel(Size windowSize) override;
    Rect offscreenFrame(Size windowSize) const override;
    int indexForTapOutside() const override { return cancelIndex_; }
    void tellClicked(int index) override;
    void tellWillDismiss(int index) override;
    void tellDidDismiss(int index) override;

  private:
    std::weak_ptr<ActionSheetDelegate> delegate_;
};

}  // namespace ui
