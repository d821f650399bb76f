// An article with twelve photos of a phone's size (3000 × 2000 JPEG, about 1 MB each, made once and
// kept in the temporary folder for later runs) opened from the app's frame in the desktop window at
// scale 2, served over loopback: the worst frame while the page and its photos come in and while the
// page is then scrolled to its end and back (goal: none over 16.7 ms of the main thread's processor
// time), the worst of the first scrolling frames apart (the rows drawn with the last layout and the
// screen past them, where the main thread first draws the page itself), and the resident memory with
// the page open above the app's figure before it opened (goal: at most 39.5 MB, what these photos
// took before the HTTP client read replies a slice a turn). A frame is either one step of the window
// (the clock a frame on and the painting of what changed) or the longest the main thread went
// without turning its event loop while the replies came in; beside it, the processor time the main
// thread spent in the worst frame of each part (on a machine shared with other work a frame can wait
// for the processor). The page and its photos come from a bare loopback server on a thread of its
// own, as a remote service sends them, so that the main thread's time is the app's alone. Alone in its
// program, so that the memory is the page's.
#include "bench/support/AppInWindow.h"
#include "bench/support/CpuTime.h"
#include "bench/support/LoopbackServer.h"
#include "bench/support/Resident.h"
#include "community/TopicDetailViewController.h"
#include "core/models/ContentModels.h"
#include "platform/ui/ImageCache.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTimer>

#include <sys/mman.h>

#include <thread>
#include <vector>

namespace {

constexpr int kPhotos = 12;
constexpr double kGoalMemoryMb = 39.5;
// The first scrolling frames, reported apart: 1,200 points at 60 a frame, past the rows the last
// layout drew (two screens from the top) by a screen.
constexpr int kFirstScrollingFrames = 20;

// A photo as a phone takes it, 3000 × 2000: gradients under grain, so that it compresses as a photo
// does (about 1 MB as a JPEG).
QByteArray photo(int index) {
    constexpr int kWidth = 3000, kHeight = 2000;
    // The pixels are mapped apart from the heap: 24 MB given back through free() would raise the
    // allocator's threshold for mapping large blocks, and the page's memory figure would then depend
    // on whether this run made the photos or read them.
    constexpr std::size_t kBytes = std::size_t(kWidth) * kHeight * 4;
    void* pixels = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pixels == MAP_FAILED) return {};
    const auto unmap = qScopeGuard([pixels] { ::munmap(pixels, kBytes); });
    QImage image(static_cast<uchar*>(pixels), kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, kWidth, kHeight);
    sky.setColorAt(0, QColor::fromHsv(index * 30 % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((index * 30 + 140) % 360, 200, 90));
    painter.fillRect(image.rect(), sky);
    painter.end();
    // A small generator of its own (xorshift), so that six million pixels of grain take little time.
    quint32 grain = quint32(index + 1) * 2654435761u;
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            grain ^= grain << 13;
            grain ^= grain >> 17;
            grain ^= grain << 5;
            const int n = int(grain % 20) - 10;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255),
                           std::clamp(qBlue(p) + n, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// The twelve photos. Making them takes about a second, so they are kept in the temporary folder under
// names that tell how they were made (change the name with photo()) and read from there by later
// runs; the first run makes them side by side on threads of their own.
const std::vector<QByteArray>& photos() {
    static const std::vector<QByteArray> made = [] {
        std::vector<QByteArray> out(kPhotos);
        std::vector<std::thread> makers;
        for (int i = 0; i < kPhotos; ++i)
            makers.emplace_back([&out, i] {
                const QString path = QDir::temp().filePath(
                    QStringLiteral("vantorel-bench-photo-3000x2000-grain10-q85-%1.jpg").arg(i + 1));
                if (QFile kept(path); kept.open(QIODevice::ReadOnly)) out[i] = kept.readAll();
                if (!out[i].isEmpty()) return;
                out[i] = photo(i + 1);
                QSaveFile file(path);
                if (file.open(QIODevice::WriteOnly) && file.write(out[i]) == out[i].size()) file.commit();
            });
        for (std::thread& t : makers) t.join();
        return out;
    }();
    return made;
}

QByteArray articlePage() {
    const QString paragraph = QStringLiteral(
        "这一版邮票以传统工笔画为底本，设计者在方寸之间保留了原作的笔意与设色。票面的齿孔、背胶和刷色都经过了"
        "细致的比对，收藏者可以借助放大镜观察线条的起止，判断版次与印刷批次的差异。");
    QString body = QStringLiteral("<h2>方寸之间：十二枚邮票的故事</h2>\n");
    for (int i = 1; i <= kPhotos; ++i) {
        body += QStringLiteral(
                    "<h3>第%1枚</h3>\n<p align=\"center\"><img src=\"/pictures/photo-%1.jpg\"></p>\n"
                    "<p align=\"center\"><font color=\"#8c8c8c\" size=\"2\">图%1</font></p>\n")
                    .arg(i);
        for (int p = 0; p < 3; ++p) body += QStringLiteral("<p>%1</p>\n").arg(paragraph.repeated(2));
    }
    return QStringLiteral(
               "<html><head><meta charset=\"utf-8\"><title>方寸之间</title></head><body>%1</body></html>")
        .arg(body)
        .toUtf8();
}

// The article's page and its photos by path.
std::map<QByteArray, QByteArray> articleReplies() {
    using bench_support::LoopbackServer;
    std::map<QByteArray, QByteArray> replies{
        {"/article/getArticleInfo", LoopbackServer::withLength(articlePage(), "text/html")}};
    for (int i = 1; i <= kPhotos; ++i)
        replies[QStringLiteral("/pictures/photo-%1.jpg").arg(i).toLatin1()] =
            LoopbackServer::withLength(photos()[i - 1], "image/jpeg");
    return replies;
}

struct ArticleInWindow : bench_support::AppInWindow {
    bench_support::LoopbackServer server{articleReplies()};
    std::shared_ptr<CommonViewController> root = std::make_shared<CommonViewController>();

    ArticleInWindow() {
        ServiceConfig::setBaseUrl(server.url("").toString());
        show(root);
        for (int i = 0; i < 60; ++i) frame();
    }

    std::shared_ptr<TopicDetailViewController> open() {
        auto model = std::make_shared<NewsListModel>();
        model->setHostID(1);
        model->setTitle(QStringLiteral("方寸之间"));
        auto screen = std::make_shared<TopicDetailViewController>();
        screen->setNewsModel(model);
        root->navigationController()->pushViewController(screen, false);
        return screen;
    }
};

// The longest gap between two turns of the main thread's event loop while it is being watched, and
// the most processor time the main thread spent between two turns.
class Turns {
  public:
    Turns() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            worstMs_ = std::max(worstMs_, double(sinceTurn_.nsecsElapsed()) / 1e6);
            const double cpu = bench_support::threadCpuMs();
            worstCpuMs_ = std::max(worstCpuMs_, cpu - cpuAtTurn_);
            cpuAtTurn_ = cpu;
            sinceTurn_.restart();
        });
    }
    void start() {
        sinceTurn_.start();
        cpuAtTurn_ = bench_support::threadCpuMs();
        timer_.start();
    }
    void stop() { timer_.stop(); }
    double worstMs() const { return worstMs_; }
    double worstCpuMs() const { return worstCpuMs_; }

  private:
    QTimer timer_;
    QElapsedTimer sinceTurn_;
    double worstMs_ = 0;
    double cpuAtTurn_ = 0;
    double worstCpuMs_ = 0;
};

void BM_ArticleWithTwelvePhotosInWindowAtScale2(benchmark::State& state) {
    ArticleInWindow app;
    bench_support::Frames loading, scrolling, firstScrolling;
    double idleMb = 0, openMb = 0, worstTurnMs = 0, worstTurnCpuMs = 0, pageHeight = 0;
    std::size_t photosShown = 0;
    for (auto _ : state) {
        idleMb = bench_support::residentMb();
        Turns turns;
        turns.start();
        auto screen = app.open();
        ui::WebView* web = nullptr;
        bool loaded = false;
        for (int i = 0; i < 3000 && !loaded; ++i) {
            app.frame(loading);
            testing_support::pumpUntil([] { return false; }, std::chrono::milliseconds(2));
            web = screen->webView().get();
            loaded = web && !web->isLoading() &&
                     ui::ImageCache::shared().downloads().size() >= std::size_t(kPhotos);
        }
        if (!loaded) {
            state.SkipWithError("the article did not load");
            return;
        }
        for (int i = 0; i < 30; ++i) app.frame(loading);
        pageHeight = web->frame().height();

        // A finger's pace through the page to its end and back, 60 points a frame.
        ui::ScrollView& outer = *screen->scrollView();
        const double end = outer.contentSize().height - outer.bounds().height();
        for (double y = 0; y <= end; y += 60) {
            const bool first = firstScrolling.count() < std::size_t(kFirstScrollingFrames);
            if (first) firstScrolling.start();
            app.frame(scrolling, [&] { outer.setContentOffset({0, y}); });
            if (first) firstScrolling.stop();
        }
        for (double y = end; y >= 0; y -= 60) app.frame(scrolling, [&] { outer.setContentOffset({0, y}); });
        turns.stop();
        worstTurnMs = turns.worstMs();
        worstTurnCpuMs = turns.worstCpuMs();
        openMb = bench_support::residentMb();
        photosShown = ui::ImageCache::shared().downloads().size();
    }
    loading.report(state);
    const double worstLoadingFrame = state.counters["worst_frame_ms"];
    const double worstLoadingCpu = state.counters["worst_cpu_ms"];
    firstScrolling.report(state);
    const double worstFirstScrollingFrame = state.counters["worst_frame_ms"];
    const double worstFirstScrollingCpu = state.counters["worst_cpu_ms"];
    scrolling.report(state);
    const double worstScrollingFrame = state.counters["worst_frame_ms"];
    const double worstScrollingCpu = state.counters["worst_cpu_ms"];
    // Only the figures of the whole run stand: the ones of each part are named below.
    for (const char* part : {"frame_ms", "median_ms", "share_of_budget", "frames", "over_budget",
                             "worst_cpu_ms", "p99_cpu_ms", "p99_ms", "met"})
        state.counters.erase(part);
    const double worst = std::max({worstLoadingFrame, worstScrollingFrame, worstTurnMs});
    // The verdict is on the main thread's processor time, which waiting for the processor leaves out.
    const double worstCpu = std::max({worstLoadingCpu, worstScrollingCpu, worstTurnCpuMs});
    state.counters["worst_loading_frame_ms"] = worstLoadingFrame;
    state.counters["worst_scrolling_frame_ms"] = worstScrollingFrame;
    state.counters["worst_turn_ms"] = worstTurnMs;
    state.counters["worst_turn_cpu_ms"] = worstTurnCpuMs;
    state.counters["worst_loading_cpu_ms"] = worstLoadingCpu;
    state.counters["worst_scrolling_cpu_ms"] = worstScrollingCpu;
    state.counters["worst_first_scrolling_frame_ms"] = worstFirstScrollingFrame;
    state.counters["worst_first_scrolling_cpu_ms"] = worstFirstScrollingCpu;
    state.counters["first_scrolling_met"] = worstFirstScrollingCpu <= bench_support::kFrameBudgetMs ? 1 : 0;
    state.counters["worst_frame_ms"] = worst;
    state.counters["worst_cpu_ms"] = worstCpu;
    state.counters["frame_met"] = worstCpu <= bench_support::kFrameBudgetMs ? 1 : 0;
    state.counters["idle_mb"] = idleMb;
    state.counters["open_mb"] = openMb;
    state.counters["above_idle_mb"] = openMb - idleMb;
    state.counters["goal_above_idle_mb"] = kGoalMemoryMb;
    state.counters["memory_met"] = openMb - idleMb <= kGoalMemoryMb ? 1 : 0;
    state.counters["met"] = state.counters["frame_met"] && state.counters["memory_met"] ? 1 : 0;
    state.counters["page_height_pt"] = pageHeight;
    state.counters["photos_fetched"] = double(photosShown);
    double photoBytes = 0;
    for (const QByteArray& p : photos()) photoBytes += double(p.size());
    state.counters["photo_mb_each"] = photoBytes / kPhotos / (1 << 20);
}
BENCHMARK(BM_ArticleWithTwelvePhotosInWindowAtScale2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
