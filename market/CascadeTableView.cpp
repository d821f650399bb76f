/*
 * The market picker's view: a table of markets filling the picker, and under it a footer with OK
 * and cancel that stays hidden until asked for. The owner stores the markets with setDataArray,
 * and the table reads its rows and cells from that copy. A tapped row goes to the delegate as
 * filterDidSelectedInRow and cancel goes as dismissCascadeTable; OK does nothing. Build it through
 * loadFromNib, because set-up calls shared_from_this, which needs a shared_ptr that already owns
 * the picker.
 */
#include "market/CascadeTableView.h"

#include "frame/Style.h"
#include "market/CascadeTableViewCell.h"
#include "views/ViewAddBorder.h"
#include "views/ViewFrame.h"

namespace {
constexpr double kFooterHeight = 44;
}  // namespace

std::shared_ptr<CascadeTableView> CascadeTableView::loadFromNib() {
    auto picker = std::make_shared<CascadeTableView>();
    picker->setUpViews();
    return picker;
}

// The set-up sizes the table to this 320 × 284 frame; the owner reframes the picker later, and
// setDataArray then brings the table to the new height.
CascadeTableView::CascadeTableView() : ui::View(ui::Rect{0, 0, 320, 284}) {}

// The picker's layout: the table over the whole picker, and under it the footer, hidden at height 0,
// with OK and cancel side by side.
void CascadeTableView::setUpViews() {
    setBackgroundColor(Style::kSurface);
    setClipsToBounds(true);
    const double w = bounds().width();
    kTableView_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, w, bounds().height()});
    kTableView_->setAutoresizingMask(ui::FlexibleWidth);
    kTableView_->setBackgroundColor(Style::kSurface);
    // The table gets weak references to the picker as its data source and delegate, so the table
    // cannot keep alive the picker that owns it.
    auto me = std::static_pointer_cast<CascadeTableView>(shared_from_this());
    kTableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(me));
    kTableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(me));
    addSubview(kTableView_);

    // The footer starts at the bottom edge with height 0. FlexibleTopMargin keeps it at the bottom
    // when the picker is resized.
    footerView_ = std::make_shared<ui::View>(ui::Rect{0, bounds().height(), w, 0});
    footerView_->setBackgroundColor(Style::kSurface);
    footerView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    footerView_->setHidden(true);
    // The two buttons split the width. At w = 320, OK sits at x 170 and cancel at x 20, each 130
    // wide, leaving a 20-point gap in the middle.
    okButton_ = std::make_shared<ui::Button>(ui::Rect{w / 2 + 10, 7, w / 2 - 30, 30});
    okButton_->setTitle(QStringLiteral("确定"));
    okButton_->setTitleColor(Style::kTextOnColour);
    okButton_->setBackgroundColor(Style::kGold);
    // The actions capture the picker weakly. The picker owns the footer, which owns the buttons,
    // so a strong capture would make the picker own itself.
    std::weak_ptr<ui::View> weak = weak_from_this();
    okButton_->addTarget(
        [weak](ui::Control&) {
            if (auto self = std::static_pointer_cast<CascadeTableView>(weak.lock()))
                self->okButtonDidClicked();
        },
        ui::ControlEventTouchUpInside);
    footerView_->addSubview(okButton_);
    cancelButton_ = std::make_shared<ui::Button>(ui::Rect{20, 7, w / 2 - 30, 30});
    cancelButton_->setTitle(QStringLiteral("取消"));
    cancelButton_->setTitleColor(Style::kTextDarkMarket);
    cancelButton_->addTarget(
        [weak](ui::Control&) {
            if (auto self = std::static_pointer_cast<CascadeTableView>(weak.lock()))
                self->cacelButtonDidClicked();
        },
        ui::ControlEventTouchUpInside);
    footerView_->addSubview(cancelButton_);
    addSubview(footerView_);
}

void CascadeTableView::setDataArray(const std::vector<std::shared_ptr<MarketModel>>& markets) {
    dataArray_ = markets;
    kTableView_->setTableFooterView(std::make_shared<ui::View>());
    ViewFrame::setHeight(*kTableView_, ViewFrame::height(*this));
    kTableView_->reloadData();
}

void CascadeTableView::showTableFooterView(bool show) {
    if (show) {
        okButton_->layer().setCornerRadius(3);
        cancelButton_->layer().setCornerRadius(3);
        cancelButton_->layer().setBorderWidth(Style::kHairline);
        cancelButton_->layer().setBorderColor(Style::kPage);
        ViewFrame::setHeight(*footerView_, kFooterHeight);
        // The footer is placed over the bottom 44 points of the picker: for a height of 284 its
        // top is at 240. The table is not shortened, so the footer covers the table's last 44
        // points.
        ViewFrame::setTop(*footerView_, ViewFrame::height(*this) - kFooterHeight);
        ViewAddBorder::addTopBorderWithColor(*footerView_, Style::kLine, Style::kHairline);
        footerView_->setHidden(false);
    } else {
        ViewFrame::setHeight(*footerView_, 0);
        footerView_->setHidden(true);
    }
}

void CascadeTableView::cacelButtonDidClicked() {
    // With no delegate set, or one already gone, the tap does nothing.
    if (auto delegate = casableDelegate()) delegate->dismissCascadeTable();
}

int CascadeTableView::numberOfRowsInSection(ui::TableView&, int) {
    return int(dataArray_.size());
}

std::shared_ptr<ui::TableViewCell> CascadeTableView::cellForRowAtIndexPath(ui::TableView& table,
                                                                           const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<CascadeTableViewCell>(
        table.dequeueReusableCellWithIdentifier(CascadeTableViewCell::kReuseIdentifier));
    if (!cell) cell = ui::makeCell<CascadeTableViewCell>();
    // A row outside the list leaves the cell as it was dequeued.
    if (path.row >= 0 && std::size_t(path.row) < dataArray_.size())
        cell->loadViewWithMarketModel(dataArray_[std::size_t(path.row)]);
    return cell;
}

void CascadeTableView::willDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath&) {
    // Zero insets and margins make the separators run from edge to edge.
    cell.setSeparatorInset({0, 0, 0, 0});
    cell.setLayoutMargins({0, 0, 0, 0});
}

void CascadeTableView::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // The row is passed on unchecked, also when the same row is tapped again.
    if (auto delegate = casableDelegate()) delegate->filterDidSelectedInRow(path.row);
}
