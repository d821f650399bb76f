// The vantorel program run as a person runs it: offscreen, against a loopback service, with a walk.
#include "support/FakeService.h"
#include "support/TestEnvironment.h"
#include "tools/sample-service/SampleService.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

using testing_support::FakeService;

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out, err;
};

// Starts the program offscreen with its home at `home`.
void startProgram(QProcess& program, const QStringList& arguments, const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VANTOREL_HOME", home);
    env.remove("VANTOREL_BASE_URL");
    program.setProcessEnvironment(env);
    program.start(testing_support::besideProgram(VANTOREL_PROGRAM), arguments);
}

ProgramRun runProgram(const QStringList& arguments, const QString& home,
                      std::chrono::milliseconds deadline = std::chrono::milliseconds(60'000)) {
    QProcess program;
    startProgram(program, arguments, home);
    ProgramRun run;
    // The event loop keeps running meanwhile, so that the test's service answers the program.
    if (!testing_support::pumpUntil([&] { return program.state() == QProcess::NotRunning; }, deadline)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "the program did not finish";
        return run;
    }
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

QString writeWalk(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

}  // namespace

TEST(Program, RunsAWalkOffscreenAndExitsWithItsResult) {
    FakeService service;
    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    const QString out = dir.filePath("shots");
    const QStringList base{"--base-url", service.baseUrl().toString(), "--out", out};

    const ProgramRun ok =
        runProgram(base + QStringList{"--walk", writeWalk(dir, "ok.walk", "wait 0.2s\nshot start\n")}, home);
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_EQ(QImage(out + "/start.png").size(), QSize(640, 1136));
    EXPECT_TRUE(ok.out.contains("walk: wrote " + out + "/start.png"));

    const ProgramRun failed = runProgram(
        base + QStringList{"--walk",
                           writeWalk(dir, "bad.walk", "shot first\ntap \"✗ nowhere ✗\"\nshot second\n")},
        home);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(
        failed.err.contains(R"(walk: line 2: tap "✗ nowhere ✗": nothing on screen shows "✗ nowhere ✗")"))
        << failed.err.toStdString();
    EXPECT_TRUE(QFile::exists(out + "/first.png"));
    EXPECT_FALSE(QFile::exists(out + "/second.png"));

    const ProgramRun unreadable =
        runProgram(base + QStringList{"--walk", writeWalk(dir, "typo.walk", "shot a\nwiat 1s\n")}, home);
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_TRUE(unreadable.err.contains(R"(walk: line 2: wiat 1s: unknown step "wiat")"));
    EXPECT_FALSE(QFile::exists(out + "/a.png")) << "a faulty script runs nothing";
}

TEST(Program, RefusesWhatItCannotUse) {
    QTemporaryDir dir;
    const std::vector<std::pair<QStringList, QString>> cases{
        {{"--base-url", "127.0.0.1:8080"}, "--base-url takes an http or https address"},
        {{"--base-url", "http://127.0.0.1:8080/api?x=1"}, "--base-url takes an http or https address"},
        {{"--colour"}, "Unknown option 'colour'"},
        {{"extra"}, "unexpected argument extra"},
        {{"--walk", dir.filePath("missing.walk")},
         "walk: " + dir.filePath("missing.walk") + ": cannot read it"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ProgramRun run = runProgram(arguments, dir.filePath("home"));
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.err.contains(message)) << run.err.toStdString();
    }
}

// Ended by SIGTERM (kill, a desktop logout) or SIGINT (Ctrl+C), the program quits in its usual
// order: what the user stored in memory, a search's history, is there at the next start.
TEST(Program, ASignalQuitsInOrderAndWhatTheUserStoredIsThereAtTheNextStart) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        FakeService service;
        QTemporaryDir dir;
        const QString home = dir.filePath("home");
        const QStringList base{"--base-url", service.baseUrl().toString()};
        QProcess program;
        startProgram(program,
                     base + QStringList{"--walk", writeWalk(dir, "search.walk",
                                                            "tap \"🔍\"\nwait 1s\ntap class:SearchBar\n"
                                                            "type \"熊猫\"\nreturn\nwait 60s\n")},
                     home);
        // The search has gone out, so its history is stored: the signal comes at once, long before the
        // memory store would write it by itself.
        const bool searched = testing_support::pumpUntil(
            [&] {
                for (const auto& request : service.requestsTo("/market/marketStockPrice"))
                    if (request.queryValue("stock_name") == QStringLiteral("熊猫")) return true;
                return program.state() == QProcess::NotRunning;
            },
            std::chrono::milliseconds(60'000));
        ASSERT_TRUE(searched && program.state() == QProcess::Running)
            << program.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(program.processId()), signal);
        ASSERT_TRUE(testing_support::pumpUntil([&] { return program.state() == QProcess::NotRunning; },
                                               std::chrono::milliseconds(30'000)));
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "not ended by the signal itself";
        EXPECT_TRUE(err.contains("the walk was stopped")) << err.toStdString();

        const ProgramRun next =
            runProgram(base + QStringList{"--walk", writeWalk(dir, "history.walk",
                                                              "tap \"🔍\"\nwait 1s\ntap class:SearchBar\n"
                                                              "wait text \"熊猫\" 5s\n")},
                       home);
        EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
    }
}

TEST(Program, OffscreenWithoutAWalkStartsAndEnds) {
    FakeService service;
    QTemporaryDir dir;
    const ProgramRun run = runProgram({"--base-url", service.baseUrl().toString()}, dir.filePath("home"));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
}

// What ./dev run prints of the run: the photo library's folder in the run's own home, where a person
// puts pictures to pick while the app runs; the folder goes with the run.
TEST(Program, RunAppNamesThePhotoFolderOfTheRun) {
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    script.setProcessEnvironment(env);
    const QString build = QFileInfo(testing_support::besideProgram(VANTOREL_PROGRAM)).absolutePath();
    // The program only shows its usage: what is printed before it starts is what counts here.
    script.start(testing_support::besideProgram(VANTOREL_RUN_APP), {"run", build, "--help"});
    ASSERT_TRUE(testing_support::pumpUntil([&] { return script.state() == QProcess::NotRunning; },
                                           std::chrono::milliseconds(60'000)));
    EXPECT_EQ(script.exitCode(), 0);
    const QString out = QString::fromUtf8(script.readAllStandardOutput());
    const QRegularExpression line(
        "^run-app: pictures for the app's albums go in (.+/out/run\\.\\w+)/home/Photos \\(",
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch named = line.match(out);
    ASSERT_TRUE(named.hasMatch()) << out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(named.captured(1))) << "the run's folder goes with it";
}

// What ./dev run and ./dev shot walk, against the sample service with its SMS outbox in a file as
// tools/run-app gives it: every step passes and every shot the walk names is written at the phone's
// size. Each walk is a test of its own, so that they run side by side; the shots walk waits out the
// registration's countdown of a minute.
class ProjectWalk : public testing::TestWithParam<const char*> {};

// The shots a walk names ("shot name" or "shot name 1x"), with the size each is written at.
std::vector<std::pair<QString, QSize>> shotsOf(const QString& walkPath) {
    QFile file(walkPath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << walkPath.toStdString();
    std::vector<std::pair<QString, QSize>> shots;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        const QStringList words = line.section('#', 0, 0).split(' ', Qt::SkipEmptyParts);
        if (words.size() < 2 || words[0] != "shot") continue;
        const int scale = words.size() > 2 ? words[2].chopped(1).toInt() : 2;
        shots.emplace_back(words[1], QSize(320, 568) * scale);
    }
    return shots;
}

TEST_P(ProjectWalk, PassesAgainstTheSampleServiceAndWritesEveryShot) {
    sample::SampleService service;
    ASSERT_TRUE(service.listen()) << service.errorString().toStdString();
    QTemporaryDir dir;
    const QString outbox = dir.filePath("sms-outbox");
    service.setSmsOutbox(sample::SampleService::outboxFile(outbox));
    const QString walk = testing_support::besideProgram(VANTOREL_WALKS) + "/" + GetParam();
    const auto shots = shotsOf(walk);
    ASSERT_FALSE(shots.empty());

    const QString out = dir.filePath("out");
    const ProgramRun run = runProgram(
        {"--base-url", service.baseUrl().toString(), "--out", out, "--sms-outbox", outbox, "--walk", walk},
        dir.filePath("home"), std::chrono::milliseconds(280'000));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const auto& [shot, size] : shots)
        EXPECT_EQ(QImage(out + "/" + shot + ".png").size(), size) << shot.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Program, ProjectWalk, testing::Values("main.walk", "shots.walk"),
                         [](const testing::TestParamInfo<const char*>& walk) {
                             return QString(walk.param).section('.', 0, 0).toStdString();
                         });
