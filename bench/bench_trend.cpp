// What the page "Verlauf" costs with a full day of history:
//
//   measure                                          goal
//   one measurement added to a chart of 86,400 points at most 1 ms (ring, reduction,
//                                                    curves and axes handed to the chart)
//   memory of a full 24 h history                    below 20 MB
//
// The page is shown offscreen at the main window's usual size, so the chart reduces to its
// real plot width. An addition redoes the newest pixel column; once a column of time (95 s
// at 24 h) the window moves on, so the mean is taken over many columns and the worst
// addition is printed beside it. The paint the event loop does after each addition
// (the changed part of the chart) and a full repaint are timed apart; they have no goal.
// The shorter spans are timed the same way, for comparison. Offscreen unless
// QT_QPA_PLATFORM says otherwise.

#include "ResidentMemory.h"
#include "device/MeasuringRange.h"
#include "text/NumberFormat.h"
#include "view/TrendChart.h"
#include "view/TrendPage.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kDay = 24 * 3600;
constexpr int kRounds = 1000;  // about ten columns of time at 24 h

protocol::LiveValues valuesAt(int second)
{
    protocol::LiveValues values;
    values.rangeIndex = 5;
    values.temperature = 25 + 3 * std::sin(second / 3000.0);
    values.conductivityCompensated = quint32(3000000 + 1500000 * std::sin(second / 900.0));
    values.conductivityUncompensated = values.conductivityCompensated;
    values.resistance = 3000;
    return values;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    numfmt::installProcessNumberFormat();

    const double before = residentMegabytes();
    view::TrendRing ring;
    for (int i = 0; i < kDay; ++i)
        ring.add({qint64(i) * 1000, 1.0 * i, 25});
    const double ringMb = residentMegabytes() - before;
    std::printf("full 24 h history: %d points, %.1f MB held (%.1f MB resident growth); goal below 20 MB\n",
                ring.size(), double(ring.capacity()) * sizeof(view::TrendPoint) / 1e6, ringMb);

    TrendPage page;
    page.resize(1000, 420);
    config::DeviceSettings settings;
    page.setBands(settings, config::activeRangeFor(settings.CB_Messbereich));
    page.CB_Zeitraum->setCurrentIndex(3);  // 24 h: every point in the window
    const QDateTime start = QDateTime::currentDateTime().addSecs(-kDay);
    const double pageBefore = residentMegabytes();
    // A hidden page only collects; it draws when shown.
    for (int i = 0; i < kDay; ++i)
        page.addMeasurement(start.addSecs(i), valuesAt(i));
    page.show();
    QApplication::processEvents();
    const double pageMb = residentMegabytes() - pageBefore;

    // The addition itself (ring, reduction, curves handed to the chart), then the paint
    // the event loop does for it, then now and then a full repaint, all timed apart.
    QElapsedTimer clock;
    int second = kDay;
    for (int item : {3, 2, 1, 0}) {
        page.CB_Zeitraum->setCurrentIndex(item);
        QApplication::processEvents();
        double worstAdd = 0;
        qint64 addNs = 0, paintNs = 0, fullNs = 0;
        int fulls = 0;
        for (int r = 0; r < kRounds; ++r, ++second) {
            const QDateTime time = start.addSecs(second);
            const protocol::LiveValues values = valuesAt(second);
            clock.start();
            page.addMeasurement(time, values);
            const qint64 add = clock.nsecsElapsed();
            clock.start();
            QApplication::processEvents();
            paintNs += clock.nsecsElapsed();
            if (r % 50 == 0) {
                clock.start();
                page.ChartVerlauf->repaint();
                fullNs += clock.nsecsElapsed();
                ++fulls;
            }
            addNs += add;
            worstAdd = std::max(worstAdd, add / 1e6);
        }
        const QString span = page.CB_Zeitraum->currentText();
        std::printf("%-5s one point added to %d points: %.3f ms mean, %.3f ms worst of %d%s\n",
                    qPrintable(span), page.history().size(), addNs / 1e6 / kRounds, worstAdd, kRounds,
                    item == 3 ? "; goal at most 1 ms" : "");
        std::printf("      the paint after it: %.3f ms mean; a full repaint: %.3f ms mean (no goal)\n",
                    paintNs / 1e6 / kRounds, fullNs / 1e6 / fulls);
    }
    std::printf("page with a full day: %.1f MB resident growth; goal below 20 MB\n", pageMb);

    // --screenshot FILE: the last hour of the day just drawn, crossing the bands.
    const int at = QCoreApplication::arguments().indexOf(QStringLiteral("--screenshot"));
    if (at > 0 && at + 1 < QCoreApplication::arguments().size()) {
        page.CB_Zeitraum->setCurrentIndex(1);
        QApplication::processEvents();
        if (!page.grab().save(QCoreApplication::arguments().at(at + 1), "PNG")) {
            std::fprintf(stderr, "the picture could not be saved\n");
            return 1;
        }
    }
    return 0;
}
