// The vantorel program: the app in a desktop window of the phone's size, or offscreen when Qt runs
// without a display (QT_QPA_PLATFORM=offscreen). With --walk it runs a script of steps through the app
// after start-up, writes the shots it asks for and exits with the walk's result.
#include "app/Startup.h"
#include "app/program/WalkSteps.h"
#include "core/ServiceConfig.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Http.h"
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

#include <memory>

namespace {

enum ExitStatus { Success = 0, Failed = 1, BadUsage = 2 };

// How long an offscreen run without a walk lets start-up finish its requests and animations.
constexpr int kSettleMs = 10'000;

bool isServiceAddress(const QUrl& url) {
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty() &&
           (url.path().isEmpty() || url.path() == u"/") && !url.hasQuery() && !url.hasFragment();
}

bool isOffscreen() {
    const QString platform = QGuiApplication::platformName();
    return platform == u"offscreen" || platform == u"minimal";
}

void settle() {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < kSettleMs &&
           (platform::HttpClient::shared().inFlight() > 0 || ui::Animation::anyRunning()))
        ui::Automation::advance(ui::Automation::kFrame);
}

}  // namespace

int main(int argc, char** argv) {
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
    parser.addOptions({walkOption, outOption, baseUrlOption, smsOutboxOption});
    if (!parser.parse(QApplication::arguments())) {
        err << "vantorel: " << parser.errorText() << Qt::endl;
        return BadUsage;
    }
    if (parser.isSet(helpOption)) parser.showHelp(Success);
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

    // A walk offscreen runs on a virtual clock that starts at the real time: while a request or
    // background work is out it follows real time, and otherwise skips to the next work due, so that
    // its waits, animations and countdowns cost no real time and end as they would have. In a window
    // a person watches, so the walk keeps the real clock there.
    if (walking && isOffscreen())
        platform::Clock::install(std::make_shared<platform::VirtualClock>(platform::RealClock().now()));
    else
        platform::Clock::installReal();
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
    if (walking) {
        walk::Runner runner(
            {parser.value(outOption), appWalkSteps(parser.value(smsOutboxOption)), window.get()});
        QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, [&runner] { runner.stop(); });
        const auto failure = runner.run(script);
        QTextStream out(stdout);
        for (const QString& path : runner.written()) out << "walk: wrote " << path << Qt::endl;
        if (failure) {
            err << failure->message() << Qt::endl;
            status = Failed;
        }
    } else if (host) {
        status = QApplication::exec();
    } else {
        settle();
    }

    platform::HttpClient::shared().cancelAll();
    host.reset();
    window->setRootViewController(nullptr);
    stopApplication();
    return status;
}
