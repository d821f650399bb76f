/*
 * Makes an avatar image view that opens its user's profile on a tap. awakeFromNib has to run for
 * taps to work, because it turns on interaction and adds the recognizer.
 */
#include "account/HeadImageView.h"

#include "account/AccountScreens.h"
#include "frame/AppDelegate.h"

HeadImageView::HeadImageView(ui::Rect frame) : ui::ImageView(frame) {}

void HeadImageView::awakeFromNib() {
    setClipsToBounds(true);
    layer().setCornerRadius(5);
    // An image view takes no touches by itself, and the avatar is there to be tapped.
    setUserInteractionEnabled(true);
    addTapGesture();
}

void HeadImageView::addTapGesture() {
    // The recognizer holds the view weakly, and only a recognised tap goes on to the handler.
    std::weak_ptr<ui::View> weak = weak_from_this();
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureRecognizer::Recognized) return;
        if (auto self = std::static_pointer_cast<HeadImageView>(weak.lock())) self->fingerIncidentDetail(g);
    }));
}

void HeadImageView::fingerIncidentDetail(ui::GestureRecognizer&) {
    // Nothing happens when there is no user id, no app delegate, no root stack, or when no profile
    // screen is made.
    if (userId_.isEmpty()) return;
    auto delegate = AppDelegate::shared();
    if (!delegate || !delegate->rootNavigationController()) return;
    if (auto profile = AccountScreens::makePersonInfoViewController(userId_))
        delegate->rootNavigationController()->pushViewController(std::move(profile), true);
}
