// A loopback GET through the app's HTTP client beside a bare QNetworkAccessManager GET of the same
// reply, alternating in the same run: the "ratio" counter is the client's own cost, beside the goal
// of the whole road (at most 1.1 times a bare Qt GET).
#include "bench/support/BareQt.h"
#include "bench/support/Goals.h"
#include "platform/foundation/Http.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

testing_support::FakeService& service() {
    static testing_support::FakeService* s = [] {
        auto* fake = new testing_support::FakeService;
        fake->on("/market/allMarketPrice",
                 testing_support::FakeReply::envelope(QJsonObject{{"all_market_price", QJsonArray{}}}));
        return fake;
    }();
    return *s;
}

qint64 clientGet(const QUrl& url) {
    QElapsedTimer timer;
    timer.start();
    bool done = false;
    platform::HttpRequest request;
    request.url = url;
    request.query.set("udid", "123").set("token", "abc");
    platform::HttpClient::shared().send(request, [&](const platform::HttpResponse& r) {
        benchmark::DoNotOptimize(r.body.size());
        done = true;
    });
    testing_support::pumpUntil([&] { return done; });
    return timer.nsecsElapsed();
}

qint64 bareGet(QNetworkAccessManager& nam, const QUrl& url) {
    QElapsedTimer timer;
    timer.start();
    bench_support::bareQtGet(nam, url);
    return timer.nsecsElapsed();
}

void BM_ClientGetVersusBareGet(benchmark::State& state) {
    QNetworkAccessManager nam;
    const QUrl base = service().baseUrl().resolved(QUrl("/market/allMarketPrice"));
    const QUrl full = service().baseUrl().resolved(QUrl("/market/allMarketPrice?udid=123&token=abc"));
    qint64 client = 0, bare = 0;
    for (auto _ : state) {
        client += clientGet(base);
        bare += bareGet(nam, full);
        service().clearRequests();
    }
    bench_support::reportRatio(state, "client", double(client) / 1000.0, "bare_qt", double(bare) / 1000.0,
                               1.1);
}
BENCHMARK(BM_ClientGetVersusBareGet)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
