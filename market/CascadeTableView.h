// The market picker: a drop-down list of markets that reports the tapped row to its delegate. The
// board that owns it loads it, sizes it, slides it in and out under its title and acts on the pick;
// the picker only shows the markets it is handed, in their order, without marking the current one.
// A footer with OK and cancel buttons exists but stays hidden unless asked for. Owned by the board;
// the delegate is held weakly; main thread only.
#pragma once

#include "core/models/MarketModel.h"
#include "frame/Style.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

// What the picker tells its owner; every operation is optional.
class CascadeTableViewDelegate {
  public:
    virtual ~CascadeTableViewDelegate() = default;
    // A row was tapped (every tap, also of the same row again).
    virtual void filterDidSelectedInRow(int /*row*/) {}
    virtual void groupFilterDidSelectedInRow(int /*row*/) {}
    // The footer's cancel button asks to close the picker.
    virtual void dismissCascadeTable() {}
    virtual void filterByGroupArray(const std::vector<std::shared_ptr<MarketModel>>& /*groups*/) {}
};

class CascadeTableView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr double kRowHeight = Style::kRowHeight;

    // A picker laid out as its set-up gives it (the owner then frames it).
    static std::shared_ptr<CascadeTableView> loadFromNib();
    CascadeTableView();

    const std::vector<std::shared_ptr<MarketModel>>& dataArray() const { return dataArray_; }
    // Keeps its own copy of the list, ends the rows with an empty footer view, makes the table as
    // high as the picker is now (the owner sizes the picker first) and reloads.
    void setDataArray(const std::vector<std::shared_ptr<MarketModel>>& markets);

    std::shared_ptr<CascadeTableViewDelegate> casableDelegate() const { return casableDelegate_.lock(); }
    void setCasableDelegate(std::weak_ptr<CascadeTableViewDelegate> delegate) {
        casableDelegate_ = std::move(delegate);
    }

    // Shows the footer with its two buttons, 44 points high, or hides it at height 0.
    void showTableFooterView(bool show);
    void cacelButtonDidClicked();
    void okButtonDidClicked() {}

    const std::shared_ptr<ui::TableView>& kTableView() const { return kTableView_; }
    const std::shared_ptr<ui::View>& footerView() const { return footerView_; }
    const std::shared_ptr<ui::Button>& okButton() const { return okButton_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }

    // --- the table ---
    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void willDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  private:
    void setUpViews();

    std::shared_ptr<ui::TableView> kTableView_;
    std::shared_ptr<ui::View> footerView_;
    std::shared_ptr<ui::Button> okButton_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::vector<std::shared_ptr<MarketModel>> dataArray_;
    std::weak_ptr<CascadeTableViewDelegate> casableDelegate_;
};
