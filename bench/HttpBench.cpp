// A loopback GET through the app's HTTP client beside a bare QNetworkAccessManager GET of the same
// reply, in the same run: the ratio is the client's own cost.
#include "platform/foundation/Http.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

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

void BM_ClientGet(benchmark::State& state) {
    const QUrl url = service().baseUrl().resolved(QUrl("/market/allMarketPrice"));
    for (auto _ : state) {
        bool done = false;
        platform::HttpRequest request;
        request.url = url;
        request.query.set("udid", "123").set("token", "abc");
        platform::HttpClient::shared().send(request, [&](const platform::HttpResponse& r) {
            benchmark::DoNotOptimize(r.body.size());
            done = true;
        });
        testing_support::pumpUntil([&] { return done; });
        service().clearRequests();
    }
}
BENCHMARK(BM_ClientGet)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareQNetworkAccessManagerGet(benchmark::State& state) {
    QNetworkAccessManager nam;
    const QUrl url = service().baseUrl().resolved(QUrl("/market/allMarketPrice?udid=123&token=abc"));
    for (auto _ : state) {
        bool done = false;
        QNetworkReply* reply = nam.get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, [&] {
            benchmark::DoNotOptimize(reply->readAll().size());
            reply->deleteLater();
            done = true;
        });
        testing_support::pumpUntil([&] { return done; });
        service().clearRequests();
    }
}
BENCHMARK(BM_BareQNetworkAccessManagerGet)->Unit(benchmark::kMicrosecond)->UseRealTime();
}  // namespace
