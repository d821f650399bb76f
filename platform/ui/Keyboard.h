// The simulated on-screen keyboard. When a text input becomes first responder the keyboard rises
// from below the screen and posts the platform's keyboard notifications (begin and end frames, 0.25 s,
// curve 7): will-change-frame and will-show at once, did-change-frame and did-show when the slide has
// run its 0.25 s on the clock; when editing ends it goes down with the reverse frames and the hide
// notifications. Switching from one input to another keeps it up. The window shows it as a drawn
// keyboard, with the input's accessory view on top (the frames include the accessory).
//
// A desktop has a keyboard of its own: once a person types on it, the drawn keys go down and stay
// down, as a phone's do with a keyboard attached. A thin bar stays in their place, with a key at its
// right that brings them back; the keyboard's frames then hold the bar and the input's accessory, so
// screens lay out above them. One shared instance; main thread only.
#pragma once

#include "TextLayout.h"
#include "View.h"
#include "Window.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace ui {

enum class KeyboardType {
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
    DecimalPad = 8,
    Twitter = 9,
    WebSearch = 10,
};

enum class ReturnKeyType {
    Default = 0,
    Go = 1,
    Google = 2,
    Join = 3,
    Next = 4,
    Route = 5,
    Search = 6,
    Send = 7,
    Yahoo = 8,
    Done = 9,
    EmergencyCall = 10,
};

enum class KeyboardAppearance { Default = 0, Dark = 1, Light = 2 };

// The keyboard's notifications (posted with no sender) and the keys of their user info: frames in
// screen points as QRectF, the duration in seconds as a double, the curve as an int.
inline const QString kKeyboardWillShowNotification = QStringLiteral("UIKeyboardWillShowNotification");
inline const QString kKeyboardDidShowNotification = QStringLiteral("UIKeyboardDidShowNotification");
inline const QString kKeyboardWillHideNotification = QStringLiteral("UIKeyboardWillHideNotification");
inline const QString kKeyboardDidHideNotification = QStringLiteral("UIKeyboardDidHideNotification");
inline const QString kKeyboardWillChangeFrameNotification =
    QStringLiteral("UIKeyboardWillChangeFrameNotification");
inline const QString kKeyboardDidChangeFrameNotification =
    QStringLiteral("UIKeyboardDidChangeFrameNotification");
inline const QString kKeyboardFrameBeginUserInfoKey = QStringLiteral("UIKeyboardFrameBeginUserInfoKey");
inline const QString kKeyboardFrameEndUserInfoKey = QStringLiteral("UIKeyboardFrameEndUserInfoKey");
inline const QString kKeyboardAnimationDurationUserInfoKey =
    QStringLiteral("UIKeyboardAnimationDurationUserInfoKey");
inline const QString kKeyboardAnimationCurveUserInfoKey =
    QStringLiteral("UIKeyboardAnimationCurveUserInfoKey");

// What the keyboard needs of a text field or text view: the traits that shape its keys, and the
// accessory view shown on top of them (held strongly by the input, as the platform does).
class TextInput : public KeyInput {
  public:
    TextInput() = default;
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;
    ~TextInput() override;

    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type);
    KeyboardAppearance keyboardAppearance() const { return keyboardAppearance_; }
    void setKeyboardAppearance(KeyboardAppearance appearance) { keyboardAppearance_ = appearance; }
    // The Return key is disabled while the input has no text.
    bool enablesReturnKeyAutomatically() const { return enablesReturnKeyAutomatically_; }
    void setEnablesReturnKeyAutomatically(bool on);
    const ViewPtr& inputAccessoryView() const { return inputAccessoryView_; }
    void setInputAccessoryView(ViewPtr view) { inputAccessoryView_ = std::move(view); }

    // Whether Return may be pressed now.
    bool isReturnKeyEnabled() const { return !enablesReturnKeyAutomatically_ || hasText(); }

  protected:
    // What Backspace removes from `text`: the selection, else the one character before the caret as
    // the user sees it (both halves of a surrogate pair, a base with its marks, an emoji sequence);
    // nothing at the start.
    static TextRange backspaceRange(const QString& text, TextRange selection);

  private:
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    KeyboardAppearance keyboardAppearance_ = KeyboardAppearance::Default;
    bool enablesReturnKeyAutomatically_ = false;
    ViewPtr inputAccessoryView_;
};

class Keyboard {
  public:
    static constexpr double kDefaultHeight = 216;
    static constexpr double kAnimationDuration = 0.25;
    static constexpr int kAnimationCurve = 7;

    static Keyboard& shared();

    bool isVisible() const { return visible_; }
    // The height of the keys (216 unless another input mode changed it).
    double height() const { return height_; }
    // The height of the keys on screen: the thin bar's while the desktop's keyboard is typed on.
    double shownKeysHeight() const { return hardware_ ? kHardwareBarHeight : height_; }
    static constexpr double kHardwareBarHeight = 30;
    // Keys and accessory in screen points: on screen while visible, just below the screen otherwise.
    Rect frame() const;
    // The input being edited while the keyboard is up.
    TextInput* input() const { return visible_ ? input_ : nullptr; }
    // The view the window shows (keys and accessory), while it is on screen.
    View* view() const;

    // Another input mode with keys of a different height: while the keyboard is up it moves to the
    // new height and posts the change.
    void setHeight(double height);

    // --- the desktop's keyboard ---
    bool usesHardwareKeyboard() const { return hardware_; }
    // A key of the desktop's keyboard reached the input being edited: the drawn keys go down.
    void hardwareKeyTyped();
    // The drawn keys come back up for the input being edited (what the bar's key, "⌨", does).
    void showDrawnKeys();

    // The keys do what they show: a character types itself (in capitals after Shift, which a double
    // tap locks), "123" and "ABC" switch between the letters and the digits with symbols, "#+=" to
    // more symbols, "中" to the digits with Chinese punctuation; a number pad has only its digits (and
    // the decimal pad its point). Each input begins on its keyboard's first page.
    // Where the key that shows `name` is on screen now, in window points (empty when none shows);
    // Shift is named "⇧", Delete "⌫", Return by its title, the thin bar's key "⌨".
    Rect keyFrame(const QString& name) const;
    // Whether the keys of this type are a pad of digits.
    static bool isPad(KeyboardType type);
    // What of `text` the keys of `type` can type: all of it, except that a pad types only its keys.
    static QString typeableText(KeyboardType type, const QString& text);

    // Called by text inputs when they become, or stop being, first responder, and as they go.
    void inputDidBeginEditing(TextInput& input);
    void inputDidEndEditing(TextInput& input);
    void inputDestroyed(TextInput& input);
    // The input's Return key or traits changed: the keys are drawn again.
    void inputTraitsChanged(TextInput& input);

    // Keeps the keyboard above whatever the window gains (called by the window).
    void windowDidAddSubview(Window& window, View* subview);

  private:
    Keyboard() = default;
    void reset();
    Rect frameFor(bool onScreen) const;
    double totalHeight() const;
    void post(const QString& name, const Rect& begin, const Rect& end) const;
    void moveView(const Rect& from, const Rect& to, bool goingAway);
    void postAfterAnimation(const Rect& begin, const Rect& end, bool frameChanged, bool shown);
    void showFirstPage();
    // The drawn keys go down or come back while an input is edited, with the notifications.
    void setDrawnKeysShown(bool shown);

    bool visible_ = false;
    double height_ = kDefaultHeight;
    TextInput* input_ = nullptr;
    ViewPtr accessory_;
    std::shared_ptr<View> view_;
    bool hardware_ = false;
    std::uint64_t generation_ = 0;
};

}  // namespace ui
