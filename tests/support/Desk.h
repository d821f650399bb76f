// A key window shown by the desktop host, and the hands of a person at a desk: keys pressed as Qt
// delivers them (the platform's own bindings for the editing keys), the mouse's clicks, drags and
// double clicks, and an input method's events. Everything goes through the host widget, so tests see
// what the real window does. Header-only, for test programs that link the view toolkit.
#pragma once

#include "platform/ui/HostWidget.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <memory>

namespace desk {

struct Desk {
    std::shared_ptr<ui::Window> window;
    std::unique_ptr<ui::HostWidget> host;

    // A new key window, or the app's own.
    explicit Desk(std::shared_ptr<ui::Window> shown = std::make_shared<ui::Window>())
        : window(std::move(shown)) {
        window->makeKeyAndVisible();
        host = std::make_unique<ui::HostWidget>(window);
    }

    void send(QEvent& event) const { QApplication::sendEvent(host.get(), &event); }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) const {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        send(press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        send(release);
    }
    // The keys the desktop binds to an editing action (Ctrl+C for copy, Shift+Left to select...).
    void press(QKeySequence::StandardKey action) const {
        const QList<QKeySequence> bindings = QKeySequence::keyBindings(action);
        ASSERT_FALSE(bindings.isEmpty()) << "no key for action " << int(action);
        const QKeyCombination combination = bindings.first()[0];
        key(combination.key(), combination.keyboardModifiers());
    }
    // Types each character as its own key press.
    void type(const QString& text) const {
        for (QChar c : text)
            key(c.unicode() < 0x80 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown), {}, QString(c));
    }

    // The wheel turned over a point: a notch is 120 eighths of a degree, negative when turned towards
    // the user (down the content) or to the right.
    void wheel(ui::Point at, QPoint angle) const {
        QWheelEvent event(at.toQt(), at.toQt(), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        send(event);
    }

    void mouse(QEvent::Type type, ui::Point at, Qt::MouseButton button = Qt::LeftButton) const {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at.toQt(), at.toQt(), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          Qt::NoModifier);
        send(event);
    }
    // A click; the next one counts as a new click (time moves on).
    void click(ui::Point at, Qt::MouseButton button = Qt::LeftButton) const {
        mouse(QEvent::MouseButtonPress, at, button);
        mouse(QEvent::MouseButtonRelease, at, button);
        testing_support::advance(platform::Seconds(1));
    }
    void doubleClick(ui::Point at) const {
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseButtonRelease, at);
        mouse(QEvent::MouseButtonDblClick, at);
        mouse(QEvent::MouseButtonRelease, at);
        testing_support::advance(platform::Seconds(1));
    }
    // The button held down from one point to the other, in small steps.
    void drag(ui::Point from, ui::Point to) const {
        mouse(QEvent::MouseButtonPress, from);
        for (int i = 1; i <= 10; ++i) {
            testing_support::advance(platform::Seconds(0.02));
            mouse(QEvent::MouseMove, {from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10});
        }
        mouse(QEvent::MouseButtonRelease, to);
        testing_support::advance(platform::Seconds(1));
    }

    // An input method composing `preedit` with its cursor at `cursor`, after committing `commit`.
    void compose(const QString& preedit, int cursor, const QString& commit = {}) const {
        QInputMethodEvent event(preedit, {{QInputMethodEvent::Cursor, cursor, 1, QVariant()}});
        if (!commit.isEmpty()) event.setCommitString(commit);
        send(event);
    }
    QVariant query(Qt::InputMethodQuery q) const {
        QInputMethodQueryEvent event(q);
        send(event);
        return event.value(q);
    }
};

}  // namespace desk
