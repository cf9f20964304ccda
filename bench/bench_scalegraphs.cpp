// How long one redraw of both scale graphs with the live markers takes: settings read
// from the controls, the pictures computed and rendered into both canvases, as after
// every measurement. Every settings change redraws the same way without the needles, so
// these goals keep typing in the settings from lagging:
//
//   panel        goal per redraw
//   535 x 187    at most 1 ms
//   1920 x 400   at most 4 ms
//
// Each size is timed at the screen's device pixel ratio; a run at ratio 1 starts a second
// run of itself at ratio 2 (QT_SCALE_FACTOR=2). Offscreen unless QT_QPA_PLATFORM says
// otherwise.

#include "app/NumberFormat.h"
#include "config/ApplyMeasuringRange.h"
#include "config/SettingsPages.h"
#include "view/ScaleGraphs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTabWidget>

#include <cstdio>

namespace {

constexpr int kWarmUp = 20;
constexpr int kRounds = 300;

struct Case {
    QSize panel;
    double goalMs;
};

double millisecondsPerRedraw(view::ScaleGraphs& graphs, const view::LiveMarker& live)
{
    for (int i = 0; i < kWarmUp; ++i)
        graphs.DrawLiveMarkers(live);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kRounds; ++i)
        graphs.DrawLiveMarkers(live);
    return clock.nsecsElapsed() / 1e6 / kRounds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    numfmt::installProcessNumberFormat();

    QWidget pages[5];
    config::SettingsPages settings(&pages[0], &pages[1], &pages[2], &pages[3], &pages[4]);
    config::applyMeasuringRange(settings);
    QTabWidget pageControl2;
    view::ScaleGraphs graphs(&pageControl2, &pages[0], settings);
    // Two thirds of the "5.000µS" range at 25 °C.
    const view::LiveMarker live{25.0, 3333300.0};

    for (const Case& c : {Case{{535, 187}, 1.0}, Case{{1920, 400}, 4.0}}) {
        graphs.Panel_LF->resize(c.panel);
        const double ms = millisecondsPerRedraw(graphs, live);
        std::printf("%4d x %3d at pixel ratio %.0f: %.3f ms per redraw (goal at most %.0f ms) %s\n",
                    c.panel.width(), c.panel.height(), graphs.Panel_LF->canvas().devicePixelRatio(),
                    ms, c.goalMs, ms <= c.goalMs ? "ok" : "TOO SLOW");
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
