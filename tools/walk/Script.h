// A walk's script: the steps read from its text, one a line, checked in full before anything runs.
// The steps the app adds (CustomSteps) are named here too, so that a misspelt one fails the reading,
// not the run. A value; any thread.
#pragma once

#include "platform/ui/Geometry.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace ui {
class Automation;
}

namespace walk {

// Why a walk stopped: the line, the step as written and the reason.
struct Failure {
    int line = 0;  // 0 when the script could not be read at all; `step` then names the file
    QString step;
    QString why;

    // "walk: line N: <step>: <why>"
    QString message() const;
};

struct Step {
    enum class Kind {
        TapText,      // tap "text"
        TapClass,     // tap class:Name
        TapTag,       // tap tag:12
        Type,         // type "text"
        Return,       // return
        Backspace,    // backspace
        Drag,         // drag x1 y1 x2 y2
        Fling,        // fling x1 y1 x2 y2
        Pause,        // wait 1.5s
        WaitText,     // wait text "text" [5s]
        WaitRequest,  // wait request /path [5s]
        Shot,         // shot name [1x]
        Custom,       // a step the app added, by its name
    };

    Kind kind = Kind::Pause;
    int line = 0;
    QString source;  // the step as written, without a trailing comment
    // The text to find or type, the class name, the request's path, the shot's name or the custom
    // step's name.
    QString text;
    int tag = 0;
    ui::Point from, to;
    double seconds = 0;     // how long a pause lasts, or how long a wait may take
    double scale = 2;       // a shot's pixels a point
    QStringList arguments;  // a custom step's words after its name, quotes removed
};

// A step of the app's own (opening its side menu, say): the runner knows no screen.
struct CustomStep {
    // The reason the arguments do not fit, or empty. Asked while the script is read; may be empty.
    std::function<QString(const QStringList& arguments)> check;
    // Does the step on the window the driver drives; the reason it failed, or empty.
    std::function<QString(const QStringList& arguments, ui::Automation& driver)> run;
};
using CustomSteps = std::map<QString, CustomStep>;

class Script {
  public:
    static constexpr double kDefaultDeadline = 5.0;

    // Reads a script's text. Blank lines and "#" comments are skipped; the first fault stops the
    // reading and is kept in failure().
    static Script parse(const QString& text, const CustomSteps& custom = {});
    // Reads the UTF-8 file at `path`.
    static Script load(const QString& path, const CustomSteps& custom = {});

    bool isValid() const { return !failure_.has_value(); }
    const std::optional<Failure>& failure() const { return failure_; }
    const std::vector<Step>& steps() const { return steps_; }

  private:
    std::vector<Step> steps_;
    std::optional<Failure> failure_;
};

}  // namespace walk
