// The album picker opened on the saved photos as a person opens it, in the desktop window at scale 2:
// the picker comes up with its album list, the album's grid is pushed, scrolls (animated) to the
// newest photo, and the thumbnails it shows are made. First with 10 photos, then with 5,000 (one
// 800 × 600 JPEG hard-linked), in that order, so that the peak memory read after each is that
// album's. The clock is virtual and steps a frame at a time; between frames the real time the
// background work takes passes, so that the wall time is the work's.
// Goals: 5,000 photos show within 1 s of 10 (wall time from presenting the picker to the grid showing
// its photos), and the peak memory (VmHWM) with 5,000 within 120 MB of the figure with 10.
// Alone in its program, so that the peak is the album's.
#include "account/BrelAssetsPickerController.h"
#include "account/BrelAssetsViewCell.h"
#include "account/BrelAssetsViewController.h"
#include "bench/support/Resident.h"
#include "frame/AppFrame.h"
#include "frame/BaseNavigationController.h"
#include "frame/CommonViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reset.h"
#include "platform/kits/AlbumListController.h"
#include "platform/kits/PhotoLibrary.h"
#include "platform/ui/Animation.h"
#include "platform/ui/HostWidget.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <unistd.h>

#include <memory>

namespace {

constexpr int kSmall = 10;
constexpr int kLarge = 5000;
constexpr double kGoalExtraMs = 1000;
constexpr double kGoalExtraMb = 120;

// The saved-photos album holding `count` photos: hard links of one 800 × 600 JPEG.
bool fillSavedPhotos(int count) {
    const QString folder = kits::PhotoLibrary::savedPhotosFolder();
    QDir().mkpath(folder);
    const QString first = folder + QStringLiteral("/IMG_0000.JPG");
    if (!QFile::exists(first)) {
        QImage picture(800, 600, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        if (!picture.save(first, "JPEG", 90)) return false;
    }
    for (int i = 1; i < count; ++i) {
        const QString path = folder + QStringLiteral("/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0'));
        if (!QFile::exists(path) &&
            ::link(QFile::encodeName(first).constData(), QFile::encodeName(path).constData()) != 0)
            return false;
    }
    return true;
}

// A screen in the window at scale 2 that presents the picker, on a virtual clock.
struct AlbumInWindow {
    AlbumInWindow() {
        platform::Clock::install(clock);
        platform::setLogSink([](const QString&) {});
        AppFrame::install();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        host = std::make_unique<ui::HostWidget>(window);
        host->resize(int(window->bounds().width() * 2), int(window->bounds().height() * 2));
        host->show();
        frame();
    }
    ~AlbumInWindow() {
        host.reset();
        window->setRootViewController(nullptr);
        platform::resetAll();
        testing_support::pumpEvents();
        platform::setLogSink({});
        platform::Clock::installReal();
    }
    AlbumInWindow(const AlbumInWindow&) = delete;
    AlbumInWindow& operator=(const AlbumInWindow&) = delete;

    // The clock a frame on and the window painted, after the background work on its way has come in
    // (5 ms of real time at most).
    void frame() {
        testing_support::pumpUntil([] { return !platform::globalWorkPending(); },
                                   std::chrono::milliseconds(5));
        clock->advance(platform::Seconds(ui::kFrameInterval));
        testing_support::pumpEvents();
    }

    // The grid on top of the picker, at rest, showing the album's newest photo and every photo it
    // shows with its thumbnail.
    bool gridShowsItsPhotos(const BrelAssetsPickerController& picker, int photos) const {
        auto grid = std::dynamic_pointer_cast<BrelAssetsViewController>(picker.topViewController());
        if (!grid || ui::Animation::anyRunning() || int(grid->assets().size()) != photos) return false;
        if (!grid->collectionView()->cellForItemAtIndexPath({0, photos - 1})) return false;
        for (const auto& cell : grid->collectionView()->visibleCells()) {
            auto photo = std::dynamic_pointer_cast<BrelAssetsViewCell>(cell);
            if (!photo || photo->image().isNull()) return false;
        }
        return true;
    }

    // Wall time from presenting the picker to its grid showing the album's photos; negative when it
    // did not within 3,000 frames.
    double openAlbum(int photos) {
        QElapsedTimer wall;
        wall.start();
        auto picker = std::make_shared<BrelAssetsPickerController>();
        screen->present(picker, true);
        for (int i = 0;
             i < 3000 && !std::dynamic_pointer_cast<kits::AlbumListController>(picker->topViewController());
             ++i)
            frame();
        if (auto list = std::dynamic_pointer_cast<kits::AlbumListController>(picker->topViewController()))
            list->openAlbum(0);
        bool shown = false;
        for (int i = 0; i < 3000 && !(shown = gridShowsItsPhotos(*picker, photos)); ++i) frame();
        const double ms = double(wall.nsecsElapsed()) / 1e6;
        picker->dismiss(false);
        for (int i = 0; i < 30; ++i) frame();
        return shown ? ms : -1;
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<CommonViewController> screen = std::make_shared<CommonViewController>();
    std::shared_ptr<BaseNavigationController> navigation = std::make_shared<BaseNavigationController>(screen);
    std::unique_ptr<ui::HostWidget> host;
};

void BM_AlbumGridOf10PhotosThen5000(benchmark::State& state) {
    double smallMs = 0, largeMs = 0, smallMb = 0, largeMb = 0;
    int decoded = 0, decodedOnMain = 0;
    for (auto _ : state) {
        AlbumInWindow album;
        if (!fillSavedPhotos(kSmall)) {
            state.SkipWithError("the photos could not be written");
            return;
        }
        smallMs = album.openAlbum(kSmall);
        smallMb = bench_support::peakResidentMb();
        if (!fillSavedPhotos(kLarge)) {
            state.SkipWithError("the photos could not be linked");
            return;
        }
        const auto before = kits::PhotoLibrary::work();
        largeMs = album.openAlbum(kLarge);
        largeMb = bench_support::peakResidentMb();
        decoded = kits::PhotoLibrary::work().thumbnailsDecoded - before.thumbnailsDecoded;
        decodedOnMain = kits::PhotoLibrary::work().thumbnailsDecodedOnMainThread;
    }
    if (smallMs < 0 || largeMs < 0) {
        state.SkipWithError("the grid did not show its photos");
        return;
    }
    state.counters["shown_10_ms"] = smallMs;
    state.counters["shown_5000_ms"] = largeMs;
    state.counters["goal_extra_ms"] = kGoalExtraMs;
    state.counters["peak_10_mb"] = smallMb;
    state.counters["peak_5000_mb"] = largeMb;
    state.counters["goal_extra_mb"] = kGoalExtraMb;
    state.counters["thumbnails_decoded_5000"] = decoded;
    state.counters["decoded_on_main_thread"] = decodedOnMain;
    state.counters["met"] = largeMs <= smallMs + kGoalExtraMs && largeMb <= smallMb + kGoalExtraMb ? 1 : 0;
}
BENCHMARK(BM_AlbumGridOf10PhotosThen5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
