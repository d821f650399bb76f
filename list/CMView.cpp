#include "list/CMView.h"

#include "frame/Style.h"
#include "list/ListImages.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace {
constexpr double kPictureSide = 90;
constexpr double kSpinnerSide = 20;
constexpr double kMsgHeight = 22;
constexpr double kSubMsgHeight = 36;
constexpr double kSideMargin = 20;
}  // namespace

std::shared_ptr<CMView> CMView::cmViewWithType(qint32 type, const std::optional<QString>& msg,
                                               const std::optional<QString>& subMsg, double offsetY,
                                               FailClickBlock failClickBlock) {
    auto view = std::make_shared<CMView>();
    view->setType(type);
    view->setMsg(msg);
    view->setSubMsg(subMsg);
    view->setOffsetY(offsetY);
    if (type == Failed) view->setFailClickBlock(std::move(failClickBlock));
    return view;
}

CMView::CMView() {
    setUp();
}

// The overlay's layout: picture, spinner, message and second line in a column a little above the
// middle, over a button that takes a tap anywhere on the overlay.
void CMView::setUp() {
    setBackgroundColor(Style::kPage);

    button_ = std::make_shared<ui::Button>();
    button_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    addSubview(button_);

    imageView_ = std::make_shared<ui::ImageView>(ListImages::statusPicture());
    imageView_->setUserInteractionEnabled(false);
    addSubview(imageView_);

    idv_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    idv_->setHidesWhenStopped(true);
    idv_->setUserInteractionEnabled(false);
    idv_->startAnimating();
    addSubview(idv_);

    msgLabel_ = std::make_shared<ui::Label>();
    msgLabel_->setFont(Style::kStatusFont);
    msgLabel_->setTextColor(Style::kStatusText);
    msgLabel_->setTextAlignment(ui::TextAlignment::Center);
    msgLabel_->setUserInteractionEnabled(false);
    addSubview(msgLabel_);

    subMsgLabel_ = std::make_shared<ui::Label>();
    subMsgLabel_->setFont(Style::kStatusDetailFont);
    subMsgLabel_->setTextColor(Style::kStatusDetailText);
    subMsgLabel_->setTextAlignment(ui::TextAlignment::Center);
    subMsgLabel_->setNumberOfLines(2);
    subMsgLabel_->setUserInteractionEnabled(false);
    addSubview(subMsgLabel_);

    // Hands a drag to the list under the overlay.
    addGestureRecognizer(std::make_shared<ui::PanGestureRecognizer>(
        [this](ui::GestureRecognizer& g) { pulled(static_cast<ui::PanGestureRecognizer&>(g)); }));
}

void CMView::pulled(ui::PanGestureRecognizer& pan) {
    auto list = pullTarget_.lock();
    if (!list) return;
    switch (pan.state()) {
        case ui::GestureRecognizer::State::Began:
            list->beginDrag();
            break;
        case ui::GestureRecognizer::State::Changed:
            list->dragBy(pan.translationInView(list.get()));
            break;
        case ui::GestureRecognizer::State::Ended: {
            list->dragBy(pan.translationInView(list.get()));
            const ui::Point finger = pan.velocityInView(list.get());
            list->endDrag({-finger.x, -finger.y});
            break;
        }
        case ui::GestureRecognizer::State::Cancelled:
            list->endDrag();
            break;
        default:
            break;
    }
}

void CMView::setType(qint32 type) {
    if (type == type_) return;
    type_ = type;
    if (type == LoadingWithoutPicture) {
        imageView_->removeFromSuperview();
        idvMargin_.setConstant(20);
    }
    if (type == Plain || type == Failed)
        idv_->stopAnimating();
    else
        idv_->startAnimating();
    setNeedsLayout();
}

void CMView::setMsg(const std::optional<QString>& msg) {
    msg_ = msg;
    if (msg) {
        msgLabel_->setText(*msg);
        return;
    }
    msgLabel_->removeFromSuperview();
    subMsgMargin_.setConstant(-20);
}

void CMView::setSubMsg(const std::optional<QString>& subMsg) {
    subMsg_ = subMsg;
    if (subMsg) {
        subMsgLabel_->setText(*subMsg);
        return;
    }
    subMsgLabel_->removeFromSuperview();
    if (type_ == Loading) idvMargin_.setConstant(-56);
}

void CMView::btnClick() {
    if (type_ == Failed && failClickBlock_) {
        // The block may replace this overlay; it runs on a copy that outlives that.
        const FailClickBlock block = failClickBlock_;
        block();
    }
}

void CMView::didMoveToSuperview() {
    View* super = superview();
    if (!super) return;
    const ui::Rect b = super->bounds();
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(super)) {
        // Pinned inside a scroll view with the scroll view's own size, so it does not scroll away
        // with a content that is larger.
        const ui::Size size = scroll->frame().size;
        setFrame({0, offsetY_, size.width, std::max(0.0, size.height - offsetY_)});
        setAutoresizingMask(ui::AutoresizingNone);
    } else {
        setFrame({0, offsetY_, b.width(), std::max(0.0, b.height() - offsetY_)});
        setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    }
    if (!button_->allControlEvents())
        button_->addTarget(
            [weak = std::weak_ptr<View>(weak_from_this())](ui::Control&) {
                if (auto self = std::static_pointer_cast<CMView>(weak.lock())) self->btnClick();
            },
            ui::ControlEventTouchUpInside);
    setNeedsLayout();
}

void CMView::layoutSubviews() {
    const ui::Rect b = bounds();
    button_->setFrame(b);
    const bool picture = imageView_->superview() == this;
    const bool spinner = !idv_->isHidden();
    // The column's slots; the message keeps its slot when taken out, so that a second line with a
    // margin of −20 moves into its place.
    double height = picture ? kPictureSide : 0;
    if (spinner) height += idvMargin_.constant() + kSpinnerSide;
    height += msgMargin_.constant() + kMsgHeight + subMsgMargin_.constant() + kSubMsgHeight;
    double y = std::max(0.0, (b.height() - height) / 2 - 30);
    if (picture) {
        imageView_->setFrame({(b.width() - kPictureSide) / 2, y, kPictureSide, kPictureSide});
        y += kPictureSide;
    }
    if (spinner) {
        y += idvMargin_.constant();
        idv_->setFrame({(b.width() - kSpinnerSide) / 2, y, kSpinnerSide, kSpinnerSide});
        y += kSpinnerSide;
    }
    y += msgMargin_.constant();
    msgLabel_->setFrame({kSideMargin, y, b.width() - 2 * kSideMargin, kMsgHeight});
    y += kMsgHeight + subMsgMargin_.constant();
    subMsgLabel_->setFrame({kSideMargin, y, b.width() - 2 * kSideMargin, kSubMsgHeight});
}
