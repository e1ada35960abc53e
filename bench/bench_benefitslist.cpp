// The benefits list at 10,000 benefits, the screen as the app runs it (the real screen, cells and
// table; the reply comes from a recording transport, the position from a fixed source):
// - ReplyToDrawnList: from the reply's arrival to the ordered list drawn, with the time the same
//   bytes take to decode and to order on their own, so the share of each shows;
// - ScrollOnePerFrame: UI-thread work per frame while the list scrolls a screen per frame;
// - PeakRss: the peak resident memory of a process showing the listed 10,000 benefits against a
//   minimal Qt Widgets window of the same size, both run as child processes in turn.
#include "SampleReplies.h"
#include "api/BenefitOrdering.h"
#include "api/RecordDecoding.h"
#include "catalogue/BenefitsViewController.h"
#include "components/Translations.h"
#include "shell/ScreenRegistry.h"
#include "support/ScreenFixture.h"

#include "kit/core/Clock.h"
#include "kit/testing/FakeLocationSource.h"
#include "kit/ui/lists/TableView.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <time.h>

namespace {

constexpr int benefitCount = 10'000;
// Near the sample's locations, so every row has a distance to show.
constexpr kit::LocationCoordinate2D user{45.81, 15.95};

// The reply's bytes. A child process reads them from the file its parent wrote, so that building
// the sample (a JSON document of 10,000 objects) does not count towards the child's memory.
const QByteArray &reply() {
    static const QByteArray body = [] {
        const QString path = qEnvironmentVariable("BENCH_REPLY_FILE");
        if (path.isEmpty())
            return benefitListReply(benefitCount);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return body;
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void render(QWidget *window) {
    static QImage frame;
    if (frame.size() != window->size())
        frame = QImage(window->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    window->render(&painter);
}

// The list screen in a phone-sized window, with the product's clock (animations run on the event
// loop) and a position known before the reply, so the reply is ordered as it arrives.
class ListSession final : public ScreenFixture {
public:
    ListSession() {
        location = std::make_shared<kit::FakeLocationSource>();
        location->setAuthorization(kit::AuthorizationStatus::AuthorizedWhenInUse);
        installEnvironment([this](kit::Environment &e) {
            e.clock = std::make_shared<kit::SystemClock>();
            e.location = location;
        });
        secure->write(u"token"_qs, u"session"_qs);
        screen = new BenefitsViewController;
        openStack(screen);
        QCoreApplication::processEvents();
        location->push(user);
    }
    ~ListSession() override {
        QThreadPool::globalInstance()->waitForDone();
        tearDown();
    }
    ListSession(const ListSession &) = delete;
    ListSession &operator=(const ListSession &) = delete;

    // Delivers the reply and returns once the ordered rows are on screen and drawn.
    void deliverAndDraw() {
        transport->respondJson(200, reply());
        transport->deliverAll();
        while (screen->benefits.size() != benefitCount || screen->tableView->isHidden())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::processEvents();
        render(window.get());
    }

    std::shared_ptr<kit::FakeLocationSource> location;
    BenefitsViewController *screen = nullptr;
};

void BM_ReplyToDrawnList(benchmark::State &state) {
    std::vector<double> totals;
    std::vector<double> decodes;
    std::vector<double> orders;
    for (auto _ : state) {
        state.PauseTiming();
        ListSession session;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        session.deliverAndDraw();
        totals.push_back(msSince(start));
        state.PauseTiming();
        if (session.screen->benefits.first().locations->first().distance.value_or(-1) < 0)
            state.SkipWithError("the list was not ordered");
        // The same work on its own, for the shares.
        const auto decodeStart = std::chrono::steady_clock::now();
        auto decoded = decodeBenefitList(reply());
        decodes.push_back(msSince(decodeStart));
        if (!decoded) {
            state.SkipWithError("the sample reply did not decode");
            break;
        }
        const auto orderStart = std::chrono::steady_clock::now();
        sortBenefitsByDistance(decoded.value(), {user.latitude, user.longitude});
        orders.push_back(msSince(orderStart));
        state.ResumeTiming();
    }
    const double total = median(totals);
    state.counters["total_median_ms"] = total;
    state.counters["decode_median_ms"] = median(decodes);
    state.counters["order_median_ms"] = median(orders);
    state.counters["decode_share_pct"] = 100 * median(decodes) / total;
    state.counters["order_share_pct"] = 100 * median(orders) / total;
    state.counters["rest_share_pct"] = 100 * (total - median(decodes) - median(orders)) / total;
}

void BM_ScrollOnePerFrame(benchmark::State &state) {
    ListSession session;
    session.deliverAndDraw();
    kit::TableView *table = session.screen->tableView;
    QWidget *window = session.window.get();
    std::vector<double> cpuMs;
    int maxAlive = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuMs();
        qreal next = table->contentOffset().y() + table->boundsSize().height();
        if (next > table->maximumContentOffset().y())
            next = 0;
        table->setContentOffset({0, next});
        QCoreApplication::processEvents();
        render(window);
        cpuMs.push_back(threadCpuMs() - cpuStart);
        state.SetIterationTime(msSince(start) / 1000);
        maxAlive = std::max(maxAlive, table->cellsAlive());
    }
    state.counters["cpu_median_ms"] = median(cpuMs);
    std::sort(cpuMs.begin(), cpuMs.end());
    if (!cpuMs.empty())
        state.counters["cpu_p95_ms"] = cpuMs[cpuMs.size() * 95 / 100];
    state.counters["cells_alive_max"] = maxAlive;
    state.counters["rows_on_screen"] = static_cast<double>(table->visibleCells().size());
}

// This process's own peak resident memory (VmHWM) in MiB. The kernel's rusage figure for a child
// is no use here: it carries the parent's peak across the exec.
double ownPeakMiB() {
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    double kib = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %lf kB", &kib) == 1)
            break;
    std::fclose(status);
    return kib / 1024.0;
}

// Runs this program again with `mode` and returns the peak resident memory it reports, in MiB.
double childPeakMiB(const char *self, const char *mode) {
    const std::string command = std::string("'") + self + "' " + mode;
    FILE *child = popen(command.c_str(), "r");
    if (!child)
        return -1;
    double mib = -1;
    if (std::fscanf(child, "%lf", &mib) != 1)
        mib = -1;
    if (pclose(child) != 0)
        return -1;
    return mib;
}

const char *selfPath = nullptr;

void BM_PeakRss(benchmark::State &state) {
    QTemporaryFile replyFile;
    if (!replyFile.open() || replyFile.write(reply()) != reply().size() || !replyFile.flush()) {
        state.SkipWithError("cannot write the sample reply");
        return;
    }
    qputenv("BENCH_REPLY_FILE", replyFile.fileName().toLocal8Bit());
    std::vector<double> minimal;
    std::vector<double> listed;
    for (auto _ : state) {
        minimal.push_back(childPeakMiB(selfPath, "--child-minimal"));
        listed.push_back(childPeakMiB(selfPath, "--child-list"));
        if (minimal.back() < 0 || listed.back() < 0) {
            state.SkipWithError("a child process failed");
            return;
        }
    }
    qunsetenv("BENCH_REPLY_FILE");
    state.counters["reply_mib"] = static_cast<double>(reply().size()) / (1024.0 * 1024.0);
    state.counters["minimal_window_mib"] = median(minimal);
    state.counters["list_10000_mib"] = median(listed);
    state.counters["difference_mib"] = median(listed) - median(minimal);
}

// The reference: one label in a window of the same size, shown and drawn.
int runMinimalWindow() {
    QWidget window;
    window.resize(390, 844);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Benefits"), &window));
    window.show();
    QCoreApplication::processEvents();
    render(&window);
    std::printf("%.2f\n", ownPeakMiB());
    return 0;
}

// The list with every benefit listed, drawn, and scrolled from top to bottom.
int runListedBenefits() {
    if (reply().isEmpty())
        return 1;
    ListSession session;
    session.deliverAndDraw();
    kit::TableView *table = session.screen->tableView;
    const qreal step = table->boundsSize().height();
    for (qreal y = 0; y <= table->maximumContentOffset().y(); y += step * 50) {
        table->setContentOffset({0, y});
        QCoreApplication::processEvents();
        render(session.window.get());
    }
    std::printf("%.2f\n", ownPeakMiB());
    return 0;
}

} // namespace

BENCHMARK(BM_ReplyToDrawnList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScrollOnePerFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_PeakRss)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--child-minimal") == 0)
        return runMinimalWindow();
    QStandardPaths::setTestModeEnabled(true);
    installTranslations(app);
    registerScreens();
    if (argc == 2 && std::strcmp(argv[1], "--child-list") == 0)
        return runListedBenefits();
    static std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    selfPath = self.c_str();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
