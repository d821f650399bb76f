// The cost of the road to the service, each figure beside its goal:
// - a request through the one road (endpoint, field key, credentials, the HTTP client, the envelope)
//   against the same GET of the same reply from the same loopback server, in turns, signed in and
//   signed out: through the HTTP client alone, at most 2.5 times its median; through libcurl, at most
//   1.75 times; through a bare QNetworkAccessManager (measured apart), at most 1.1 times;
// - the field key of the moment, signed in: under 1 µs;
// - sealing a field of 280 bytes against OpenSSL's own DES-EDE3-CBC on the same bytes: at most 1.1
//   times.
#include "bench/support/BareCurl.h"
#include "bench/support/BareQt.h"
#include "bench/support/Goals.h"
#include "bench/support/LoopbackServer.h"
#include "bench/support/Turns.h"
#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/Endpoints.h"
#include "core/FieldKey.h"
#include "core/ServiceConfig.h"
#include "core/models/LocalUserInfoModelClass.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Log.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include <openssl/evp.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// What a request through the road may take beside the same GET done bare. The road also seals and
// logs the request and decodes the envelope and its records, which the bare ones leave undone.
constexpr double kRoadOverClient = 2.5;
constexpr double kRoadOverCurl = 1.75;
constexpr double kRoadOverBareQt = 1.1;

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// The per-call console lines are not what is measured.
void quietConsole() {
    platform::setLogSink([](const QString&) {});
}

void signIn() {
    LocalUserInfoModelClass record;
    record.setUser_id(QStringLiteral("7"));
    record.setNick_name(QStringLiteral("集邮的老王"));
    record.setToken(QStringLiteral("9f2c41d07e6a4b1f8c3d5e7a9b0c2d4e"));
    AppCache::cacheObject(record, AppCache::kUserInfoKey);
}

void signOut() {
    AppCache::clearCache();
}

// A field of 280 UTF-8 bytes: Chinese and Latin text, as a post or a name would be.
QString field280() {
    QString text;
    while (text.toUtf8().size() < 280) text += QStringLiteral("集邮 stamps 钱币 coins; ");
    while (text.toUtf8().size() > 280) text.chop(1);
    return text;
}

void BM_FieldKeySignedIn(benchmark::State& state) {
    quietConsole();
    signIn();
    const auto start = Clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(FieldKey::current());
    bench_support::reportBelow(state, "key", microseconds(Clock::now() - start), 1.0);
    signOut();
}
BENCHMARK(BM_FieldKeySignedIn)->Unit(benchmark::kMicrosecond)->UseRealTime();

// OpenSSL's own DES-EDE3-CBC with PKCS#7 padding over the bytes, as a careful caller writes it.
struct BareCipher {
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "DES-EDE3-CBC", nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~BareCipher() {
        EVP_CIPHER_CTX_free(ctx);
        EVP_CIPHER_free(cipher);
    }
    int seal(const QByteArray& in, const QByteArray& key, const QByteArray& iv, unsigned char* out) const {
        int n = 0, last = 0;
        EVP_EncryptInit_ex2(ctx, cipher, reinterpret_cast<const unsigned char*>(key.constData()),
                            reinterpret_cast<const unsigned char*>(iv.constData()), nullptr);
        EVP_EncryptUpdate(ctx, out, &n, reinterpret_cast<const unsigned char*>(in.constData()),
                          int(in.size()));
        EVP_EncryptFinal_ex(ctx, out + n, &last);
        return n + last;
    }
};

void BM_SealVersusOpenSSL(benchmark::State& state) {
    quietConsole();
    signIn();
    const FieldKey key = FieldKey::current();
    const QString text = field280();
    const QByteArray bytes = text.toUtf8();
    const QByteArray keyBytes = key.key().toLatin1();
    const QByteArray ivBytes = key.iv().toLatin1();
    BareCipher bare;
    unsigned char out[512];
    Clock::duration sealing{}, openssl{};
    for (auto _ : state) {
        auto t = Clock::now();
        benchmark::DoNotOptimize(key.encrypt(text));
        sealing += Clock::now() - t;
        t = Clock::now();
        benchmark::DoNotOptimize(bare.seal(bytes, keyBytes, ivBytes, out));
        openssl += Clock::now() - t;
    }
    bench_support::reportRatio(state, "seal", microseconds(sealing), "openssl", microseconds(openssl), 1.1);
    signOut();
}
BENCHMARK(BM_SealVersusOpenSSL)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The reply of the market prices, as the service sends it.
QByteArray allMarketPriceReply() {
    QJsonArray markets;
    for (int i = 0; i < 8; ++i)
        markets.append(QJsonObject{{"market_id", QString::number(i)}, {"market_name", "南京文交所"}});
    const QJsonObject envelope{
        {"code", "0"}, {"data", QJsonObject{{"all_market_price", markets}}}, {"error", ""}};
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

bench_support::LoopbackServer& server() {
    static auto* s = new bench_support::LoopbackServer(
        {{"/market/allMarketPrice", bench_support::LoopbackServer::withLength(allMarketPriceReply())}});
    return *s;
}

// One request through the road, to its completion, waiting on the main event loop as the app does.
void roadRequest() {
    QEventLoop loop;
    bool done = false;
    APIOperation::send(
        api::allMarketPrice, NoArguments{},
        [&](const reading::Records<MarketModel>& markets, const std::optional<RESTError>& error) {
            benchmark::DoNotOptimize(markets.list.size());
            benchmark::DoNotOptimize(error.has_value());
            done = true;
            loop.quit();
        });
    if (!done) loop.exec();
}

// One GET of the same address through the HTTP client alone.
void clientRequest(const QUrl& url) {
    QEventLoop loop;
    bool done = false;
    platform::HttpRequest request;
    request.url = url;
    platform::HttpClient::shared().send(request, [&](const platform::HttpResponse& r) {
        benchmark::DoNotOptimize(r.body.size());
        done = true;
        loop.quit();
    });
    if (!done) loop.exec();
}

void requestVersusBaselines(benchmark::State& state, bool signedIn) {
    quietConsole();
    ServiceConfig::setBaseUrl(server().url("").toString());
    AppCache::setServerUDID(QStringLiteral("srv-77"));
    if (signedIn) signIn();
    const QString query = signedIn ? QStringLiteral("?udid=srv-77&token=9f2c41d07e6a4b1f8c3d5e7a9b0c2d4e")
                                   : QStringLiteral("?udid=srv-77");
    const QUrl url(server().url("/market/allMarketPrice").toString() + query);
    bench_support::BareCurl curl;
    bench_support::Turns turns({{"road", [] { roadRequest(); }},
                                {"client", [&] { clientRequest(url); }},
                                {"libcurl", [&] { benchmark::DoNotOptimize(curl.get(url).size()); }}});
    // Each keeps a connection open after its first request.
    turns.turn();
    for (auto _ : state) turns.turn();
    turns.report(state, {{"client", kRoadOverClient}, {"libcurl", kRoadOverCurl}});
    signOut();
}

void BM_RequestSignedIn(benchmark::State& state) {
    requestVersusBaselines(state, true);
}
BENCHMARK(BM_RequestSignedIn)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

void BM_RequestSignedOut(benchmark::State& state) {
    requestVersusBaselines(state, false);
}
BENCHMARK(BM_RequestSignedOut)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

// Apart from the others: QNetworkAccessManager's own thread slows every request of the run.
void BM_RequestVersusBareQt(benchmark::State& state) {
    quietConsole();
    ServiceConfig::setBaseUrl(server().url("").toString());
    AppCache::setServerUDID(QStringLiteral("srv-77"));
    signIn();
    const QUrl url(server().url("/market/allMarketPrice").toString() +
                   QStringLiteral("?udid=srv-77&token=9f2c41d07e6a4b1f8c3d5e7a9b0c2d4e"));
    QNetworkAccessManager nam;
    bench_support::Turns turns(
        {{"road", [] { roadRequest(); }}, {"bare_qt", [&] { bench_support::bareQtGet(nam, url); }}});
    turns.turn();
    for (auto _ : state) turns.turn();
    turns.report(state, {{"bare_qt", kRoadOverBareQt}});
    signOut();
}
BENCHMARK(BM_RequestVersusBareQt)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

}  // namespace
