// The two scale graphs in the real main window, offscreen: the operator changes settings
// with clicks and keys and the canvases show the bands; measurements from the simulated
// transmitter bring the needles; a paint the system asks for takes them away again.
// Pixels are sampled at a few points per shape on the 535 x 187 panels of the design
// size. CTest runs this once more at a device pixel ratio of 2.

#include "ScriptedDialogs.h"
#include "TestHome.h"
#include "app/AppWindows.h"
#include "app/TForm1.h"
#include "device/MeasuringRange.h"
#include "pages/SettingsPages.h"
#include "sim/SimulatedTransmitter.h"
#include "tools/TForm5.h"
#include "view/GraphGeometry.h"
#include "view/LogView.h"
#include "view/ScaleGraphs.h"
#include "widgets/FloatSpinEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <optional>

using view::ScalePanel;
namespace colours = view::colours;

namespace {

constexpr int kWaitMs = 20000;
const QSize kDesignSize(535, 187);
// On that panel: m = 18, e = 17, y0 = 110; kC = 0.0998 for "5.000µS", kT = 4.99.
constexpr int kY0 = 110;

view::Rgb rgbAt(const QImage& image, int x, int y)
{
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(int(x * ratio), int(y * ratio)).rgb() & 0xFFFFFF;
}

bool near(view::Rgb actual, view::Rgb wanted)
{
    const auto channel = [](view::Rgb c, int shift) { return int((c >> shift) & 0xFF); };
    for (int shift : {0, 8, 16})
        if (std::abs(channel(actual, shift) - channel(wanted, shift)) > 60)
            return false;
    return true;
}

// Whether any pixel of the logical area comes close to `colour` (text is antialiased).
bool anyPixelNear(const QImage& image, const QRect& area, view::Rgb colour)
{
    const qreal ratio = image.devicePixelRatio();
    const QRect pixels(QPoint(int(area.left() * ratio), int(area.top() * ratio)),
                       QPoint(int((area.right() + 1) * ratio) - 1, int((area.bottom() + 1) * ratio) - 1));
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (near(image.pixelColor(x, y).rgb() & 0xFFFFFF, colour))
                return true;
    return false;
}

QString hex(view::Rgb c)
{
    return QStringLiteral("#%1").arg(c, 6, 16, QLatin1Char('0'));
}

// The main window, shown offscreen with its graph panels at the design size, against a
// simulated transmitter; polling is off so that only the test brings measurements.
struct Window {
    explicit Window(bool plugged = false) : transmitter(plugged)
    {
        windows = std::make_unique<AppWindows>(transmitter, dialogs);
        form().setAutoGetActive(false);
        form().show();
        shown = QTest::qWaitForWindowExposed(&form());
        const QSize grow = kDesignSize - lf()->size();
        form().resize(form().size() + grow);
        sized = QTest::qWaitFor([this] { return lf()->size() == kDesignSize; }, kWaitMs);
        // The start-up refresh a second after start would wipe needles drawn before it.
        startSettled = QTest::qWaitFor(
            [this] { return !form().findChild<QTimer*>("StartTimer")->isActive(); }, kWaitMs);
    }

    TForm1& form() { return windows->Form1(); }
    config::SettingsPages& pages() { return form().settingsPages(); }
    ScalePanel* lf() { return form().findChild<ScalePanel*>("Panel_LF"); }
    ScalePanel* temperature() { return form().findChild<ScalePanel*>("Panel_Temperatur"); }
    const QImage& lfCanvas() { return lf()->canvas(); }
    const QImage& temperatureCanvas() { return temperature()->canvas(); }
    QString trace() { return windows->Form5().MemoLog->toPlainText(); }

    void clickTab(const char* pageControl, const QString& title)
    {
        auto* tabs = form().findChild<QTabWidget*>(QString::fromLatin1(pageControl));
        QTabBar* bar = tabs->tabBar();
        int index = 0;
        while (index < tabs->count() && tabs->tabText(index) != title)
            ++index;
        QVERIFY2(index < tabs->count(), qPrintable(title));
        // A tab scrolled out of the strip is brought in with the strip's right arrow.
        for (int i = 0; i < tabs->count() && !bar->rect().contains(bar->tabRect(index)); ++i) {
            for (QToolButton* arrow : bar->findChildren<QToolButton*>())
                if (arrow->arrowType() == Qt::RightArrow && arrow->isEnabled())
                    QTest::mouseClick(arrow, Qt::LeftButton);
        }
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QCOMPARE(tabs->currentIndex(), index);
    }

    // Brings a graph page to the front as the operator does: its paint redraws both graphs.
    void showGraph(const QString& title)
    {
        auto* tabs = form().findChild<QTabWidget*>("PageControl2");
        const bool conductivity = title == QLatin1String("Leitwert");
        if (tabs->tabText(tabs->currentIndex()) == title)
            clickTab("PageControl2", conductivity ? QStringLiteral("Temperatur") : QStringLiteral("Leitwert"));
        windows->Form5().MemoLog->clear();
        clickTab("PageControl2", title);
        const QString paint = conductivity ? QStringLiteral("UpdatePanel von: Panel_LFPaint")
                                           : QStringLiteral("UpdatePanel von: Panel_TemperaturPaint");
        QVERIFY(QTest::qWaitFor([&] { return trace().contains(paint); }, kWaitMs));
    }

    static void clickCheckBox(QCheckBox* box)
    {
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
    }

    // Moves a closed list by `steps` items with the arrow keys.
    static void stepList(QComboBox* list, int steps)
    {
        list->setFocus();
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::keyClick(list, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    }

    static void type(QDoubleSpinBox* edit, const QString& text)
    {
        QLineEdit* line = edit->findChild<QLineEdit*>();
        QTest::mouseClick(line, Qt::LeftButton);
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    }

    // A measurement answer the transmitter sends next, with the settings' own checksum.
    void sendMeasurement(quint32 compensatedNanoSiemens, int tenthsCelsius)
    {
        sim::TransmitterModel model;
        model.setStoredConfig(transmitter.storedConfig());
        protocol::HidReport answer = model.measurementAnswer(0);
        answer[8] &= ~0x06;  // cell factor 1
        for (int i = 0; i < 4; ++i)
            answer[size_t(20 + i)] = static_cast<unsigned char>(compensatedNanoSiemens >> (8 * i));
        answer[14] = static_cast<unsigned char>(tenthsCelsius & 0xFF);
        answer[15] = static_cast<unsigned char>(tenthsCelsius >> 8);
        transmitter.queueInputReport(QByteArray(reinterpret_cast<const char*>(answer.data()), 64));
    }

    sim::SimulatedTransmitter transmitter;
    ScriptedDialogs dialogs;
    std::unique_ptr<AppWindows> windows;
    bool shown = false;
    bool sized = false;
    bool startSettled = false;
};

#define QVERIFY_WINDOW(w) \
    QVERIFY((w).shown);   \
    QVERIFY((w).sized);   \
    QVERIFY((w).startSettled)

// A needle stands at x when its fill shows just above and below the axis.
bool needleAt(const QImage& canvas, int x, view::Rgb fill)
{
    return rgbAt(canvas, x, kY0 - 5) == fill && rgbAt(canvas, x, kY0 + 5) == fill;
}

}  // namespace

class TestScaleGraphs : public QObject {
    Q_OBJECT
private slots:
    // The window grows where this platform's fonts need more room for its tabs; with a
    // smaller font it keeps its design width, so the panels get their design size.
    void initTestCase()
    {
        QFont font = QApplication::font();
        font.setPointSizeF(font.pointSizeF() * 0.7);
        QApplication::setFont(font);
    }
    void init() { TestHome::preferences()->clear(); }
    void cleanupTestCase() { untouched_.reset(); }

    void canvasesMatchThePanelsAtTheirPixelRatio()
    {
        Window w;
        QVERIFY_WINDOW(w);
        for (ScalePanel* panel : {w.lf(), w.temperature()}) {
            const qreal ratio = panel->devicePixelRatioF();
            if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
                QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
            QCOMPARE(panel->canvas().devicePixelRatio(), ratio);
            QCOMPARE(panel->canvas().size(), kDesignSize * ratio);
        }
        // A wider window lays the graphs out afresh for the new width.
        w.form().resize(w.form().size() + QSize(200, 0));
        QTRY_COMPARE_WITH_TIMEOUT(w.lf()->width(), 735, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(w.lfCanvas().size(), QSize(735, 187) * w.lf()->devicePixelRatioF(), kWaitMs);
        QCOMPARE(rgbAt(w.lfCanvas(), 735 - 18 - 3, kY0 - int(4.5 * 17)), colours::Blue);
        QCOMPARE(rgbAt(w.lfCanvas(), 735 - 18 + 3, kY0 - int(4.5 * 17)), colours::White);
    }

    void defaultSettingsShowEveryBand_data()
    {
        QTest::addColumn<bool>("onConductivity");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<view::Rgb>("colour");
        // Band interiors next to their left ends, clear of the centred labels.
        QTest::newRow("green band") << true << QPoint(20, 84) << colours::Green;
        QTest::newRow("green band outline") << true << QPoint(100, 76) << colours::Black;
        QTest::newRow("green band right end") << true << QPoint(315, 84) << colours::Green;
        QTest::newRow("right of the green band") << true << QPoint(318, 84) << colours::White;
        QTest::newRow("red band") << true << QPoint(220, 67) << colours::Red;
        QTest::newRow("left of the red band") << true << QPoint(216, 67) << colours::White;
        QTest::newRow("piezo band") << true << QPoint(469, 50) << colours::Fuchsia;
        QTest::newRow("relay band") << true << QPoint(469, 33) << colours::Blue;
        QTest::newRow("left of the relay band") << true << QPoint(465, 33) << colours::White;
        QTest::newRow("conductivity axis") << true << QPoint(300, kY0) << colours::Black;
        QTest::newRow("end tick") << true << QPoint(517, kY0 + 10) << colours::Black;
        QTest::newRow("right of the end tick") << true << QPoint(518, kY0) << colours::White;
        QTest::newRow("no ramp on conductivity") << true << QPoint(510, 158) << colours::White;
        QTest::newRow("temperature axis") << false << QPoint(300, kY0) << colours::Black;
        QTest::newRow("lime ramp on temperature") << false << QPoint(510, 158) << colours::Lime;
        QTest::newRow("above the 0..20mA ramp") << false << QPoint(30, 155) << colours::White;
        QTest::newRow("no relay on temperature") << false << QPoint(300, 84) << colours::White;
    }

    void defaultSettingsShowEveryBand()
    {
        QFETCH(bool, onConductivity);
        QFETCH(QPoint, at);
        QFETCH(view::Rgb, colour);
        // The rows only look: they share one window with the settings untouched.
        if (!untouched_)
            untouched_ = std::make_unique<Window>();
        Window& w = *untouched_;
        QVERIFY_WINDOW(w);
        const QImage& canvas = onConductivity ? w.lfCanvas() : w.temperatureCanvas();
        QCOMPARE(hex(rgbAt(canvas, at.x(), at.y())), hex(colour));
    }

    void labelsShowInTheirColours()
    {
        Window w;
        QVERIFY_WINDOW(w);
        // Yellow text on the bands, the red analogue label on the ramp of the temperature graph.
        QVERIFY(anyPixelNear(w.lfCanvas(), QRect(18, 77, 299, 15), colours::Yellow));
        QVERIFY(anyPixelNear(w.lfCanvas(), QRect(218, 60, 299, 15), colours::Yellow));
        QVERIFY(anyPixelNear(w.temperatureCanvas(), QRect(200, 146, 135, 14), colours::Red));
        QVERIFY(!anyPixelNear(w.lfCanvas(), QRect(200, 146, 135, 14), colours::Red));
    }

    void untickingThePiezoRemovesOnlyItsBand()
    {
        Window w;
        QVERIFY_WINDOW(w);
        const QImage before = w.lfCanvas();
        QCOMPARE(rgbAt(before, 469, 50), colours::Fuchsia);
        w.clickTab("PageControl1", QStringLiteral("Akustischer Signalgeber"));
        Window::clickCheckBox(w.pages().cbPiezoAktiv);
        QVERIFY(!w.pages().cbPiezoAktiv->isChecked());
        w.showGraph(QStringLiteral("Leitwert"));
        const QImage after = w.lfCanvas();
        QCOMPARE(rgbAt(after, 469, 50), colours::White);
        QVERIFY(!anyPixelNear(after, QRect(467, 42, 50, 17), colours::Fuchsia));
        // Every other row is untouched.
        QCOMPARE(after.copy(0, 0, after.width(), int(42 * after.devicePixelRatio())),
                 before.copy(0, 0, before.width(), int(42 * before.devicePixelRatio())));
        const int below = int(60 * after.devicePixelRatio());
        QCOMPARE(after.copy(0, below, after.width(), after.height() - below),
                 before.copy(0, below, before.width(), before.height() - below));
    }

    void relayFollowingTheTemperatureMovesToItsGraph()
    {
        Window w;
        QVERIFY_WINDOW(w);
        w.clickTab("PageControl1", QStringLiteral("Relais"));
        Window::stepList(w.pages().CB_relias_quelle, 1);
        QCOMPARE(w.pages().CB_relias_quelle->currentText(), QStringLiteral("Temperatur"));
        // 4500..5000 is no temperature: the page rules bring the upper point to 90.
        QCOMPARE(w.pages().FloatSpinEdit_relais_max->value(), 90.0);
        Window::type(w.pages().FloatSpinEdit_relais_min, QStringLiteral("20"));
        QCOMPARE(w.pages().FloatSpinEdit_relais_min->value(), 20.0);
        w.showGraph(QStringLiteral("Temperatur"));

        // 20 °C .. 90 °C on the green row of the temperature graph: x 118 .. 467.
        QCOMPARE(rgbAt(w.temperatureCanvas(), 120, 84), colours::Blue);
        QCOMPARE(rgbAt(w.temperatureCanvas(), 465, 84), colours::Blue);
        QCOMPARE(rgbAt(w.temperatureCanvas(), 116, 84), colours::White);
        QCOMPARE(rgbAt(w.temperatureCanvas(), 470, 84), colours::White);
        QVERIFY(anyPixelNear(w.temperatureCanvas(), QRect(118, 77, 349, 15), colours::Yellow));
        QVERIFY(!anyPixelNear(w.lfCanvas(), QRect(18, 25, 500, 17), colours::Blue));
    }

    void invertedRelayBandsRunFromTheScaleEnds()
    {
        Window w;
        QVERIFY_WINDOW(w);
        w.clickTab("PageControl1", QStringLiteral("Relais"));
        Window::clickCheckBox(w.pages().CB_Relais_Invert);
        QVERIFY(w.pages().CB_Relais_Invert->isChecked());
        w.showGraph(QStringLiteral("Leitwert"));
        const QImage& lf = w.lfCanvas();
        // Blue from the scale start to 4500 (x 467); up to the full scale nothing is left.
        QCOMPARE(rgbAt(lf, 20, 33), colours::Blue);
        QCOMPARE(rgbAt(lf, 464, 33), colours::Blue);
        QCOMPARE(rgbAt(lf, 469, 33), colours::White);
        // "Relais" black on the panel colour between the switch points, centred on 492.
        const QFontMetrics metrics(w.lf()->font());
        const int width = metrics.horizontalAdvance(QStringLiteral("Relais"));
        const QRect label(492 - width / 2, 26, width, metrics.height());
        QVERIFY(anyPixelNear(lf, label, colours::Black));
        QVERIFY(!anyPixelNear(lf, label, colours::Yellow));
        QVERIFY(!anyPixelNear(lf, label, colours::Blue));
        // Below the baseline the cell shows its own colour.
        const view::Rgb panelColour = w.lf()->palette().color(QPalette::Window).rgb() & 0xFFFFFF;
        QCOMPARE(hex(rgbAt(lf, label.left(), label.top() + metrics.ascent() + 1)), hex(panelColour));
    }

    void pulseFunctionDrawsAWedge()
    {
        Window w;
        QVERIFY_WINDOW(w);
        w.clickTab("PageControl1", QStringLiteral("Relais"));
        Window::clickCheckBox(w.pages().CB_Relais_Invert);
        QVERIFY(w.pages().CB_Relais_Invert->isChecked());
        Window::stepList(w.pages().CB_relais_funktion, 1);
        QCOMPARE(w.pages().CB_relais_funktion->currentText(), QStringLiteral("Impulse prop Messwert"));
        const QImage plain = w.lfCanvas();
        // The wedge (18, 40), (517, 40), (517, 8): high at the right end, thin at the left.
        QCOMPARE(rgbAt(plain, 514, 12), colours::Blue);
        QCOMPARE(rgbAt(plain, 100, 38), colours::Blue);
        QCOMPARE(rgbAt(plain, 100, 30), colours::White);
        QCOMPARE(rgbAt(plain, 20, 33), colours::White);
        const int width = QFontMetrics(w.lf()->font()).horizontalAdvance(QStringLiteral("Frequenz auf Relais1"));
        QVERIFY(anyPixelNear(plain, QRect(267 - width / 2, 26, width, 14), colours::Yellow));
        // Pulses have nothing to invert: the page rules took the inversion off.
        QVERIFY(!w.pages().CB_Relais_Invert->isChecked());
        w.showGraph(QStringLiteral("Leitwert"));
        QCOMPARE(w.lfCanvas(), plain);
    }

    // A change drawn just before its graph's page is left is never shown; coming back,
    // the page's paint is the system's and redraws from the settings.
    void aGraphLeftBeforeItsPaintRedrawsWhenShownAgain()
    {
        Window w;
        QVERIFY_WINDOW(w);
        w.clickTab("PageControl1", QStringLiteral("Analogausgang"));
        QCoreApplication::processEvents();
        // The list redraws at once; the page is left before any paint.
        Window::stepList(w.pages().CB_analog_quelle, -1);
        w.clickTab("PageControl2", QStringLiteral("Temperatur"));
        w.showGraph(QStringLiteral("Leitwert"));
    }

    void analogueRampFollowsItsSource()
    {
        Window w;
        QVERIFY_WINDOW(w);
        QCOMPARE(rgbAt(w.temperatureCanvas(), 510, 158), colours::Lime);
        w.clickTab("PageControl1", QStringLiteral("Analogausgang"));
        // A change of the list redraws at once, outside any paint.
        Window::stepList(w.pages().CB_analog_quelle, -1);
        QCOMPARE(w.pages().CB_analog_quelle->currentText(), QStringLiteral("LF"));
        QCOMPARE(rgbAt(w.lfCanvas(), 510, 158), colours::Lime);
        QCOMPARE(rgbAt(w.temperatureCanvas(), 510, 158), colours::White);
        QVERIFY(anyPixelNear(w.lfCanvas(), QRect(200, 145, 135, 14), colours::Red));
        QVERIFY(!anyPixelNear(w.temperatureCanvas(), QRect(200, 146, 135, 14), colours::Red));

        // "4..20mA" starts from a live zero: the left end is lime above the bottom line.
        QCOMPARE(rgbAt(w.lfCanvas(), 30, 155), colours::White);
        Window::stepList(w.pages().CB_AnalogOut, 1);
        QCOMPARE(w.pages().CB_AnalogOut->currentText(), QStringLiteral("4..20mA"));
        QCOMPARE(rgbAt(w.lfCanvas(), 30, 155), colours::Lime);
    }

    void measurementAboveFullScaleHoldsARedNeedle()
    {
        Window w(true);
        QVERIFY_WINDOW(w);
        QVERIFY(QTest::qWaitFor([&w] { return w.form().EasyHID1->IsConnected(); }, kWaitMs));
        QCOMPARE(rgbAt(w.lfCanvas(), 526, kY0 - 5), colours::White);

        w.sendMeasurement(6000000, 235);  // 6.000 µS on the 5.000µS range, 23.5 °C
        QTRY_COMPARE_WITH_TIMEOUT(w.form().liveValues().conductivity(), 6000000.0, kWaitMs);
        QVERIFY(needleAt(w.lfCanvas(), 526, colours::Red));
        QVERIFY(!anyPixelNear(w.lfCanvas(), QRect(18, kY0 - 5, 500, 1), colours::Yellow));
        // 23.5 °C: 18 + nearest(117.265) = 135, yellow.
        QVERIFY(needleAt(w.temperatureCanvas(), 135, colours::Yellow));

        // The value text is centred on 512. It would cover the relay band's label, so it
        // stands on an opaque white cell just above it, and the label stays readable.
        const QFontMetrics metrics(w.lf()->font());
        const int width = metrics.horizontalAdvance(QStringLiteral("6.000,0µS"));
        const int left = 512 - view::nearest(0.5 * width);
        const int labelTop = kY0 - 5 * 17 + 1;
        const QRect cell(left, labelTop - metrics.height(), width, metrics.height());
        QVERIFY(!anyPixelNear(w.lfCanvas(), cell, colours::Blue));
        QVERIFY(anyPixelNear(w.lfCanvas(), cell, colours::Black));
        const int relayLabelWidth = metrics.horizontalAdvance(QStringLiteral("Relais"));
        const QRect relayLabel(492 - relayLabelWidth / 2, labelTop, relayLabelWidth, metrics.height() - 2);
        QVERIFY(anyPixelNear(w.lfCanvas(), relayLabel, colours::Yellow));
        QVERIFY(!anyPixelNear(w.lfCanvas(), relayLabel, colours::Black));
    }

    void needlesFollowEachMeasurementAndStayOnScreen()
    {
        Window w(true);
        QVERIFY_WINDOW(w);
        QVERIFY(QTest::qWaitFor([&w] { return w.form().EasyHID1->IsConnected(); }, kWaitMs));
        w.windows->Form5().MemoLog->clear();

        // The transmitter's own measurement: about two thirds of the full scale.
        QTest::mouseClick(w.form().findChild<QPushButton*>("BtnGetMesswert"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.form().liveValues().temperature > 0, kWaitMs);
        const protocol::LiveValues first = w.form().liveValues();
        const view::GraphLayout g = view::layoutFor(535, 187, w.form().heldSettings().range().fullScale);
        const int x1 = g.m + view::nearest(first.conductivity() * (499 / 5e6));
        const int t1 = g.xT(first.temperature);
        QVERIFY2(needleAt(w.lfCanvas(), x1, colours::Yellow), qPrintable(QString::number(x1)));
        QVERIFY(needleAt(w.temperatureCanvas(), t1, colours::Yellow));

        // The panel "Leitwert" as the screen shows it. The offscreen platform grabs a scaled
        // window unscaled; there the canvas must do.
        const auto panelOnScreen = [&w]() -> std::optional<QImage> {
            const QImage screen = w.form().screen()->grabWindow(w.form().winId()).toImage();
            const qreal ratio = w.form().devicePixelRatioF();
            if (screen.size() != w.form().size() * ratio)
                return std::nullopt;
            QImage panel = screen.copy(QRect(w.lf()->mapTo(&w.form(), QPoint(0, 0)) * ratio,
                                             w.lf()->size() * ratio))
                               .convertToFormat(QImage::Format_RGB32);
            panel.setDevicePixelRatio(ratio);
            return panel;
        };

        // What the operator sees: the presented canvas, not a repaint that wipes it.
        QCoreApplication::processEvents();
        QVERIFY(!w.trace().contains(QStringLiteral("Paint")));
        if (const std::optional<QImage> shown = panelOnScreen())
            QCOMPARE(hex(rgbAt(*shown, x1, kY0 + 5)), hex(colours::Yellow));
        QVERIFY(needleAt(w.lfCanvas(), x1, colours::Yellow));

        // The next one moves both needles.
        w.sendMeasurement(1250000, 600);  // a quarter of the full scale, 60 °C
        QTRY_COMPARE_WITH_TIMEOUT(w.form().liveValues().conductivity(), 1250000.0, kWaitMs);
        QVERIFY(needleAt(w.lfCanvas(), g.m + view::nearest(124.75), colours::Yellow));
        QVERIFY(!needleAt(w.lfCanvas(), x1, colours::Yellow));
        QVERIFY(needleAt(w.temperatureCanvas(), g.xT(60), colours::Yellow));
        QVERIFY(!needleAt(w.temperatureCanvas(), t1, colours::Yellow));
        // The paint copies only the stretch between the old needle and the new one; the
        // screen shows the whole canvas, the first needle gone.
        QCoreApplication::processEvents();
        if (const std::optional<QImage> shown = panelOnScreen())
            QCOMPARE(*shown, w.lfCanvas().convertToFormat(QImage::Format_RGB32));

        // Nothing of the first needles and texts is left: each canvas is, pixel for pixel,
        // the scales and the second answer rendered afresh.
        const view::GraphPictures fresh =
            view::markerPictures(w.form().scaleGraphs().inputs(), {60.0, 1250000.0});
        for (const auto& [panel, picture] : {std::pair{w.lf(), fresh.conductivity},
                                             std::pair{w.temperature(), fresh.temperature}}) {
            QImage expected(panel->canvas().size(), QImage::Format_RGB32);
            expected.setDevicePixelRatio(panel->canvas().devicePixelRatio());
            view::renderPicture(expected, picture, panel->font());
            QVERIFY2(panel->canvas() == expected, qPrintable(panel->objectName()));
        }
    }

    // The paint takes each text's width from the layout rather than measuring it again on
    // the canvas: both give the same picture, labels and needle texts alike, at the
    // panel's pixel ratio.
    void textsPaintAsWideAsTheLayoutMeasuredThem()
    {
        Window w(true);
        QVERIFY_WINDOW(w);
        const view::GraphPictures pictures =
            view::markerPictures(w.form().scaleGraphs().inputs(), {60.0, 1250000.0});
        for (const auto& [panel, picture] : {std::pair{w.lf(), pictures.conductivity},
                                             std::pair{w.temperature(), pictures.temperature}}) {
            view::Picture measuredAgain = picture;
            int texts = 0;
            for (view::DrawOp& op : measuredAgain)
                if (op.kind == view::DrawOp::Text && !op.text.isEmpty()) {
                    QVERIFY(op.textWidth > 0);
                    op.textWidth = 0;
                    ++texts;
                }
            QVERIFY(texts > 0);
            const auto rendered = [panel = panel](const view::Picture& drawn) {
                QImage image(panel->canvas().size(), QImage::Format_RGB32);
                image.setDevicePixelRatio(panel->canvas().devicePixelRatio());
                view::renderPicture(image, drawn, panel->font());
                return image;
            };
            QVERIFY2(rendered(picture) == rendered(measuredAgain), qPrintable(panel->objectName()));
        }
    }

    void needlesCopiedFromTheirSpritesPaintAsDrawnInPlace_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1") << 1.0;
        QTest::newRow("2") << 2.0;
        QTest::newRow("1.5, painted as it comes") << 1.5;
    }

    // Every answer copies its needles from images rendered once; at every place across the
    // panel and past its edges, in both colours, over scales below, the canvas is the same
    // as when the needles are painted there.
    void needlesCopiedFromTheirSpritesPaintAsDrawnInPlace()
    {
        QFETCH(qreal, ratio);
        const QSize size(90, 60);
        constexpr int y0 = 40;
        const auto op = [](view::DrawOp::Kind kind, const QList<QPoint>& points, view::Rgb line,
                           view::Rgb fill) {
            view::DrawOp made;
            made.kind = kind;
            made.points = points;
            made.line = line;
            made.fill = fill;
            return made;
        };
        view::Picture below{op(view::DrawOp::Clear, {}, colours::Black, colours::White)};
        for (int x = 0; x < size.width(); x += 7)
            below << op(view::DrawOp::Line, {{x, 0}, {x + 20, size.height()}}, colours::Blue, colours::White);
        below << op(view::DrawOp::Rect, {{10, 30}, {70, 50}}, colours::Black, colours::Green);
        const QFont font = QApplication::font();
        const auto canvas = [&] {
            QImage image(size * ratio, QImage::Format_RGB32);
            image.setDevicePixelRatio(ratio);
            view::renderPicture(image, below, font);
            return image;
        };
        view::ShapeSprites sprites;
        for (const view::Rgb fill : {colours::Yellow, colours::Red}) {
            for (int x = -5; x <= size.width() + 5; ++x) {
                const view::Picture needle{
                    op(view::DrawOp::Polygon, {{x - 3, y0}, {x + 3, y0}, {x, y0 + 18}}, colours::Black, fill),
                    op(view::DrawOp::Polygon, {{x - 3, y0}, {x + 3, y0}, {x, y0 - 30}}, colours::Black, fill)};
                QImage painted = canvas();
                view::renderPicture(painted, needle, font);
                QImage copied = canvas();
                view::renderPicture(copied, needle, font, nullptr, {&sprites});
                QVERIFY2(copied == painted, qPrintable(QStringLiteral("x %1, fill %2").arg(x).arg(hex(fill))));
            }
        }
    }

    void textsShapedOnceMeasureAndPaintAsShapedAnew_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("pointSize");
        for (const qreal ratio : {1.0, 2.0, 1.5})
            for (const int pointSize : {8, 11})
                QTest::newRow(qPrintable(QStringLiteral("ratio %1, %2 pt").arg(ratio).arg(pointSize)))
                    << ratio << pointSize;
    }

    // The graphs shape each text once and paint its glyphs after: the cell as wide and
    // every pixel as when the text is measured and drawn afresh, for value texts, labels,
    // kerned and ligated letters, blanks at either end, and a text painted a second time.
    void textsShapedOnceMeasureAndPaintAsShapedAnew()
    {
        QFETCH(qreal, ratio);
        QFETCH(int, pointSize);
        QFont font = QApplication::font();
        font.setPointSize(pointSize);
        const QStringList texts{QStringLiteral("1234,5 \u00B5S/cm"), QStringLiteral("-12,3 \u00B0C"),
                                QStringLiteral("AVA Wa To"), QStringLiteral("fi fl ffi"),
                                QStringLiteral("  Grenzwert"), QStringLiteral("Alarm  "),
                                QStringLiteral("\u20AC 0,001 mS"), QString()};
        view::Picture picture{view::DrawOp{}};  // a white canvas
        int y = 0;
        for (const QString& text : texts) {
            view::DrawOp op;
            op.kind = view::DrawOp::Text;
            op.points = {QPoint(3, y)};
            op.fill = colours::Yellow;
            op.textColour = colours::Blue;
            op.text = text;
            picture << op;
            y += QFontMetrics(font).height() + 2;
        }
        picture += picture.mid(1);  // each once more, from the store
        const auto rendered = [&](view::ShapedTexts* shaped) {
            QImage image(QSize(160, y) * ratio, QImage::Format_RGB32);
            image.setDevicePixelRatio(ratio);
            view::renderPicture(image, picture, font, nullptr, {nullptr, shaped});
            return image;
        };
        const QImage measuredOn = rendered(nullptr);
        view::ShapedTexts shaped;
        for (const QString& text : texts)
            QCOMPARE(shaped.width(font, text), QFontMetrics(font, &measuredOn).horizontalAdvance(text));
        QVERIFY(rendered(&shaped) == rendered(nullptr));
        view::ShapedTexts fresh;
        QVERIFY(rendered(&fresh) == rendered(nullptr));
    }

    void aPaintAfterAMeasurementRemovesTheNeedles()
    {
        Window w(true);
        QVERIFY_WINDOW(w);
        QVERIFY(QTest::qWaitFor([&w] { return w.form().EasyHID1->IsConnected(); }, kWaitMs));
        w.sendMeasurement(2000000, 400);
        QTRY_COMPARE_WITH_TIMEOUT(w.form().liveValues().conductivity(), 2000000.0, kWaitMs);
        // 2.000 µS at 18 + nearest(199.6) = 218, 40 °C at 18 + nearest(199.6) = 218.
        QVERIFY(needleAt(w.lfCanvas(), 218, colours::Yellow));
        QVERIFY(needleAt(w.temperatureCanvas(), 218, colours::Yellow));
        w.windows->Form5().MemoLog->clear();

        // Showing the other page paints it, and its paint handler redraws both graphs.
        w.clickTab("PageControl2", QStringLiteral("Temperatur"));
        QTRY_VERIFY_WITH_TIMEOUT(w.trace().contains(QStringLiteral("UpdatePanel von: Panel_TemperaturPaint")), kWaitMs);
        QCOMPARE(rgbAt(w.temperatureCanvas(), 218, kY0 - 5), colours::White);
        QCOMPARE(rgbAt(w.lfCanvas(), 218, kY0 - 5), colours::White);
        QCOMPARE(rgbAt(w.lfCanvas(), 218, kY0), colours::Black);  // the axis again

        w.clickTab("PageControl2", QStringLiteral("Leitwert"));
        QTRY_VERIFY_WITH_TIMEOUT(w.trace().contains(QStringLiteral("UpdatePanel von: Panel_LFPaint")), kWaitMs);
        QVERIFY(!needleAt(w.lfCanvas(), 218, colours::Yellow));
    }

    // "Lesen" over an edit loads the device's settings, with a refresh for each setting the
    // load changes; the graphs are rendered once for all of them, a graph the load did not
    // change not at all. Needles drawn after it are laid over that rendering.
    void aLoadRendersTheGraphsOnce()
    {
        Window w(true);
        QVERIFY_WINDOW(w);
        QVERIFY(QTest::qWaitFor([&w] { return w.form().EasyHID1->IsConnected(); }, kWaitMs));
        Window::type(w.pages().FloatSpinEdit_r_min, QStringLiteral("1000"));
        Window::type(w.pages().FloatSpinEdit_g_max, QStringLiteral("4000"));
        QCOMPARE(rgbAt(w.lfCanvas(), 150, kY0 - 2 * 17 - 5), colours::Red);  // red from 1000
        QCOMPARE(rgbAt(w.temperatureCanvas(), 500, kY0 + 40), colours::Lime);
        const int lfBefore = w.lf()->scaleRenderings();
        const int temperatureBefore = w.temperature()->scaleRenderings();
        w.windows->Form5().MemoLog->clear();

        w.dialogs.answerWithFirstOf({QStringLiteral("Verwerfen")});
        auto* lesen = w.form().findChild<QPushButton*>("BtnLesen");
        QTest::mouseClick(lesen, Qt::LeftButton, {}, lesen->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(w.trace().contains(QStringLiteral("UpdatePanel von: EasyHID1RecvData")),
                                 kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(w.lf()->scaleRenderings(), lfBefore + 1, kWaitMs);
        QTest::qWait(100);  // paints that follow the load find the rendering done
        QVERIFY2(w.trace().count(QStringLiteral("UpdatePanel von:")) > 2, qPrintable(w.trace()));
        QCOMPARE(w.lf()->scaleRenderings(), lfBefore + 1);
        QCOMPARE(rgbAt(w.lfCanvas(), 150, kY0 - 2 * 17 - 5), colours::White);  // red from 2000 again
        // Nothing the load changed is on the temperature graph: it is shown as it was.
        QCOMPARE(rgbAt(w.temperatureCanvas(), 500, kY0 + 40), colours::Lime);
        QCOMPARE(w.temperature()->scaleRenderings(), temperatureBefore);

        w.sendMeasurement(2000000, 400);
        QTRY_COMPARE_WITH_TIMEOUT(w.form().liveValues().conductivity(), 2000000.0, kWaitMs);
        QVERIFY(needleAt(w.lfCanvas(), 218, colours::Yellow));
        QCOMPARE(w.lf()->scaleRenderings(), lfBefore + 1);

        // The analogue output moved to the conductivity: the hidden graph is rendered anew
        // when it is looked at, not before.
        w.clickTab("PageControl1", QStringLiteral("Analogausgang"));
        Window::stepList(w.pages().CB_analog_quelle, -1);
        QTest::qWait(100);
        QCOMPARE(w.temperature()->scaleRenderings(), temperatureBefore);
        QCOMPARE(rgbAt(w.temperatureCanvas(), 500, kY0 + 40), colours::White);
        QCOMPARE(w.temperature()->scaleRenderings(), temperatureBefore + 1);
    }

private:
    TestHome home_;
    std::unique_ptr<Window> untouched_;
};

QTEST_MAIN(TestScaleGraphs)
#include "tst_scalegraphs.moc"
