// The catalogue at scale, end to end: the real client screens, transport and clock against a real
// development backend over TLS whose generated category holds 100 or 10,000 benefits
// (`orvane-devserver --seed-scale N`). An employee signs in once per scale; then, per iteration:
// - OpenToFirstRows: from choosing the big category's tile to its first rows on screen and drawn
//   (the request, the backend's reply, decoding, ordering by distance, the first frame);
// - EndToLastRows: from End in the open list to its last rows drawn whole (at full opacity).
// Each is reported as wall time per iteration; the benchmark's argument is the scale.
#include "catalogue/BenefitTableViewCell.h"
#include "catalogue/BenefitsViewController.h"
#include "catalogue/CategoriesViewController.h"
#include "components/Translations.h"
#include "shell/MainTabBarController.h"
#include "shell/ScreenRegistry.h"
#include "signin/LandingViewController.h"
#include "support/DevServerProcess.h"
#include "support/EndToEnd.h"
#include "support/ScreenFixture.h"

#include "kit/core/location/FixedLocationSource.h"
#include "kit/ui/views/View.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTest>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

namespace {

// Longer than any honest wait; a fade that waits its row index (500 s at row 9,999) is not.
constexpr int patienceMs = 60'000;

void render(QWidget *window) {
    static QImage frame;
    if (frame.size() != window->size())
        frame = QImage(window->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    window->render(&painter);
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// A backend with `scale` generated benefits and a signed-in client on its catalogue.
class Session final : public ScreenFixture {
public:
    explicit Session(int scale) {
        error = server.start({QStringLiteral("--seed-scale"), QString::number(scale)});
        if (!error.isEmpty())
            return;
        auto location =
            std::make_shared<kit::FixedLocationSource>(kit::LocationCoordinate2D{46.05, 14.505});
        location->grantForThisRun();
        installEnvironment([&](kit::Environment &e) {
            server.useIn(e);
            e.location = location;
        });
        openStack(new LandingViewController);
        MainTabBarController *tabs = signInFromLanding(
            stack, QStringLiteral("ana.novak@orvane.example"), QStringLiteral("Ljubljana-2024"));
        categories = tabs
                         ? qobject_cast<CategoriesViewController *>(tabs->viewControllers().first())
                         : nullptr;
        if (!categories ||
            !QTest::qWaitFor([this] { return !categories->categories.isEmpty(); }, patienceMs)) {
            error = QStringLiteral("the catalogue did not load");
            return;
        }
        // The generated category comes last.
        bigTile = int(categories->categories.size()) - 1;
        if (categories->categories.at(bigTile).benefits.value_or(0) != scale)
            error = QStringLiteral("no category with the generated benefits");
    }
    ~Session() override {
        QThreadPool::globalInstance()->waitForDone();
        tearDown();
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    [[nodiscard]] BenefitsViewController *openList() const {
        return qobject_cast<BenefitsViewController *>(stack->topViewController());
    }

    // Rows on screen, each drawn whole; true once it is so, false when patience ran out.
    bool waitForRows(const std::function<bool(BenefitsViewController *)> &which) const {
        return QTest::qWaitFor(
            [&] {
                BenefitsViewController *list = openList();
                if (!list || list->tableView->isHidden() || !which(list))
                    return false;
                render(window.get());
                return true;
            },
            patienceMs);
    }

    DevServerProcess server;
    QString error;
    CategoriesViewController *categories = nullptr;
    int bigTile = 0;
};

// Ended before the application object goes: the window and the client's network need it.
std::map<int, std::unique_ptr<Session>> sessions;

Session &sessionFor(int scale) {
    auto &session = sessions[scale];
    if (!session) {
        sessions.clear(); // one backend at a time
        sessions[scale] = std::make_unique<Session>(scale);
        return *sessions[scale];
    }
    return *session;
}

bool firstRowsShown(BenefitsViewController *list) {
    return !list->tableView->visibleCells().isEmpty();
}

bool lastRowsWhole(BenefitsViewController *list) {
    const int last = list->tableView->numberOfRows(0) - 1;
    kit::TableViewCell *cell = list->tableView->cellForRow({0, last});
    if (!cell)
        return false;
    for (kit::TableViewCell *shown : list->tableView->visibleCells())
        if (kit::presentationAlpha(shown) < 1.0)
            return false;
    return true;
}

void BM_OpenToFirstRows(benchmark::State &state) {
    Session &session = sessionFor(int(state.range(0)));
    if (!session.error.isEmpty()) {
        state.SkipWithError(qPrintable(session.error));
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        session.categories->collectionView->chooseItem({0, session.bigTile});
        if (!session.waitForRows(firstRowsShown)) {
            state.SkipWithError("the first rows did not come");
            return;
        }
        state.SetIterationTime(msSince(start) / 1000);
        session.stack->popViewController(false);
        QCoreApplication::processEvents();
    }
}

void BM_EndToLastRows(benchmark::State &state) {
    Session &session = sessionFor(int(state.range(0)));
    if (!session.error.isEmpty()) {
        state.SkipWithError(qPrintable(session.error));
        return;
    }
    for (auto _ : state) {
        session.categories->collectionView->chooseItem({0, session.bigTile});
        if (!session.waitForRows(firstRowsShown)) {
            state.SkipWithError("the list did not open");
            return;
        }
        BenefitsViewController *list = session.openList();
        // Ordered by distance: the reply and the position have both been used.
        if (!QTest::qWaitFor([list] { return list->isLocationEnabled; }, patienceMs)) {
            state.SkipWithError("the list was not ordered");
            return;
        }
        list->tableView->setFocus();
        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(list->tableView.data(), Qt::Key_End);
        if (!session.waitForRows(lastRowsWhole)) {
            state.SkipWithError("the last rows stayed blank");
            return;
        }
        state.SetIterationTime(msSince(start) / 1000);
        session.stack->popViewController(false);
        QCoreApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_OpenToFirstRows)
    ->Arg(100)
    ->Arg(10'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_EndToLastRows)
    ->Arg(100)
    ->Arg(10'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    installTranslations(app);
    registerScreens();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sessions.clear();
    return 0;
}
