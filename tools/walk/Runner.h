// Runs a walk's script on a window with the automation driver, the one the tests use: taps, typing,
// drags and flings go in as a finger and a keyboard would; waits run the event loop frame by frame
// on the app's clock until what they wait for happens or their deadline passes. Owned by whoever runs
// the walk (the program's main); main thread only.
#pragma once

#include "tools/walk/Script.h"

#include "platform/ui/Automation.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>

namespace walk {

class Runner {
  public:
    struct Options {
        // Where shots are written; with none, a shot only lets the screen come to rest (a test that
        // looks at the window in its own way walks without writing pictures).
        QString outDir = QStringLiteral("out");
        CustomSteps customSteps;
        ui::Window* window = nullptr;  // null: the key window at each step
    };

    explicit Runner(Options options);

    // Runs the steps in order and stops at the first that fails: its failure, or none when every
    // step passed. A script that could not be read runs nothing and returns its fault.
    std::optional<Failure> run(const Script& script);

    // Ends the walk: the running step and every later one fail (the window was closed under it).
    void stop() { stopped_ = true; }

    // The files the shots wrote, in order.
    const QStringList& written() const { return written_; }

  private:
    // The reason the step failed, or empty.
    QString perform(const Step& step);
    QString tap(ui::View& view, const QString& what);
    QString needsFocus() const;
    // Runs frames until `done` holds; false when the deadline passed or the walk was stopped.
    bool waitUntil(const std::function<bool()>& done, double seconds);
    // Moves the app on by a frame, or on a virtual clock with nothing on its way from outside, to the
    // next work it holds; never by more than `upTo` seconds.
    void frame(const std::function<bool()>& done, double upTo);
    // A few of the texts on screen, for a failure to show what was there instead.
    QString onScreen() const;

    Options options_;
    ui::Automation driver_;
    bool stopped_ = false;
    // A wait for a request counts those that left since the last action and were not waited for yet.
    std::uint64_t requestMark_ = 0;
    std::set<std::uint64_t> requestsSeen_;
    QStringList written_;
};

}  // namespace walk
