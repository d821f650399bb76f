// The cost of the road to the service, each figure beside its goal, each a ratio to the same work done
// bare in the same run:
// - a request through the one road (endpoint, field key, credentials, the HTTP client, the envelope)
//   against the same GET of the same reply from the same loopback server, in turns, signed in and
//   signed out: through the HTTP client alone, at most 1.7 times its median; through libcurl, at most
//   1.5 times; through a bare QNetworkAccessManager (measured apart), at most 0.35 times (Qt's own
//   thread costs every request a hop each way);
// - the field key of a token just signed in against OpenSSL's MD5 of the same token done bare: at
//   most 1.6 times; the cached key, while the same user stays signed in, against reading the token
//   alone: at most 2 times;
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

#include <QCoreApplication>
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
constexpr double kRoadOverClient = 1.7;
constexpr double kRoadOverCurl = 1.5;
constexpr double kRoadOverBareQt = 0.35;
// The key of a new token beside its digest done bare; the cached key beside the token's read.
constexpr double kKeyOverBareDigest = 1.6;
constexpr double kCachedKeyOverTokenRead = 2.0;
// Sealing beside OpenSSL's cipher on the same bytes.
constexpr double kSealOverOpenSSL = 1.1;

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// The per-call console lines are not what is measured.
void quietConsole() {
    platform::setLogSink([](const QString&) {});
}

void signIn(const QString& token = QStringLiteral("9f2c41d07e6a4b1f8c3d5e7a9b0c2d4e")) {
    LocalUserInfoModelClass record;
    record.setUser_id(QStringLiteral("7"));
    record.setNick_name(QStringLiteral("集邮的老王"));
    record.setToken(token);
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

// The key's digest done bare, as a careful caller writes it: the material written twice in UTF-8,
// OpenSSL's MD5 of it and the digest's first 32 hexadecimal digits.
void bareKeyDigits(const QString& material, char (&digits)[33]) {
    const QByteArray bytes = (material + material).toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.constData(), std::size_t(bytes.size()), digest, &length, EVP_md5(), nullptr);
    static const char hex[] = "0123456789abcdef";
    for (unsigned int i = 0; i < 16; ++i) {
        digits[2 * i] = hex[digest[i] >> 4];
        digits[2 * i + 1] = hex[digest[i] & 15];
    }
    digits[32] = 0;
}

// The field key of the moment right after a sign-in changed the token: each turn signs another user
// in (not timed; the record is read once, as any read after a sign-in does), then times current(),
// which derives the new key, against the same digest done bare on the same token.
void BM_FieldKeySignedIn(benchmark::State& state) {
    quietConsole();
    QString token;
    bench_support::Turns turns({{"key", [] { benchmark::DoNotOptimize(FieldKey::current()); }},
                                {"bare_md5", [&] {
                                     char digits[33];
                                     bareKeyDigits(token, digits);
                                     benchmark::DoNotOptimize(digits);
                                 }}});
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        token = QStringLiteral("9f2c41d07e6a4b1f8c3d5e7a%1").arg(turn++, 8, 16, QLatin1Char('0'));
        signIn(token);
        benchmark::DoNotOptimize(AppCache::getToken());
        state.ResumeTiming();
        turns.turn();
    }
    turns.report(state, {{"bare_md5", kKeyOverBareDigest}});
    signOut();
}
BENCHMARK(BM_FieldKeySignedIn)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(2000);

// The cached key: current() while the same user stays signed in finds the key it made last, against
// reading the signed-in token alone, which it must do to know. A turn is a thousand of each.
void BM_FieldKeySignedIn_CachedKey(benchmark::State& state) {
    quietConsole();
    signIn();
    bench_support::Turns turns({{"cached_key",
                                 [] {
                                     for (int i = 0; i < 1000; ++i)
                                         benchmark::DoNotOptimize(FieldKey::current());
                                 }},
                                {"token_read", [] {
                                     for (int i = 0; i < 1000; ++i)
                                         benchmark::DoNotOptimize(AppCache::getToken());
                                 }}});
    for (auto _ : state) turns.turn();
    turns.report(state, {{"token_read", kCachedKeyOverTokenRead}});
    signOut();
}
BENCHMARK(BM_FieldKeySignedIn_CachedKey)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
    bench_support::reportRatio(state, "seal", microseconds(sealing), "openssl", microseconds(openssl),
                               kSealOverOpenSSL);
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

// The main thread turns its event loop until `done`, as the app's loop turns (which no completion
// stops).
void turnUntil(const bool& done) {
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// One request through the road, to its completion.
void roadRequest() {
    bool done = false;
    APIOperation::send(
        api::allMarketPrice, NoArguments{},
        [&](const reading::Records<MarketModel>& markets, const std::optional<RESTError>& error) {
            benchmark::DoNotOptimize(markets.list.size());
            benchmark::DoNotOptimize(error.has_value());
            done = true;
        });
    turnUntil(done);
}

// One GET of the same address through the HTTP client alone.
void clientRequest(const QUrl& url) {
    bool done = false;
    platform::HttpRequest request;
    request.url = url;
    platform::HttpClient::shared().send(request, [&](const platform::HttpResponse& r) {
        benchmark::DoNotOptimize(r.body.size());
        done = true;
    });
    turnUntil(done);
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
