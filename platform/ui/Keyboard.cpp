#include "Keyboard.h"

#include "Animation.h"
#include "Font.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reset.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <vector>

namespace ui {

namespace {

View* viewOf(TextInput* input) {
    return input ? dynamic_cast<View*>(input) : nullptr;
}

// The pages of keys a keyboard of letters shows: the letters, digits with symbols, more symbols, and
// digits with Chinese punctuation.
enum class Page { Letters, Digits, Symbols, Chinese };

struct Key {
    enum class Kind { Character, Shift, Delete, Page, Space, Return, ShowKeys };
    Kind kind = Kind::Character;
    QString text;  // what a character key types, or the label of a page key
    Rect rect;
    Page target = Page::Letters;  // where a page key goes
};

// What one page shows: three rows of character keys, the key left of the third row (Shift on the
// letters, else a page key; none when it has no label), and the two page keys left of the space bar.
struct PageLayout {
    QStringList rows[3];
    QString thirdRowKey;
    Page thirdRowTarget;
    QString firstKey;
    Page firstTarget;
    QString secondKey;
    Page secondTarget;
};

QStringList characters(const QString& keys) {
    QStringList list;
    for (QChar c : keys) list << QString(c);
    return list;
}

const PageLayout& pageLayout(Page page) {
    static const PageLayout letters{
        {characters(QStringLiteral("qwertyuiop")), characters(QStringLiteral("asdfghjkl")),
         characters(QStringLiteral("zxcvbnm"))},
        {},
        Page::Letters,
        QStringLiteral("123"),
        Page::Digits,
        QStringLiteral("中"),
        Page::Chinese};
    static const PageLayout digits{
        {characters(QStringLiteral("1234567890")), characters(QStringLiteral("-/:;()$&@\"")),
         characters(QStringLiteral(".,?!'"))},
        QStringLiteral("#+="),
        Page::Symbols,
        QStringLiteral("ABC"),
        Page::Letters,
        QStringLiteral("中"),
        Page::Chinese};
    static const PageLayout symbols{
        {characters(QStringLiteral("[]{}#%^*+=")), characters(QStringLiteral("_\\|~<>€£¥•")),
         characters(QStringLiteral(".,?!'"))},
        QStringLiteral("123"),
        Page::Digits,
        QStringLiteral("ABC"),
        Page::Letters,
        QStringLiteral("中"),
        Page::Chinese};
    static const PageLayout chinese{
        {characters(QStringLiteral("1234567890")), characters(QStringLiteral("-/：；（）¥@“”")),
         characters(QStringLiteral("。，、？！…"))},
        {},
        Page::Chinese,
        QStringLiteral("ABC"),
        Page::Letters,
        QStringLiteral("123"),
        Page::Digits};
    switch (page) {
        case Page::Digits:
            return digits;
        case Page::Symbols:
            return symbols;
        case Page::Chinese:
            return chinese;
        case Page::Letters:
            break;
    }
    return letters;
}

// The page an input's keyboard opens on.
Page firstPage(KeyboardType type) {
    return type == KeyboardType::NumbersAndPunctuation ? Page::Digits : Page::Letters;
}

QString returnTitle(ReturnKeyType type) {
    switch (type) {
        case ReturnKeyType::Go:
            return QStringLiteral("前往");
        case ReturnKeyType::Google:
            return QStringLiteral("Google");
        case ReturnKeyType::Join:
            return QStringLiteral("加入");
        case ReturnKeyType::Next:
            return QStringLiteral("下一项");
        case ReturnKeyType::Route:
            return QStringLiteral("路线");
        case ReturnKeyType::Search:
            return QStringLiteral("搜索");
        case ReturnKeyType::Send:
            return QStringLiteral("发送");
        case ReturnKeyType::Yahoo:
            return QStringLiteral("Yahoo");
        case ReturnKeyType::Done:
            return QStringLiteral("完成");
        case ReturnKeyType::EmergencyCall:
            return QStringLiteral("紧急呼叫");
        case ReturnKeyType::Default:
            break;
    }
    return QStringLiteral("换行");
}

// The name a key goes by: what it shows (Shift and Delete show symbols, so they have names of
// their own).
QString nameOf(const Key& key, ReturnKeyType returnType) {
    switch (key.kind) {
        case Key::Kind::Shift:
            return QStringLiteral("⇧");
        case Key::Kind::Delete:
            return QStringLiteral("⌫");
        case Key::Kind::ShowKeys:
            return QStringLiteral("⌨");
        case Key::Kind::Return:
            return returnTitle(returnType);
        default:
            return key.text;
    }
}

// The keys of the drawn keyboard in an area of the given size (origin at the area's top left).
std::vector<Key> layoutKeys(Size area, KeyboardType type, Page page, bool capitals) {
    std::vector<Key> keys;
    const double w = area.width, h = area.height;
    const double pitch = h / 4, keyH = pitch * 0.78, top = (pitch - keyH) / 2;
    if (Keyboard::isPad(type)) {
        const double gap = 6, keyW = (w - 4 * gap) / 3;
        const QString labels[12] = {"1", "2", "3", "4", "5",
                                    "6", "7", "8", "9", type == KeyboardType::DecimalPad ? "." : "",
                                    "0", ""};
        for (int i = 0; i < 12; ++i) {
            const Rect r{gap + (i % 3) * (keyW + gap), (i / 3) * pitch + top, keyW, keyH};
            if (i == 11)
                keys.push_back({Key::Kind::Delete, {}, r});
            else if (!labels[i].isEmpty())
                keys.push_back({Key::Kind::Character, labels[i], r});
        }
        return keys;
    }
    const PageLayout& layout = pageLayout(page);
    const double gap = w * 6 / 320, keyW = (w - 11 * gap) / 10, wide = keyW * 1.3;
    for (int row = 0; row < 3; ++row) {
        // The third row leaves room for a key at each end; a short row's keys share its width.
        const double left = row == 2 ? 2 * gap + wide : 0, span = w - 2 * left;
        const QStringList& rowKeys = layout.rows[row];
        const int n = int(rowKeys.size());
        const double keyWidth = n >= 7 ? keyW : (span - (n - 1) * gap) / n;
        double x = left + (span - n * keyWidth - (n - 1) * gap) / 2;
        for (const QString& c : rowKeys) {
            const QString typed = capitals && page == Page::Letters ? c.toUpper() : c;
            keys.push_back({Key::Kind::Character, typed, {x, row * pitch + top, keyWidth, keyH}});
            x += keyWidth + gap;
        }
    }
    const Rect thirdLeft{gap, 2 * pitch + top, wide, keyH};
    if (page == Page::Letters)
        keys.push_back({Key::Kind::Shift, {}, thirdLeft});
    else if (!layout.thirdRowKey.isEmpty())
        keys.push_back({Key::Kind::Page, layout.thirdRowKey, thirdLeft, layout.thirdRowTarget});
    keys.push_back({Key::Kind::Delete, {}, {w - gap - wide, 2 * pitch + top, wide, keyH}});
    const double y = 3 * pitch + top, returnW = keyW * 2.4;
    keys.push_back({Key::Kind::Page, layout.firstKey, {gap, y, wide, keyH}, layout.firstTarget});
    keys.push_back({Key::Kind::Page, layout.secondKey, {2 * gap + wide, y, wide, keyH}, layout.secondTarget});
    const double spaceX = 3 * gap + 2 * wide;
    keys.push_back(
        {Key::Kind::Space, QStringLiteral("空格"), {spaceX, y, w - spaceX - 2 * gap - returnW, keyH}});
    keys.push_back({Key::Kind::Return, {}, {w - gap - returnW, y, returnW, keyH}});
    return keys;
}

// The keys and the accessory view above them, as the window shows them.
class KeyboardView : public View {
  public:
    KeyboardView() { setAutoresizingMask(FlexibleWidth | FlexibleTopMargin); }

    void setAccessory(const ViewPtr& accessory) {
        for (const auto& sub : std::vector<ViewPtr>(subviews()))
            if (sub != accessory) sub->removeFromSuperview();
        if (accessory && accessory->superview() != this) {
            const Rect f = accessory->frame();
            accessory->setFrame({0, 0, bounds().width(), f.height()});
            accessory->setAutoresizingMask(accessory->autoresizingMask() | FlexibleWidth);
            addSubview(accessory);
        }
        setNeedsDisplay();
    }

    // A new input's keys: its first page, in small letters.
    void showFirstPage(KeyboardType type) {
        page_ = firstPage(type);
        shift_ = Shift::Off;
        setNeedsDisplay();
    }

    // What the keys show of the input: kept when editing ends, so that the keyboard goes down looking
    // as it did while it was up.
    void remember(const TextInput& input) {
        traits_ = {input.keyboardType(), input.returnKeyType(), input.keyboardAppearance(),
                   input.isReturnKeyEnabled()};
        setNeedsDisplay();
    }

    // The frame of the key with this name, in this view's coordinates (empty when none shows).
    Rect keyFrame(const QString& name) const {
        for (const Key& key : keys())
            if (nameOf(key, traits_.returnType) == name) return key.rect;
        return {};
    }

    void draw(QPainter& painter, const Rect& rect) override {
        Keyboard& keyboard = Keyboard::shared();
        const double accessory = rect.height() - keyboard.shownKeysHeight();
        const Rect area{0, accessory, rect.width(), keyboard.shownKeysHeight()};
        if (area.height() <= 0) return;
        const bool dark = traits_.appearance == KeyboardAppearance::Dark;
        painter.fillRect(area.toQt(), dark ? QColor(75, 75, 75) : QColor(209, 213, 219));
        const bool returnEnabled = traits_.returnEnabled;
        const ReturnKeyType returnType = traits_.returnType;
        painter.setRenderHint(QPainter::Antialiasing);
        int index = 0;
        for (const Key& key : keys()) {
            const Rect& r = key.rect;
            const bool special = key.kind != Key::Kind::Character && key.kind != Key::Kind::Space;
            QColor face = special ? QColor(172, 179, 188) : Qt::white;
            QColor ink = Qt::black;
            if (key.kind == Key::Kind::Return && returnType != ReturnKeyType::Default) {
                face = returnEnabled ? Color::defaultTintColor().toQt() : QColor(172, 179, 188);
                ink = returnEnabled ? Qt::white : QColor(140, 140, 140);
            } else if (key.kind == Key::Kind::Return && !returnEnabled) {
                ink = QColor(140, 140, 140);
            }
            if (key.kind == Key::Kind::Shift && shift_ != Shift::Off) face = Qt::white;
            if (index++ == pressed_) face = face.darker(115);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(136, 138, 142));
            painter.drawRoundedRect(r.offsetBy(0, 1).toQt(), 5, 5);
            painter.setBrush(face);
            painter.drawRoundedRect(r.toQt(), 5, 5);
            painter.setPen(ink);
            if (key.kind == Key::Kind::Shift || key.kind == Key::Kind::Delete ||
                key.kind == Key::Kind::ShowKeys) {
                drawSymbol(painter, key.kind, r, shift_ == Shift::Locked);
                continue;
            }
            const bool big = key.kind == Key::Kind::Character;
            painter.setFont(Font(big ? 22 : 15).toQt());
            painter.drawText(r.toQt(), Qt::AlignCenter, nameOf(key, returnType));
        }
    }

    void touchesBegan(const Touches& touches) override {
        pressed_ = keyIndexAt(touches.front()->locationIn(this));
        setNeedsDisplay();
    }
    void touchesMoved(const Touches& touches) override {
        const int at = keyIndexAt(touches.front()->locationIn(this));
        if (at != pressed_) {
            pressed_ = at;
            setNeedsDisplay();
        }
    }
    void touchesCancelled(const Touches&) override {
        pressed_ = -1;
        setNeedsDisplay();
    }
    void touchesEnded(const Touches& touches) override {
        const Touch& touch = *touches.front();
        const int at = keyIndexAt(touch.locationIn(this));
        pressed_ = -1;
        setNeedsDisplay();
        TextInput* input = Keyboard::shared().input();
        if (at < 0 || !input) return;
        const Key key = keys()[std::size_t(at)];
        switch (key.kind) {
            case Key::Kind::Character:
                if (shift_ == Shift::Once) shift_ = Shift::Off;
                input->insertText(key.text);
                break;
            case Key::Kind::Space:
                input->insertText(QStringLiteral(" "));
                break;
            case Key::Kind::Delete:
                input->deleteBackward();
                break;
            case Key::Kind::Return:
                if (input->isReturnKeyEnabled()) input->insertText(QStringLiteral("\n"));
                break;
            case Key::Kind::Shift:
                // A double tap locks the capitals; any tap on a lit Shift lets go.
                shift_ = touch.tapCount >= 2    ? Shift::Locked
                         : shift_ == Shift::Off ? Shift::Once
                                                : Shift::Off;
                break;
            case Key::Kind::Page:
                page_ = key.target;
                shift_ = Shift::Off;
                break;
            case Key::Kind::ShowKeys:
                Keyboard::shared().showDrawnKeys();
                break;
        }
    }

  private:
    enum class Shift { Off, Once, Locked };
    struct Traits {
        KeyboardType type = KeyboardType::Default;
        ReturnKeyType returnType = ReturnKeyType::Default;
        KeyboardAppearance appearance = KeyboardAppearance::Default;
        bool returnEnabled = true;
    };

    std::vector<Key> keys() const {
        const Keyboard& keyboard = Keyboard::shared();
        const double keysHeight = keyboard.shownKeysHeight();
        const double accessory = bounds().height() - keysHeight;
        if (keyboard.usesHardwareKeyboard()) {
            // The thin bar in the keys' place: one key at its right brings them back.
            constexpr double kWidth = 44, kInset = 3;
            return {{Key::Kind::ShowKeys,
                     {},
                     {bounds().width() - kWidth - 2 * kInset, accessory + kInset, kWidth,
                      keysHeight - 2 * kInset}}};
        }
        auto list = layoutKeys({bounds().width(), keysHeight}, traits_.type, page_, shift_ != Shift::Off);
        for (auto& key : list) key.rect = key.rect.offsetBy(0, accessory);
        return list;
    }

    int keyIndexAt(Point p) const {
        const auto list = keys();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].rect.insetBy(-3, -6).contains(p)) return int(i);
        return -1;
    }

    static void drawSymbol(QPainter& painter, Key::Kind kind, const Rect& r, bool locked) {
        const double cx = r.midX(), cy = r.midY(), s = std::min(r.width(), r.height()) * 0.22;
        QPainterPath path;
        if (kind == Key::Kind::ShowKeys) {
            // A keyboard's outline: its frame, two rows of keys and the space bar.
            const Rect board{cx - 11, cy - 7, 22, 14};
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(board.toQt(), 2, 2);
            for (int row = 0; row < 2; ++row)
                for (int i = 0; i < 5; ++i)
                    path.addRect(board.x() + 2.5 + i * 3.6, board.y() + 2.5 + row * 3.5, 2, 2);
            path.addRect(board.x() + 6, board.y() + 10, 10, 1.6);
            painter.fillPath(path, painter.pen().color());
            return;
        }
        if (kind == Key::Kind::Shift) {
            path.moveTo(cx, cy - s * 1.3);
            path.lineTo(cx + s * 1.2, cy);
            path.lineTo(cx + s * 0.5, cy);
            path.lineTo(cx + s * 0.5, cy + s * 1.1);
            path.lineTo(cx - s * 0.5, cy + s * 1.1);
            path.lineTo(cx - s * 0.5, cy);
            path.lineTo(cx - s * 1.2, cy);
            path.closeSubpath();
            // Capitals locked: a bar under the arrow.
            if (locked) path.addRect(cx - s * 0.6, cy + s * 1.5, s * 1.2, s * 0.3);
        } else {
            path.moveTo(cx - s * 1.8, cy);
            path.lineTo(cx - s * 0.9, cy - s);
            path.lineTo(cx + s * 1.4, cy - s);
            path.lineTo(cx + s * 1.4, cy + s);
            path.lineTo(cx - s * 0.9, cy + s);
            path.closeSubpath();
            path.moveTo(cx - s * 0.2, cy - s * 0.45);
            path.lineTo(cx + s * 0.7, cy + s * 0.45);
            path.moveTo(cx + s * 0.7, cy - s * 0.45);
            path.lineTo(cx - s * 0.2, cy + s * 0.45);
        }
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }

    int pressed_ = -1;
    Page page_ = Page::Letters;
    Shift shift_ = Shift::Off;
    Traits traits_;
};

}  // namespace

// --- TextInput ------------------------------------------------------------------------------------

TextInput::~TextInput() {
    Keyboard::shared().inputDestroyed(*this);
}

TextRange TextInput::backspaceRange(const QString& text, TextRange selection) {
    if (selection.length > 0 || selection.location <= 0) return {selection.location, selection.length};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(selection.location);
    const qsizetype previous = graphemes.toPreviousBoundary();
    const int start = previous < 0 ? selection.location - 1 : int(previous);
    return {start, selection.location - start};
}

void TextInput::setReturnKeyType(ReturnKeyType type) {
    returnKeyType_ = type;
    Keyboard::shared().inputTraitsChanged(*this);
}

void TextInput::setEnablesReturnKeyAutomatically(bool on) {
    enablesReturnKeyAutomatically_ = on;
    Keyboard::shared().inputTraitsChanged(*this);
}

// --- Keyboard -------------------------------------------------------------------------------------

Keyboard& Keyboard::shared() {
    // Never destroyed: inputs that outlive main() may still tell it they go.
    static Keyboard* keyboard = [] {
        auto* k = new Keyboard;
        platform::registerReset([k] { k->reset(); });
        return k;
    }();
    return *keyboard;
}

void Keyboard::reset() {
    visible_ = false;
    input_ = nullptr;
    height_ = kDefaultHeight;
    hardware_ = false;
    if (view_) view_->removeFromSuperview();
    view_.reset();
    accessory_.reset();
    ++generation_;
}

View* Keyboard::view() const {
    return view_ && view_->superview() ? view_.get() : nullptr;
}

double Keyboard::totalHeight() const {
    return shownKeysHeight() + (accessory_ ? accessory_->frame().height() : 0);
}

Rect Keyboard::frameFor(bool onScreen) const {
    const Rect screen = screenBounds();
    const double total = totalHeight();
    return {0, onScreen ? screen.height() - total : screen.height(), screen.width(), total};
}

Rect Keyboard::frame() const {
    return frameFor(visible_);
}

void Keyboard::post(const QString& name, const Rect& begin, const Rect& end) const {
    QVariantMap info;
    info.insert(kKeyboardFrameBeginUserInfoKey, begin.toQt());
    info.insert(kKeyboardFrameEndUserInfoKey, end.toQt());
    info.insert(kKeyboardAnimationDurationUserInfoKey, kAnimationDuration);
    info.insert(kKeyboardAnimationCurveUserInfoKey, kAnimationCurve);
    platform::NotificationCenter::defaultCenter().post(name, nullptr, info);
}

void Keyboard::moveView(const Rect& from, const Rect& to, bool goingAway) {
    Window* window = view_ ? view_->window() : nullptr;
    if (!window)
        if (View* v = viewOf(input_)) window = v->window();
    if (!window) window = Window::keyWindow();
    if (!window) {
        if (view_) view_->removeFromSuperview();
        view_.reset();
        return;
    }
    Animation::performWithoutAnimation([&] {
        if (!view_) view_ = std::make_shared<KeyboardView>();
        if (view_->superview() != window) {
            view_->setFrame(from);
            window->addSubview(view_);
        }
        if (!goingAway) static_cast<KeyboardView&>(*view_).setAccessory(accessory_);
        view_->setNeedsDisplay();
    });
    // The keyboard slides before its notifications go out, so that what observers animate in step
    // with it is the most recent animation.
    AnimationOptions options;
    options.curve = kAnimationCurve;
    Animation::animate(
        kAnimationDuration, [&] { view_->setFrame(to); }, {}, options);
}

void Keyboard::postAfterAnimation(const Rect& begin, const Rect& end, bool frameChanged, bool shown) {
    const std::uint64_t generation = generation_;
    platform::dispatchAfter(
        platform::Seconds(kAnimationDuration), [this, generation, begin, end, frameChanged, shown] {
            if (generation != generation_) return;
            if (!shown) {
                if (view_) view_->removeFromSuperview();
                view_.reset();
                accessory_.reset();
            }
            if (frameChanged) post(kKeyboardDidChangeFrameNotification, begin, end);
            post(shown ? kKeyboardDidShowNotification : kKeyboardDidHideNotification, begin, end);
        });
}

void Keyboard::inputDidBeginEditing(TextInput& input) {
    if (!visible_) {
        ++generation_;
        visible_ = true;
        input_ = &input;
        accessory_ = input.inputAccessoryView();
        const Rect begin = frameFor(false), end = frameFor(true);
        moveView(begin, end, false);
        showFirstPage();
        post(kKeyboardWillChangeFrameNotification, begin, end);
        post(kKeyboardWillShowNotification, begin, end);
        postAfterAnimation(begin, end, true, true);
        return;
    }
    // Another input takes over: the keys stay up; the accessory follows the new input unless the new
    // input sits inside the accessory shown.
    const Rect before = frameFor(true);
    input_ = &input;
    View* editing = viewOf(&input);
    if (!(accessory_ && editing && editing->isDescendantOf(accessory_.get())))
        accessory_ = input.inputAccessoryView();
    const Rect after = frameFor(true);
    ++generation_;
    moveView(before, after, false);
    showFirstPage();
    if (before != after) post(kKeyboardWillChangeFrameNotification, before, after);
    post(kKeyboardWillShowNotification, before, after);
    postAfterAnimation(before, after, before != after, true);
}

void Keyboard::inputDidEndEditing(TextInput& input) {
    if (!visible_ || input_ != &input) return;
    // When another text input is taking over, the keyboard stays up for it.
    if (dynamic_cast<TextInput*>(Responder::incomingFirstResponder())) return;
    ++generation_;
    const Rect begin = frameFor(true), end = frameFor(false);
    visible_ = false;
    input_ = nullptr;
    moveView(begin, end, true);
    post(kKeyboardWillChangeFrameNotification, begin, end);
    post(kKeyboardWillHideNotification, begin, end);
    postAfterAnimation(begin, end, true, false);
}

void Keyboard::inputDestroyed(TextInput& input) {
    if (input_ != &input) return;
    if (visible_) inputDidEndEditing(input);
    input_ = nullptr;
}

void Keyboard::showFirstPage() {
    if (!view_ || !input_) return;
    auto& keys = static_cast<KeyboardView&>(*view_);
    keys.remember(*input_);
    keys.showFirstPage(input_->keyboardType());
}

Rect Keyboard::keyFrame(const QString& name) const {
    View* shown = view();
    if (!shown || !visible_) return {};
    const Rect key = static_cast<KeyboardView*>(shown)->keyFrame(name);
    return key.isEmpty() ? Rect{} : shown->convertRectTo(key, nullptr);
}

bool Keyboard::isPad(KeyboardType type) {
    return type == KeyboardType::NumberPad || type == KeyboardType::PhonePad ||
           type == KeyboardType::DecimalPad;
}

QString Keyboard::typeableText(KeyboardType type, const QString& text) {
    if (!isPad(type)) return text;
    QString keys;
    for (const Key& key : layoutKeys({kDefaultHeight, kDefaultHeight}, type, Page::Letters, false))
        if (key.kind == Key::Kind::Character) keys += key.text;
    QString typed;
    for (QChar c : text)
        if (keys.contains(c)) typed += c;
    return typed;
}

void Keyboard::inputTraitsChanged(TextInput& input) {
    if (input_ == &input && view_) static_cast<KeyboardView&>(*view_).remember(input);
}

void Keyboard::setHeight(double height) {
    if (height == height_) return;
    if (!visible_) {
        height_ = height;
        return;
    }
    const Rect before = frameFor(true);
    height_ = height;
    const Rect after = frameFor(true);
    ++generation_;
    moveView(before, after, false);
    post(kKeyboardWillChangeFrameNotification, before, after);
    post(kKeyboardWillShowNotification, before, after);
    postAfterAnimation(before, after, true, true);
}

void Keyboard::windowDidAddSubview(Window& window, View* subview) {
    if (view_ && view_->superview() == &window && subview != view_.get())
        window.bringSubviewToFront(view_.get());
}

// --- the desktop's keyboard -----------------------------------------------------------------------

void Keyboard::hardwareKeyTyped() {
    if (!hardware_) setDrawnKeysShown(false);
}

void Keyboard::showDrawnKeys() {
    if (hardware_) setDrawnKeysShown(true);
}

void Keyboard::setDrawnKeysShown(bool shown) {
    if (!visible_) {
        hardware_ = !shown;
        return;
    }
    const Rect before = frameFor(true);
    hardware_ = !shown;
    const Rect after = frameFor(true);
    ++generation_;
    moveView(before, after, false);
    if (view_ && input_) static_cast<KeyboardView&>(*view_).remember(*input_);
    post(kKeyboardWillChangeFrameNotification, before, after);
    post(kKeyboardWillShowNotification, before, after);
    postAfterAnimation(before, after, true, true);
}

}  // namespace ui
