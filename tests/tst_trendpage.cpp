// The page "Verlauf" as an operator uses it: the real main window, offscreen, against
// the simulated transmitter, with a clock that moves one second per polling tick.

#include "MessageBoxClick.h"
#include "SimulatedWindows.h"
#include "TestHome.h"
#include "app/AppWindows.h"
#include "app/TForm1.h"
#include "device/MeasuringRange.h"
#include "device/SettingsSource.h"
#include "pages/SettingsPages.h"
#include "sim/SimulatedTransmitter.h"
#include "view/TrendChart.h"
#include "view/TrendCsv.h"
#include "view/TrendPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

// The windows with the page's clock and file choices in the test's hands.
struct Bench : SimulatedWindows {
    // Looks the page up by type and object name, so both must stay as they are in the main window.
    // The next line uses the pointer at once, without a null check.
    Bench()
    {
        page = form().findChild<TrendPage*>("TabSheetVerlauf");
        // The lambda reads now at each call, so moving now moves the page's time with no further
        // step. It holds this, as does the one below, so a Bench has to stay where it was built.
        page->clock = [this] { return now; };
        // The paths are read when the dialog is asked for, not here. A test can therefore set
        // recordingFile or pictureFile any time before its click; any suffix other than csv gets
        // pictureFile.
        dialogs.choose = [this](const ScriptedDialogs::FileAsked& asked) {
            return asked.suffix == QStringLiteral("csv") ? recordingFile : pictureFile;
        };
    }

    bool showVerlauf()
    {
        // Changing the tab is not enough: the widget now in front must be the very page the other
        // helpers read from.
        return showPage(QStringLiteral("Verlauf"))
               && child<QTabWidget>("PageControl1")->currentWidget() == page;
    }

    // One polling tick a second later; true once its answer was handled. When unplugged
    // nothing answers and the tick only moves the clock.
    bool tick()
    {
        // The clock moves before the poll, so the answer is stamped with the new second. It also
        // moves while unplugged: three unanswered ticks and one answered tick put 4 seconds
        // between two points.
        now = now.addSecs(1);
        if (!transmitter.isPlugged())
            return true;
        // Taken before the request goes out, so that an answer handled during the call below
        // counts as well. A break is an entry in the history too, hence the tests with >= rather
        // than ==.
        const qsizetype target = page->history().size() + 1;
        QEventLoop loop;
        // Ends the wait if no answer comes. The return value is worked out from the history again,
        // so a timeout gives false.
        QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
        // The loop is the context object, so the connection goes when tick() returns and the
        // captured references cannot be used later. Slots connected earlier run first; an answer
        // that adds no point leaves the loop waiting.
        QObject::connect(form().EasyHID1, &hid::TEasyHID::OnRecvText, &loop, [&] {
            if (page->history().size() >= target)
                loop.quit();
        });
        form().GetTimerTimer();
        // If the answer has already been handled, quit() came before exec() and had no effect.
        // Entering the loop then would wait out the full kWaitMs.
        if (page->history().size() < target)
            loop.exec();
        return page->history().size() >= target;
    }

    using SimulatedWindows::click;
    // A click declared here hides the ones inherited from SimulatedWindows; the using line above
    // keeps them callable.
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    view::TrendChart* chart() const { return page->ChartVerlauf; }

    // The visible bands, each as its lower and upper switch point.
    QList<QPair<double, double>> drawnBands() const
    {
        // The pairs keep the chart's order and unrounded values. Tests that look for a pair with
        // contains() compare the doubles exactly.
        QList<QPair<double, double>> drawn;
        for (const view::ChartBand& band : chart()->bands())
            if (band.visible)
                drawn << qMakePair(band.low, band.high);
        return drawn;
    }

    // The lines an operator sees: a break starts a new line.
    int drawnLines() const
    {
        // Each curve is a list of unbroken segments. Two curves without a break give 1 + 1 = 2,
        // and one break in both gives 2 + 2 = 4.
        return int(chart()->curve(view::ChartAxis::Left).size() + chart()->curve(view::ChartAxis::Right).size());
    }

    // Belongs to the form, which deletes it; set in the constructor.
    TrendPage* page = nullptr;
    // A fixed start makes the time stamps repeatable: the first tick is stamped 10:00:01 and the
    // sixtieth 10:01:00.
    QDateTime now = QDateTime(QDate(2026, 5, 4), QTime(10, 0, 0));
    QString recordingFile;
    QString pictureFile;
};

// Returns the header and the rows, or an empty list if the file cannot be opened, so that a count
// check fails instead of the helper.
QStringList csvLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The first three bytes are dropped before decoding so that the first line compares equal to
    // view::csvHeader(). Skipping empty parts keeps the line end after the last row from counting
    // as a row.
    return QString::fromUtf8(file.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. Each test builds its own Bench, so no history, settings or messages carry
// over.
class TestTrendPage : public QObject {
    Q_OBJECT
private slots:
    void aMinuteOfPollingWithAnUnplug()
    {
        Bench bench;
        QVERIFY(bench.connected);
        QVERIFY(bench.showVerlauf());
        QTemporaryDir dir;
        // Must be set before the click, because the file dialog is answered with it.
        bench.recordingFile = dir.filePath("verlauf.csv");
        bench.click(bench.page->BtnAufzeichnen);
        QVERIFY(bench.page->isRecording());
        QVERIFY(!bench.page->BtnAufzeichnen->isEnabled());
        QVERIFY(bench.page->BtnStopp->isEnabled());
        QCOMPARE(bench.page->LabelAufzeichnung->text(), bench.recordingFile);

        for (int i = 0; i < 60; ++i)
            QVERIFY(bench.tick());
        QCOMPARE(bench.page->history().size(), 60);
        QCOMPARE(bench.drawnLines(), 2);  // conductivity and temperature

        bench.transmitter.unplug();
        // tick() looks only at the transmitter's plug, while the window learns of the loss through
        // events. Waiting here makes sure that it has noticed before the clock moves on.
        QVERIFY(QTest::qWaitFor([&] { return !bench.form().EasyHID1->IsConnected(); }, kWaitMs));
        for (int i = 0; i < 3; ++i)
            QVERIFY(bench.tick());
        bench.transmitter.plug();
        // From here tick() expects an answer again, so the connection must be back before the
        // first poll.
        QVERIFY(QTest::qWaitFor([&] { return bench.form().EasyHID1->IsConnected(); }, kWaitMs));
        for (int i = 0; i < 10; ++i)
            QVERIFY(bench.tick());

        // The unplug is a break in both curves, not a line across it.
        QCOMPARE(bench.drawnLines(), 4);
        // The break is a single entry however many ticks went unanswered. The history thus holds
        // 60 + 1 + 10 = 71 entries, 70 of them with values.
        int gaps = 0;
        for (int i = 0; i < bench.page->history().size(); ++i)
            gaps += bench.page->history().at(i).isGap() ? 1 : 0;
        QCOMPARE(gaps, 1);

        // One row a second, the same values the chart holds, and the pause left out.
        const QStringList lines = csvLines(bench.recordingFile);
        // The header and 60 + 10 rows. The recording is still running, so this also needs each row
        // to have reached the file without waiting for "Stopp".
        QCOMPARE(lines.size(), 1 + 70);
        QCOMPARE(lines.first(), view::csvHeader());
        QDateTime previous;
        int row = 0;
        // The history holds the conductivity in a finer unit than the file, which uses the unit of
        // the range. With a perUnit of 1000, a point of 1500000 would stand in the file as 1500.
        const int perUnit = bench.form().heldSettings().range().nanoSiemensPerUnit;
        for (int i = 0; i < bench.page->history().size(); ++i) {
            const view::TrendPoint& p = bench.page->history().at(i);
            if (p.isGap())
                continue;
            const QStringList fields = view::parseCsvLine(lines[++row]);
            const QDateTime time = QDateTime::fromString(fields[0], Qt::ISODateWithMs);
            QCOMPARE(time.toMSecsSinceEpoch(), p.msecs);
            // Rows 1 to 60 end at 10:01:00. The three unplugged ticks take the clock to 10:01:03,
            // so row 61 is stamped 10:01:04, 4 seconds after row 60.
            if (previous.isValid())
                QCOMPARE(previous.secsTo(time), row == 61 ? 4 : 1);
            previous = time;
            bool ok = false;
            const double compensated = QLocale(QLocale::German).toDouble(fields[3], &ok);
            QVERIFY2(ok, qPrintable(fields[3]));
            QVERIFY(qFuzzyCompare(compensated, p.conductivity / perUnit));
        }

        // "Stopp" ends the file: later answers are charted, not recorded.
        bench.click(bench.page->BtnStopp);
        QVERIFY(!bench.page->isRecording());
        QVERIFY(bench.page->BtnAufzeichnen->isEnabled());
        QVERIFY(bench.tick());
        // tick() was true, so the history grew, yet the file still has its 71 lines.
        QCOMPARE(csvLines(bench.recordingFile).size(), 71);
        QVERIFY(bench.messages.isEmpty());
    }

    void theSpanChoiceSetsTheTimeAxis_data()
    {
        // item is the position in the list and seconds the span it must give, so a new or moved
        // entry in CB_Zeitraum needs its row changed here.
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("seconds");
        QTest::newRow("5 min") << 0 << 300;
        QTest::newRow("1 h") << 1 << 3600;
        QTest::newRow("8 h") << 2 << 8 * 3600;
        QTest::newRow("24 h") << 3 << 24 * 3600;
    }

    void theSpanChoiceSetsTheTimeAxis()
    {
        QFETCH(int, item);
        QFETCH(int, seconds);
        Bench bench;
        QVERIFY(bench.connected);
        QVERIFY(bench.showVerlauf());
        QVERIFY(bench.tick());
        QVERIFY(bench.tick());
        // Choose with the keyboard, as an operator would.
        QComboBox* spans = bench.page->CB_Zeitraum;
        spans->setFocus();
        // Home goes to the first entry whatever was chosen before, so that item presses of Down
        // land on index item.
        QTest::keyClick(spans, Qt::Key_Home);
        for (int i = 0; i < item; ++i)
            QTest::keyClick(spans, Qt::Key_Down);
        QCOMPARE(spans->currentIndex(), item);
        // The newest point is within a pixel of the right edge.
        view::TrendChart* chart = bench.chart();
        // Only x is used, so the value 0 passed for the height does not matter.
        const qreal x = chart->position(bench.page->history().newest().msecs, 0, view::ChartAxis::Left).x();
        QVERIFY2(x <= chart->plotArea().right() && x > chart->plotArea().right() - 1.5, qPrintable(QString::number(x)));
        // The axis counts in milliseconds: "5 min" is 300 * 1000 = 300000. The cast gives both
        // sides the same type, which QCOMPARE needs.
        QCOMPARE(chart->toMsecs() - chart->fromMsecs(), qint64(seconds) * 1000);
        // The bands shade the new span: green, red, sounder and relay.
        QCOMPARE(bench.drawnBands().size(), 4);
    }

    void bandsFollowTheSwitchPoints()
    {
        Bench bench;
        QVERIFY(bench.connected);
        QVERIFY(bench.showVerlauf());
        QVERIFY(bench.tick());
        const config::DeviceSettings shown = bench.form().heldSettings().settings();
        // Only the green and red bands are looked up, by their exact pair of points and regardless
        // of order.
        QList<QPair<double, double>> expected{{shown.FloatSpinEdit_g_min, shown.FloatSpinEdit_g_max},
                                              {shown.FloatSpinEdit_r_min, shown.FloatSpinEdit_r_max}};
        const QList<QPair<double, double>> drawn = bench.drawnBands();
        for (const auto& band : expected)
            QVERIFY2(drawn.contains(band), qPrintable(QString::number(band.first)));
        // The left axis is the range, in its unit.
        const view::ChartRange& left = bench.chart()->range(view::ChartAxis::Left);
        QCOMPARE(left.title, bench.form().heldSettings().range().unit);
        QCOMPARE(left.max, double(bench.form().heldSettings().range().fullScale));
    }

    // The operator leaves "Verlauf" for "LEDs", types a new upper green point and comes
    // back: the green band ends there.
    void aTypedSwitchPointMovesItsBand()
    {
        Bench bench;
        QVERIFY(bench.connected);
        QVERIFY(bench.showVerlauf());
        QVERIFY(bench.tick());
        // A copy, so it keeps the old points after the new one is typed.
        const config::DeviceSettings before = bench.form().heldSettings().settings();
        const QPair<double, double> green{before.FloatSpinEdit_g_min, before.FloatSpinEdit_g_max};
        QVERIFY(bench.drawnBands().contains(green));

        QVERIFY(bench.showPage(QStringLiteral("LEDs")));
        bench.typeInto("FloatSpinEdit_g_max", QStringLiteral("2500"));
        // The typed value must already be in the held settings while "LEDs" is still in front; the
        // chart is looked at only after this.
        QCOMPARE(bench.form().heldSettings().settings().FloatSpinEdit_g_max, 2500.0);
        // If the old upper point were already 2500, the last two checks would contradict each
        // other, since the old and the new band would be the same pair.
        QVERIFY(green.second != 2500.0);

        QVERIFY(bench.showVerlauf());
        const QList<QPair<double, double>> drawn = bench.drawnBands();
        QVERIFY(drawn.contains(qMakePair(green.first, 2500.0)));
        QVERIFY(!drawn.contains(green));
    }

    // "Invertiert" on the page "Relais": the chart shades the relay outside its points, as
    // the scale graph does, and no longer between them.
    void anInvertedRelayIsShadedOutsideItsPoints()
    {
        Bench bench;
        QVERIFY(bench.connected);
        QVERIFY(bench.showVerlauf());
        QVERIFY(bench.tick());
        const config::DeviceSettings s = bench.form().heldSettings().settings();
        QCOMPARE(s.CB_Relais_Invert, false);
        view::TrendChart* chart = bench.chart();
        // The relay is taken as the last band, so the order of the chart's bands matters here. The
        // copy keeps the points from before the switch.
        const view::ChartBand relay = chart->bands().back();
        QVERIFY(relay.visible);
        const view::ChartRange& axis = chart->range(relay.axis);
        // A band filling the whole axis would leave no row outside it to compare.
        QVERIFY(relay.low > axis.min || relay.high < axis.max);
        // A column near the left edge shows bands only: after a single tick the one point lies at
        // the right edge.
        const int x = int(chart->plotArea().left()) + 3;
        const auto rowAt = [&](double value) { return int(chart->position(0, value, relay.axis).y()); };
        const int between = rowAt((relay.low + relay.high) / 2);
        // Takes the side that has room. On an axis from 0 to 5000 with points 1000 and 3000,
        // between is at 2000 and outside at 4000; were the upper point 5000, outside would be at
        // 500.
        const int outside = rowAt(relay.high < axis.max ? (relay.high + axis.max) / 2 : (axis.min + relay.low) / 2);
        const QImage before = chart->grab().toImage();

        QVERIFY(bench.showPage(QStringLiteral("Relais")));
        auto* invert = bench.child<QCheckBox>("CB_Relais_Invert");
        QVERIFY(invert && invert->isVisible());
        // Clicks on the box itself, half an indicator in from the left, because the middle of a
        // wide check box may lie beyond its label, where a click does nothing.
        QTest::mouseClick(invert, Qt::LeftButton, {}, QPoint(invert->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2, invert->height() / 2));
        QVERIFY(invert->isChecked());
        QVERIFY(bench.showVerlauf());
        QVERIFY(chart->bands().back().inverted);
        const QImage after = chart->grab().toImage();

        // The chart gives positions in logical pixels while the image is in device pixels, so a
        // ratio of 2 turns (3, 40) into (6, 80).
        const qreal ratio = before.devicePixelRatio();
        // How far blue stands above the mean of red and green: 0 for any grey, 255 - 200 = 55 for
        // (200, 200, 255). Only the change at the same spot is judged, so other bands lying over
        // that row do not spoil the comparison.
        const auto blueShare = [&](const QImage& image, int y) {
            const QColor c = image.pixelColor(QPoint(x, y) * ratio);
            return c.blue() - (c.red() + c.green()) / 2;
        };
        QVERIFY2(blueShare(after, between) < blueShare(before, between),
                 qPrintable(QStringLiteral("%1 -> %2").arg(blueShare(before, between)).arg(blueShare(after, between))));
        QVERIFY2(blueShare(after, outside) > blueShare(before, outside),
                 qPrintable(QStringLiteral("%1 -> %2").arg(blueShare(before, outside)).arg(blueShare(after, outside))));
    }

    void mouseOverShowsTimeAndValues()
    {
        Bench bench;
        QVERIFY(bench.connected);
        QVERIFY(bench.showVerlauf());
        for (int i = 0; i < 30; ++i)
            QVERIFY(bench.tick());
        view::TrendChart* chart = bench.chart();
        const view::ChartSegment& curve = chart->curve(view::ChartAxis::Left).front();
        // A point from the middle has neighbours on both sides. With one point per tick, index 15
        // of 30 is 10:00:16, well away from a change of minute.
        const view::ChartPoint point = curve[curve.size() / 2];
        const QPoint at = chart->position(point.msecs, point.value, view::ChartAxis::Left).toPoint();
        QTest::mouseMove(chart, at);
        // The second move differs by a pixel, so there is a real movement even if the pointer
        // already stood on the first spot.
        QTest::mouseMove(chart, at + QPoint(1, 0));
        QVERIFY(QTest::qWaitFor([&] { return !bench.page->LabelVerlaufWert->text().isEmpty(); }, 2000));
        const QString text = bench.page->LabelVerlaufWert->text();
        // Compared only as far as the minute, because the pixel's shift may pick the neighbouring
        // second.
        QVERIFY2(text.startsWith(QDateTime::fromMSecsSinceEpoch(point.msecs).toString("HH:mm:")), qPrintable(text));
        const QString unit = bench.form().heldSettings().range().unit;
        QVERIFY2(text.contains(unit) && text.endsWith(QStringLiteral(" °C")), qPrintable(text));
    }

    void recordingThatCannotStartSaysWhy()
    {
        Bench bench;
        QVERIFY(bench.connected);
        QVERIFY(bench.showVerlauf());
        QTemporaryDir dir;
        QFile blocker(dir.filePath("stick"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        // The empty file now exists under the name that the path below uses as a folder, so
        // opening the recording fails whatever rights the user has.
        blocker.close();
        bench.recordingFile = dir.filePath("stick/verlauf.csv");  // a folder that is a file
        bench.click(bench.page->BtnAufzeichnen);
        QVERIFY(!bench.page->isRecording());
        QVERIFY(bench.page->BtnAufzeichnen->isEnabled());
        QVERIFY(!bench.page->BtnStopp->isEnabled());
        QCOMPARE(bench.messages.size(), 1);
        QVERIFY2(bench.messages.first().contains(bench.recordingFile), qPrintable(bench.messages.first()));
    }

    // The stick is pulled (the folder vanishes) while recording: the operator is told once,
    // the recording stops and "Aufzeichnen" may start a new one; the chart goes on.
    void aRecordingWhoseFolderVanishesStops()
    {
#ifdef Q_OS_WIN
        QSKIP("an open file's folder cannot be removed on Windows");
#endif
        Bench bench;
        QVERIFY(bench.connected);
        QVERIFY(bench.showVerlauf());
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("stick"));
        bench.recordingFile = dir.filePath("stick/verlauf.csv");
        bench.click(bench.page->BtnAufzeichnen);
        QVERIFY(bench.page->isRecording());
        QVERIFY(bench.tick());
        // On Unix an open file can still be written after its name is gone, so a successful write
        // does not show the loss; the page has to notice it in another way.
        QVERIFY(QDir(dir.filePath("stick")).removeRecursively());
        for (int i = 0; i < 3; ++i)
            QVERIFY(bench.tick());
        QVERIFY(!bench.page->isRecording());
        QVERIFY(bench.page->BtnAufzeichnen->isEnabled());
        QVERIFY(!bench.page->BtnStopp->isEnabled());
        // Three ticks followed the loss and only one message came, so the later ones did not
        // report it again.
        QCOMPARE(bench.messages.size(), 1);
        QVERIFY2(bench.messages.first().contains(bench.recordingFile)
                     && bench.messages.first().contains("Datei oder Ordner nicht gefunden"),
                 qPrintable(bench.messages.first()));
        // One tick before the loss and three after it: each still added its point.
        QCOMPARE(bench.page->history().size(), 4);
    }

    // Closing while a recording runs asks first: "Abbrechen" keeps the window and the
    // recording, "Aufzeichnung beenden" ends the file on a whole row and closes.
    void closingAsksBeforeARecordingEnds()
    {
        Bench bench;
        QVERIFY(bench.connected);
        QVERIFY(bench.showVerlauf());
        QTemporaryDir dir;
        bench.recordingFile = dir.filePath("verlauf.csv");
        bench.click(bench.page->BtnAufzeichnen);
        QVERIFY(bench.tick());
        bench.dialogs.toolkitQuestions = true;
        {
            // Has to exist before close() is called, because close() does not return until the
            // question is answered. The block ends this helper before the next question gets its
            // own.
            MessageBoxClick box(QStringLiteral("Abbrechen"));
            QVERIFY(!bench.form().close());
            QCOMPARE(box.text(), QStringLiteral("Eine Aufzeichnung läuft. Soll sie beendet werden?"));
        }
        QVERIFY(bench.form().isVisible());
        QVERIFY(bench.page->isRecording());
        // Shows that the recording really goes on after "Abbrechen": this tick adds the second
        // row.
        QVERIFY(bench.tick());
        {
            MessageBoxClick box(QStringLiteral("Aufzeichnung beenden"));
            QVERIFY(bench.form().close());
            QVERIFY(!box.text().isEmpty());
        }
        QVERIFY(!bench.page->isRecording());
        // The header and the two rows, one from before and one from after the refused close.
        QCOMPARE(csvLines(bench.recordingFile).size(), 3);
    }

    // The legend names both curves in their colours, between the axis titles and clear of
    // them, as the operator sees it on the screen.
    void theLegendNamesBothCurves()
    {
        Bench bench;
        QVERIFY(bench.connected);
        QVERIFY(bench.showVerlauf());
        for (int i = 0; i < 3; ++i)
            QVERIFY(bench.tick());
        view::TrendChart* chart = bench.chart();
        const std::vector<view::LegendEntry> legend = chart->legend();
        QCOMPARE(legend.size(), size_t(2));
        QCOMPARE(legend[0].name, QStringLiteral("Leitwert"));
        QCOMPARE(legend[1].name, QStringLiteral("Temperatur"));
        // The entries stand side by side: the first name ends before the second entry's line
        // sample begins.
        QVERIFY(legend[0].text.right() < legend[1].line.left());
        const QImage shown = chart->grab().toImage();
        const qreal ratio = shown.devicePixelRatio();
        for (const view::LegendEntry& entry : legend) {
            QVERIFY(QRectF(chart->rect()).contains(entry.text));
            // The line sample and its name are joined into one box, so neither may touch an axis
            // title.
            for (view::ChartAxis axis : {view::ChartAxis::Left, view::ChartAxis::Right})
                QVERIFY(!entry.line.united(entry.text).intersects(chart->titleBox(axis)));
            QVERIFY(entry.text.bottom() <= chart->plotArea().top());
            // The middle of the line sample, in device pixels, must have exactly the entry's
            // colour; a blended edge pixel would not match.
            const QPointF middle = entry.line.center() * ratio;
            QCOMPARE(shown.pixelColor(middle.toPoint()), entry.colour);
        }
    }

    // A name given without its extension gets it, as ".zev" is added to configuration files;
    // a name with it stays as it is.
    void namesGetTheirExtension_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("recording");
        QTest::addColumn<QString>("picture");
        QTest::newRow("no extension") << "messung" << "messung.csv" << "messung.png";
        // A foreign extension is not replaced: the recording keeps "a.csv", while the picture
        // becomes "a.csv.png".
        QTest::newRow("its extension") << "a.csv" << "a.csv" << "a.csv.png";
        // The point in "b.d" belongs to the folder and must not pass for an extension of
        // "messung".
        QTest::newRow("point in the folder") << "b.d/messung" << "b.d/messung.csv" << "b.d/messung.png";
    }

    void namesGetTheirExtension()
    {
        QFETCH(QString, given);
        QFETCH(QString, recording);
        QFETCH(QString, picture);
        Bench bench;
        QVERIFY(bench.connected);
        QVERIFY(bench.showVerlauf());
        QTemporaryDir dir;
        // The folder for the third row has to be there, or neither file could be written.
        QVERIFY(QDir(dir.path()).mkpath("b.d"));
        bench.recordingFile = bench.pictureFile = dir.filePath(given);
        bench.click(bench.page->BtnAufzeichnen);
        // One tick gives the recording one row, so the file checked below has two lines.
        QVERIFY(bench.tick());
        QCOMPARE(bench.page->LabelAufzeichnung->text(), dir.filePath(recording));
        bench.click(bench.page->BtnStopp);
        bench.click(bench.page->BtnBildSpeichern);
        QVERIFY(bench.messages.isEmpty());
        QCOMPARE(csvLines(dir.filePath(recording)).size(), 2);
        QVERIFY(!QImage(dir.filePath(picture)).isNull());
    }

    void savingThePicture()
    {
        Bench bench;
        QVERIFY(bench.connected);
        QVERIFY(bench.showVerlauf());
        for (int i = 0; i < 5; ++i)
            QVERIFY(bench.tick());
        QTemporaryDir dir;
        bench.pictureFile = dir.filePath("verlauf.png");
        bench.click(bench.page->BtnBildSpeichern);
        QImage picture(bench.pictureFile);
        QVERIFY(!picture.isNull());
        // The picture is counted in device pixels, so it is divided by its ratio before being
        // compared with the chart's size on the screen.
        QCOMPARE(picture.size() / picture.devicePixelRatio(), bench.page->ChartVerlauf->size());
        QVERIFY(bench.messages.isEmpty());

        // verlauf.png was just written as a file, so it cannot serve as a folder and this second
        // save must fail with one message.
        bench.pictureFile = dir.filePath("verlauf.png/x.png");
        bench.click(bench.page->BtnBildSpeichern);
        QCOMPARE(bench.messages.size(), 1);
    }

private:
    // A member of the test object, so it is set up before the first test and outlives every Bench.
    TestHome home_;
};

// Creates the application before the test object. The include below is needed because the Q_OBJECT
// class is declared in a source file.
QTEST_MAIN(TestTrendPage)
#include "tst_trendpage.moc"
