// The desktop window resized without mercy while a person goes through the app against the sample
// service: after every step of a walk the window takes every size of a table (one pixel, a sliver
// either way, far larger than any screen) and comes back to the phone's, where it must show what a
// window never resized shows; and while each step runs, slides, the keyboard's rise, a refresh and
// alerts among them, it changes size every few frames. The window is resized as a desktop's window
// system does it, below the size the window asks for too, and painted at each size (one far larger
// than any screen in a band across it). Each walk is cut into parts that run side by side.
#include "app/Startup.h"
#include "app/program/WalkSteps.h"
#include "core/ServiceConfig.h"
#include "platform/ui/Animation.h"
#include "platform/ui/HostWidget.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"
#include "tools/sample-service/SampleService.h"
#include "tools/walk/Runner.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <initializer_list>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The sizes a window goes through after each step, in this order, ending at the phone's own.
const QSize kPhone(320, 568);
const QSize kEverySize[] = {{1, 1},   {8, 600}, {600, 1000}, {600, 8},   {8000, 8000}, {320, 568},
                            {1, 568}, {2, 2},   {4000, 300}, {161, 285}, {8, 8000},    {640, 1136}};
// The sizes a window takes while a step runs, one every kTick of the app's clock while something
// moves, else every kStillTick.
const QSize kWhileMoving[] = {{8, 600}, {600, 1000}, {320, 568}, {1, 1}, {900, 300}, {600, 8}, {480, 852}};
constexpr double kTick = 0.05;
constexpr double kStillTick = 1;
// A window of more pixels than this is far larger than a screen: it costs the most, and is painted
// only in part (see ResizedWindow::resizeTo).
constexpr qint64 kMostPaintedPixels = 10'000'000;

// A few steps that the project's walk does not take: the ways back, an alert and the keyboard's
// rise and fall, a pull that refreshes the board, the board's market picker closed again, the
// articles' tabs turned sideways and an item's detail left while it still loads.
constexpr char kMoreSteps[] = R"(
wait text "牡丹富贵小版张" 10s
drag 160 200 160 420
wait 0.1s
drag 160 200 160 420
wait 2s
tap "牡丹富贵小版张"
wait 0.1s
tap "返回"
wait 0.2s
tap "牡丹富贵小版张"
wait 1s
tap "返回"
wait 1s
menu open
tap "登录或注册"
wait 1s
tap tag:503
wait text "确定"
tap "确定"
wait 0.5s
tap tag:501
wait 0.1s
type "1380"
tap tag:502
wait 0.3s
return
wait 0.1s
tap "返回"
wait 1s
menu open
tap "精选专题"
wait text "仙鹤题材邮票的五十年" 5s
drag 300 300 20 300
wait 0.1s
drag 300 300 20 300
wait 1s
menu open
tap "藏友圈"
wait text "卡友阿明" 5s
tap class:HeadImageView
wait 0.2s
tap "返回"
wait 1s
)";

class ResizedWindow {
  public:
    // `hugeEvery`: the sizes far larger than a screen come after every so many steps of the walk (they
    // cost the most), the others after each.
    explicit ResizedWindow(std::shared_ptr<ui::Window> window, int hugeEvery)
        : window_(window), host_(std::make_unique<ui::HostWidget>(window)), hugeEvery_(hugeEvery) {
        // A window system without a window manager gives the window any size, below the least it
        // asks for too. It shows from the part's first step: the steps before only bring the app there.
        host_->setMinimumSize(0, 0);
    }
    ~ResizedWindow() { platform::Clock::current().cancel(ticker_); }

    // Paints the window at `size` as its window system gives it.
    void resizeTo(QSize size) {
        host_->resize(size);
        ASSERT_TRUE(testing_support::pumpUntil([&] { return host_->size() == size; }))
            << size.width() << "x" << size.height() << " came as " << host_->width() << "x"
            << host_->height();
        painterWarnings = 0;
        const QtMessageHandler before =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
                if (message.startsWith("QPainter::")) ++painterWarnings;
            });
        if (qint64(size.width()) * size.height() > kMostPaintedPixels) {
            // Far larger than a screen: the window system asks for a band across the window's middle,
            // through the phone and the black beside it. Every view still makes its pictures for the
            // whole zoom, which is where such a size can fail; the rest of the window would only be
            // copied from them, and the comparison never sees it.
            const QRect band(0, size.height() / 2, size.width(), 8);
            QImage exposed(band.size(), QImage::Format_RGB32);
            host_->render(&exposed, QPoint(), QRegion(band));
        } else {
            host_->repaint();
        }
        qInstallMessageHandler(before);
        EXPECT_EQ(painterWarnings, 0) << "painting at " << size.width() << "x" << size.height()
                                      << " drew on a picture that could not be made";
    }
    static inline int painterWarnings = 0;

    // From now on the window shows and changes size every few frames while the app runs.
    void startMoving() {
        if (!host_->isVisible()) host_->show();
        if (ticker_ == 0) tick();
    }

    // Every size of the table, then the phone's: what the window shows then is what a snapshot of the
    // window shows, nothing left of the sizes before. `step` counts the walk's steps from 0.
    void tortureAndCompare(const QString& after, qsizetype step) {
        const bool huge = step % hugeEvery_ == 0;
        for (const QSize size : kEverySize)
            if (huge || qint64(size.width()) * size.height() <= kMostPaintedPixels) resizeTo(size);
        resizeTo(kPhone);
        ASSERT_EQ(host_->zoom(), 1);
        const QImage shown = host_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = ui::snapshot(*window_, 1).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, fresh) << "after " << after.toStdString();
    }

  private:
    // The next size of those a moving window takes, through the event loop as a window system's
    // resize comes.
    void tick() {
        const double next = ui::Animation::anyRunning() ? kTick : kStillTick;
        ticker_ = platform::Clock::current().schedule(platform::Seconds(next), [this] {
            QTimer::singleShot(0, host_.get(),
                               [this] { resizeTo(kWhileMoving[moving_++ % std::size(kWhileMoving)]); });
            tick();
        });
    }

    std::shared_ptr<ui::Window> window_;
    std::unique_ptr<ui::HostWidget> host_;
    platform::TimerId ticker_ = 0;
    std::size_t moving_ = 0;
    int hugeEvery_;
};

// The window takes every size after each change of what shows; waits and typing only move the app on.
bool changesWhatShows(const QString& line) {
    const QString kind = line.section('#', 0, 0).trimmed().section(' ', 0, 0);
    return !kind.isEmpty() && !QStringList{"wait", "type", "sms", "shot", "backspace"}.contains(kind);
}

// A part of a walk under torture: the window is tortured after the walk's steps from `first` up to
// `end` (counting the steps that change what shows from 0). The lines before bring the app there at
// the phone's size, untouched, and the walk stops where the next part begins. The parts are tests of
// their own, which run side by side.
struct WalkPart {
    std::string name;
    QString (*text)();
    int hugeEvery;
    qsizetype first;
    qsizetype end;
};

void PrintTo(const WalkPart& part, std::ostream* out) {
    *out << part.name;
}

// A walk cut into parts, each named and begun at its first step; the last goes on to the walk's end.
std::vector<WalkPart> cut(QString (*text)(), int hugeEvery,
                          std::initializer_list<std::pair<const char*, qsizetype>> parts) {
    std::vector<WalkPart> cuts;
    for (const auto& [name, first] : parts) {
        if (!cuts.empty()) cuts.back().end = first;
        cuts.push_back({name, text, hugeEvery, first, std::numeric_limits<qsizetype>::max()});
    }
    return cuts;
}

// Runs the part's walk a line at a time, the window tortured after each step of the part.
void walkResizing(const WalkPart& part, const QString& smsOutbox, ResizedWindow& host) {
    const walk::CustomSteps steps = appWalkSteps(smsOutbox);
    // The window is compared after each step: the walk's own pictures are not written.
    walk::Runner runner({QString(), steps, nullptr});
    qsizetype next = 0;  // the walk's next step that changes what shows
    for (const QString& line : part.text().split('\n')) {
        const walk::Script step = walk::Script::parse(line, steps);
        ASSERT_TRUE(step.isValid()) << line.toStdString();
        if (line.section('#', 0, 0).trimmed().isEmpty()) continue;
        if (next >= part.end) return;
        if (next >= part.first) host.startMoving();
        const auto failure = runner.run(step);
        ASSERT_FALSE(failure) << line.toStdString() << ": " << failure->why.toStdString();
        if (!changesWhatShows(line)) continue;
        if (next >= part.first) host.tortureAndCompare(line, next);
        ++next;
        if (testing::Test::HasFatalFailure()) return;
    }
    EXPECT_GT(next, part.first) << "the walk ends before the part " << part.name;
}

struct ResizeTorture : testing::TestWithParam<WalkPart> {
    sample::SampleService service;
    QTemporaryDir dir;
    QString outbox = dir.filePath("sms-outbox");

    void SetUp() override {
        ASSERT_TRUE(service.listen()) << service.errorString().toStdString();
        service.setSmsOutbox(sample::SampleService::outboxFile(outbox));
        ServiceConfig::setBaseUrl(service.baseUrl().toString());
    }
};

QString projectWalk() {
    QFile file(testing_support::besideProgram(VANTOREL_WALKS) + "/main.walk");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    return QString::fromUtf8(file.readAll());
}

QString moreSteps() {
    return kMoreSteps;
}

// Every screen of the project's walk, the sizes far larger than a screen after every sixth step; and
// the ways back, alerts, the keyboard, a refresh and sideways, every size after each step. Cut where
// the screens change, into parts of about as much work.
std::vector<WalkPart> walkParts() {
    std::vector<WalkPart> parts = cut(projectWalk, 6,
                                      {{"BoardAndPicker", 0},
                                       {"Registration", 4},
                                       {"ItemAndWatchList", 14},
                                       {"Search", 19},
                                       {"HelpAndSettings", 23},
                                       {"Feed", 28},
                                       {"NewUsersProfiles", 34},
                                       {"Avatar", 44},
                                       {"Album", 51},
                                       {"PostWriting", 58},
                                       {"PostComment", 64},
                                       {"MarketSearch", 68},
                                       {"ItemFling", 73},
                                       {"Messages", 76},
                                       {"RecommendedUsers", 82},
                                       {"FoundUsers", 86},
                                       {"Articles", 89},
                                       {"ArticleSharing", 92},
                                       {"Announcements", 95}});
    for (WalkPart& part : cut(moreSteps, 1,
                              {{"Refresh", 0},
                               {"ItemAndBack", 2},
                               {"ItemAgainAndBack", 4},
                               {"SignIn", 6},
                               {"Alert", 8},
                               {"Keyboard", 10},
                               {"ArticlesFromTheMenu", 14},
                               {"ArticlesSideways", 16},
                               {"FeedAvatar", 18},
                               {"WayBack", 20}}))
        parts.push_back(std::move(part));
    return parts;
}

}  // namespace

TEST_P(ResizeTorture, EveryScreenTakesEverySizeAndComesBackWhole) {
    const auto window = startApplication();
    {
        ResizedWindow host(window, GetParam().hugeEvery);
        walkResizing(GetParam(), outbox, host);
    }
    stopApplication();
}

INSTANTIATE_TEST_SUITE_P(Walks, ResizeTorture, testing::ValuesIn(walkParts()),
                         [](const testing::TestParamInfo<WalkPart>& part) { return part.param.name; });
