/*
 * Builds a gallery screen that shows the first exchange's items as a grid of cards paged from the
 * service, and maps the gallery step's names to it. ItemGridGallery hands its base a flow layout
 * made before the base is built, then in viewDidLoad gives it a config model naming the source,
 * the cell class, the page size and the row height. ItemGridCell draws one card and fills its
 * three labels from its model in dataFill. make returns null for any name but "item-grid".
 */
#include "app/program/ListGallery.h"

#include "core/Endpoints.h"
#include "core/models/StockModel.h"
#include "frame/Style.h"
#include "list/CoreLCVC.h"
#include "platform/ui/Label.h"

namespace {

// An item as a card: its name over its code, and its price.
class ItemGridCell : public LCCell {
  public:
    // The card sits 5 points inside each edge of a 150 by 72 item (5 + 140 + 5 = 150, 5 + 62 + 5 =
    // 72).
    ItemGridCell() {
        card_ = std::make_shared<ui::View>(ui::Rect{5, 5, 140, 62});
        card_->setBackgroundColor(Style::kSurface);
        card_->layer().setCornerRadius(6);
        card_->layer().setBorderColor(Style::kLine);
        card_->layer().setBorderWidth(Style::kHairline);
        contentView()->addSubview(card_);
        name_ = label({10, 8, 120, 20}, Style::kRowTextFont, Style::kText);
        code_ = label({10, 34, 60, 18}, Style::kRowDetailFont, Style::kGalleryCardCode);
        price_ = label({70, 34, 60, 18}, Style::kRowTextFont, Style::kGalleryCardPrice);
        price_->setTextAlignment(ui::TextAlignment::Right);
    }
    // A model that is not a StockModel, or none, sets all three labels to empty text, so no
    // earlier text stays.
    void dataFill() override {
        auto stock = std::dynamic_pointer_cast<StockModel>(model());
        name_->setText(stock ? stock->stock_name() : QString());
        code_->setText(stock ? stock->stock_code() : QString());
        price_->setText(stock ? stock->price_curr() : QString());
    }

  private:
    // Label frames are relative to the card, since each label is added to it rather than to
    // contentView.
    std::shared_ptr<ui::Label> label(ui::Rect frame, const ui::Font& font, ui::Color color) {
        auto l = std::make_shared<ui::Label>(frame);
        l->setFont(font);
        l->setTextColor(color);
        card_->addSubview(l);
        return l;
    }
    std::shared_ptr<ui::View> card_;
    std::shared_ptr<ui::Label> name_, code_, price_;
};

// The first exchange's items, two cards a line, twenty a page.
class ItemGridGallery : public CoreLCVC {
  public:
    // layout() is static because it runs before the base class is constructed.
    ItemGridGallery() : CoreLCVC(layout()) {}

    void viewDidLoad() override {
        CoreLCVC::viewDidLoad();
        setTitle(QStringLiteral("藏品卡片"));
        view()->setBackgroundColor(Style::kPage);
        auto config = std::make_shared<LTConfigModel>();
        config->setSource(api::marketStockPrice, api::MarketItems{"21", "stockCode", "ASC"});
        config->setViewForCellClass(CellClass::of<ItemGridCell>());
        config->setServicePaging(20);
        // Two cards share a line of 72 points.
        config->setRowHeight(36);
        config->ViewForCellClass()->registerWithCollectionView(*collectionView());
        setConfigModel(config);
    }

  private:
    // A line holds two items only when the width is at least 10 + 150 + 150 + 10 = 320 points, as
    // both spacings are zero.
    static std::shared_ptr<ui::CollectionViewFlowLayout> layout() {
        auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
        layout->setItemSize({150, 72});
        layout->setMinimumLineSpacing(0);
        layout->setMinimumInteritemSpacing(0);
        layout->setSectionInset({5, 10, 5, 10});
        return layout;
    }
};

}  // namespace

namespace ListGallery {

QStringList names() {
    return {QStringLiteral("item-grid")};
}

std::shared_ptr<ui::ViewController> make(const QString& name) {
    // Must accept the same names that names() lists.
    if (name == u"item-grid") return std::make_shared<ItemGridGallery>();
    return nullptr;
}

}  // namespace ListGallery
