#include "market/stockPlusMinusView.h"

stockPlusMinusView::stockPlusMinusView(ui::Rect frame) : ui::View(frame) {
    initView();
}

void stockPlusMinusView::initView() {
    const double w = bounds().width();
    const double h = bounds().height();
    selectedView_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, h});
    selectedView_->layer().setCornerRadius(w / 2);
    titleLbl_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 16, 16});
    titleLbl_->setTextAlignment(ui::TextAlignment::Center);
    titleLbl_->setFont(ui::Font::systemFont(14));
    titleLbl_->setTextColor(ui::Color::whiteColor());
    selectedView_->setCenter({w / 2, h / 2});
    titleLbl_->setCenter({w / 2, h / 2});
    addSubview(selectedView_);
    addSubview(titleLbl_);
}

void stockPlusMinusView::setFlag(int flag) {
    switch (flag) {
        case 1:
            selectedView_->setBackgroundColor(ui::Color::rgb(197, 25, 36));
            titleLbl_->setText(QStringLiteral("涨"));
            return;
        case -1:
            selectedView_->setBackgroundColor(ui::Color::rgb(23, 165, 84));
            titleLbl_->setText(QStringLiteral("跌"));
            return;
        case 0:
            selectedView_->setBackgroundColor(ui::Color::rgb(112, 111, 112));
            titleLbl_->setText(QStringLiteral("平"));
            return;
        default:
            return;
    }
}
