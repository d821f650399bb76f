/*
 * Draws a coloured disc with a one-character sign centred on it; setFlag recolours and relabels
 * both from the quote's direction.
 */
#include "market/stockPlusMinusView.h"

#include "frame/Style.h"

stockPlusMinusView::stockPlusMinusView(ui::Rect frame) : ui::View(frame) {
    initView();
}

void stockPlusMinusView::initView() {
    const double w = bounds().width();
    const double h = bounds().height();
    selectedView_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, h});
    // Half the width as radius makes the disc round when the frame is square, as the row's 20×20
    // badge is.
    selectedView_->layer().setCornerRadius(w / 2);
    titleLbl_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 16, 16});
    titleLbl_->setTextAlignment(ui::TextAlignment::Center);
    titleLbl_->setFont(Style::kBadgeSignFont);
    titleLbl_->setTextColor(Style::kTextOnColour);
    // Both centres sit at (w/2, h/2), which is (10, 10) for the row's badge, so the 16-point label
    // lies inside the 20-point disc.
    selectedView_->setCenter({w / 2, h / 2});
    titleLbl_->setCenter({w / 2, h / 2});
    addSubview(selectedView_);
    addSubview(titleLbl_);
}

void stockPlusMinusView::setFlag(int flag) {
    switch (flag) {
        case 1:
            selectedView_->setBackgroundColor(Style::kRiseBadge);
            titleLbl_->setText(QStringLiteral("涨"));
            return;
        case -1:
            selectedView_->setBackgroundColor(Style::kFallBadge);
            titleLbl_->setText(QStringLiteral("跌"));
            return;
        case 0:
            selectedView_->setBackgroundColor(Style::kFlatBadge);
            titleLbl_->setText(QStringLiteral("平"));
            return;
        default:
            return;
    }
}
