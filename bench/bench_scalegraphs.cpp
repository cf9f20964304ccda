// What the scale graphs cost an operator: one measurement answer (the needles and their
// texts laid over both graphs, settings read from the settings model, both canvases rendered as
// their paint renders them), and one settings change (both graphs rendered anew). The
// answer's goal keeps polling light; the change's keeps typing in the settings from
// lagging:
//
//   panel        answer      settings change
//   535 x 187    0.1 ms      1 ms
//   1920 x 400   0.4 ms      4 ms
//
// Each figure is the median of 15 batches of 50, printed with the spread of the batches.
// Each size is timed at the screen's device pixel ratio; a run at ratio 1 starts a second
// run of itself at ratio 2 (QT_SCALE_FACTOR=2). Offscreen unless QT_QPA_PLATFORM says
// otherwise.

#include "Figures.h"
#include "settings/SettingsModel.h"
#include "text/NumberFormat.h"
#include "view/ScaleGraphs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWarmUp = 20;
constexpr int kBatches = 15;
constexpr int kPerBatch = 50;

struct Case {
    QSize panel;
    double answerGoalMs;
    double changeGoalMs;
};

// Milliseconds per call of `step`, over batches.
template <typename Step>
Figure measure(Step step)
{
    for (int i = 0; i < kWarmUp; ++i)
        step(i);
    std::vector<double> batches;
    for (int b = 0; b < kBatches; ++b) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kPerBatch; ++i)
            step(i);
        batches.push_back(clock.nsecsElapsed() / 1e6 / kPerBatch);
    }
    return figureOf(batches);
}

void print(const char* what, const Case& c, qreal ratio, const Figure& f, double goal)
{
    std::printf("%4d x %3d at pixel ratio %.0f, %-16s median %.3f ms (batches %.3f..%.3f), goal "
                "at most %.1f ms %s\n",
                c.panel.width(), c.panel.height(), ratio, what, f.median, f.low, f.high, goal,
                f.median <= goal ? "ok" : "TOO SLOW");
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    numfmt::installProcessNumberFormat();

    QWidget einstellungen;
    config::SettingsModel settings;
    QTabWidget pageControl2;
    view::ScaleGraphs graphs(&pageControl2, &einstellungen, settings);
    // Two thirds of the "5.000µS" range at 25 °C.
    const view::LiveMarker live{25.0, 3333300.0};

    // What a paint shows: both canvases rendered.
    const auto lookAtBoth = [&graphs] {
        graphs.Panel_LF->canvas();
        graphs.Panel_Temperatur->canvas();
    };
    for (const Case& c : {Case{{535, 187}, 0.1, 1.0}, Case{{1920, 400}, 0.4, 4.0}}) {
        graphs.Panel_LF->resize(c.panel);
        graphs.Panel_Temperatur->resize(c.panel);
        const qreal ratio = graphs.Panel_LF->devicePixelRatioF();
        const Figure answer = measure([&](int) {
            graphs.DrawLiveMarkers(live);
            lookAtBoth();
        });
        print("answer", c, ratio, answer, c.answerGoalMs);
        // The red LED's lower point moves to and fro.
        const Figure change = measure([&](int i) {
            settings.enterPoint(config::RedMin, i % 2 == 0 ? 2000 : 2500);
            graphs.DrawScales();
            lookAtBoth();
        });
        print("settings change", c, ratio, change, c.changeGoalMs);
    }
    std::fflush(stdout);

    if (graphs.Panel_LF->devicePixelRatioF() == 1.0 && !qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        QProcess ratio2;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        ratio2.setProcessEnvironment(environment);
        ratio2.setProcessChannelMode(QProcess::ForwardedChannels);
        ratio2.start(QCoreApplication::applicationFilePath(), {});
        ratio2.waitForFinished(-1);
        return ratio2.exitCode();
    }
    return 0;
}
