/*
 * Lays buttons over the view's bounds, each tied to this grid through a weak pointer. Taps reach
 * selected or sendAction, which hand a face code, a delete or a send to the delegate while it is
 * alive.
 */
#include "richtext/chat/FacialView.h"

#include "frame/Style.h"
#include "richtext/chat/Emoji.h"

namespace {

constexpr int kColumns = 8;
constexpr int kRows = 5;

}  // namespace

std::shared_ptr<FacialView> FacialView::initWithFrame(ui::Rect frame) {
    return std::make_shared<FacialView>(frame);
}

FacialView::FacialView(ui::Rect frame) : ui::View(frame), faces_(Emoji::allEmoji()) {}

void FacialView::bind(ui::Button& button, void (FacialView::*action)(const ui::Button&)) {
    // The handler holds only a weak pointer, so a button never keeps its grid alive; the cast
    // relies on this object being a FacialView.
    std::weak_ptr<ui::View> weak = weak_from_this();
    button.addTarget(
        [weak, action](ui::Control& sender) {
            if (auto self = std::static_pointer_cast<FacialView>(weak.lock()))
                ((*self).*action)(static_cast<const ui::Button&>(sender));
        },
        ui::ControlEventTouchUpInside);
}

void FacialView::loadFacialView(int /*page*/, ui::Size /*size*/) {
    const double cw = bounds().width() / kColumns, ch = bounds().height() / kRows;

    auto remove = std::make_shared<ui::Button>(ui::Rect{7 * cw, 4 * ch, cw, ch});
    remove->setBackgroundColor(ui::Color::clear());
    remove->setImage(ui::Image::named(QStringLiteral("faceDelete")));
    remove->setTag(kDeleteTag);
    bind(*remove, &FacialView::selected);
    addSubview(remove);

    // The send button spans from 10 before column 6 to the start of column 7, inset 5 at the top
    // and bottom.
    auto send = std::make_shared<ui::Button>(ui::Rect{6 * cw - 10, 4 * ch + 5, cw + 10, ch - 10});
    send->setTitle(QStringLiteral("发送"));
    send->setBackgroundColor(Style::kChatSend);
    bind(*send, &FacialView::sendAction);
    addSubview(send);

    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int i = row * kColumns + column;
            // With 35 faces the last row holds indices 32 to 34 in columns 0 to 2; indices 35 to
            // 39 are skipped, leaving room for the send and delete buttons.
            if (i >= faces_.size()) continue;
            auto face = std::make_shared<ui::Button>(ui::Rect{column * cw, row * ch, cw, ch});
            face->setBackgroundColor(ui::Color::clear());
            face->titleLabel()->setFont(Style::kEmojiKeyFont);
            face->setImage(ui::Image::named(QStringLiteral("e_%1").arg(i + 1)));
            face->setImageEdgeInsets({5, 5, 5, 5});
            face->setTitle(faces_[i]);
            // The tag is the index, so tag 0 yields "[#&1]" in selected; kDeleteTag lies outside 0
            // to 34.
            face->setTag(i);
            bind(*face, &FacialView::selected);
            addSubview(face);
        }
    }
}

void FacialView::selected(const ui::Button& sender) {
    const auto d = delegate_.lock();
    if (!d) return;
    if (sender.tag() == kDeleteTag)
        d->deleteSelected();
    else
        d->selectedFacialView(QStringLiteral("[#&%1]").arg(sender.tag() + 1));
}

void FacialView::sendAction(const ui::Button& /*sender*/) {
    if (const auto d = delegate_.lock()) d->sendFace();
}
