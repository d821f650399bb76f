// The desktop window resized without mercy while a person goes through the app against the sample
// service: after every step of a walk the window takes every size of a table (one pixel, a sliver
// either way, far larger than any screen) and comes back to the phone's, where it must show what a
// window never resized shows; and while each step runs, slides, the keyboard's rise, a refresh and
// alerts among them, it changes size every few frames. The window is resized as a desktop's window
// system does it, below the size the window asks for too, and painted at each size.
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

#include <memory>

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
    // `hugeEvery`: the sizes far larger than a screen come after every so many steps (they cost the
    // most to paint), the others after each.
    explicit ResizedWindow(std::shared_ptr<ui::Window> window, int hugeEvery = 1)
        : window_(window), host_(std::make_unique<ui::HostWidget>(window)), hugeEvery_(hugeEvery) {
        // A window system without a window manager gives the window any size, below the least it
        // asks for too.
        host_->setMinimumSize(0, 0);
        host_->show();
        tick();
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
        host_->repaint();
        qInstallMessageHandler(before);
        EXPECT_EQ(painterWarnings, 0) << "painting at " << size.width() << "x" << size.height()
                                      << " drew on a picture that could not be made";
    }
    static inline int painterWarnings = 0;

    // Every size of the table, then the phone's: what the window shows then is what a snapshot of the
    // window shows, nothing left of the sizes before.
    void tortureAndCompare(const QString& after) {
        const bool huge = steps_++ % hugeEvery_ == 0;
        for (const QSize size : kEverySize)
            if (huge || size.width() * size.height() < 10'000'000) resizeTo(size);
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
    int steps_ = 0;
};

// Runs the walk a line at a time, the window tortured after each.
void walkResizing(const QString& text, const QString& smsOutbox, ResizedWindow& host) {
    QTemporaryDir out;
    const walk::CustomSteps steps = appWalkSteps(smsOutbox);
    walk::Runner runner({out.path(), steps, nullptr});
    for (const QString& line : text.split('\n')) {
        const walk::Script step = walk::Script::parse(line, steps);
        ASSERT_TRUE(step.isValid()) << line.toStdString();
        if (line.section('#', 0, 0).trimmed().isEmpty()) continue;
        const auto failure = runner.run(step);
        ASSERT_FALSE(failure) << line.toStdString() << ": " << failure->why.toStdString();
        // The window takes every size after each change of what shows; waits and typing only move
        // the app on.
        const QString kind = line.section('#', 0, 0).trimmed().section(' ', 0, 0);
        if (!QStringList{"wait", "type", "sms", "shot", "backspace"}.contains(kind))
            host.tortureAndCompare(line);
        if (testing::Test::HasFatalFailure()) return;
    }
}

struct ResizeTorture : testing::Test {
    sample::SampleService service;
    QTemporaryDir dir;
    QString outbox = dir.filePath("sms-outbox");

    void SetUp() override {
        ASSERT_TRUE(service.listen()) << service.errorString().toStdString();
        service.setSmsOutbox(sample::SampleService::outboxFile(outbox));
        ServiceConfig::setBaseUrl(service.baseUrl().toString());
    }
};

QString projectWalk(const QString& name) {
    QFile file(testing_support::besideProgram(VANTOREL_WALKS) + "/" + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    return QString::fromUtf8(file.readAll());
}

}  // namespace

TEST_F(ResizeTorture, EveryScreenOfTheProjectWalkTakesEverySizeAndComesBackWhole) {
    const auto window = startApplication();
    {
        ResizedWindow host(window, 6);
        walkResizing(projectWalk("main.walk"), outbox, host);
    }
    stopApplication();
}

TEST_F(ResizeTorture, TheWaysBackAlertsTheKeyboardARefreshAndSideways) {
    const auto window = startApplication();
    {
        ResizedWindow host(window);
        walkResizing(kMoreSteps, outbox, host);
    }
    stopApplication();
}
