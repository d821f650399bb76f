// A service that names a long list of exchanges: from the start of the app to the push settings
// showing their switches, with 10 exchanges and with 50,000 (a 5 MB market list), in turns.
//
// Each round starts the app in a fresh home inside this process, against a loopback server on a
// thread of its own that answers with replies made in advance (so that serving the long list costs
// the app's main thread nothing): the board fetches the market list, caches it and shows its first
// rows; the moment the rows are drawn the side menu's entry opens the push settings, which read the
// cached list and ask the service for the push types; the figure is the first drawn frame in which
// the screen shows the service's types and the exchanges' switches. The board's first rows are
// printed for both lists too.
// Goal: the push settings with 50,000 exchanges within 1 s of those with 10 (medians of the rounds).
#include "app/LeftBoardViewController.h"
#include "app/PushSettingViewController.h"
#include "app/Startup.h"
#include "app/program/FirstRows.h"
#include "bench/support/Goals.h"
#include "bench/support/LoopbackServer.h"
#include "core/ServiceConfig.h"
#include "frame/AppDelegate.h"
#include "frame/BaseNavigationController.h"
#include "frame/LumoProgressHUD.h"
#include "frame/PellDrawerController.h"
#include "frame/SingleData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Automation.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr int kShort = 10;
constexpr int kLong = 50'000;
constexpr double kGoalMs = 1000;
constexpr qint64 kDeadlineMs = 60'000;
const QStringList kPushTypes = {QStringLiteral("申购"), QStringLiteral("托管"), QStringLiteral("停复牌"),
                                QStringLiteral("其他")};

QByteArray envelope(const QJsonObject& data) {
    return bench_support::LoopbackServer::withLength(
        QJsonDocument(QJsonObject{{"code", "0"}, {"data", data}}).toJson(QJsonDocument::Compact));
}

// The replies of the paths the start and the push settings ask for.
std::map<QByteArray, QByteArray> replies(int exchanges) {
    QJsonArray markets;
    for (int i = 0; i < exchanges; ++i)
        markets.append(QJsonObject{{"market_id", QString::number(21 + i)},
                                   {"icon", ""},
                                   {"market_name", QStringLiteral("文化产权交易所%1").arg(i + 1)},
                                   {"all_num", QString::number(1000 + i)},
                                   {"all_money", QString::number(250000 + i)}});
    QJsonArray items;
    for (int i = 0; i < 20; ++i)
        items.append(QJsonObject{{"id", 1000 + i},
                                 {"market_id", "21"},
                                 {"stock_code", QStringLiteral("80%1").arg(i, 4, 10, QLatin1Char('0'))},
                                 {"stock_name", QStringLiteral("丹顶鹤舞整版票第%1号").arg(i + 1)},
                                 {"price_today_open", "10.00"},
                                 {"price_curr", "10.50"},
                                 {"percent_change", "5.00"},
                                 {"is_collect", "0"}});
    QJsonArray sorts;
    for (int i = 0; i < kPushTypes.size(); ++i)
        sorts.append(QJsonObject{{"sort_id", QString::number(20 + i)}, {"sort_name", kPushTypes[i]}});
    return {{"/app/init", envelope(QJsonObject{{"udid", "bench-device"}})},
            {"/market/allMarketPrice", envelope(QJsonObject{{"all_market_price", markets}})},
            {"/market/marketStockPrice", envelope(QJsonObject{{"market_price", items}})},
            {"/app/newsPushSort", envelope(QJsonObject{{"sort_list", sorts}})}};
}

// The push settings on top of the drawer's centre, once they show the service's types and the first
// exchanges' switches.
bool pushSettingsShown(int exchanges) {
    const auto delegate = AppDelegate::shared();
    if (!delegate || !delegate->rootNavigationController()) return false;
    const auto screen = std::dynamic_pointer_cast<PushSettingViewController>(
        delegate->rootNavigationController()->topViewController());
    if (!screen || !screen->isViewLoaded() || LumoProgressHUD::isVisible()) return false;
    const auto& markets = *screen->marketCollectionView();
    return screen->typeCollectionView()->numberOfItemsInSection(0) == kPushTypes.size() &&
           markets.numberOfItemsInSection(0) == exchanges && !markets.visibleCells().empty();
}

// The side menu's entry, tapped as a person taps it.
void openPushSettings() {
    const auto menu =
        std::dynamic_pointer_cast<LeftBoardViewController>(SingleData::shared().draw()->leftViewController());
    const auto& entries = LeftBoardViewController::entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].title == QStringLiteral("推送设置")) menu->tapAction(int(i) + 1);
}

struct Round {
    double firstRowsMs = 0;
    double pushSettingsMs = 0;
};

// One start against the service in a fresh home: milliseconds to the board's first rows drawn and to
// the push settings drawn; nothing when either did not show in time.
std::optional<Round> startOnce(const bench_support::LoopbackServer& service, int exchanges) {
    QTemporaryDir home;
    platform::Sandbox::setHome(home.path());
    platform::resetAll();
    ServiceConfig::setBaseUrl(service.url("").toString());

    QElapsedTimer timer;
    timer.start();
    const auto window = startApplication();
    ui::Automation driver(window.get());
    driver.setAdvancesClock(false);
    std::optional<double> firstRows, pushSettings;
    QTimer deadline;  // wakes the wait below when nothing else does
    deadline.start(int(kDeadlineMs));
    while (!pushSettings && timer.elapsed() < kDeadlineMs) {
        // Looks only after the app has done something, so that looking costs the app no time.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        window->layoutIfNeeded();
        if (!firstRows && first_rows::shown(driver)) {
            first_rows::drawFrame(*window, nullptr);
            firstRows = double(timer.nsecsElapsed()) / 1e6;
            openPushSettings();
        } else if (firstRows && pushSettingsShown(exchanges)) {
            first_rows::drawFrame(*window, nullptr);
            pushSettings = double(timer.nsecsElapsed()) / 1e6;
        }
    }
    stopApplication();
    if (!firstRows || !pushSettings) return std::nullopt;
    return Round{*firstRows, *pushSettings};
}

void BM_PushSettingsWithALongMarketList(benchmark::State& state) {
    platform::setLogSink([](const QString&) {});
    platform::Clock::installReal();
    const bench_support::LoopbackServer shortList(replies(kShort));
    const bench_support::LoopbackServer longList(replies(kLong));
    std::vector<double> firstRows[2], pushSettings[2];  // [0]: 10 exchanges, [1]: 50,000
    for (auto _ : state) {
        // In turns first, so that neither always finds the machine as the other left it.
        const bool longFirst = firstRows[0].size() % 2 == 1;
        for (const bool isLong : {longFirst, !longFirst}) {
            const std::optional<Round> round =
                startOnce(isLong ? longList : shortList, isLong ? kLong : kShort);
            if (!round) return state.SkipWithError("the push settings did not show their switches");
            firstRows[isLong].push_back(round->firstRowsMs);
            pushSettings[isLong].push_back(round->pushSettingsMs);
        }
    }
    const double over = bench_support::median(pushSettings[1]) - bench_support::median(pushSettings[0]);
    state.counters["first_rows_ms_10"] = bench_support::median(firstRows[0]);
    state.counters["first_rows_ms_50000"] = bench_support::median(firstRows[1]);
    state.counters["push_settings_ms_10"] = bench_support::median(pushSettings[0]);
    state.counters["push_settings_ms_50000"] = bench_support::median(pushSettings[1]);
    state.counters["push_settings_over_ms"] = over;
    state.counters["goal_over_ms"] = kGoalMs;
    state.counters["met"] = over <= kGoalMs ? 1 : 0;
}
BENCHMARK(BM_PushSettingsWithALongMarketList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
