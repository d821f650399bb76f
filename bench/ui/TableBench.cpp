// Painting the 1000-row table screen at scale 2, each frame in turns with the same picture made the
// bare way with QPainter in the same run: a frame that brings a whole new screenful of rows (every
// cell gets new Chinese text and draws it afresh), against drawing the same rows' texts and separators
// straight into a picture of the window; and a frame of cached rows that only puts them together
// again, against copying the same rows' pictures, made beforehand, into a picture of the window. Goal:
// each at most the ratio named below to its yardstick (median of the turns).
#include "tests/ui/ThousandRowsScreen.h"

#include "bench/support/Turns.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <vector>

namespace {

using testing_support::ThousandRowsScreen;

// What each frame may take beside its bare yardstick.
constexpr double kNewRowsOverBare = 0.65;
constexpr double kCachedRowsOverBare = 1.8;

constexpr double kScale = 2;

struct Screen {
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<ThousandRowsScreen> screen = std::make_shared<ThousandRowsScreen>();
    Screen() {
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        benchmark::DoNotOptimize(ui::snapshot(*window));
    }
};

// The window's picture drawn the bare way: white, then the rows that meet the table's area from
// content offset `y`, each its title and detail in the cell's fonts and colours and its separator.
class BareRows {
  public:
    explicit BareRows(const ui::Rect& window, const ui::Rect& table)
        : window_(window),
          table_(table),
          title_(ui::Font::systemFont(16).toQt()),
          detail_(ui::Font::systemFont(13).toQt()) {}

    QImage draw(double y) const {
        QImage picture(int(window_.width() * kScale), int(window_.height() * kScale),
                       QImage::Format_ARGB32_Premultiplied);
        QPainter p(&picture);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        p.scale(kScale, kScale);
        p.fillRect(QRectF(0, 0, window_.width(), window_.height()), Qt::white);
        p.setClipRect(table_.toQt());
        const double h = ThousandRowsScreen::kRowHeight;
        for (int row = int(std::floor(y / h)); row < ThousandRowsScreen::kRows; ++row) {
            const double top = table_.y() + row * h - y;
            if (top >= table_.maxY()) break;
            drawRow(p, row, top);
        }
        return picture;
    }
    // One row's picture, at the top of its own.
    QImage row(int row) const {
        QImage picture(int(table_.width() * kScale), int(ThousandRowsScreen::kRowHeight * kScale),
                       QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        QPainter p(&picture);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        p.scale(kScale, kScale);
        drawRow(p, row, 0);
        return picture;
    }

  private:
    void drawRow(QPainter& p, int row, double top) const {
        const double w = table_.width();
        p.setFont(title_);
        p.setPen(Qt::black);
        p.drawText(QRectF(15, top + 10, w - 30, 22), Qt::AlignLeft | Qt::AlignVCenter,
                   ThousandRowsScreen::title(row));
        p.setFont(detail_);
        p.setPen(QColor(196, 35, 45));
        p.drawText(QRectF(15, top + 32, w - 30, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   ThousandRowsScreen::detail(row));
        p.fillRect(QRectF(15, top + ThousandRowsScreen::kRowHeight - 0.5, w - 15, 0.5),
                   QColor(200, 199, 204));
    }

    ui::Rect window_, table_;
    QFont title_, detail_;
};

void BM_TableFrameWithNewRows(benchmark::State& state) {
    Screen s;
    auto& table = *s.screen->table;
    const BareRows bare(s.window->bounds(), table.frame());
    const double page = table.bounds().height();
    const double end = table.contentSize().height - page;
    double y = 0, bareY = 0;
    bench_support::Turns turns({{"table",
                                 [&] {
                                     y = y + page > end ? 0 : y + page;
                                     table.setContentOffset({0, y});
                                     benchmark::DoNotOptimize(ui::snapshot(*s.window));
                                 }},
                                {"bare_qpainter", [&] {
                                     bareY = bareY + page > end ? 0 : bareY + page;
                                     benchmark::DoNotOptimize(bare.draw(bareY));
                                 }}});
    for (auto _ : state) turns.turn();
    turns.report(state, {{"bare_qpainter", kNewRowsOverBare}});
}
BENCHMARK(BM_TableFrameWithNewRows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_TableFrameOfCachedRows(benchmark::State& state) {
    Screen s;
    auto& table = *s.screen->table;
    const BareRows bare(s.window->bounds(), table.frame());
    std::vector<QImage> rows;
    for (int row = 0; row * ThousandRowsScreen::kRowHeight < table.bounds().height(); ++row)
        rows.push_back(bare.row(row));
    const ui::Rect w = s.window->bounds(), t = table.frame();
    bench_support::Turns turns(
        {{"table", [&] { benchmark::DoNotOptimize(ui::snapshot(*s.window)); }},
         {"bare_copies", [&] {
              QImage picture(int(w.width() * kScale), int(w.height() * kScale),
                             QImage::Format_ARGB32_Premultiplied);
              QPainter p(&picture);
              p.fillRect(picture.rect(), Qt::white);
              p.setClipRect(QRect(int(t.x() * kScale), int(t.y() * kScale), int(t.width() * kScale),
                                  int(t.height() * kScale)));
              for (std::size_t i = 0; i < rows.size(); ++i)
                  p.drawImage(
                      QPointF(t.x() * kScale, (t.y() + double(i) * ThousandRowsScreen::kRowHeight) * kScale),
                      rows[i]);
              p.end();
              benchmark::DoNotOptimize(picture);
          }}});
    for (auto _ : state) turns.turn();
    turns.report(state, {{"bare_copies", kCachedRowsOverBare}});
}
BENCHMARK(BM_TableFrameOfCachedRows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
