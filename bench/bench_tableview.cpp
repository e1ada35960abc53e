// Scrolling a 10,000-row table one screen per frame in a phone-sized window: each frame moves
// the content offset by a screen, lets the table reuse and refill its cells, handles the events
// that causes and paints the window. Reports the UI-thread work per frame (median and 95th
// percentile) and the cells alive.
#include "kit/ui/lists/TableView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <time.h>

namespace {

// Returned for any section, since numberOfRowsInSection ignores its section argument.
constexpr int rowCount = 10000;

// A row like the benefits list's: a picture, a title, a short description, a distance and a
// discount badge.
class BenchCell final : public kit::TableViewCell {
public:
    // The picture is fixed at 64 × 64 on the left. The three text labels are stacked in a column
    // with stretch 1, so they take the spare width, and the discount sits on the right. Every
    // label is a child of the cell, so it lives and dies with it.
    BenchCell() {
        auto *row = new QHBoxLayout(this);
        picture = new QLabel(this);
        picture->setFixedSize(64, 64);
        row->addWidget(picture);
        auto *texts = new QVBoxLayout;
        title = new QLabel(this);
        subtitle = new QLabel(this);
        subtitle->setWordWrap(true);
        distance = new QLabel(this);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        texts->addWidget(distance);
        row->addLayout(texts, 1);
        discount = new QLabel(this);
        row->addWidget(discount);
    }
    QLabel *picture;
    QLabel *title;
    QLabel *subtitle;
    QLabel *distance;
    QLabel *discount;
};

class Rows final : public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    // One pixmap is built once and handed to every cell, so no picture is created while scrolling.
    Rows() {
        QPixmap image(64, 64);
        image.fill(Qt::darkCyan);
        picture = image;
    }
    int numberOfRowsInSection(kit::TableView *, int) override { return rowCount; }
    // The static_cast holds because BM_ScrollOneScreenPerFrame registers BenchCell under this
    // identifier. Every label is rewritten because a reused cell still shows another row. Row 1234
    // gives distance 1234 % 1000 / 10.0 = 23.4, so "~ 23.4 km", and discount 1234 % 50 = 34, so
    // "34 %".
    kit::TableViewCell *cellForRowAt(kit::TableView *table, const kit::IndexPath &path) override {
        auto *cell = static_cast<BenchCell *>(table->dequeueReusableCell(u"BenchCell"_qs, path));
        const QString n = QString::number(path.row);
        cell->picture->setPixmap(picture);
        cell->title->setText(u"Benefit "_qs + n);
        cell->subtitle->setText(u"Twenty percent off every membership for employees "_qs + n);
        cell->distance->setText(QStringLiteral("~ %1 km").arg(path.row % 1000 / 10.0, 0, 'f', 1));
        cell->discount->setText(QString::number(path.row % 50) + u" %"_qs);
        return cell;
    }
    QPixmap picture;
};

// CPU time of the calling thread: the UI thread's own work, whatever else the machine runs.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds become milliseconds: 2 s and 500,000 ns give 2000.5.
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Sorts its own copy. For an even count it returns the upper of the two middle values (4 values
// give index 2). An empty list gives 0.
double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_ScrollOneScreenPerFrame(benchmark::State &state) {
    Rows rows;
    QWidget window;
    window.resize(390, 844);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *table = new kit::TableView(&window);
    layout->addWidget(table);
    table->registerCell<BenchCell>(u"BenchCell"_qs);
    table->setRowHeight(96);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window.show();
    // Loading and processing events before the loop keeps the first layout and show out of the
    // first frame's time.
    table->reloadData();
    QCoreApplication::processEvents();

    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frameMs;
    std::vector<double> cpuMs;
    std::vector<double> layoutCpuMs;
    int maxAlive = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuMs();
        // Each frame moves one visible height further. Past the maximum offset it wraps to the
        // top, so scrolling continues for any number of iterations.
        qreal next = table->contentOffset().y() + table->boundsSize().height();
        if (next > table->maximumContentOffset().y())
            next = 0;
        table->setContentOffset({0, next});
        // The table reacts to the new offset here by reusing and refilling cells. cpuLaidOut
        // splits that work from the painting that follows.
        QCoreApplication::processEvents();
        const double cpuLaidOut = threadCpuMs();
        {
            // The painter is scoped so that it finishes before cpuEnd is read. Rendering into the
            // offscreen QImage paints the whole window as a frame would.
            QPainter painter(&frame);
            window.render(&painter);
        }
        const double cpuEnd = threadCpuMs();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        // With UseManualTime this wall time, not the framework's own timer, is the reported
        // iteration time.
        state.SetIterationTime(seconds);
        frameMs.push_back(seconds * 1000);
        cpuMs.push_back(cpuEnd - cpuStart);
        layoutCpuMs.push_back(cpuLaidOut - cpuStart);
        // Reuse should keep this near the number of visible rows, however far the table scrolls.
        maxAlive = std::max(maxAlive, table->cellsAlive());
    }
    state.counters["wall_median_ms"] = median(frameMs);
    state.counters["cpu_median_ms"] = median(cpuMs);
    state.counters["cpu_reuse_and_events_median_ms"] = median(layoutCpuMs);
    // With 600 samples the 95th percentile is index 600 * 95 / 100 = 570, the 571st smallest.
    std::sort(cpuMs.begin(), cpuMs.end());
    if (!cpuMs.empty())
        state.counters["cpu_p95_ms"] = cpuMs[cpuMs.size() * 95 / 100];
    state.counters["cells_alive_max"] = maxAlive;
    state.counters["rows_on_screen"] =
        static_cast<double>(table->indexPathsForVisibleRows().size());
}

} // namespace

// A fixed 600 frames gives each run the same sample count for the median and percentile.
BENCHMARK(BM_ScrollOneScreenPerFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

int main(int argc, char **argv) {
    // Without a display the offscreen platform is used. An explicitly set platform is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
