// The console lines written while a capture lives, from any thread: the road, the disk writer and the
// image cache's workers write lines too, so the capture takes them under a lock and hands the test a
// copy. One capture at a time; it takes the console's sink from whoever had it and gives it back
// empty.
#pragma once

#include "platform/foundation/Log.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

namespace testing_support {

class ConsoleCapture {
  public:
    ConsoleCapture() : state_(std::make_shared<State>()) {
        // The sink holds the lines by a shared pointer, so that a line written as the capture goes
        // finds them alive.
        platform::setLogSink([state = state_](const QString& line) {
            std::lock_guard lock(state->mutex);
            state->lines.append(line);
        });
    }
    ~ConsoleCapture() { platform::setLogSink({}); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    QStringList lines() const {
        std::lock_guard lock(state_->mutex);
        return state_->lines;
    }
    // Whether a line holds `text`.
    bool contains(const QString& text) const {
        std::lock_guard lock(state_->mutex);
        for (const QString& line : state_->lines)
            if (line.contains(text)) return true;
        return false;
    }
    void clear() {
        std::lock_guard lock(state_->mutex);
        state_->lines.clear();
    }

  private:
    struct State {
        std::mutex mutex;
        QStringList lines;
    };
    std::shared_ptr<State> state_;
};

}  // namespace testing_support
