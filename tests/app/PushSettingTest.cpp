// The push settings from the side menu, against a loopback service and the push kit's stand-in:
// switches for the device's tags by position, flips that add and remove exactly their tag, the
// sections' heights, what the kit's and the service's failures leave, and the rows below.
#include "AppFixture.h"

#include "app/AdviceViewController.h"
#include "app/PushSettingViewController.h"
#include "platform/kits/PushKit.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/NavigationController.h"

#include <cmath>

using app_fixture::App;
using testing_support::FakeReply;
using testing_support::FakeService;
using TagCall = kits::PushKit::TagCall;

namespace {

QJsonArray sorts(const QStringList& names) {
    QJsonArray list;
    for (int i = 0; i < names.size(); ++i)
        list.append(QJsonObject{{"sort_id", QString::number(20 + i)}, {"sort_name", names[i]}});
    return list;
}

void cacheMarkets(int count) {
    AppCache::List<MarketModel> markets;
    for (int i = 1; i <= count; ++i) {
        markets.push_back(std::make_shared<MarketModel>());
        markets.back()->setMarket_id(QString::number(30 + i));
        markets.back()->setMarket_name(QString("市场%1").arg(i));
    }
    AppCache::cacheMarketItems(markets);
}

// The device's tags in the kit become exactly these.
void setDeviceTags(const QStringList& tags) {
    auto& kit = kits::PushKit::shared();
    for (const QString& tag : kit.tags()) kit.removeTag(tag);
    kit.addTags(tags);
}

struct Switch {
    QString name;
    bool on;
    bool operator==(const Switch&) const = default;
};
void PrintTo(const Switch& s, std::ostream* os) {
    *os << s.name.toStdString() << (s.on ? " on" : " off");
}

// The switches a collection view shows, in order.
std::vector<Switch> switches(ui::CollectionView& view) {
    std::vector<Switch> shown;
    for (int i = 0; i < view.numberOfItemsInSection(0); ++i)
        if (auto cell = std::dynamic_pointer_cast<PushSwitchCell>(view.cellForItemAtIndexPath({0, i})))
            shown.push_back({cell->nameLabel()->text(), cell->pushSwitch()->isOn()});
    return shown;
}

std::shared_ptr<PushSwitchCell> switchAt(ui::CollectionView& view, int index) {
    return std::dynamic_pointer_cast<PushSwitchCell>(view.cellForItemAtIndexPath({0, index}));
}

class PushSettingTest : public ::testing::Test {
  protected:
    PushSettingTest() {
        service.on("/app/init", app_fixture::registration("srv-1"));
        app_fixture::answerMarkets(service);
        service.on(
            "/app/newsPushSort",
            FakeReply::envelope(QJsonObject{{"sort_list", sorts({"申购", "托管", "停复牌", "其他"})}}));
    }

    // The app started and registered (which subscribes all eleven tags), the cached market list and
    // the device's tags set, the menu open; then the entry picked: the screen before the kit answers.
    std::shared_ptr<PushSettingViewController> open(App& app, int markets, const QStringList& tags) {
        EXPECT_TRUE(app.runUntil([&] { return app.showsBoardRows(); }));
        app.finishRequests();
        cacheMarkets(markets);
        setDeviceTags(tags);
        callsBefore = kits::PushKit::shared().tagCalls().size();
        app.openMenu();
        service.clearRequests();
        EXPECT_TRUE(app.driver.tapShown("推送设置"));
        auto screen = std::dynamic_pointer_cast<PushSettingViewController>(
            app.delegate->rootNavigationController()->topViewController());
        EXPECT_TRUE(screen && app.runUntil([&] { return screen->isViewLoaded(); }));
        return screen;
    }
    // Waits until the kit and the service have answered and the switches are drawn again.
    void answered(App& app) {
        EXPECT_TRUE(app.runUntil([&] { return service.countTo("/app/newsPushSort") == 1; }));
        app.finishRequests();
        app.settle();
    }

    // The tag calls the screen made.
    std::vector<TagCall> calls() const {
        const auto& all = kits::PushKit::shared().tagCalls();
        return {all.begin() + std::ptrdiff_t(callsBefore), all.end()};
    }

    FakeService service;
    std::size_t callsBefore = 0;
};

}  // namespace

TEST_F(PushSettingTest, TheDevicesTagsShowAsSwitchesByPositionAndFlipsAddAndRemoveExactlyTheirTag) {
    // The service names the types once the screen before its answer has been seen.
    service.on("/app/newsPushSort", FakeReply::held(FakeReply::envelope(QJsonObject{
                                        {"sort_list", sorts({"申购", "托管", "停复牌", "其他"})}})));
    App app(service.baseUrl());
    auto screen = open(app, 3, {"t1", "t3", "m2"});
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "系统设置");
    // Until the service names the types: the placeholders and every cached market, all on, behind a
    // HUD that takes every touch.
    EXPECT_TRUE(LumoProgressHUD::isVisible());
    EXPECT_EQ(LumoProgressHUD::sharedView().maskType(), LumoProgressHUDMaskType::Clear);
    EXPECT_EQ(switches(*screen->typeCollectionView()),
              (std::vector<Switch>{{"申购", true}, {"托管", true}, {"其他", true}}));
    EXPECT_EQ(switches(*screen->marketCollectionView()),
              (std::vector<Switch>{{"市场1", true}, {"市场2", true}, {"市场3", true}}));

    ASSERT_TRUE(service.release("/app/newsPushSort"));
    ASSERT_TRUE(app.runUntil([&] { return switches(*screen->typeCollectionView()).size() == 4; }));
    EXPECT_FALSE(LumoProgressHUD::isVisible());
    EXPECT_EQ(switches(*screen->typeCollectionView()),
              (std::vector<Switch>{{"申购", true}, {"托管", false}, {"停复牌", true}, {"其他", false}}));
    EXPECT_EQ(switches(*screen->marketCollectionView()),
              (std::vector<Switch>{{"市场1", false}, {"市场2", true}, {"市场3", false}}));
    ASSERT_EQ(service.countTo("/app/newsPushSort"), 1u);
    EXPECT_EQ(service.requestsTo("/app/newsPushSort")[0].query,
              (std::vector<std::pair<QString, QString>>{{"udid", "srv-1"}}));
    EXPECT_TRUE(calls().empty()) << "reading the tags changes none";

    app.settle();
    ASSERT_TRUE(app.driver.tap(*switchAt(*screen->marketCollectionView(), 1)->pushSwitch()));
    ASSERT_TRUE(app.driver.tap(*switchAt(*screen->marketCollectionView(), 1)->pushSwitch()));
    ASSERT_TRUE(app.driver.tap(*switchAt(*screen->typeCollectionView(), 3)->pushSwitch()));
    app.settle();
    EXPECT_EQ(calls(), (std::vector<TagCall>{{TagCall::Kind::Remove, {"m2"}},
                                             {TagCall::Kind::Add, {"m2"}},
                                             {TagCall::Kind::Add, {"t4"}}}));
    EXPECT_EQ(kits::PushKit::shared().tags(), (QSet<QString>{"t1", "t3", "t4", "m2"}));
    EXPECT_TRUE(app.toasts().isEmpty());
    EXPECT_FALSE(LumoProgressHUD::isVisible()) << "a flip shows nothing";
}

// At the phone's width of 320 points four switches stand beside a section's label.
TEST_F(PushSettingTest, EachSectionIsAsHighAsItsRowsOfSwitches) {
    struct Case {
        int types, markets;
        double typeHeight, marketHeight;
    };
    const Case cases[] = {
        {4, 0, 60, 60}, {4, 4, 60, 60}, {0, 5, 60, 120}, {5, 8, 120, 120}, {9, 9, 180, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.types << " types, " << c.markets << " markets");
        QStringList names;
        for (int i = 1; i <= c.types; ++i) names << QString("类型%1").arg(i);
        service.on("/app/newsPushSort", FakeReply::envelope(QJsonObject{{"sort_list", sorts(names)}}));
        App app(service.baseUrl());
        auto screen = open(app, c.markets, {});
        ASSERT_TRUE(screen);
        answered(app);
        auto& types = *screen->typeCollectionView();
        auto& markets = *screen->marketCollectionView();
        EXPECT_EQ(types.numberOfItemsInSection(0), c.types);
        EXPECT_EQ(markets.numberOfItemsInSection(0), c.markets);
        EXPECT_EQ(types.frame().width(), 240);
        EXPECT_EQ(types.frame().height(), c.typeHeight);
        EXPECT_EQ(markets.frame().height(), c.marketHeight);
        EXPECT_EQ(screen->typeView()->frame().height(), 8 + c.typeHeight + 8);
        EXPECT_EQ(screen->marketView()->frame().y(), screen->typeView()->frame().maxY() + 2);
        EXPECT_EQ(screen->marketView()->frame().height(), 8 + c.marketHeight + 8);
        EXPECT_EQ(screen->otherView()->frame().y(), screen->marketView()->frame().maxY());
        EXPECT_EQ(screen->scrollView()->contentSize().height, screen->otherView()->frame().maxY() + 20);
        EXPECT_EQ(screen->typeLabel()->center().y, screen->typeView()->bounds().height() / 2);
        for (auto* view : {&types, &markets})
            for (int i = 0; i < view->numberOfItemsInSection(0); ++i)
                EXPECT_LE(view->frameForItemAtIndexPath({0, i}).maxY(), view->bounds().height()) << i;
    }
}

// However many types the service names and markets the cache holds, the screen makes the switches it
// shows, no more than a screenful; scrolled to its end, it shows the last market's.
TEST_F(PushSettingTest, TheScreenMakesOnlyTheSwitchesItShowsHoweverLongTheLists) {
    struct Case {
        int types, markets;
    };
    for (const Case& c : {Case{10, 10}, Case{10, 50000}, Case{50000, 50000}}) {
        SCOPED_TRACE(testing::Message() << c.types << " types, " << c.markets << " markets");
        QStringList names;
        for (int i = 1; i <= c.types; ++i) names << QString("类型%1").arg(i);
        // The types come once the screen counts the switches it makes.
        service.on("/app/newsPushSort",
                   FakeReply::held(FakeReply::envelope(QJsonObject{{"sort_list", sorts(names)}})));
        App app(service.baseUrl());
        // The cached list is stored and read twice by the screen: encoded on the writer, never
        // decoded from bytes.
        const std::size_t encoded = platform::KeyedArchiver::objectsEncodedOnMainThread();
        const std::size_t decoded = platform::KeyedArchiver::objectsDecodedOnMainThread();
        auto screen = open(app, c.markets, {});
        ASSERT_TRUE(screen);
        ASSERT_EQ(screen->typeCollectionView()->numberOfItemsInSection(0), 3) << "the placeholders";
        int made = 0;
        for (const auto& [view, identifier] :
             {std::pair{screen->typeCollectionView(), PushSettingViewController::kTypeCellIdentifier},
              std::pair{screen->marketCollectionView(), PushSettingViewController::kMarketCellIdentifier}})
            view->registerCell(identifier, [&made] {
                ++made;
                auto cell = std::make_shared<PushSwitchCell>();
                cell->awakeFromNib();
                return std::static_pointer_cast<ui::CollectionViewCell>(cell);
            });
        ASSERT_TRUE(service.release("/app/newsPushSort"));
        answered(app);
        auto& scroll = *screen->scrollView();
        // Four switches a row, on the rows the scroll view's height meets.
        const int screenful = 4 * (int(std::ceil(scroll.bounds().height() / 60)) + 1);
        // Every switch the scroll view shows is there, and the cells held are no more than a screenful.
        auto allShownAreMade = [&] {
            for (auto* view : {screen->typeCollectionView().get(), screen->marketCollectionView().get()}) {
                if (int(view->visibleCells().size()) > screenful) return false;
                const ui::Rect shown = view->convertRectFrom(scroll.bounds(), &scroll);
                for (int i = 0; i < view->numberOfItemsInSection(0); ++i)
                    if (view->frameForItemAtIndexPath({0, i}).intersects(shown) && !switchAt(*view, i))
                        return false;
            }
            return true;
        };
        EXPECT_EQ(screen->typeCollectionView()->numberOfItemsInSection(0), c.types);
        EXPECT_EQ(screen->marketCollectionView()->numberOfItemsInSection(0), c.markets);
        EXPECT_EQ(platform::KeyedArchiver::objectsEncodedOnMainThread() - encoded, 0u);
        EXPECT_EQ(platform::KeyedArchiver::objectsDecodedOnMainThread() - decoded, 0u);
        EXPECT_TRUE(allShownAreMade());
        EXPECT_LE(made, screenful);

        scroll.setContentOffset({0, scroll.maximumContentOffset().y});
        app.settle();
        EXPECT_TRUE(allShownAreMade());
        const auto last = switchAt(*screen->marketCollectionView(), c.markets - 1);
        ASSERT_TRUE(last);
        EXPECT_EQ(last->nameLabel()->text(), QString("市场%1").arg(c.markets));
        EXPECT_LE(made, 2 * screenful);
    }
}

TEST_F(PushSettingTest, WhenTheKitCannotReadTheTagsThePlaceholdersStayAndStillChangeTheirTag) {
    App app(service.baseUrl());
    EXPECT_TRUE(app.runUntil([&] { return app.showsBoardRows(); }));
    app.finishRequests();
    kits::PushKit::shared().setTagFailure(QStringLiteral("网络不可用"));
    auto screen = open(app, 2, {});
    ASSERT_TRUE(screen);
    ASSERT_TRUE(app.runUntil([] { return !LumoProgressHUD::isVisible(); }));
    app.finishRequests();
    EXPECT_EQ(service.countTo("/app/newsPushSort"), 0u);
    EXPECT_TRUE(app.toasts().isEmpty());
    EXPECT_EQ(switches(*screen->typeCollectionView()),
              (std::vector<Switch>{{"申购", true}, {"托管", true}, {"其他", true}}));
    EXPECT_EQ(switches(*screen->marketCollectionView()),
              (std::vector<Switch>{{"市场1", true}, {"市场2", true}}));

    ASSERT_TRUE(app.driver.tap(*switchAt(*screen->typeCollectionView(), 1)->pushSwitch()));
    EXPECT_EQ(calls(), (std::vector<TagCall>{{TagCall::Kind::Remove, {"t2"}}}));
    EXPECT_FALSE(switchAt(*screen->typeCollectionView(), 1)->pushSwitch()->isOn())
        << "the user's state stays";
}

// While the service is asked for the types the lists are empty, yet the switches drawn stay whole
// however often they are drawn again; a refusal leaves them so.
TEST_F(PushSettingTest, WhileAndAfterTheTypesAreAskedForTheDrawnSwitchesStayWholeAndUsable) {
    service.on("/app/newsPushSort",
               FakeReply::held(FakeReply::envelope(QJsonValue::Null, "1", QString(30, QChar(u'忙')))));
    App app(service.baseUrl());
    auto screen = open(app, 3, {"t1"});
    ASSERT_TRUE(screen);
    ASSERT_TRUE(app.runUntil([&] { return service.countTo("/app/newsPushSort") == 1; }));
    EXPECT_TRUE(screen->typeArray().empty());
    EXPECT_TRUE(screen->marketArray().empty());
    for (auto* view : {screen->typeCollectionView().get(), screen->marketCollectionView().get()}) {
        view->reloadData();
        view->setNeedsLayout();
        view->layoutIfNeeded();
        EXPECT_EQ(switches(*view).size(), 3u);
    }
    ASSERT_TRUE(service.release("/app/newsPushSort")) << "the refusal comes after the redraws";
    app.finishRequests();
    EXPECT_EQ(app.toasts(), QStringList{"服务出错或者当前网络连接失败"});
    EXPECT_FALSE(LumoProgressHUD::isVisible());
    app.settle();
    EXPECT_EQ(switches(*screen->typeCollectionView()),
              (std::vector<Switch>{{"申购", true}, {"托管", true}, {"其他", true}}));
    ASSERT_TRUE(app.driver.tap(*switchAt(*screen->marketCollectionView(), 2)->pushSwitch()));
    EXPECT_EQ(calls(), (std::vector<TagCall>{{TagCall::Kind::Remove, {"m3"}}}));
}

TEST_F(PushSettingTest, TheRowsOpenTheFeedbackRateTheAppAndClearTheImageCache) {
    App app(service.baseUrl());
    auto screen = open(app, 1, {});
    ASSERT_TRUE(screen);
    answered(app);

    auto& cache = ui::ImageCache::shared();
    const int cleaned = cache.cleanDiskCalls(), emptied = cache.clearMemoryCalls();
    ASSERT_TRUE(app.driver.tapShown("清除缓存"));
    EXPECT_EQ(cache.cleanDiskCalls(), cleaned + 1);
    EXPECT_EQ(cache.clearMemoryCalls(), emptied + 1);
    EXPECT_TRUE(App::hudShows("清理缓存成功"));
    app.settle(3);

    ASSERT_TRUE(app.driver.tapShown("去评分"));
    ASSERT_FALSE(ui::Application::shared().openedURLs().empty());
    EXPECT_EQ(ui::Application::shared().openedURLs().back(),
              QUrl(QString("itms-apps://%1/WebObjects/MZStore.woa/wa/viewSoftwareUpdate?id=%2")
                       .arg(buildconfig::kAppStoreHost, buildconfig::kAppStoreId)));

    ASSERT_TRUE(app.driver.tapShown("当前版本"));
    app.settle();
    EXPECT_EQ(app.driver.topViewController(), screen) << "the version row does nothing";

    ASSERT_TRUE(app.driver.tapShown("意见反馈"));
    app.settle();
    EXPECT_EQ(app.driver.navigationStack(),
              (QStringList{"PushSettingViewController", "AdviceViewController"}));
}
