/*
 * Builds a quote row's labels and hidden market button when constructed, adds the rise/fall badge
 * and page background in awakeFromNib, then on each dataFill writes the model's name, code, price,
 * change and market into them, colouring price and change by the quote's direction.
 */
#include "market/StockTableViewCell.h"

#include "frame/Style.h"
#include "market/QuoteText.h"

StockTableViewCell::StockTableViewCell() : LTCell(QStringLiteral("StockTableViewCell")) {
    setUpViews();
}

// The row's layout: the item's name over its code (and market) in the first third, the price centred
// in the second, the change in the third next to the badge, as the board's column header divides the
// width.
void StockTableViewCell::setUpViews() {
    setFrame({0, 0, 320, 44});
    const auto& content = contentView();
    // Names of nine characters fit; the price column's text stays clear of them.
    nameLabel_ = std::make_shared<ui::Label>(ui::Rect{8, 5, 122, 19});
    nameLabel_->setFont(Style::kQuoteNameFont);
    content->addSubview(nameLabel_);
    codeLabel_ = std::make_shared<ui::Label>(ui::Rect{8, 24, 48, 15});
    codeLabel_->setFont(Style::kRowMetaFont);
    codeLabel_->setTextColor(Style::kSecondaryText130);
    content->addSubview(codeLabel_);
    // Sits right of the 48-point code label (8 to 56). It is hidden and not tappable, so it only
    // names a market once a screen unhides it.
    marketButton_ = std::make_shared<ui::Button>(ui::Rect{56, 25, 72, 14});
    marketButton_->titleLabel()->setFont(Style::kBadgeFont);
    marketButton_->setTitleColor(Style::kBadgeText);
    marketButton_->layer().setBorderWidth(Style::kHairline);
    marketButton_->layer().setBorderColor(Style::kGold);
    marketButton_->layer().setCornerRadius(2);
    marketButton_->setUserInteractionEnabled(false);
    marketButton_->setHidden(true);
    content->addSubview(marketButton_);
    priceLabel_ = std::make_shared<ui::Label>(ui::Rect{108, 0, 104, 44});
    priceLabel_->setFont(Style::kFigureFont);
    priceLabel_->setTextAlignment(ui::TextAlignment::Center);
    content->addSubview(priceLabel_);
    percentLabel_ = std::make_shared<ui::Label>(ui::Rect{214, 0, 72, 44});
    percentLabel_->setFont(Style::kFigureFont);
    percentLabel_->setTextAlignment(ui::TextAlignment::Center);
    content->addSubview(percentLabel_);
}

void StockTableViewCell::awakeFromNib() {
    LTCell::awakeFromNib();
    // The badge is made here and not in setUpViews, so until awakeFromNib runs the row has none
    // and loadViewWithStockModel skips it. At x 291 and 20 wide, it ends at 311, inside the 320
    // row.
    plusMinusView_ = std::make_shared<stockPlusMinusView>(ui::Rect{291, 11, 20, 20});
    contentView()->addSubview(plusMinusView_);
    setBackgroundColor(Style::kPage);
}

void StockTableViewCell::dataFill() {
    // A model that is not a StockModel casts to null and fills the row as an empty quote.
    loadViewWithStockModel(std::dynamic_pointer_cast<StockModel>(model()));
}

void StockTableViewCell::loadViewWithStockModel(const std::shared_ptr<StockModel>& stock) {
    // Null input reads a default-constructed StockModel, so every field is still written and no
    // text of the row's previous item stays.
    const StockModel empty;
    const StockModel& s = stock ? *stock : empty;
    nameLabel_->setText(s.stock_name());
    codeLabel_->setText(s.stock_code());
    priceLabel_->setText(s.price_curr());
    percentLabel_->setText(s.percent_change());
    marketButton_->setTitle(s.market_name(), ui::ControlStateNormal);
    const int flag = QuoteText::direction(s);
    // The sign picks the colour: 1 gives rise, -1 gives fall and 0 gives flat. A direction outside
    // these three still gets a colour by its sign, but setFlag leaves the badge as it was.
    const ui::Color colour = flag > 0 ? Style::kRiseRow : (flag < 0 ? Style::kFall : Style::kFlat);
    priceLabel_->setTextColor(colour);
    percentLabel_->setTextColor(colour);
    if (plusMinusView_) plusMinusView_->setFlag(flag);
}
