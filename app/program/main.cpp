// The vantorel program: the app in a desktop window of the phone's size, or offscreen when Qt runs
// without a display (QT_QPA_PLATFORM=offscreen). With --walk it runs a script of steps through the app
// after start-up, writes the shots it asks for and exits with the walk's result; with --first-rows it
// quits once the first rows of the market board are drawn (what the start-up benchmark times).
#include "app/Startup.h"
#include "app/StartupWarmUp.h"
#include "app/program/FirstRows.h"
#include "app/program/WalkSteps.h"
#include "core/ServiceConfig.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/TerminationSignals.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Automation.h"
#include "platform/ui/HostWidget.h"
#include "platform/ui/Window.h"
#include "tools/walk/Runner.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTextStream>
#include <QUrl>

#include <chrono>
#include <memory>

namespace {

enum ExitStatus { Success = 0, Failed = 1, BadUsage = 2 };

// How long an offscreen run without a walk lets start-up finish its requests and animations.
constexpr int kSettleMs = 10'000;

constexpr const char* kFirstRowsLine = "first rows drawn";

// How long after SIGTERM or SIGINT the program has ended, at the latest.
constexpr std::chrono::milliseconds kEndWithin{800};

bool isServiceAddress(const QUrl& url) {
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty() &&
           (url.path().isEmpty() || url.path() == u"/") && !url.hasQuery() && !url.hasFragment();
}

bool isOffscreen() {
    const QString platform = QGuiApplication::platformName();
    return platform == u"offscreen" || platform == u"minimal";
}

void settle(const bool& quitting) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!quitting && elapsed.elapsed() < kSettleMs &&
           (platform::HttpClient::shared().inFlight() > 0 || ui::Animation::anyRunning()))
        ui::Automation::advance(ui::Automation::kFrame);
}

}  // namespace

int main(int argc, char** argv) {
    // Side by side with the application's set-up, which takes longer.
    StartupWarmUp warmUp;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vantorel"));
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The Vantorel client: in a window, or offscreen when Qt has no display "
                       "(QT_QPA_PLATFORM=offscreen)."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption walkOption(QStringLiteral("walk"),
                                        QStringLiteral("Run the walk script FILE after start-up and exit "
                                                       "with its result (see tools/walk/README.md)."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder of the walk's shots."),
                                       QStringLiteral("DIR"), QStringLiteral("out"));
    const QCommandLineOption baseUrlOption(
        QStringLiteral("base-url"),
        QStringLiteral("Address of the service, such as http://127.0.0.1:8080 (else $VANTOREL_BASE_URL, "
                       "else the build's setting)."),
        QStringLiteral("URL"));
    const QCommandLineOption smsOutboxOption(
        QStringLiteral("sms-outbox"),
        QStringLiteral("The sample service's SMS outbox file, from which the walk step sms reads codes."),
        QStringLiteral("FILE"));
    const QCommandLineOption firstRowsOption(
        QStringLiteral("first-rows"),
        QStringLiteral("For measuring start-up: once the first frame that shows the market board's rows is "
                       "drawn, write \"%1\" on stdout and quit.")
            .arg(QLatin1String(kFirstRowsLine)));
    parser.addOptions({walkOption, outOption, baseUrlOption, smsOutboxOption, firstRowsOption});
    if (!parser.parse(QApplication::arguments())) {
        err << "vantorel: " << parser.errorText() << Qt::endl;
        return BadUsage;
    }
    // Returned from rather than exited (as QCommandLineParser::showHelp does), so that the warm-up's
    // worker is done before the libraries it uses tear down.
    if (parser.isSet(helpOption)) {
        QTextStream(stdout) << parser.helpText();
        return Success;
    }
    if (parser.isSet(firstRowsOption) && parser.isSet(walkOption)) {
        err << "vantorel: --first-rows and --walk do not go together" << Qt::endl;
        return BadUsage;
    }
    if (!parser.positionalArguments().isEmpty()) {
        err << "vantorel: unexpected argument " << parser.positionalArguments().first() << Qt::endl;
        return BadUsage;
    }
    if (parser.isSet(baseUrlOption)) {
        const QString url = parser.value(baseUrlOption);
        if (!isServiceAddress(QUrl(url, QUrl::StrictMode))) {
            err << "vantorel: --base-url takes an http or https address without a path, such as "
                   "http://127.0.0.1:8080"
                << Qt::endl;
            return BadUsage;
        }
        ServiceConfig::setBaseUrl(url);
    }

    // The walk is read before anything starts, so that a faulty script fails at once.
    const bool walking = parser.isSet(walkOption);
    walk::Script script;
    if (walking) {
        script = walk::Script::load(parser.value(walkOption), appWalkSteps(parser.value(smsOutboxOption)));
        if (!script.isValid()) {
            err << script.failure()->message() << Qt::endl;
            return Failed;
        }
    }

    // SIGTERM and SIGINT (kill, Ctrl+C, a desktop logout) end the run in its usual order, as closing
    // the window does, so that what the app holds in memory reaches the disk; a run that has not ended
    // within kEndWithin of the signal (a long piece of work in its way) is ended then by the signal.
    bool quitting = false;
    walk::Runner* runningWalk = nullptr;
    platform::TerminationSignals termination(
        [&](int) {
            quitting = true;
            if (runningWalk) runningWalk->stop();
            QApplication::quit();
        },
        kEndWithin);

    // A walk offscreen runs on a virtual clock that starts at the real time: while a request or
    // background work is out it follows real time, and otherwise skips to the next work due, so that
    // its waits, animations and countdowns cost no real time and end as they would have. In a window
    // a person watches, so the walk keeps the real clock there.
    if (walking && isOffscreen())
        platform::Clock::install(std::make_shared<platform::VirtualClock>(platform::RealClock().now()));
    else
        platform::Clock::installReal();
    // The first views measure text: fontconfig is loaded once, by the warm-up.
    warmUp.wait();
    const std::shared_ptr<ui::Window> window = startApplication();
    if (!window) {
        err << "vantorel: start-up made no window" << Qt::endl;
        return Failed;
    }
    std::unique_ptr<ui::HostWidget> host;
    if (!isOffscreen()) {
        host = std::make_unique<ui::HostWidget>(window);
        host->setWindowTitle(QStringLiteral("Vantorel"));
        host->show();
    }

    int status = Success;
    if (parser.isSet(firstRowsOption)) {
        first_rows::whenDrawn(*window, host.get(), [] {
            QTextStream(stdout) << kFirstRowsLine << Qt::endl;
            QApplication::quit();
        });
        if (!quitting) status = QApplication::exec();
    } else if (walking) {
        walk::Runner runner(
            {parser.value(outOption), appWalkSteps(parser.value(smsOutboxOption)), window.get()});
        QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, [&runner] { runner.stop(); });
        runningWalk = &runner;
        if (quitting) runner.stop();
        const auto failure = runner.run(script);
        runningWalk = nullptr;
        QTextStream out(stdout);
        for (const QString& path : runner.written()) out << "walk: wrote " << path << Qt::endl;
        if (failure) {
            err << failure->message() << Qt::endl;
            status = Failed;
        }
    } else if (host) {
        if (!quitting) status = QApplication::exec();
    } else {
        settle(quitting);
    }

    // From here the run ends in its order, however long the signal's deadline: what the user stored
    // reaches the disk.
    termination.endInOrder();
    platform::HttpClient::shared().cancelAll();
    host.reset();
    window->setRootViewController(nullptr);
    stopApplication();
    // Work still due on a walk's clock (an animation's end that holds screens) is let go of now,
    // while what those screens use is alive, not among the program's static objects at its exit.
    platform::Clock::installReal();
    return status;
}
