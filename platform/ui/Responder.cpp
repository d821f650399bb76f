#include "Responder.h"

#include "View.h"

namespace ui {

namespace {
Responder*& current() {
    static Responder* responder = nullptr;
    return responder;
}
Responder*& incoming() {
    static Responder* responder = nullptr;
    return responder;
}
}  // namespace

Point Touch::locationIn(const View* v) const {
    return v ? v->convertPointFromWindow(windowLocation) : windowLocation;
}

Point Touch::previousLocationIn(const View* v) const {
    return v ? v->convertPointFromWindow(previousWindowLocation) : previousWindowLocation;
}

Responder::~Responder() {
    if (current() == this) current() = nullptr;
    if (incoming() == this) incoming() = nullptr;
}

Responder* Responder::firstResponder() {
    return current();
}
Responder* Responder::incomingFirstResponder() {
    return incoming();
}

bool Responder::becomeFirstResponder() {
    if (current() == this) return true;
    if (!canBecomeFirstResponder()) return false;
    if (current()) {
        Responder* outer = incoming();
        incoming() = this;
        const bool resigned = current()->resignFirstResponder();
        incoming() = outer;
        if (!resigned) return false;
    }
    current() = this;
    didBecomeFirstResponder();
    return true;
}

bool Responder::resignFirstResponder() {
    if (current() != this) return true;
    if (!canResignFirstResponder()) return false;
    current() = nullptr;
    didResignFirstResponder();
    return true;
}

void Responder::touchesBegan(const Touches& t) {
    if (auto* next = nextResponder()) next->touchesBegan(t);
}
void Responder::touchesMoved(const Touches& t) {
    if (auto* next = nextResponder()) next->touchesMoved(t);
}
void Responder::touchesEnded(const Touches& t) {
    if (auto* next = nextResponder()) next->touchesEnded(t);
}
void Responder::touchesCancelled(const Touches& t) {
    if (auto* next = nextResponder()) next->touchesCancelled(t);
}

}  // namespace ui
