/*
 * Tests the platform layer's environment services: plist reading, bundle resource lookup, device
 * facts, the reachability override, the text form of service values, URL parameters and log
 * masking. It then tests SharedInstance singletons and the reset machinery. Several tests rely on
 * platform::resetAll: it drops singletons, runs every registered reset callback, moves the reset
 * generation on afterwards and waits for background work from the run before. Counted is a
 * singleton that counts its constructions and can reach itself again from its destructor, which
 * exercises a reset that re-enters.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Values.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using platform::PlistValue;

TEST(Plist, ReadsEveryTypeAndKeepsKeysInFileOrder) {
    // The keys are deliberately not in sorted order, so keys() returning them as written proves
    // file order is kept. Entities such as &amp; are decoded in strings.
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>[微笑]</key><string>[#&amp;1]</string>
  <key>[撇嘴]</key><string>[#&amp;2]</string>
  <key>count</key><integer>-7</integer>
  <key>ratio</key><real>0.5</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>list</key><array><string>a</string><dict/></array>
  <key>blob</key><data>AAEC</data>
  <key>[色]</key><string>[#&amp;3]</string>
</dict>
</plist>)";
    const auto plist = PlistValue::parse(xml);
    ASSERT_TRUE(plist && plist->isDictionary());
    EXPECT_EQ(plist->keys(), (std::vector<QString>{"[微笑]", "[撇嘴]", "count", "ratio", "on", "off", "list",
                                                   "blob", "[色]"}));
    EXPECT_EQ(plist->find("[微笑]")->toString(), "[#&1]");
    EXPECT_EQ(plist->find("count")->toInteger(), -7);
    EXPECT_EQ(plist->find("ratio")->toReal(), 0.5);
    EXPECT_TRUE(plist->find("on")->toBool());
    EXPECT_FALSE(plist->find("off")->toBool());
    ASSERT_EQ(plist->find("list")->array().size(), 2u);
    EXPECT_TRUE(plist->find("list")->array()[1].isDictionary());
    EXPECT_EQ(plist->find("blob")->toData(), QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(plist->find("missing"), nullptr);

    // An empty document, a key with no value, an integer whose text is not a number and an
    // unclosed dict must each yield no value rather than a partial one.
    for (const QByteArray& bad :
         {QByteArray(), QByteArray("<plist><dict><key>a</key></dict></plist>"),
          QByteArray("<plist><integer>x</integer></plist>"), QByteArray("<plist><dict>")}) {
        EXPECT_FALSE(PlistValue::parse(bad)) << bad.constData();
    }
}

TEST(Plist, NestingPastTheLimitIsRefusedAndNestingWithinItReads) {
    // Wraps inner in depth copies of open and close inside a plist element, so nesting depth is
    // exact.
    auto nested = [](int depth, const char* open, const char* close, const char* inner) {
        return "<plist>" + QByteArray(open).repeated(depth) + inner + QByteArray(close).repeated(depth) +
               "</plist>";
    };
    const int limit = PlistValue::kMaxNesting;
    const auto within = PlistValue::parse(nested(limit, "<array>", "</array>", "<string>x</string>"));
    ASSERT_TRUE(within) << "a document nested up to the limit";
    const PlistValue* v = &*within;
    // The walk checks that each of the limit levels holds one array with one element, reaching the
    // string at the bottom.
    for (int i = 0; i < limit; ++i) {
        ASSERT_TRUE(v->isArray() && v->array().size() == 1u) << "level " << i;
        v = &v->array()[0];
    }
    EXPECT_EQ(v->toString(), "x");

    // Deep enough to overflow the stack of a reader that follows the nesting by recursion.
    for (const QByteArray& deep :
         {nested(limit + 1, "<array>", "</array>", ""), nested(200'000, "<array>", "</array>", ""),
          nested(200'000, "<dict><key>k</key>", "</dict>", "<true/>"), nested(200'000, "<array>", "", "")})
        EXPECT_FALSE(PlistValue::parse(deep)) << deep.left(40).constData();
}

TEST(Bundle, FindsResourcesAndImagesAndReportsItsVersion) {
    const QString root = testing_support::home() + "/bundle";
    ASSERT_TRUE(platform::Sandbox::writeAtomically(root + "/expression.plist", "<plist><dict/></plist>"));
    ASSERT_TRUE(platform::Sandbox::writeAtomically(root + "/images/Image_share.png", "1x"));
    ASSERT_TRUE(platform::Sandbox::writeAtomically(root + "/images/Image_share@2x.png", "2x"));
    ASSERT_TRUE(platform::Sandbox::writeAtomically(root + "/face/1.png", "face"));
    platform::Bundle::setResourcePath(root);
    EXPECT_EQ(platform::Bundle::pathForResource("expression", "plist"), root + "/expression.plist");
    EXPECT_EQ(platform::Bundle::pathForResource("nothing", "plist"), "");
    // A name without an extension resolves to the @2x image when one exists. A name given with a
    // folder and extension is found as it stands.
    EXPECT_EQ(platform::Bundle::pathForImageNamed("Image_share"), root + "/images/Image_share@2x.png");
    EXPECT_EQ(platform::Bundle::pathForImageNamed("face/1.png"), root + "/face/1.png");
    EXPECT_EQ(platform::Bundle::pathForImageNamed("missing"), "");
    // Clearing the resource path keeps this test's bundle folder from reaching later tests.
    platform::Bundle::setResourcePath({});

    // CFBundleVersion has a non-empty default, and setInfoValue overrides it.
    EXPECT_FALSE(platform::Bundle::infoValue("CFBundleVersion").isEmpty());
    platform::Bundle::setInfoValue("CFBundleVersion", "2.0.1");
    EXPECT_EQ(platform::Bundle::infoValue("CFBundleVersion"), "2.0.1");
}

// The tests' device reports system version 8.0 and a 320 × 568 screen. The hardware address is six
// colon-separated upper-case hex pairs, and the shared identifier is 40 lower-case hex characters
// that stay the same between calls.
TEST(Device, FactsHaveTheirShapesAndTheAppIdIsMadeOnce) {
    EXPECT_EQ(platform::Device::systemVersion(), "8.0");
    platform::Device::setSystemVersion("7.1");
    EXPECT_EQ(platform::Device::systemVersion(), "7.1");
    EXPECT_EQ(platform::Device::screenSize(), QSizeF(320, 568));
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{2}(:[0-9A-F]{2}){5}$")
                    .match(platform::Device::hardwareAddress())
                    .hasMatch());
    EXPECT_TRUE(
        QRegularExpression("^[0-9a-f]{40}$").match(platform::Device::sharedDeviceIdentifier()).hasMatch());
    EXPECT_EQ(platform::Device::sharedDeviceIdentifier(), platform::Device::sharedDeviceIdentifier());

    const QString uuid = platform::Device::appUUID();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(uuid)
                    .hasMatch());
    // appUUID must survive resetAll, unlike singletons.
    platform::resetAll();
    EXPECT_EQ(platform::Device::appUUID(), uuid) << "kept across restarts";
}

TEST(Reachability, TheOverrideWinsUntilCleared) {
    platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
    EXPECT_FALSE(platform::Reachability::isReachable());
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWWAN);
    EXPECT_EQ(platform::Reachability::currentStatus(), platform::NetworkStatus::ReachableViaWWAN);
    // Clearing the override returns the machine's real status, which must be one of the three
    // known values.
    platform::Reachability::setOverride(std::nullopt);
    const auto machine = platform::Reachability::currentStatus();
    EXPECT_TRUE(machine == platform::NetworkStatus::NotReachable ||
                machine == platform::NetworkStatus::ReachableViaWiFi ||
                machine == platform::NetworkStatus::ReachableViaWWAN);
}

// Booleans become "1" and "0", null becomes "<null>", and 1e15 is written out without an exponent.
// An array has an empty text form.
TEST(Values, TextFormOfServiceValues) {
    struct Case {
        QJsonValue value;
        QString text;
    } cases[] = {
        {QJsonValue("abc"), "abc"},
        {QJsonValue(12), "12"},
        {QJsonValue(1.5), "1.5"},
        {QJsonValue(-0.25), "-0.25"},
        {QJsonValue(true), "1"},
        {QJsonValue(false), "0"},
        {QJsonValue(QJsonValue::Null), "<null>"},
        {QJsonValue(1e15), "1000000000000000"},
        {QJsonValue(QJsonArray{}), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::textForm(c.value), c.text) << c.text.toStdString();
}

TEST(Values, ParamsKeepTheirOrderAndEscapeEverything) {
    platform::Params p{{"udid", "1"}, {"q", "a&b=c#d+e f"}};
    p.set("token", "t");
    // Setting an existing key replaces its value where it stands, while a new key such as token is
    // appended.
    p.set("udid", "2");  // replaced in place
    // & = # + and the space are all percent-escaped, the space as %20, so a value can never split
    // or end the query. Non-ASCII keys and values go as percent-escaped UTF-8.
    EXPECT_EQ(p.encoded(), "udid=2&q=a%26b%3Dc%23d%2Be%20f&token=t");
    EXPECT_EQ(platform::Params({{"名", "值"}}).encoded(), "%E5%90%8D=%E5%80%BC");
}

// Masking covers a token in a query, a password in JSON and a "Token:" header. With "token = abc,"
// the mask stops at the comma, keeping the rest of the line.
TEST(Log, NeverPrintsATokenOrAPassword) {
    const struct {
        const char* line;
        const char* masked;
    } cases[] = {
        {"GET /user/info?udid=9&token=abc123&x=1", "GET /user/info?udid=9&token=***&x=1"},
        {R"(params {"password":"hunter2","name":"z"})", R"(params {"password":"***","name":"z"})"},
        {"Token: abc", "Token: ***"},
        {"token = abc, next", "token = ***, next"},
        {"nothing secret here", "nothing secret here"},
    };
    QStringList lines;
    platform::setLogSink([&](const QString& l) { lines << l; });
    for (const auto& c : cases) platform::log(QString::fromUtf8(c.line));
    platform::setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i], QString::fromUtf8(cases[i].masked));
}

// A line logged while the program ends, after logging's own state would have gone (a destructor's,
// a worker's that the end does not wait for), is still masked and written.
TEST(LogDeathTest, ALineLoggedAsTheProgramEndsIsStillMasked) {
    // The threadsafe style re-runs the test binary for the child, so the exit happens in a fresh
    // process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct LogsAtTheEnd {
        ~LogsAtTheEnd() { platform::log(QStringLiteral("GET /user/info?udid=9&token=abc123")); }
    };
    // The child exits with code 0. Its stderr must contain the masked token, written by the
    // static's destructor during exit.
    EXPECT_EXIT(
        {
            // Made before logging's state is first used, so gone after it.
            static LogsAtTheEnd logsLast;
            platform::setLogSink(nullptr);
            platform::log(QStringLiteral("first"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "token=\\*\\*\\*");
}

namespace {
// A singleton whose teardown reaches the singleton again, as a torn-down window may reach the app.
struct Counted {
    static platform::SharedInstance<Counted>& holder() {
        static platform::SharedInstance<Counted> shared;
        return shared;
    }
    static Counted& shared() {
        // get builds the instance with the given factory only when none exists.
        return holder().get([] { return new Counted; });
    }
    ~Counted() {
        // With the flag set, the destructor asks for the singleton again and records which
        // instance it got.
        if (reachBackOnDestroy) seenDuringTeardown = &shared();
    }
    static inline int made = 0;
    static inline bool reachBackOnDestroy = false;
    static inline Counted* seenDuringTeardown = nullptr;
    Counted() { ++made; }
};
}  // namespace

TEST(SharedInstance, MadeOnceAndFreshAfterEveryReset) {
    const int before = Counted::made;
    Counted* first = &Counted::shared();
    EXPECT_EQ(&Counted::shared(), first);
    EXPECT_EQ(Counted::made, before + 1);

    platform::resetAll();
    Counted::shared();
    // The reset dropped the first instance, so asking again constructs a second.
    EXPECT_EQ(Counted::made, before + 2) << "the reset dropped the first instance";

    // Teardown that asks for the singleton finds a fresh one instead of deadlocking on the reset.
    Counted::reachBackOnDestroy = true;
    platform::resetAll();
    Counted::reachBackOnDestroy = false;
    ASSERT_NE(Counted::seenDuringTeardown, nullptr);
    EXPECT_EQ(Counted::made, before + 3);
    // The instance reached during teardown is a fresh third one, and it is the one shared()
    // returns afterwards.
    EXPECT_EQ(&Counted::shared(), Counted::seenDuringTeardown);
}

TEST(SharedInstance, ExistingNeverMakesOne) {
    platform::resetAll();
    const int before = Counted::made;
    // existing() reports the current instance or null and never calls the factory, so made stays
    // put.
    EXPECT_EQ(Counted::holder().existing(), nullptr);
    EXPECT_EQ(Counted::made, before);
    Counted* made = &Counted::shared();
    EXPECT_EQ(Counted::holder().existing(), made);
    platform::resetAll();
    EXPECT_EQ(Counted::holder().existing(), nullptr);
}

TEST(Reset, GenerationMovesOnOnceTheResetsHaveRun) {
    // What a reset queues while tearing down still belongs to the run being torn down.
    static std::optional<std::uint64_t> seenDuringReset;
    // The static makes registration happen once per process, even when the test runs again.
    static const bool registered =
        (platform::registerReset([] { seenDuringReset = platform::resetGeneration(); }), true);
    (void)registered;
    const std::uint64_t before = platform::resetGeneration();
    platform::resetAll();
    // A callback running inside resetAll still sees the old generation. The generation moves on
    // only after every callback has run.
    EXPECT_EQ(seenDuringReset, before);
    EXPECT_EQ(platform::resetGeneration(), before + 1);
}

TEST(Reset, ASingletonFirstReachedWhileTearingDownRegistersSafely) {
    // Enough registrations arrive during one reset to move the list's storage more than once.
    static int lateResets = 0;
    static bool armed = true;
    // armed lets only the first reset register the 64 callbacks. They stay registered, so the
    // second reset runs them again, bringing the count to 128.
    static const bool registered = (platform::registerReset([] {
                                        if (!std::exchange(armed, false)) return;
                                        for (int i = 0; i < 64; ++i)
                                            platform::registerReset([] { ++lateResets; });
                                    }),
                                    true);
    (void)registered;
    platform::resetAll();
    EXPECT_EQ(lateResets, 64) << "registered during the reset, they run in it too";
    platform::resetAll();
    EXPECT_EQ(lateResets, 128);
}

TEST(Reset, WaitsForTheBackgroundWorkOfTheRunBefore) {
    // A conversion still running on the global queue as a test ends must not write into the next
    // test's fresh start.
    const std::uint64_t before = platform::resetGeneration();
    auto seenByTheWork = std::make_shared<std::atomic<std::uint64_t>>(0);
    // The work sleeps 100 ms before reading the generation. A resetAll that did not wait would let
    // it see before + 1.
    platform::dispatchGlobal([seenByTheWork] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        *seenByTheWork = platform::resetGeneration();
    });
    platform::resetAll();
    EXPECT_EQ(seenByTheWork->load(), before) << "the work ended within the run that started it";
}

TEST(Reset, SingletonsFirstReachedOnSeveralThreadsAtOnceAllRegister) {
    // Workers reach singletons for the first time beside one another and the main thread (a picture
    // written to the album while a picked photo is converted).
    static std::atomic<int> ran{0};
    constexpr int kThreads = 8, kEach = 500;
    std::vector<std::thread> threads;
    // Eight threads register 500 callbacks each at the same time, and every one of the 4000 must
    // run exactly once in the next reset.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < kEach; ++i) platform::registerReset([] { ++ran; });
        });
    for (auto& thread : threads) thread.join();
    platform::resetAll();
    EXPECT_EQ(ran.load(), kThreads * kEach);
}
