// The settings screen ("系统设置"): one push switch per announcement type and one per cached market,
// each standing for a push tag of this device ("t" or "m" and the switch's 1-based position), then
// rows for feedback, rating the app, clearing the image cache and the version. The switches show the
// tags the push kit reads for the device; a flip adds or removes the switch's tag and shows nothing.
// Until the kit and the service answer, three placeholder types and the cached markets show, all on.
// A screen at the root of the drawer's centre, made anew by every tap on its side-menu entry. Main
// thread only.
#pragma once

#include "app/PushSwitchCell.h"
#include "core/models/MarketModel.h"
#include "core/models/PushSortModel.h"
#include "frame/CommonViewController.h"
#include "frame/DrawerChildScreen.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class PushSettingViewController : public CommonViewController,
                                  public DrawerChildScreen,
                                  public ui::CollectionViewDataSource,
                                  public ui::CollectionViewDelegate,
                                  public PushSwitchCellDelegate {
  public:
    static inline const QString kTypeCellIdentifier = QStringLiteral("TypePushSwitchCell");
    static inline const QString kMarketCellIdentifier = QStringLiteral("marketPushSwitchCell");
    static constexpr double kItemSide = PushSwitchCell::kSide;

    PushSettingViewController() = default;

    void viewDidLoad() override;

    // Reads the device's tags behind the waiting HUD, then the service's announcement types.
    void fetchPushData();
    // Sizes each section to its rows of switches and stacks the sections.
    void adjustViewLayout();

    // --- actions of the rows ---
    void adviceAction();
    void voteAction();
    void clearCacheAction();
    void checkNewVersion() {}

    // The announcement types and the markets in switch order. While the tags reload these are empty
    // though the switches drawn before stay: the switches read what they were drawn from.
    std::vector<std::shared_ptr<PushSortModel>>& typeArray() { return typeArray_; }
    std::vector<std::shared_ptr<MarketModel>>& marketArray() { return marketArray_; }

    // --- switches ---
    void switchChange(bool isOn, PushSwitchCell& cell) override;
    int numberOfItemsInSection(ui::CollectionView& view, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view,
                                                                   const ui::IndexPath& path) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView&, ui::CollectionViewFlowLayout&,
                                                   const ui::IndexPath&) override {
        return ui::Size{kItemSide, kItemSide};
    }

    // --- views ---
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::View>& typeView() const { return typeView_; }
    const std::shared_ptr<ui::Label>& typeLabel() const { return typeLabel_; }
    const std::shared_ptr<ui::CollectionView>& typeCollectionView() const { return typeCollectionView_; }
    const std::shared_ptr<ui::View>& marketView() const { return marketView_; }
    const std::shared_ptr<ui::Label>& marketLabel() const { return marketLabel_; }
    const std::shared_ptr<ui::CollectionView>& marketCollectionView() const { return marketCollectionView_; }
    const std::shared_ptr<ui::View>& otherView() const { return otherView_; }
    const std::shared_ptr<ui::Button>& adviceButton() const { return adviceButton_; }
    const std::shared_ptr<ui::Button>& voteAppButton() const { return voteAppButton_; }

  private:
    void setUpViews();
    std::shared_ptr<ui::View> makeRow(double y);
    void tagsArrived(const QSet<QString>& tags);
    void pushSortsArrived(const std::vector<std::shared_ptr<PushSortModel>>& sorts,
                          const QSet<QString>& tags);
    // Redraws the switches from the arrays as they stand now.
    void reloadSwitches();

    std::vector<std::shared_ptr<PushSortModel>> typeArray_;
    std::vector<std::shared_ptr<MarketModel>> marketArray_;
    // What the switches were last drawn from.
    std::vector<std::shared_ptr<PushSortModel>> shownTypes_;
    std::vector<std::shared_ptr<MarketModel>> shownMarkets_;

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> typeView_;
    std::shared_ptr<ui::Label> typeLabel_;
    std::shared_ptr<ui::CollectionView> typeCollectionView_;
    std::shared_ptr<ui::View> marketView_;
    std::shared_ptr<ui::Label> marketLabel_;
    std::shared_ptr<ui::CollectionView> marketCollectionView_;
    std::shared_ptr<ui::View> otherView_;
    std::shared_ptr<ui::View> adviceView_;
    std::shared_ptr<ui::Button> adviceButton_;
    std::shared_ptr<ui::View> voteAppView_;
    std::shared_ptr<ui::Button> voteAppButton_;
    std::shared_ptr<ui::View> cacheView_;
    std::shared_ptr<ui::View> versionView_;
};
