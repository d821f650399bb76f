// The app's drawer frame with one screen at the root of its centre, shown in the desktop window at
// scale 2 against the loopback FakeService, on a virtual clock so that every run steps alike. A frame
// is what the window does between two pictures: the pointer's move, the app's clock moving on by a
// frame (a fling's step, rows coming in and filling themselves) and the painting of what changed.
// The frame benchmarks of the list screens stand on it. Main thread.
#pragma once

#include "bench/support/CpuTime.h"
#include "bench/support/FrameBudget.h"
#include "core/ServiceConfig.h"
#include "frame/AppDelegate.h"
#include "frame/AppFrame.h"
#include "frame/BaseNavigationController.h"
#include "frame/CommonViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reset.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/HostWidget.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace bench_support {

// What the service answers a paged list: under `key` of the envelope's data, the rows of page n
// ("page_flag") in `pages[n - 1]`, nothing for later pages.
inline testing_support::FakeService::Handler pagedList(const QString& key, std::vector<QJsonArray> pages) {
    return [key, pages = std::move(pages)](const testing_support::RecordedRequest& r) {
        const std::size_t page = std::size_t(std::max(1, r.queryValue("page_flag").value_or("1").toInt()));
        return testing_support::FakeReply::envelope(
            QJsonObject{{key, page <= pages.size() ? pages[page - 1] : QJsonArray{}}});
    };
}

// How many next pages an arrival benchmark counts, after one it leaves out: its figure is their
// median, printed with their spread, so that one round caught by other work does not decide it.
constexpr int kArrivalRounds = 7;

// The pages of a list whose next pages a benchmark counts: the first of `first` rows, then, when
// `next` is positive, one next page of `next` rows for each round and the one left out, each page
// with rows of its own. `rows(count, from)` makes rows `from` to `from + count`.
inline std::vector<QJsonArray> listPages(int first, int next,
                                         const std::function<QJsonArray(int, int)>& rows) {
    std::vector<QJsonArray> pages{rows(first, 0)};
    for (int p = 0; next > 0 && p <= kArrivalRounds; ++p) pages.push_back(rows(next, first + p * next));
    return pages;
}

class AppInWindow {
  public:
    static constexpr double kFrame = ui::kFrameInterval;

    // The virtual clock, a quiet log and the app's service address at the fake service; the test
    // teaches the service its paths before show().
    AppInWindow() {
        platform::Clock::install(clock);
        platform::setLogSink([](const QString&) {});
        ServiceConfig::setBaseUrl(service.baseUrl().toString());
    }
    // Nothing of the app may outlive the program's end: the drawer holder and the application keep
    // the screens, whose release writes to the log.
    ~AppInWindow() {
        host.reset();
        if (delegate->window()) delegate->window()->setRootViewController(nullptr);
        ui::Application::shared().setDelegate(nullptr);
        delegate.reset();
        platform::resetAll();
        testing_support::pumpEvents();
        platform::setLogSink({});
        platform::Clock::installReal();
    }
    AppInWindow(const AppInWindow&) = delete;
    AppInWindow& operator=(const AppInWindow&) = delete;

    // The drawer frame with `screen` at the root of its centre, in a window at scale 2.
    void show(std::shared_ptr<ui::ViewController> screen) {
        AppFrame::install();
        AppDelegate::install(delegate);
        delegate->installMainViews(std::make_shared<CommonViewController>(),
                                   std::make_shared<BaseNavigationController>(std::move(screen)));
        const auto& w = delegate->window();
        host = std::make_unique<ui::HostWidget>(w);
        host->resize(int(w->bounds().width() * 2), int(w->bounds().height() * 2));
        host->show();
    }
    // Runs frames, with the service's replies let in between, until `done` holds or `frames` passed.
    bool runUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            testing_support::pumpUntil([] { return false; }, std::chrono::milliseconds(5));
            frame();
        }
        return done();
    }

    // A list's next page of `page` rows arriving while the list rests at its end: `table` is put at its
    // end and comes to rest, `load` starts the page as the list's footer does, and frames run, the
    // service's replies let in within each, until `rows` has grown by the page. A round's figure is the
    // main thread's processor time in the frame in which the page came and in the frame after it (the
    // cells fill themselves on the next turn). The figures of kArrivalRounds pages, one after another;
    // none when a page did not come. A page arrives once before them, not counted, so that what the
    // first page after the first costs once (the footer's words drawn for the first time) stays out.
    std::vector<double> nextPageArrives(ui::TableView& table, const std::function<void()>& load,
                                        const std::function<std::size_t()>& rows, std::size_t page) {
        std::vector<double> arrivals;
        for (int round = 0; round <= kArrivalRounds; ++round) {
            frame([&] { table.setContentOffset(table.maximumContentOffset()); });
            settle(30);
            const std::size_t before = rows();
            load();
            auto oneFrame = [&] {
                const double start = threadCpuMs();
                testing_support::pumpUntil([] { return false; }, std::chrono::milliseconds(5));
                frame();
                return threadCpuMs() - start;
            };
            double ms = 0;
            for (int i = 0; i < 600 && rows() != before + page; ++i) ms = oneFrame();
            if (rows() != before + page) return {};
            ms += oneFrame();
            if (round > 0) arrivals.push_back(ms);
        }
        return arrivals;
    }

    ui::Window& window() const { return *delegate->window(); }

    // One frame: what `input` does (a move of the pointer), the clock a frame on with what falls due
    // then, and the window painted.
    void frame(const std::function<void()>& input = {}) {
        if (input) input();
        clock->advance(platform::Seconds(kFrame));
        // The window paints what changed, once, as its event loop comes round.
        testing_support::pumpEvents();
    }
    void frame(Frames& frames, const std::function<void()>& input = {}) {
        frames.start();
        frame(input);
        frames.stop();
    }
    // Frames with the service's replies let in between, so that a first page's refresh comes to rest
    // and the pictures on screen come in.
    void settle(int frames = 120) {
        for (int i = 0; i < frames; ++i) {
            testing_support::pumpUntil([] { return false; }, std::chrono::milliseconds(2));
            frame();
        }
    }
    // Flings `table` down to its end, then back up to its top, at most `flings` times each way: a
    // touch at `startY`, five quick moves of `step` points released while moving, and the list runs
    // on until it rests. Each frame counts in `frames`.
    void flingDownAndBack(ui::TableView& table, Frames& frames, int flings, double startY, double step) {
        for (int pass = 0; pass < 2; ++pass) {
            const bool down = pass == 0;
            for (int g = 0; g < flings; ++g) {
                const double y = table.contentOffset().y;
                const double end = table.contentSize().height - table.bounds().height();
                if (down ? y >= end - 1 : y <= 1) break;
                ui::Point at{160, down ? startY : 120.0};
                frame(frames, [&] { window().sendTouch(ui::Touch::Phase::Began, at); });
                for (int i = 0; i < 5; ++i) {
                    at.y += down ? -step : step;
                    frame(frames, [&] { window().sendTouch(ui::Touch::Phase::Moved, at); });
                }
                frame(frames, [&] { window().sendTouch(ui::Touch::Phase::Ended, at); });
                for (int i = 0; i < 600 && moving(table); ++i) frame(frames);
            }
        }
    }
    // Whether `table` still moves: dragged, decelerating or animating.
    static bool moving(const ui::TableView& table) {
        return table.isDecelerating() || table.isDragging() || ui::Animation::anyRunning();
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    testing_support::FakeService service;
    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
    std::unique_ptr<ui::HostWidget> host;
};

}  // namespace bench_support
