// Field encryption of a 200-character field both ways, and what the request entry point adds to a
// loopback GET: one APIOperation GET beside a bare HTTP client GET of the same reply, timed in the
// same iterations so that the "ratio" counter is the entry point's own cost.
#include "core/APIOperation.h"
#include "core/AppUtils.h"
#include "core/ServiceConfig.h"
#include "core/_Des.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Log.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonObject>

#include <chrono>

namespace {

// The per-call console lines would dominate what is measured.
void quietConsole() {
    platform::setLogSink([](const QString&) {});
}

QString field200() {
    QString text;
    while (text.size() < 200) text += QStringLiteral("集邮 stamps 钱币 coins; ");
    return text.left(200);
}

void BM_TripleDESEncrypt200(benchmark::State& state) {
    quietConsole();
    auto& utils = AppUtils::sharedAppUtilsInstance();
    const QString key = utils.calculateDefaultDESKEY();
    const QString iv = utils.calculateDefaultDESIV();
    const QString text = field200();
    for (auto _ : state) benchmark::DoNotOptimize(_Des::TripleDES(text, _Des::kEncrypt, key, iv));
}
BENCHMARK(BM_TripleDESEncrypt200)->Unit(benchmark::kMicrosecond);

void BM_TripleDESDecrypt200(benchmark::State& state) {
    quietConsole();
    auto& utils = AppUtils::sharedAppUtilsInstance();
    const QString key = utils.calculateDefaultDESKEY();
    const QString iv = utils.calculateDefaultDESIV();
    const QString cipher = _Des::TripleDES(field200(), _Des::kEncrypt, key, iv);
    for (auto _ : state) benchmark::DoNotOptimize(_Des::TripleDES(cipher, _Des::kDecrypt, key, iv));
}
BENCHMARK(BM_TripleDESDecrypt200)->Unit(benchmark::kMicrosecond);

void BM_DefaultKeyDerivation(benchmark::State& state) {
    quietConsole();
    auto& utils = AppUtils::sharedAppUtilsInstance();
    for (auto _ : state) benchmark::DoNotOptimize(utils.calculateDefaultDESKEY());
}
BENCHMARK(BM_DefaultKeyDerivation)->Unit(benchmark::kMicrosecond);

testing_support::FakeService& service() {
    static testing_support::FakeService* s = [] {
        auto* fake = new testing_support::FakeService;
        QJsonArray markets;
        for (int i = 0; i < 8; ++i)
            markets.append(QJsonObject{{"market_id", QString::number(i)}, {"market_name", "南京文交所"}});
        fake->on("/market/allMarketPrice",
                 testing_support::FakeReply::envelope(QJsonObject{{"all_market_price", markets}}));
        return fake;
    }();
    return *s;
}

void BM_APIOperationGetVersusClientGet(benchmark::State& state) {
    quietConsole();
    ServiceConfig::setBaseUrl(service().baseUrl().toString());
    const QUrl url = service().baseUrl().resolved(QUrl("/market/allMarketPrice"));
    using Clock = std::chrono::steady_clock;
    Clock::duration api{}, client{};
    for (auto _ : state) {
        bool done = false;
        auto start = Clock::now();
        APIOperation::GET("/market/allMarketPrice", {{"udid", "123"}},
                          [&](const QJsonValue& payload, const std::optional<RESTError>& error) {
                              benchmark::DoNotOptimize(payload.toObject().size());
                              benchmark::DoNotOptimize(error.has_value());
                              done = true;
                          });
        testing_support::pumpUntil([&] { return done; });
        api += Clock::now() - start;

        done = false;
        start = Clock::now();
        platform::HttpRequest request;
        request.url = url;
        request.query.set("udid", "123");
        platform::HttpClient::shared().send(request, [&](const platform::HttpResponse& r) {
            benchmark::DoNotOptimize(r.body.size());
            done = true;
        });
        testing_support::pumpUntil([&] { return done; });
        client += Clock::now() - start;
        service().clearRequests();
    }
    const auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    const double n = static_cast<double>(state.iterations());
    state.counters["api_us"] = us(api) / n;
    state.counters["client_us"] = us(client) / n;
    state.counters["ratio"] = us(api) / us(client);
}
BENCHMARK(BM_APIOperationGetVersusClientGet)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
