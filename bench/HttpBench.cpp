// The HTTP client beside libcurl (with its 512 KiB receive buffer, its fastest), both fetching the
// same bodies from the same loopback server (bench_support::LoopbackServer, on threads of its own), in
// turns in one run. Goal for each: a median time of at most libcurl's.
// - small GETs over a kept connection (a service reply of about 1 KB);
// - a body of 10 MB with a Content-Length;
// - a body of 1 MB in chunks of 100 bytes.
#include "bench/support/BareCurl.h"
#include "bench/support/LoopbackServer.h"
#include "bench/support/Turns.h"
#include "platform/foundation/Http.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr double kGoalRatio = 1.0;

QByteArray serviceReply() {
    QJsonArray markets;
    for (int i = 0; i < 8; ++i)
        markets.append(QJsonObject{{"market_id", QString::number(i)},
                                   {"market_name", "南京文交所"},
                                   {"price", "1024.50"},
                                   {"updated", "2026-01-01 09:30:00"}});
    const QJsonObject envelope{
        {"code", "0"}, {"data", QJsonObject{{"all_market_price", markets}}}, {"error", ""}};
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

QByteArray bytes(qsizetype size) {
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) out[i] = char('a' + i % 26);
    return out;
}

bench_support::LoopbackServer& server() {
    using bench_support::LoopbackServer;
    static auto* s = new LoopbackServer({
        {"/small", LoopbackServer::withLength(serviceReply())},
        {"/length", LoopbackServer::withLength(bytes(10 << 20), "application/octet-stream")},
        {"/chunked", LoopbackServer::chunked(bytes(1 << 20), 100)},
    });
    return *s;
}

// One GET through the client, the main thread turning its event loop until the completion has run,
// as the app's loop turns (which no completion stops); the body's size.
qsizetype clientGet(const QUrl& url) {
    qsizetype size = -1;
    platform::HttpRequest request;
    request.url = url;
    platform::HttpClient::shared().send(
        request, [&](const platform::HttpResponse& r) { size = r.transportFailed() ? -2 : r.body.size(); });
    while (size == -1) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return size;
}

void clientVersusCurl(benchmark::State& state, const char* path) {
    const QUrl url = server().url(path);
    bench_support::BareCurl curl;
    // Each opens its connection before the measure.
    const qsizetype size = clientGet(url);
    if (size < 0 || std::size_t(size) != curl.get(url).size()) {
        state.SkipWithError("the client and libcurl read different bodies");
        return;
    }
    bench_support::Turns turns({{"client", [&] { benchmark::DoNotOptimize(clientGet(url)); }},
                                {"libcurl", [&] { benchmark::DoNotOptimize(curl.get(url).size()); }}});
    const int opened = server().connections();
    for (auto _ : state) turns.turn();
    turns.report(state, {{"libcurl", kGoalRatio}});
    // Both kept their connections: none was opened while measuring.
    state.counters["connections_opened"] = server().connections() - opened;
}

void BM_SmallGetsKeptAlive(benchmark::State& state) {
    clientVersusCurl(state, "/small");
}
BENCHMARK(BM_SmallGetsKeptAlive)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

void BM_TenMegabytesWithALength(benchmark::State& state) {
    clientVersusCurl(state, "/length");
}
BENCHMARK(BM_TenMegabytesWithALength)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

void BM_OneMegabyteInSmallChunks(benchmark::State& state) {
    clientVersusCurl(state, "/chunked");
}
BENCHMARK(BM_OneMegabyteInSmallChunks)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

}  // namespace
