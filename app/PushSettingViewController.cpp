/*
 * Builds the settings screen and keeps its push switches in step with the device's push tags.
 * viewDidLoad lays out the views and shows placeholder types and the cached markets, all switched
 * on. fetchPushData then reads the device's tags from the push kit, tagsArrived asks the service
 * for the announcement types, and pushSortsArrived turns each switch on when its tag is present
 * before redrawing on the main queue. The grids draw from shownTypes_ and shownMarkets_, copies
 * that only reloadSwitches refreshes, so emptying typeArray_ and marketArray_ during a reload
 * leaves the drawn cells intact. A flip in a cell comes back through switchChange, which adds or
 * removes that switch's tag.
 */
#include "app/PushSettingViewController.h"

#include "app/AdviceViewController.h"
#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "frame/LumoProgressHUD.h"
#include "frame/Style.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/PushKit.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/NavigationController.h"
#include "views/ViewAddBorder.h"
#include "views/ViewFrame.h"

#include <BuildConfig.h>

#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace {

// Width kept free at each section's left for its title; the switch grid starts at this x.
constexpr double kLabelWidth = 64;
constexpr double kRowHeight = Style::kRowHeight;
// Gap above the first of the four rows inside otherView_.
constexpr double kRowsTop = 10;

// Tag prefixes: a type switch at 0-based position i stands for "t" followed by i + 1, and a market
// switch for "m" followed by i + 1, as tagOf builds them.
const QString kTypePrefix = QStringLiteral("t");
const QString kMarketPrefix = QStringLiteral("m");

// Before the service names the announcement types, their switches stand for the first three tags.
const QStringList kPlaceholderTypes = {QStringLiteral("申购"), QStringLiteral("托管"),
                                       QStringLiteral("其他")};

// Locks a screen that a callback holds weakly, giving null once the screen is gone, so every
// caller checks the result. The cast is unchecked, so the weak pointer must refer to a
// PushSettingViewController.
std::shared_ptr<PushSettingViewController> screenOf(const std::weak_ptr<ui::ViewController>& weak) {
    return std::static_pointer_cast<PushSettingViewController>(weak.lock());
}

// Positions count from one: index 0 with prefix "t" gives "t1", and index 2 with "m" gives "m3".
QString tagOf(const QString& prefix, std::size_t index) {
    return prefix + QString::number(index + 1);
}

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const QString& text, const ui::Font& font,
                                     ui::Color color) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

// A button over a whole row that shows the row's title at its left.
std::shared_ptr<ui::Button> makeRowButton(const ui::Rect& frame, const QString& title,
                                          std::function<void()> action) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setBackgroundColor(ui::Color::clear());
    button->setTitle(title);
    button->setTitleColor(Style::kTextDark);
    button->titleLabel()->setFont(Style::kRowTitleFont);
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    // The 10-point left inset lines the title up with the rating row's plain label, which also
    // starts at x 10.
    button->setContentEdgeInsets({0, 10, 0, 0});
    // The action is moved into the target's closure; this file's callers pass lambdas that hold
    // the screen weakly.
    button->addTarget([action = std::move(action)](ui::Control&) { action(); },
                      ui::ControlEventTouchUpInside);
    return button;
}

}  // namespace

void PushSettingViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    setTitle(QStringLiteral("系统设置"));
    // The screen forwards no drags of its own to the drawer.
    configureDrawerChild(*this, Pan::None);
    setUpViews();

    // Styled only after setUpViews, because the button and rows exist only from then on.
    voteAppButton_->setBackgroundColor(Style::kAccent);
    voteAppButton_->layer().setCornerRadius(3);
    voteAppButton_->setTitleColor(Style::kTextOnColour, ui::ControlStateNormal);
    // Only the first three rows get a bottom hairline; the version row, the last one, gets none.
    for (const auto& row : {adviceView_, voteAppView_, cacheView_})
        ViewAddBorder::addBottomBorderWithColor(*row, Style::kLine, Style::kHairline);

    // shared_from_this requires the screen to be owned by a shared_ptr by the time its view loads;
    // both grids get it only as a weak data source and delegate.
    auto self = std::static_pointer_cast<PushSettingViewController>(shared_from_this());
    for (const auto& [collection, identifier] : {std::pair{typeCollectionView_, kTypeCellIdentifier},
                                                 std::pair{marketCollectionView_, kMarketCellIdentifier}}) {
        // Each cell comes from this factory, with awakeFromNib called by hand before the grid gets
        // it.
        collection->registerCell(identifier, [] {
            auto cell = std::make_shared<PushSwitchCell>();
            cell->awakeFromNib();
            return std::static_pointer_cast<ui::CollectionViewCell>(cell);
        });
        collection->setBackgroundColor(ui::Color::clear());
        collection->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
        collection->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
    }

    // Placeholder type records carry only a name and an on state; pushSortsArrived swaps in the
    // service's records once the service answers.
    for (const QString& name : kPlaceholderTypes) {
        auto placeholder = std::make_shared<PushSortModel>();
        placeholder->setSort_name(name);
        placeholder->setIsOn(true);
        typeArray_.push_back(std::move(placeholder));
    }
    // With no cached market array, the market section starts empty; adjustViewLayout still gives
    // it one row of height.
    if (auto markets = AppCache::getMarketArray()) {
        for (const auto& market : *markets) {
            market->setIsOn(true);
            marketArray_.push_back(market);
        }
    }
    // reloadSwitches must come before adjustViewLayout, which sizes the sections from the shown
    // arrays, and both need the views from setUpViews. The load starts last, so the placeholders
    // are already on screen while it runs.
    reloadSwitches();
    adjustViewLayout();
    fetchPushData();
}

// The screen's layout: the type section and the market section, each a label left of its switches,
// then the rows of feedback, rating, cache and version.
void PushSettingViewController::setUpViews() {
    // The width is read once; sections and rows keep it, and only the scroll view resizes with the
    // view.
    const double width = view()->bounds().width();
    scrollView_ = std::make_shared<ui::ScrollView>(view()->bounds());
    scrollView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    scrollView_->setAlwaysBounceVertical(true);
    view()->addSubview(scrollView_);

    auto makeSection = [&](const QString& title, std::shared_ptr<ui::View>& section,
                           std::shared_ptr<ui::Label>& label,
                           std::shared_ptr<ui::CollectionView>& collection) {
        // Each section starts at y 0 with room for one row of switches plus 8 above and below;
        // adjustViewLayout resizes and stacks them later.
        section = std::make_shared<ui::View>(ui::Rect{0, 0, width, kItemSide + 16});
        section->setBackgroundColor(Style::kSurface);
        label = makeLabel({8, 0, kLabelWidth - 8, 20}, title, Style::kCaptionFont, Style::kTextDark);
        section->addSubview(label);
        auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
        layout->setItemSize({kItemSide, kItemSide});
        layout->setMinimumLineSpacing(0);
        layout->setMinimumInteritemSpacing(0);
        // As many whole switches as fit beside the label.
        const double columns = std::floor((width - kLabelWidth - 8) / kItemSide);
        // With a width of 320 and a switch side of, say, 60, (320 − 64 − 8) / 60 is about 4.13,
        // giving 4 columns and a grid 240 wide. The max keeps the grid one switch wide on a screen
        // too narrow for any.
        collection = std::make_shared<ui::CollectionView>(
            ui::Rect{kLabelWidth, 8, std::max(kItemSide, columns * kItemSide), kItemSide}, layout);
        // Scrolling is off because adjustViewLayout grows the grid to hold all its rows; the outer
        // scroll view does the scrolling.
        collection->setScrollEnabled(false);
        section->addSubview(collection);
        scrollView_->addSubview(section);
    };
    makeSection(QStringLiteral("公告类型"), typeView_, typeLabel_, typeCollectionView_);
    makeSection(QStringLiteral("文交所"), marketView_, marketLabel_, marketCollectionView_);

    // otherView_ must exist before any makeRow call, which reads its width and adds each row to
    // it.
    otherView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, kRowsTop + 4 * kRowHeight});
    scrollView_->addSubview(otherView_);
    // The screen keeps the buttons and the buttons keep their closures, so the closures hold the
    // screen weakly to avoid a cycle.
    const std::weak_ptr<ui::ViewController> weak = weak_from_this();

    adviceView_ = makeRow(kRowsTop);
    adviceButton_ = makeRowButton({0, 0, width, kRowHeight}, QStringLiteral("意见反馈"), [weak] {
        if (auto self = screenOf(weak)) self->adviceAction();
    });
    adviceView_->addSubview(adviceButton_);
    adviceView_->addSubview(makeLabel({width - 24, 0, 14, kRowHeight}, QStringLiteral("›"),
                                      Style::kChevronFontSettings, Style::kSecondaryText150));

    voteAppView_ = makeRow(kRowsTop + kRowHeight);
    voteAppView_->addSubview(makeLabel({10, 0, 200, kRowHeight}, QStringLiteral("喜欢我们就给个好评吧"),
                                       Style::kRowTitleFont, Style::kTextDark));
    voteAppButton_ = std::make_shared<ui::Button>(ui::Rect{width - 80, 8, 70, 28});
    voteAppButton_->setTitle(QStringLiteral("去评分"));
    voteAppButton_->titleLabel()->setFont(Style::kButtonFont);
    voteAppButton_->addTarget(
        [weak](ui::Control&) {
            if (auto self = screenOf(weak)) self->voteAction();
        },
        ui::ControlEventTouchUpInside);
    voteAppView_->addSubview(voteAppButton_);

    cacheView_ = makeRow(kRowsTop + 2 * kRowHeight);
    cacheView_->addSubview(makeRowButton({0, 0, width, kRowHeight}, QStringLiteral("清除缓存"), [weak] {
        if (auto self = screenOf(weak)) self->clearCacheAction();
    }));

    versionView_ = makeRow(kRowsTop + 3 * kRowHeight);
    versionView_->addSubview(makeRowButton({0, 0, width, kRowHeight}, QStringLiteral("当前版本"), [weak] {
        if (auto self = screenOf(weak)) self->checkNewVersion();
    }));
    // The text is "V" followed by the bundle's short version string.
    auto version = makeLabel(
        {width - 110, 0, 100, kRowHeight},
        QStringLiteral("V") + platform::Bundle::infoValue(QStringLiteral("CFBundleShortVersionString")),
        Style::kRowTitleFont, Style::kSecondaryText150);
    version->setTextAlignment(ui::TextAlignment::Right);
    // The label lies over the row's button; with interaction off, a tap on it reaches the button.
    version->setUserInteractionEnabled(false);
    versionView_->addSubview(version);
}

std::shared_ptr<ui::View> PushSettingViewController::makeRow(double y) {
    // Rows are placed in otherView_'s coordinates, kRowHeight apart from kRowsTop down.
    auto row = std::make_shared<ui::View>(ui::Rect{0, y, otherView_->bounds().width(), kRowHeight});
    row->setBackgroundColor(Style::kSurface);
    otherView_->addSubview(row);
    return row;
}

// --- loading -----------------------------------------------------------------------------------------

void PushSettingViewController::fetchPushData() {
    // The HUD stays up across both requests. It is dismissed on a kit error, on a service error,
    // when the screen is gone, or in pushSortsArrived.
    LumoProgressHUD::showWithStatus(QString(), LumoProgressHUDMaskType::Clear);
    const std::weak_ptr<ui::ViewController> weak = weak_from_this();
    kits::PushKit::shared().getTags(
        [weak](const QSet<QString>& tags, int /*remaining*/, const std::optional<QString>& error) {
            if (error) {
                // The placeholders stay as they are, and usable.
                LumoProgressHUD::dismiss();
                return;
            }
            // The HUD is dismissed even when the screen is gone, since nothing else would end it.
            if (auto self = screenOf(weak))
                self->tagsArrived(tags);
            else
                LumoProgressHUD::dismiss();
        });
}

void PushSettingViewController::tagsArrived(const QSet<QString>& tags) {
    // Emptied until the service names the types; the switches drawn keep their own records.
    typeArray_.clear();
    marketArray_.clear();
    const std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The tags are captured by value for the later callback. On a service error a hint built from
    // the error shows, and the arrays stay empty while the switches drawn before remain.
    APIOperation::send(
        api::newsPushSort, NoArguments{},
        [weak, tags](const reading::Records<PushSortModel>& sorts, const std::optional<RESTError>& error) {
            if (error) {
                LumoProgressHUD::dismiss();
                AppUtils::sharedAppUtilsInstance().showHint(RESTError::hintText(error));
                return;
            }
            if (auto self = screenOf(weak))
                self->pushSortsArrived(sorts.list, tags);
            else
                LumoProgressHUD::dismiss();
        });
}

void PushSettingViewController::pushSortsArrived(const std::vector<std::shared_ptr<PushSortModel>>& sorts,
                                                 const QSet<QString>& tags) {
    for (std::size_t i = 0; i < sorts.size(); ++i) {
        // A type is on only when the device's tags include its position's tag; any type whose tag
        // is missing is off.
        sorts[i]->setIsOn(tags.contains(tagOf(kTypePrefix, i)));
        typeArray_.push_back(sorts[i]);
    }
    if (auto markets = AppCache::getMarketArray()) {
        for (std::size_t i = 0; i < markets->size(); ++i) {
            (*markets)[i]->setIsOn(tags.contains(tagOf(kMarketPrefix, i)));
            marketArray_.push_back((*markets)[i]);
        }
    }
    // The HUD goes as soon as the data is in; the redraw is posted to the main queue, holding the
    // screen weakly again because it runs later.
    LumoProgressHUD::dismiss();
    const std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::dispatchMain([weak] {
        if (auto self = screenOf(weak)) {
            self->reloadSwitches();
            self->adjustViewLayout();
        }
    });
}

void PushSettingViewController::reloadSwitches() {
    // Only the pointers are copied, so the records are shared, and a flip's setIsOn also changes
    // the record in typeArray_ or marketArray_ while they hold it.
    shownTypes_ = typeArray_;
    shownMarkets_ = marketArray_;
    typeCollectionView_->reloadData();
    marketCollectionView_->reloadData();
}

// --- layout ------------------------------------------------------------------------------------------

void PushSettingViewController::adjustViewLayout() {
    auto fit = [](ui::View& section, ui::Label& label, ui::CollectionView& collection, std::size_t count) {
        // Columns come from the grid's real width, with at least one.
        const std::size_t columns =
            std::max<std::size_t>(1, std::size_t(std::floor(ViewFrame::width(collection) / kItemSide)));
        // Rows round up and never fall below one: 7 switches in 4 columns give (7 + 3) / 4 = 2
        // rows, and 0 switches still give 1.
        const std::size_t rows = count > columns ? (count + columns - 1) / columns : 1;
        ViewFrame::setHeight(collection, kItemSide * double(rows));
        // The grid sits at y 8, so adding 8 below its bottom pads the section evenly.
        ViewFrame::setHeight(section, ViewFrame::bottom(collection) + 8);
        // Centres the title vertically in the resized section.
        ViewFrame::setTop(label, (ViewFrame::height(section) - ViewFrame::height(label)) / 2);
    };
    fit(*typeView_, *typeLabel_, *typeCollectionView_, shownTypes_.size());
    fit(*marketView_, *marketLabel_, *marketCollectionView_, shownMarkets_.size());
    // A 2-point gap separates the two sections; otherView_ follows the market section directly.
    ViewFrame::setTop(*marketView_, ViewFrame::bottom(*typeView_) + 2);
    ViewFrame::setTop(*otherView_, ViewFrame::bottom(*marketView_));
    // The content spans the screen's width and ends 20 below the last row.
    scrollView_->setContentSize({ui::screenBounds().width(), ViewFrame::bottom(*otherView_) + 20});
}

// --- switches ----------------------------------------------------------------------------------------

int PushSettingViewController::numberOfItemsInSection(ui::CollectionView& view, int) {
    // Any collection other than the type grid is counted as the market grid.
    return int(&view == typeCollectionView_.get() ? shownTypes_.size() : shownMarkets_.size());
}

std::shared_ptr<ui::CollectionViewCell> PushSettingViewController::cellForItemAtIndexPath(
    ui::CollectionView& view, const ui::IndexPath& path) {
    const bool types = &view == typeCollectionView_.get();
    auto cell = std::dynamic_pointer_cast<PushSwitchCell>(view.dequeueReusableCellWithReuseIdentifier(
        types ? kTypeCellIdentifier : kMarketCellIdentifier, path));
    // When the dequeued cell isn't a PushSwitchCell, a blank cell is returned so the grid still
    // gets one.
    if (!cell) return std::make_shared<ui::CollectionViewCell>();
    // The delegate is set again on every dequeue, held weakly.
    cell->setDelegate(std::weak_ptr<PushSwitchCellDelegate>(
        std::static_pointer_cast<PushSettingViewController>(shared_from_this())));
    const auto row = std::size_t(path.row);
    // A row past the end of its array leaves the cell as it was last loaded.
    if (types && row < shownTypes_.size())
        cell->loadCellWithName(shownTypes_[row]->sort_name(), shownTypes_[row]->isOn());
    else if (!types && row < shownMarkets_.size())
        cell->loadCellWithName(shownMarkets_[row]->market_name(), shownMarkets_[row]->isOn());
    return cell;
}

void PushSettingViewController::switchChange(bool isOn, PushSwitchCell& cell) {
    QString prefix = kTypePrefix;
    // The type grid is searched first; a cell found in neither grid ends the call at the next
    // check.
    std::optional<ui::IndexPath> path = typeCollectionView_->indexPathForCell(cell);
    if (!path) {
        prefix = kMarketPrefix;
        path = marketCollectionView_->indexPathForCell(cell);
    }
    if (!path || path->row < 0) return;
    const auto row = std::size_t(path->row);
    // The switch keeps the user's state whatever the kit answers; its record follows it, so that a
    // redraw shows it too.
    if (prefix == kTypePrefix && row < shownTypes_.size()) shownTypes_[row]->setIsOn(isOn);
    if (prefix == kMarketPrefix && row < shownMarkets_.size()) shownMarkets_[row]->setIsOn(isOn);
    // The tag comes from the position in the shown arrays, which keep the order pushSortsArrived
    // numbered. With placeholders showing, flipping the first one still sends "t1".
    const QString tag = tagOf(prefix, row);
    // The kit's answer is ignored, so after a failing call the switch and its record keep the new
    // state.
    if (isOn)
        kits::PushKit::shared().addTag(tag, [](const std::optional<QString>&) {});
    else
        kits::PushKit::shared().removeTag(tag, [](const std::optional<QString>&) {});
}

// --- the rows ----------------------------------------------------------------------------------------

void PushSettingViewController::adviceAction() {
    // Nothing opens when the screen has no navigation controller.
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<AdviceViewController>(), true);
}

void PushSettingViewController::voteAction() {
    // The store address takes its host and the app's id from the build configuration.
    QUrl store;
    store.setScheme(QStringLiteral("itms-apps"));
    store.setHost(QString::fromUtf8(buildconfig::kAppStoreHost));
    store.setPath(QStringLiteral("/WebObjects/MZStore.woa/wa/viewSoftwareUpdate"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), QString::fromUtf8(buildconfig::kAppStoreId));
    store.setQuery(query);
    ui::Application::shared().openURL(store);
}

void PushSettingViewController::clearCacheAction() {
    // The success HUD shows without any check on what either call did.
    ui::ImageCache::shared().cleanDisk();
    ui::ImageCache::shared().clearMemory();
    LumoProgressHUD::showSuccessWithStatus(QStringLiteral("清理缓存成功"));
}
