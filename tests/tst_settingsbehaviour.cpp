// How the settings pages react to the operator: the change mark and polling, the pushes
// between switch points, the keystroke filter of the delay fields, the relay-page rules of
// the refresh, the sounder controls, and a device load through all of them.

#include "FrameBytes.h"
#include "ConfigFileHelpers.h"
#include "ModelSteps.h"
#include "RangeCases.h"
#include "SampleSettings.h"
#include "SettingsWindow.h"
#include "device/MeasuringRange.h"
#include "pages/SettingsBinding.h"
#include "widgets/FloatSpinEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QUrl>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QTimer>
#include <QToolTip>
#include <QToolButton>

#include <memory>

// Drives a complete main window with synthetic mouse, keyboard, clipboard, drop and device input
// and compares what its controls, its log and its held settings show afterwards. Most tests build
// a fresh Window, bring it to a known state, call forget() so that the preparation leaves no
// trace, act once and then read the refresh log, the change mark and the polling state. Device
// loads go in as encoded frames through the receive handler, so encoding and decoding are both
// exercised. One test feeds the same steps to the pages and to a settings model and expects them
// to agree after each one. The metatype declaration lets whole settings objects travel as columns
// of a test table.
Q_DECLARE_METATYPE(config::DeviceSettings)

namespace {

// These are positions in the list CB_Messbereich, not conductivities, and go straight into
// setCurrentIndex(). Reordering the list would silently give the tests other ranges, with other
// spans and decimals than their expected numbers assume.
constexpr int k200mS = 0;
constexpr int k5000uS = 5;
constexpr int k200uS = 9;
constexpr int k100uS = 10;
constexpr int k10uS = 13;

// The relay controls that the function "Schaltpunkte" shows and "Impulse prop Messwert"
// hides.
const char* const kSwitchPointControls[] = {
    "Label10", "FloatSpinEdit_relais_min", "eLabel7", "Label11", "FloatSpinEdit_relais_max",
    "eLabel8", "CB_Relais_Invert", "Label14", "edit_relais_verz_ein", "Label15",
    "edit_relais_verz_aus", "Label24", "Label25"};

// The route is stored in the test table as an int and cast back in pastes(), so the table needs no
// metatype for it.
enum class PasteRoute { Shortcut, ContextMenu, Drop };

// Compared word for word with the tool tip, by the keystroke test as well as the paste test. A
// change of the wording or of the limit 250 in the program has to be made here too.
const QString kDelayLimits = QStringLiteral("Erlaubt sind ganze Zahlen von 0 bis 250.");

// The tool tip the operator sees, if any.
QString shownTip()
{
    // The whole application shares one tool tip, so one left over from an earlier action would be
    // read here as a refusal. The tests that use this call QToolTip::hideText() just before they
    // act.
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Polling shows in three places that have to agree: the form's flag, the running timer and the
// button's tool tip, which names what the next click does and so offers to stop while polling
// runs.
bool pollingOn(Window& w)
{
    return w.form.AutoGetActive() && w.child<QTimer>("GetTimer")->isActive()
        && w.child<QToolButton>("SB_Autoget")->toolTip() == QStringLiteral("Messung anhalten");
}

// This is deliberately more than the negation of pollingOn(): a window whose flag is off while its
// timer still runs satisfies neither function, so a half-finished switch fails whichever state a
// test expects.
bool pollingOff(Window& w)
{
    return !w.form.AutoGetActive() && !w.child<QTimer>("GetTimer")->isActive()
        && w.child<QToolButton>("SB_Autoget")->toolTip() == QStringLiteral("Messung starten");
}

// A configuration answer ("S") that carries the bytes 4..59 of `frame`.
QByteArray configurationAnswer(const protocol::HidReport& frame)
{
    // Just the four leading bytes are replaced; everything from byte 4 on reaches the window as
    // the frame encoded it.
    QByteArray answer = frametest::asBytes(frame);
    answer[0] = 'C';
    answer[1] = 57;
    answer[2] = 0;
    answer[3] = 'S';
    return answer;
}

void receive(Window& w, const QByteArray& answer)
{
    // The count is the constant 64 and is not taken from the array, so an answer must hold at
    // least 64 bytes. The call is direct, which means the load has been carried out when it
    // returns and a test can check the window at once.
    w.form.EasyHID1RecvData(reinterpret_cast<const unsigned char*>(answer.constData()), 64);
}

// Loads `settings` as a device answer would.
void loadAsFromDevice(Window& w, const config::DeviceSettings& settings)
{
    // The settings are encoded into a frame and decoded again by the window, so a value that does
    // not survive the encoding shows up as a difference in the tests that compare settings
    // afterwards.
    receive(w, configurationAnswer(frameOf(settings)));
}

// The window's pages and a settings model side by side: each step is taken on the pages
// as the operator takes it, and on the model through the entry point of the same name.
struct PagesAndModel {
    // The window and the model are never connected to each other: run() is the one place that
    // moves both, and the caller clears the window's log, modelChanged and modelRefreshes before
    // each step to compare that step alone.
    Window w;
    config::SettingsModel model;
    bool modelChanged = false;
    QStringList modelRefreshes;

    PagesAndModel()
    {
        // Both callbacks set the same flag because the window has a single change mark to compare
        // it with. All three callbacks capture this, so an object of this type must stay where it
        // was built; a copy would carry callbacks that still write to the original.
        model.settingsChanged = [this] { modelChanged = true; };
        model.modifiedMark = [this] { modelChanged = true; };
        // The prefix makes the model's entries read like the window's log lines, so the two lists
        // can be compared without translation.
        model.refreshing = [this](const QString& tag) {
            modelRefreshes << QStringLiteral("UpdatePanel von: ") + tag;
        };
    }

    // A step of ModelSteps.h but "box NAME", which clicks the box.
    void run(const QString& step)
    {
        // A step is "verb name value" split at single spaces, so a value must not contain one. The
        // first two words are required; for "choose" and "box" there is no third.
        const QStringList word = step.split(QLatin1Char(' '));
        const QString& verb = word.at(0);
        const QString& name = word.at(1);
        QWidget* control = w.child<QWidget>(qPrintable(name));
        // The control's tab is opened first, since a control on a hidden page could take neither
        // the click nor the keys that follow.
        w.clickTabOf(control);
        if (verb == QLatin1String("pick")) {
            // The arrow keys pass every item in between, each one a pick of its own.
            auto* list = static_cast<QComboBox*>(control);
            // The list's position is read before the window moves, because the model has to start
            // from the same item. From item 5 to 13 the model gets the picks 6, 7 and so on up to
            // 13, eight in all; from 13 to 0 it counts down through 12. If the item is already
            // current the model gets no pick.
            const int index = word.at(2).toInt();
            for (int item = list->currentIndex(); item != index;) {
                item += item < index ? 1 : -1;
                modelsteps::run(model, QStringLiteral("pick %1 %2").arg(name).arg(item));
            }
            w.pick(list, index);
            return;
        }
        if (verb == QLatin1String("choose") || verb == QLatin1String("box")) {
            // The click aims at the left end, where the indicator is, so it does not depend on how
            // far the caption reaches across the control.
            QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
            if (verb == QLatin1String("box")) {
                // The step does not say which way the box goes, so the state is read after the
                // click and handed to the model as "on" or "off". The window therefore has to be
                // operated first.
                const bool on = static_cast<QCheckBox*>(control)->isChecked();
                modelsteps::run(model, step + (on ? " on" : " off"));
                return;
            }
        } else if (verb == QLatin1String("enter")) {
            // Replaces the whole text and enters it, so the window reacts once to the finished
            // number, unlike "type" below, which sends single keys and never confirms.
            w.typeOver(control, word.at(2));
        } else if (verb == QLatin1String("type")) {
            control->setFocus(Qt::MouseFocusReason);
            // The keys are added at the end of the text and "<" stands for Backspace. On a field
            // holding 12, "9<<7" passes through 129, 12 and 1 to 17. Sending them one by one lets
            // the field's filter judge each intermediate text.
            QTest::keyClick(control, Qt::Key_End);
            for (const QChar key : word.at(2)) {
                if (key == QLatin1Char('<'))
                    QTest::keyClick(control, Qt::Key_Backspace);
                else
                    QTest::keyClicks(control, QString(key));
            }
        }
        // Reached by "choose", "enter" and "type", whose steps the model takes unchanged. "pick"
        // and "box" have returned above, since they had to be rewritten for the model.
        modelsteps::run(model, step);
    }

    // The refreshes of the steps: leaving a control and the window's paints refresh on
    // the window's own schedule, so those are left out on both sides.
    static QStringList stepRefreshes(const QStringList& lines)
    {
        // The test looks at the end of the tag, so it also drops tags ending in "Exit" that a
        // change raises, such as edit_g_minExit after a green point is typed or
        // CB_relias_quelleExit after a relay function is picked. Those tags are checked by
        // everyHandler().
        QStringList out;
        for (const QString& line : lines)
            if (!line.endsWith(QLatin1String("Exit")) && !line.endsWith(QLatin1String("Paint"))
                && line != QLatin1String("UpdatePanel von: StartTimer"))
                out << line;
        return out;
    }
};

}  // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. Each test function, and each row of one, builds
// its own Window, so no test depends on what another left behind.
class TestSettingsBehaviour : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the other slots, so the temporary preferences are in place before the first
    // Window is constructed.
    void initTestCase() { preferences_ = std::make_unique<TemporaryPreferences>(); }

    void startsUnchangedAndPolling()
    {
        Window w;
        QCOMPARE(w.changeMark(), QString());
        QVERIFY(pollingOn(w));
        // Building the window already logs an update. Tests that compare the log exactly therefore
        // have to call forget() between their preparation and their action.
        QVERIFY(w.logLines().contains(QStringLiteral("UpdateDaten aufruf")));
    }

    void pushes_data()
    {
        // The span is the smallest distance allowed between the two points of a pair, twice the
        // step of the measuring range. The rows depend on it: 10 for "5.000µS", 1 for "200µS" and
        // 0,1 for "10µS". A point entered closer than that to its partner moves the partner.
        QTest::addColumn<int>("range");
        QTest::addColumn<bool>("temperature");  // relay source, its limits applied
        QTest::addColumn<QString>("lowerName");
        QTest::addColumn<QString>("upperName");
        QTest::addColumn<double>("lowerStart");
        QTest::addColumn<double>("upperStart");
        QTest::addColumn<bool>("typeIntoLower");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("lowerEnd");
        QTest::addColumn<double>("upperEnd");

        const QString rMin = "FloatSpinEdit_r_min", rMax = "FloatSpinEdit_r_max";
        const QString gMin = "FloatSpinEdit_g_min", gMax = "FloatSpinEdit_g_max";
        const QString relMin = "FloatSpinEdit_relais_min", relMax = "FloatSpinEdit_relais_max";
        const QString pMin = "FloatSpinEdit_piezo_min", pMax = "FloatSpinEdit_piezo_max";
        // 1500 lies below the lower point 2000, so the lower point moves to one span under it:
        // 1500 - 10 = 1490.
        QTest::newRow("5.000µS: red upper 1500 under 2000")
            << k5000uS << false << rMin << rMax << 2000.0 << 5000.0 << false << "1500" << 1490.0 << 1500.0;
        // Equal points count as too close: the upper one moves from 3000 to 3000 + 10.
        QTest::newRow("5.000µS: green lower 3000 at 3000")
            << k5000uS << false << gMin << gMax << 0.0 << 3000.0 << true << "3000" << 3000.0 << 3010.0;
        QTest::newRow("10µS: sounder lower 5 at 5")
            << k10uS << false << pMin << pMax << 4.9 << 5.0 << true << "5" << 5.0 << 5.1;
        // 2010 is exactly one span above 2000, which is allowed, so the lower point stays. This is
        // the boundary at which pushing ends.
        QTest::newRow("typed without a push")
            << k5000uS << false << rMin << rMax << 2000.0 << 5000.0 << false << "2010" << 2000.0 << 2010.0;
        // The entered point can itself be moved: 4995 asks for an upper point of 5005, the full
        // scale holds that at 5000, and the lower point then goes back to 5000 - 10 = 4990.
        QTest::newRow("upper stops at the full scale, the lower follows one span below")
            << k5000uS << false << gMin << gMax << 0.0 << 4000.0 << true << "4995" << 4990.0 << 5000.0;
        // The entered 5 is first raised to the upper point's minimum of 10, and the lower point
        // then goes to 10 - 10 = 0.
        QTest::newRow("upper typed below its minimum")
            << k5000uS << false << rMin << rMax << 2000.0 << 5000.0 << false << "5" << 0.0 << 10.0;
        QTest::newRow("relay, LF: upper 100 at 200µS")
            << k200uS << false << relMin << relMax << 150.0 << 180.0 << false << "100" << 99.0 << 100.0;
        // 85 does not reach 90, yet the distance of 5 is less than the span, so the upper point
        // moves to 85 + 10 = 95. The span still comes from the conductivity range even though the
        // relay follows the temperature.
        QTest::newRow("relay, Temperatur: lower 85 under 90")
            << k5000uS << true << relMin << relMax << 20.0 << 90.0 << true << "85" << 85.0 << 95.0;
        QTest::newRow("relay, Temperatur: upper 50 under 80")
            << k5000uS << true << relMin << relMax << 80.0 << 90.0 << false << "50" << 40.0 << 50.0;
        // The pushed point holds 60,1 exactly and shows it in whole degrees.
        QTest::newRow("relay, Temperatur, 10µS: whole degrees, the span 0,1 held")
            << k10uS << true << relMin << relMax << 20.0 << 60.0 << true << "60" << 60.0 << 60.1;
    }

    void pushes()
    {
        QFETCH(int, range);
        QFETCH(bool, temperature);
        QFETCH(QString, lowerName);
        QFETCH(QString, upperName);
        QFETCH(double, lowerStart);
        QFETCH(double, upperStart);
        QFETCH(bool, typeIntoLower);
        QFETCH(QString, typed);
        QFETCH(double, lowerEnd);
        QFETCH(double, upperEnd);

        Window w;
        QVERIFY(w.showActive());
        w.pages.CB_Messbereich->setCurrentIndex(range);
        w.pages.CB_relias_quelle->setCurrentIndex(temperature ? 1 : 0);
        // Applies decimals and limits for the chosen range and source before any starting value is
        // set, so that the values are not clamped to limits of the previous state.
        w.form.ApplyMeasuringRange();
        auto* lower = w.child<config::FloatSpinEdit>(qPrintable(lowerName));
        auto* upper = w.child<config::FloatSpinEdit>(qPrintable(upperName));
        // The upper point is opened to its maximum first, so that the lower one can take its
        // starting value without pushing anything. Set the other way round, a start such as 2000
        // could meet a smaller upper point and move it.
        upper->setValue(upper->maximum());
        lower->setValue(lowerStart);
        upper->setValue(upperStart);
        // Confirms that the preparation itself pushed nothing; otherwise a wrong starting value
        // could be mistaken for a wrong push.
        QCOMPARE(lower->value(), lowerStart);
        QCOMPARE(upper->value(), upperStart);

        w.clickTabOf(lower);
        w.typeOver(typeIntoLower ? lower : upper, typed);
        // The results are read from the held settings and not from the edits, so the test also
        // proves that the pushed partner was passed on.
        QCOMPARE(w.heldValue(lower), lowerEnd);
        QCOMPARE(w.heldValue(upper), upperEnd);
        // The text is compared through the edit's own formatting because value and display may
        // differ: with whole degrees, a held 60,1 is shown as "60".
        QCOMPARE(upper->text(), upper->textFromValue(upperEnd));
    }

    // Typing a switch point digit by digit pushes nothing until the value is entered.
    void aSwitchPointCountsWhenEntered()
    {
        Window w;
        QVERIFY(w.showActive());
        SettingsPages& p = w.pages;
        w.clickTabOf(p.FloatSpinEdit_r_max);
        p.FloatSpinEdit_r_max->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(p.FloatSpinEdit_r_max, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(p.FloatSpinEdit_r_max, QStringLiteral("1500"));
        // 1500 is complete and already below the lower point 2000, but has not been entered, so
        // nothing may have moved yet. Return then gives 1500 - 10 = 1490.
        QCOMPARE(p.FloatSpinEdit_r_min->value(), 2000.0);
        QTest::keyClick(p.FloatSpinEdit_r_max, Qt::Key_Return);
        QCOMPARE(p.FloatSpinEdit_r_min->value(), 1490.0);
    }

    void everyHandler_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("action");  // "pick" / "code" to an item, "click", "type"
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QStringList>("refreshes");

        // Builds the expected log for a handler that refreshes once. The tags are those the
        // handlers log, which do not always match the control or the event: the relay function
        // reports itself as CB_relias_quelleExit.
        const auto tag = [](const char* t) { return QStringList{QStringLiteral("UpdatePanel von: ") + t}; };
        const QStringList none;
        // Item 9 is next to the item 10 that everyHandler() prepares. A pick passes through every
        // item in between, so a more distant target would log several refreshes instead of the
        // single one expected here.
        QTest::newRow("range picked") << "CB_Messbereich" << "pick" << "9" << true << tag("CB_MessbereichChange");
        QTest::newRow("range set by code") << "CB_Messbereich" << "code" << "9" << false << tag("CB_MessbereichChange");
        QTest::newRow("ZK 01") << "RB_ZK_01" << "click" << "" << true << none;
        QTest::newRow("ZK 001") << "RB_ZK_001" << "click" << "" << true << none;
        QTest::newRow("ZK trim") << "FSE_ZK" << "type" << "-1,5" << true << none;
        QTest::newRow("TK-Lin") << "RB_TK_LIN" << "click" << "" << true << none;
        QTest::newRow("TK-Lin coefficient") << "SE_TK_LIN" << "type" << "2,5" << true << none;
        QTest::newRow("20°") << "RB_RT_20" << "click" << "" << true << none;
        QTest::newRow("red lower") << "FloatSpinEdit_r_min" << "type" << "10" << true << tag("edit_r_minChange");
        QTest::newRow("red upper") << "FloatSpinEdit_r_max" << "type" << "60" << true << tag("edit_r_maxChange");
        // The green points refresh under a tag ending in "Exit" even though the cause is an
        // entered value; the red ones end in "Change".
        QTest::newRow("green lower") << "FloatSpinEdit_g_min" << "type" << "5" << true << tag("edit_g_minExit");
        QTest::newRow("green upper") << "FloatSpinEdit_g_max" << "type" << "40" << true << tag("edit_g_maxExit");
        QTest::newRow("relay source picked") << "CB_relias_quelle" << "pick" << "1" << true << tag("CB_relias_quelleChange");
        QTest::newRow("relay source by code") << "CB_relias_quelle" << "code" << "1" << false << tag("CB_relias_quelleChange");
        QTest::newRow("relay function picked") << "CB_relais_funktion" << "pick" << "1" << true << tag("CB_relias_quelleExit");
        QTest::newRow("relay function by code") << "CB_relais_funktion" << "code" << "1" << false << tag("CB_relias_quelleExit");
        QTest::newRow("relay lower") << "FloatSpinEdit_relais_min" << "type" << "10" << true << tag("edit_relais_minChange");
        QTest::newRow("relay upper") << "FloatSpinEdit_relais_max" << "type" << "90" << true << tag("edit_relais_maxChange");
        QTest::newRow("inverted") << "CB_Relais_Invert" << "click" << "" << true << tag("CB_Relais_InvertChange");
        QTest::newRow("relay delay on") << "edit_relais_verz_ein" << "type" << "7" << true << none;
        QTest::newRow("relay delay off") << "edit_relais_verz_aus" << "type" << "7" << true << none;
        // Its repaint of the conductivity graph runs that panel's paint handler.
        QTest::newRow("sounder active") << "cbPiezoAktiv" << "click" << "" << true << tag("Panel_LFPaint");
        QTest::newRow("sounder lower") << "FloatSpinEdit_piezo_min" << "type" << "40" << true << tag("edit_piezo_minChange");
        QTest::newRow("sounder upper") << "FloatSpinEdit_piezo_max" << "type" << "60" << true << tag("edit_piezo_maxChange");
        QTest::newRow("alarm") << "cb_piezo_alarm" << "click" << "" << true << none;
        QTest::newRow("sounder delay on") << "edit_piezo_verz_ein" << "type" << "7" << true << none;
        QTest::newRow("sounder delay off") << "edit_piezo_verz_aus" << "type" << "7" << true << none;
        QTest::newRow("analogue source picked") << "CB_analog_quelle" << "pick" << "0" << true << tag("CB_analog_quelleChange");
        QTest::newRow("analogue source by code") << "CB_analog_quelle" << "code" << "0" << false << tag("CB_analog_quelleChange");
        QTest::newRow("span picked") << "CB_AnalogOut" << "pick" << "1" << true << tag("CB_AnalogOutChange");
        QTest::newRow("span by code") << "CB_AnalogOut" << "code" << "1" << false << tag("CB_AnalogOutChange");
    }

    // Every "changed" handler stops polling, removes the button's picture and sets the
    // change mark; a list's change by code only refreshes. Each refresh runs the page rules.
    void everyHandler()
    {
        QFETCH(QString, control);
        QFETCH(QString, action);
        QFETCH(QString, value);
        QFETCH(bool, changed);
        QFETCH(QStringList, refreshes);

        Window w;
        QVERIFY(w.showActive());
        SettingsPages& p = w.pages;
        // "100µS" allows every cell constant; points where the actions push nothing, a
        // relay that the function "Impulse prop Messwert" would not change.
        p.CB_Messbereich->setCurrentIndex(k100uS);
        // At "100µS" the span is 1, so 60 as the red upper point or 40 as the sounder's lower one
        // leaves its partner alone. The relay at 0 to 100 is what the pulse function would set,
        // and it also fits the temperature limits, so neither a change of function nor of source
        // moves a point and adds a refresh.
        const std::pair<config::FloatSpinEdit*, double> points[] = {
            {p.FloatSpinEdit_r_min, 20}, {p.FloatSpinEdit_r_max, 50}, {p.FloatSpinEdit_g_min, 0},
            {p.FloatSpinEdit_g_max, 30}, {p.FloatSpinEdit_relais_min, 0},
            {p.FloatSpinEdit_relais_max, 100}, {p.FloatSpinEdit_piezo_min, 45},
            {p.FloatSpinEdit_piezo_max, 55}};
        for (const auto& [edit, v] : points)
            edit->setValue(v);
        QWidget* target = w.child<QWidget>(qPrintable(control));
        w.clickTabOf(target);
        // Setting the range and the points above runs handlers too; their log lines, mark and
        // stopped polling must not count for the action under test.
        w.forget();

        if (action == QLatin1String("pick"))
            w.pick(qobject_cast<QComboBox*>(target), value.toInt());
        else if (action == QLatin1String("code"))
            qobject_cast<QComboBox*>(target)->setCurrentIndex(value.toInt());
        else if (action == QLatin1String("click"))
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(8, target->height() / 2));
        else
            w.typeOver(target, value);

        // The whole list is compared, so a second refresh by the same handler fails as surely as a
        // missing one.
        QCOMPARE(w.refreshes(), refreshes);
        // Every refresh must update the data exactly once, which is what ties the two kinds of log
        // line together.
        QCOMPARE(w.logLines().count(QStringLiteral("UpdateDaten aufruf")), refreshes.size());
        QCOMPARE(w.changeMark(), changed ? QStringLiteral("*") : QString());
        // A value set by code must leave polling running: changes of that kind come from the
        // program itself, not from the operator.
        QVERIFY(changed ? pollingOff(w) : pollingOn(w));
    }

    void exits_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("tag");
        for (const char* name : {"CB_relias_quelle", "CB_relais_funktion", "CB_Relais_Invert",
                                 "edit_relais_verz_ein", "edit_relais_verz_aus",
                                 "edit_piezo_verz_ein", "edit_piezo_verz_aus"})
            QTest::newRow(name) << name << QStringLiteral("UpdatePanel von: %1Exit").arg(name);
    }

    // Leaving a control with Tab refreshes under its exit tag; opening a list's popup is
    // no exit.
    void exits()
    {
        QFETCH(QString, control);
        QFETCH(QString, tag);
        Window w;
        QVERIFY(w.showActive());
        QWidget* target = w.child<QWidget>(qPrintable(control));
        w.clickTabOf(target);
        // Tab focus is given explicitly and checked, because clickTabOf() only brings up the page
        // and the exit below needs the field to hold the focus.
        target->setFocus(Qt::TabFocusReason);
        QVERIFY(target->hasFocus());
        w.forget();
        // An open popup takes the focus from the list for a moment. That must not count as leaving
        // it, so the log has to be empty before the Tab key is sent.
        if (auto* list = qobject_cast<QComboBox*>(target)) {
            list->showPopup();
            list->hidePopup();
            QCOMPARE(w.refreshes(), QStringList());
        }
        QTest::keyClick(target, Qt::Key_Tab);
        QVERIFY(!target->hasFocus());
        // Tab from a page's last field leaves the page control too, which refreshes after.
        QStringList expected{tag};
        if (!w.child<QWidget>("PageControl1")->isAncestorOf(QApplication::focusWidget()))
            expected << QStringLiteral("UpdatePanel von: PageControl1Exit");
        QCOMPARE(w.refreshes(), expected);
        // Leaving a control without editing it refreshes, but it is no change: no mark, and
        // polling goes on.
        QCOMPARE(w.changeMark(), QString());
        QVERIFY(pollingOn(w));
    }

    // A load that hides the field holding the focus: the field is left once the load has
    // been shown, so the refresh of its exit follows the load's. The focus passes on
    // through the switch-off delay, hidden by the same load, which is left as well. The
    // operator drops a file with pulses onto the graph, the window staying active.
    void aFieldHiddenByALoadIsLeftAfterIt()
    {
        Window w;
        QVERIFY(w.showActive());
        auto* field = w.child<QLineEdit>("edit_relais_verz_ein");
        w.clickTabOf(field);
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->hasFocus());
        w.forget();
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pulse.zev"));
        // Funktion=1 selects the pulses, and these hide the switch-point controls, both delay
        // fields among them. The focused field therefore vanishes in the middle of the load. The
        // temporary directory removes the file when the test ends.
        configfiletest::writeFile(path, "[Prog]\nType=KORVAX-LED\nVersion=" KORVAX_VERSION
                        "\n[Device]\nMessbereich=5\n[RELAIS1]\nFunktion=1\n");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        auto* graph = w.child<QWidget>("Panel_LF");
        const QPoint at = graph->rect().center();
        // The drag has to be accepted on entering before a drop means anything. sendEvent()
        // delivers directly, so the file has been loaded when the second call returns and the
        // checks can follow without waiting.
        QDragEnterEvent entered(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(graph, &entered);
        QVERIFY(entered.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(graph, &dropped);
        QCOMPARE(w.held.settings().CB_relais_funktion, 1);
        QVERIFY(field->isHidden());
        QVERIFY(!field->hasFocus());
        const QStringList refreshes = w.refreshes();
        // Both are left after the load, before the refresh that ends the opening.
        QVERIFY2(refreshes.size() > 3, qPrintable(refreshes.join('|')));
        QCOMPARE(refreshes.mid(refreshes.size() - 3),
                 (QStringList{QStringLiteral("UpdatePanel von: edit_relais_verz_einExit"),
                              QStringLiteral("UpdatePanel von: edit_relais_verz_ausExit"),
                              QStringLiteral("UpdatePanel von: ffnen1Click")}));
        // The field must be left once, not once when it is hidden and again when the focus is
        // passed on.
        QCOMPARE(refreshes.count(QStringLiteral("UpdatePanel von: edit_relais_verz_einExit")), 1);
    }

    void keystrokes_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("caretHome");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("refused");  // with the beep and the tool tip of the limits

        const int none = Qt::NoModifier;
        // 25 followed by 3 would read 253, above the limit of 250, so the key is refused and the
        // text stays.
        QTest::newRow("3 into 25") << "edit_relais_verz_ein" << "25" << false << int(Qt::Key_3) << none << "25" << true;
        // 250 is the limit itself and is still accepted.
        QTest::newRow("0 into 25") << "edit_relais_verz_ein" << "25" << false << int(Qt::Key_0) << none << "250" << false;
        // The key is judged by the whole text it would give at the caret, here 991 and not 199 or
        // the digit alone.
        QTest::newRow("1 before 99 (reads 991)") << "edit_piezo_verz_ein" << "99" << true << int(Qt::Key_1) << none << "99" << true;
        QTest::newRow("2 before 5") << "edit_piezo_verz_ein" << "5" << true << int(Qt::Key_2) << none << "25" << false;
        QTest::newRow("comma") << "edit_relais_verz_aus" << "12" << false << int(Qt::Key_Comma) << none << "12" << true;
        QTest::newRow("point") << "edit_relais_verz_aus" << "12" << false << int(Qt::Key_Period) << none << "12" << true;
        QTest::newRow("keypad decimal key") << "edit_piezo_verz_aus" << "12" << false << int(Qt::Key_Period) << int(Qt::KeypadModifier) << "12" << true;
        QTest::newRow("keypad digit") << "edit_piezo_verz_aus" << "12" << false << int(Qt::Key_5) << int(Qt::KeypadModifier) << "125" << false;
        QTest::newRow("letter") << "edit_piezo_verz_aus" << "1" << false << int(Qt::Key_X) << none << "1" << true;
        QTest::newRow("backspace in empty") << "edit_relais_verz_ein" << "" << false << int(Qt::Key_Backspace) << none << "" << false;
        // Backspace would leave 30, which is within the limit, but the text stays at 300 and the
        // refusal is shown. Compare the next-to-last row, where the same key turns 250 into 25.
        QTest::newRow("backspace in 300 (from a file)") << "edit_relais_verz_ein" << "300" << false << int(Qt::Key_Backspace) << none << "300" << true;
        QTest::newRow("backspace in 250") << "edit_relais_verz_aus" << "250" << false << int(Qt::Key_Backspace) << none << "25" << false;
        // Delete does not pass through the character filter, so it works on a text above the limit
        // and may leave leading zeros.
        QTest::newRow("Delete is no typed character") << "edit_piezo_verz_ein" << "300" << true << int(Qt::Key_Delete) << none << "00" << false;
    }

    // Real key events on the four delay fields. Every keystroke sets the change mark,
    // refused or not; one that changes the text also stops polling.
    void keystrokes()
    {
        QFETCH(QString, field);
        QFETCH(QString, start);
        QFETCH(bool, caretHome);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, result);
        QFETCH(bool, refused);

        Window w;
        QVERIFY(w.showActive());
        auto* edit = w.child<QLineEdit>(qPrintable(field));
        w.clickTabOf(edit);
        // setText() does not pass the keystroke filter, which is how a row can start from 300, a
        // value that could not be typed.
        edit->setText(start);
        edit->setFocus(Qt::MouseFocusReason);
        edit->setCursorPosition(caretHome ? 0 : int(start.size()));
        w.forget();
        QToolTip::hideText();

        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(edit->text(), result);
        // Checked for refused keys as well: 3 typed into 25 leaves the text alone and polling
        // running, yet the mark is set.
        QCOMPARE(w.changeMark(), QStringLiteral("*"));
        QVERIFY(result != start ? pollingOff(w) : pollingOn(w));
        QCOMPARE(shownTip(), refused ? kDelayLimits : QString());
    }

    void pastes_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("selectFrom");  // -1: no selection, the caret at the end
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("route");
        QTest::addColumn<QString>("result");
        const int shortcut = int(PasteRoute::Shortcut);
        const int menu = int(PasteRoute::ContextMenu);
        const int drop = int(PasteRoute::Drop);
        // The pasted digits join the text at the caret, and the limit applies to the result: 1 and
        // 20 give 120.
        QTest::newRow("digits by Ctrl+V") << "1" << -1 << "20" << shortcut << "120";
        QTest::newRow("999x by Ctrl+V") << "" << -1 << "999x" << shortcut << "";
        // A paste is taken whole or not at all; 999 is not shortened to a 99 that would fit.
        QTest::newRow("999 by Ctrl+V") << "" << -1 << "999" << shortcut << "";
        // The selected text has to be counted as gone: 25 replaces 200. Judged together with the
        // old digits, the result would exceed the limit.
        QTest::newRow("over a selection") << "200" << 0 << "25" << shortcut << "25";
        // A line end at the end is dropped before the digits are judged, so a copied table cell is
        // accepted.
        QTest::newRow("a copied cell with its line end") << "" << -1 << "42\n" << shortcut << "42";
        QTest::newRow("a decimal by Ctrl+V") << "" << -1 << "4,5" << shortcut << "";
        QTest::newRow("999x from the menu") << "7" << -1 << "999x" << menu << "7";
        QTest::newRow("digits from the menu") << "7" << -1 << "5" << menu << "75";
        QTest::newRow("999x dropped") << "7" << -1 << "999x" << drop << "7";
        QTest::newRow("digits dropped") << "" << -1 << "250" << drop << "250";
    }

    // A paste or a drop passes the rule of the keystrokes: digits only, at most 250; what
    // it cannot take is refused with the tool tip of the limits.
    void pastes()
    {
        QFETCH(QString, start);
        QFETCH(int, selectFrom);
        QFETCH(QString, pasted);
        QFETCH(int, route);
        QFETCH(QString, result);

        Window w;
        QVERIFY(w.showActive());
        auto* edit = w.child<QLineEdit>("edit_relais_verz_aus");
        w.clickTabOf(edit);
        edit->setText(start);
        edit->setFocus(Qt::MouseFocusReason);
        if (selectFrom >= 0)
            edit->setSelection(selectFrom, int(start.size()) - selectFrom);
        else
            edit->setCursorPosition(int(start.size()));
        QToolTip::hideText();
        QGuiApplication::clipboard()->setText(pasted);

        switch (PasteRoute(route)) {
        case PasteRoute::Shortcut:
            // The sequence is taken from the platform's standard paste shortcut, which need not be
            // Ctrl+V everywhere.
            QTest::keySequence(edit, QKeySequence(QKeySequence::Paste));
            break;
        case PasteRoute::ContextMenu: {
            bool chosen = false;
            // The menu holds on to control until it is closed, so the choice is queued before the
            // event that opens it and runs inside the menu's own event loop. The check of "chosen"
            // right after sendEvent() relies on this, as does capturing the local variable by
            // reference.
            QTimer::singleShot(0, edit, [&] {
                auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(popup);
                // The entry is found by the beginning of its translated caption, since the
                // shortcut may follow it in the same text.
                for (QAction* action : popup->actions())
                    if (action->text().startsWith(QLineEdit::tr("&Paste"))) {
                        QTest::mouseClick(popup, Qt::LeftButton, {},
                                          popup->actionGeometry(action).center());
                        chosen = true;
                    }
                // Without a matching entry the menu would stay open and the test would hang;
                // closing it lets the check below fail instead.
                if (!chosen)
                    popup->close();
            });
            const QPoint at = edit->rect().center();
            QContextMenuEvent click(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
            QApplication::sendEvent(edit, &click);
            QVERIFY(chosen);
            break;
        }
        case PasteRoute::Drop: {
            QMimeData data;
            data.setText(pasted);
            // A point near the right edge puts the dropped text behind what the field already
            // holds.
            const QPoint at(edit->width() - 2, edit->height() / 2);
            // As a drag brings it: entering makes the field the drop's target.
            QDragEnterEvent entered(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &entered);
            QVERIFY(entered.isAccepted());
            QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &dropped);
            break;
        }
        }

        QCOMPARE(edit->text(), result);
        // A refusal is inferred from a paste with content that left the text as it was. A row
        // whose accepted paste gives back the starting text, such as 25 over a selected 25, would
        // be taken for a refusal and needs a column of its own.
        const bool refused = pasted.trimmed() != QStringLiteral("") && result == start;
        QCOMPARE(shownTip(), refused ? kDelayLimits : QString());
    }

    void relayFunction_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("source");
        QTest::addColumn<double>("upper");
        QTest::addColumn<QString>("scale");
        // The scale texts are compared to the letter: two spaces precede "entsprechen" after a
        // conductivity, one after a temperature.
        QTest::newRow("5.000µS, LF") << k5000uS << 0 << 5000.0 << "0 bis 5.000µS  entsprechen 0 bis 100Hz";
        QTest::newRow("5.000µS, Temperatur") << k5000uS << 1 << 100.0 << "0 bis 100°C entsprechen 0 bis 100Hz";
        QTest::newRow("10µS, LF") << k10uS << 0 << 10.0 << "0 bis 10µS  entsprechen 0 bis 100Hz";
        QTest::newRow("200mS, Temperatur") << k200mS << 1 << 100.0 << "0 bis 100°C entsprechen 0 bis 100Hz";
    }

    // "Impulse prop Messwert" turns "Invertiert" off, spans the relay over the source, zeroes
    // both delays and shows the frequency test instead of the switch points; "Schaltpunkte"
    // brings the switch points back with the values they now hold.
    void relayFunction()
    {
        QFETCH(int, range);
        QFETCH(int, source);
        QFETCH(double, upper);
        QFETCH(QString, scale);

        Window w;
        QVERIFY(w.showActive());
        SettingsPages& p = w.pages;
        p.CB_Messbereich->setCurrentIndex(range);
        w.clickTabOf(p.CB_relais_funktion);
        w.pick(p.CB_relias_quelle, source);
        // The points, the inversion and the delays all start away from what the pulses demand, so
        // the 0, the full span and the zero delays checked below can come from nothing but the
        // change of function.
        p.FloatSpinEdit_relais_max->setValue(8);
        p.FloatSpinEdit_relais_min->setValue(2);
        QTest::mouseClick(p.CB_Relais_Invert, Qt::LeftButton, {}, QPoint(8, 8));
        QVERIFY(p.CB_Relais_Invert->isChecked());
        w.typeOver(p.edit_relais_verz_ein, QStringLiteral("12"));
        w.typeOver(p.edit_relais_verz_aus, QStringLiteral("34"));

        w.pick(p.CB_relais_funktion, 1);
        QVERIFY(!p.CB_Relais_Invert->isChecked());
        QCOMPARE(p.FloatSpinEdit_relais_min->value(), 0.0);
        QCOMPARE(p.FloatSpinEdit_relais_max->value(), upper);
        QCOMPARE(p.edit_relais_verz_ein->text(), QStringLiteral("0"));
        QCOMPARE(p.edit_relais_verz_aus->text(), QStringLiteral("0"));
        // Visibility, unlike the hidden flag, also depends on the page being in front, which is
        // why the relay's tab was opened before.
        for (const char* name : kSwitchPointControls)
            QVERIFY2(!w.child<QWidget>(name)->isVisible(), name);
        QVERIFY(p.GroupBoxFrequenz->isVisible());
        QVERIFY(p.LabelKanal1Scale->isVisible());
        QCOMPARE(p.LabelKanal1Scale->text(), scale);

        w.pick(p.CB_relais_funktion, 0);
        for (const char* name : kSwitchPointControls)
            QVERIFY2(w.child<QWidget>(name)->isVisible(), name);
        QVERIFY(!p.GroupBoxFrequenz->isVisible());
        QVERIFY(!p.LabelKanal1Scale->isVisible());
        // Going back to the switch points restores nothing: the upper point keeps the full span
        // that the pulses gave it, not the 8 set above, and the delays stay at 0.
        QCOMPARE(p.FloatSpinEdit_relais_max->value(), upper);
        QCOMPARE(p.edit_relais_verz_ein->text(), QStringLiteral("0"));
    }

    void relaySourceRules_data() { rangecases::addRelaySourceRuleRows(); }

    // The operator's change of the relay source gives the relay edits the source's limits
    // and clamps the points at once, so a temperature above 100 cannot be typed.
    void relaySourceRules()
    {
        QFETCH(double, lowerStart);
        QFETCH(double, upperStart);
        QFETCH(QString, typedUpper);
        QFETCH(double, lowerEnd);
        QFETCH(double, upperEnd);

        Window w;
        QVERIFY(w.showActive());
        SettingsPages& p = w.pages;
        p.FloatSpinEdit_relais_min->setValue(lowerStart);
        p.FloatSpinEdit_relais_max->setValue(upperStart);
        w.clickTabOf(p.CB_relias_quelle);
        w.pick(p.CB_relias_quelle, 1);
        // The limit has to apply as soon as the source is picked, before anything is typed; the
        // value typed next is then held to it.
        QCOMPARE(p.FloatSpinEdit_relais_max->maximum(), 100.0);
        if (!typedUpper.isEmpty())
            w.typeOver(p.FloatSpinEdit_relais_max, typedUpper);
        QCOMPARE(p.FloatSpinEdit_relais_min->value(), lowerEnd);
        QCOMPARE(p.FloatSpinEdit_relais_max->value(), upperEnd);
        QCOMPARE(p.eLabel7->text(), QStringLiteral("°C"));
    }

    // The relay points take the limits and decimals of the source picked, in every range:
    // pulses set up on "Temperatur" and switched to "LF" reach the full scale.
    void relayLimitsFollowTheSource_data() { rangecases::addRelayLimitRows(); }

    void relayLimitsFollowTheSource()
    {
        const rangecases::RelayLimitRow row = rangecases::fetchRelayLimitRow();

        Window w;
        QVERIFY(w.showActive());
        SettingsPages& p = w.pages;
        p.CB_Messbereich->setCurrentIndex(row.range);
        // The window starts on the other source, 1 - 0 = 1 or 1 - 1 = 0, so that the pick is a
        // real change and its handler runs.
        p.CB_relias_quelle->setCurrentIndex(1 - row.picked);
        w.form.ApplyMeasuringRange();
        p.CB_relais_funktion->setCurrentIndex(row.function);
        // Starting points are set just for the switch points. With the pulses the function itself
        // dictates both points, so values from the row would not last.
        if (row.function == 0) {
            p.FloatSpinEdit_relais_max->setValue(row.upperStart);
            p.FloatSpinEdit_relais_min->setValue(row.lowerStart);
        }
        w.clickTabOf(p.CB_relias_quelle);
        w.pick(p.CB_relias_quelle, row.picked);

        QCOMPARE(p.FloatSpinEdit_relais_min->decimals(), row.decimals);
        QCOMPARE(p.FloatSpinEdit_relais_max->decimals(), row.decimals);
        QCOMPARE(p.FloatSpinEdit_relais_min->maximum(), row.maximum);
        QCOMPARE(p.FloatSpinEdit_relais_max->maximum(), row.maximum);
        QCOMPARE(p.FloatSpinEdit_relais_min->value(), row.lowerEnd);
        QCOMPARE(p.FloatSpinEdit_relais_max->value(), row.upperEnd);
        // The held settings must carry the same upper point as the edit, since they are what other
        // code reads.
        QCOMPARE(w.held.settings().FloatSpinEdit_relais_max, row.upperEnd);
    }

    // The pages and the model, fed the same steps, agree after every step: the settings,
    // each switch point's decimals and limits, what is enabled and shown, whether the
    // settings count as changed, and the refreshes with their tags in order.
    void theModelAgreesWithThePages_data()
    {
        QTest::addColumn<QStringList>("steps");
        // The steps of a row build on each other in one window, so their order matters: each
        // starts from whatever the previous one left on both sides.
        QTest::newRow("range and forced cell constant")
            << QStringList{"pick CB_Messbereich 13", "pick CB_Messbereich 0", "choose RB_ZK_01",
                           "pick CB_Messbereich 9"};
        QTest::newRow("pushes with the span 10")
            << QStringList{"enter FloatSpinEdit_r_max 1500", "enter FloatSpinEdit_g_min 3000",
                           "enter FloatSpinEdit_piezo_max 5"};
        QTest::newRow("pushes with the span 0,1")
            << QStringList{"pick CB_Messbereich 13", "enter FloatSpinEdit_piezo_min 5",
                           "enter FloatSpinEdit_piezo_max 5", "enter FloatSpinEdit_r_min 9,99"};
        // Covers a limit that changes under the points: 150 is cut to 100 degrees, then the pulses
        // return to "LF" and span 0 to 5000. With switch points again, 4995 is too close to the
        // full scale and ends as 4990.
        QTest::newRow("relay source, pulses, back")
            << QStringList{"pick CB_relias_quelle 1", "enter FloatSpinEdit_relais_max 150",
                           "pick CB_relais_funktion 1", "pick CB_relias_quelle 0",
                           "pick CB_relais_funktion 0", "enter FloatSpinEdit_relais_min 4995"};
        QTest::newRow("relay in whole degrees in 10µS")
            << QStringList{"pick CB_Messbereich 13", "enter FloatSpinEdit_relais_max 5",
                           "pick CB_relias_quelle 1", "enter FloatSpinEdit_relais_min 60",
                           "box CB_Relais_Invert", "pick CB_relias_quelle 0"};
        QTest::newRow("compensation, trim and radio groups")
            << QStringList{"choose RB_TK_LIN", "enter SE_TK_LIN 2,5", "enter FSE_ZK -1,5",
                           "choose RB_RT_20", "choose RB_Ohm", "choose RB_LF", "choose RB_TK_NAT"};
        // The sounder is switched off and on again before its delays are typed, because a disabled
        // field would ignore the keys. The last step sends two refused keys, which change no text
        // but must still set the mark on both sides.
        QTest::newRow("sounder and delays")
            << QStringList{"box cbPiezoAktiv", "box cb_piezo_alarm", "box cbPiezoAktiv",
                           "type edit_piezo_verz_ein 25", "type edit_piezo_verz_ein 3",
                           "type edit_relais_verz_aus 9<<7", "type edit_piezo_verz_aus ,."};
        QTest::newRow("analogue output")
            << QStringList{"pick CB_analog_quelle 0", "pick CB_AnalogOut 1", "pick CB_analog_quelle 1"};
    }

    void theModelAgreesWithThePages()
    {
        QFETCH(QStringList, steps);
        PagesAndModel both;
        Window& w = both.w;
        QVERIFY(w.showActive());
        // Both sides must start equal, or every later comparison would report the old difference
        // instead of the step that caused one.
        QCOMPARE(describe(both.model.settings()), describe(w.held.settings()));

        for (const QString& step : steps) {
            // Mark, log and the model's records are cleared before every step, so that a step that
            // changes nothing is noticed as such and not covered by the previous one.
            w.forget();
            both.modelChanged = false;
            both.modelRefreshes.clear();
            both.run(step);
            const QString at = QStringLiteral(" after \"%1\"").arg(step);
            // What the readers get, asked as they ask.
            const config::SettingsSource& fromModel = both.model;
            const config::SettingsSource& fromPages = w.held;
            QVERIFY2(describe(fromModel.settings()) == describe(fromPages.settings()),
                     qPrintable("model " + describe(fromModel.settings()) + "\npages "
                                + describe(fromPages.settings()) + at));
            QVERIFY2(fromModel.range() == fromPages.range(),
                     qPrintable("model " + fromModel.range().unit + ", pages "
                                + fromPages.range().unit + at));
            const std::array<config::FloatSpinEdit*, 8> edits = w.pages.switchPointEdits();
            for (size_t i = 0; i < edits.size(); ++i) {
                // The index is cast to the model's enumeration, so the order of switchPointEdits()
                // and that of config::SwitchPointEdit have to stay the same.
                const config::EditLimits limits = both.model.pointLimits(config::SwitchPointEdit(i));
                // The limits are compared exactly, without a tolerance: both sides must arrive at
                // the very same numbers, not merely at close ones.
                QVERIFY2(limits.decimals == edits[i]->decimals()
                             && limits.minimum == edits[i]->minimum()
                             && limits.maximum == edits[i]->maximum(),
                         qPrintable(edits[i]->objectName() + at));
            }
            const std::array<QRadioButton*, 3> cells = w.pages.cellConstantButtons();
            for (int i = 0; i < 3; ++i)
                QCOMPARE(both.model.cellConstantEnabled(i), cells[size_t(i)]->isEnabled());
            QCOMPARE(both.model.sounderControlsEnabled(), w.pages.FloatSpinEdit_piezo_min->isEnabled());
            // isHidden() tells whether the control itself was hidden. isVisible() would also be
            // false when a step has brought another page to the front, and the comparison with the
            // model would then fail for the wrong reason.
            QCOMPARE(both.model.sounderOffDelayShown(), !w.pages.edit_piezo_verz_aus->isHidden());
            QCOMPARE(both.model.relaySwitchPointControlsShown(),
                     !w.pages.FloatSpinEdit_relais_min->isHidden());
            QVERIFY2(both.modelChanged == (w.changeMark() == QStringLiteral("*")), qPrintable(at));
            QVERIFY2(PagesAndModel::stepRefreshes(both.modelRefreshes)
                         == PagesAndModel::stepRefreshes(w.refreshes()),
                     qPrintable("model " + PagesAndModel::stepRefreshes(both.modelRefreshes).join('|')
                                + "\npages " + PagesAndModel::stepRefreshes(w.refreshes()).join('|') + at));
        }
    }

    void refreshWithNothingToChange_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("function");
        QTest::newRow("LF, switch points") << 0 << 0;
        QTest::newRow("LF, pulses") << 0 << 1;
        QTest::newRow("Temperatur, switch points") << 1 << 0;
        QTest::newRow("Temperatur, pulses") << 1 << 1;
    }

    // Paints and timers refresh often: a refresh that finds the rules met changes nothing,
    // so it neither stops polling nor marks the settings.
    void refreshWithNothingToChange()
    {
        QFETCH(int, source);
        QFETCH(int, function);
        Window w;
        // Both calls refresh on their own and bring the pages in line with the rules, so the
        // refresh further down finds them met.
        w.pages.CB_relias_quelle->setCurrentIndex(source);
        w.pages.CB_relais_funktion->setCurrentIndex(function);
        const config::DeviceSettings before = w.held.settings();
        w.forget();
        // Called directly with the timer's tag instead of waiting for the timer, so exactly one
        // refresh can be expected in the log.
        w.form.UpdatePanel(QStringLiteral("StartTimer"));
        QCOMPARE(w.refreshes(), QStringList{QStringLiteral("UpdatePanel von: StartTimer")});
        QCOMPARE(describe(w.held.settings()), describe(before));
        QVERIFY(pollingOn(w));
        QCOMPARE(w.changeMark(), QString());
    }

    // Turning the sounder off disables its five controls and keeps every value and state;
    // the alarm hides the switch-off delay, whose value stays and is still sent.
    void sounderControls()
    {
        Window w;
        QVERIFY(w.showActive());
        SettingsPages& p = w.pages;
        const QList<QWidget*> five{p.FloatSpinEdit_piezo_min, p.FloatSpinEdit_piezo_max,
                                   p.cb_piezo_alarm, p.edit_piezo_verz_ein, p.edit_piezo_verz_aus};
        const QList<QWidget*> switchOffDelay{p.Label13, p.edit_piezo_verz_aus, p.Label23};
        w.clickTabOf(p.cbPiezoAktiv);
        w.typeOver(p.edit_piezo_verz_aus, QStringLiteral("17"));
        // Where the page's controls stand: hiding the delay moves none of them.
        QWidget* page = p.cbPiezoAktiv->parentWidget();
        // Positions are mapped to the page, so they stay comparable even for controls that sit in
        // a nested container.
        const auto places = [&] {
            QList<QPoint> at;
            for (QWidget* control : std::initializer_list<QWidget*>{
                     p.cb_piezo_alarm, p.FloatSpinEdit_piezo_min, p.FloatSpinEdit_piezo_max,
                     p.edit_piezo_verz_ein})
                at << control->mapTo(page, QPoint());
            return at;
        };
        const QList<QPoint> placesBefore = places();

        QTest::mouseClick(p.cb_piezo_alarm, Qt::LeftButton, {}, QPoint(8, 8));
        QVERIFY(p.cb_piezo_alarm->isChecked());
        for (QWidget* control : switchOffDelay)
            QVERIFY2(!control->isVisible(), qPrintable(control->objectName()));
        // Hiding a control only queues the new layout. Without delivering that request here, the
        // positions would be compared before anything could have moved, and the check would prove
        // nothing.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(places(), placesBefore);
        QCOMPARE(w.held.settings().edit_piezo_verz_aus, QStringLiteral("17"));
        const std::optional<protocol::HidReport> frame = w.form.buildConfigFrame();
        QVERIFY(frame);
        // Byte 41 of the frame carries the switch-off delay, and it must be sent although the
        // field is hidden.
        QCOMPARE(int((*frame)[41]), 17);

        const config::DeviceSettings before = w.held.settings();
        QTest::mouseClick(p.cbPiezoAktiv, Qt::LeftButton, {}, QPoint(8, 8));
        QVERIFY(!p.cbPiezoAktiv->isChecked());
        for (QWidget* control : five)
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        QVERIFY(p.Label13->isEnabled());
        // The expected state is the earlier one with a single field changed, so any other setting
        // that is altered by switching the sounder off makes the comparison fail.
        config::DeviceSettings expected = before;
        expected.cbPiezoAktiv = false;
        QCOMPARE(describe(w.held.settings()), describe(expected));

        QTest::mouseClick(p.cbPiezoAktiv, Qt::LeftButton, {}, QPoint(8, 8));
        for (QWidget* control : five)
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        // The alarm was on before the sounder was switched off, and it has to come back in that
        // state.
        QVERIFY(p.cb_piezo_alarm->isChecked());
        QTest::mouseClick(p.cb_piezo_alarm, Qt::LeftButton, {}, QPoint(8, 8));
        for (QWidget* control : switchOffDelay)
            QVERIFY2(control->isVisible(), qPrintable(control->objectName()));
    }

    void loadRunsThePageRulesOnTheWay_data()
    {
        QTest::addColumn<config::DeviceSettings>("start");
        QTest::addColumn<config::DeviceSettings>("loaded");

        config::DeviceSettings temperature;  // "5.000µS"
        temperature.CB_relias_quelle = 1;
        temperature.FloatSpinEdit_relais_min = 20;
        temperature.FloatSpinEdit_relais_max = 30;
        temperature.CB_Relais_Invert = true;
        temperature.edit_relais_verz_ein = "5";
        temperature.edit_relais_verz_aus = "6";
        config::DeviceSettings defaults;
        // The change of source meets the old points first and clamps 4500 and 5000 into 0 to 100.
        // The frame's own 20 and 30 are written after that and must be what remains.
        QTest::newRow("Temperatur 20..30 over LF 4500..5000") << defaults << temperature;

        // These are exactly the values the pulse function enforces: the full span, no inversion
        // and zero delays. A frame that contradicted the rules would be altered by them and could
        // not come back unchanged.
        config::DeviceSettings pulses = temperature;
        pulses.CB_relais_funktion = 1;
        pulses.FloatSpinEdit_relais_min = 0;
        pulses.FloatSpinEdit_relais_max = 100;
        pulses.CB_Relais_Invert = false;
        pulses.edit_relais_verz_ein = pulses.edit_relais_verz_aus = "0";
        config::DeviceSettings lf;
        lf.FloatSpinEdit_relais_min = 100;
        lf.FloatSpinEdit_relais_max = 4000;
        lf.CB_Relais_Invert = true;
        lf.edit_relais_verz_aus = "250";
        // The same two states are loaded in both orders, since pulses force the relay's values on
        // the way in and must not leave any of them behind on the way out.
        QTest::newRow("LF 100..4000 over pulses on Temperatur") << pulses << lf;
        QTest::newRow("pulses on Temperatur over LF 100..4000") << lf << pulses;

        config::DeviceSettings fine = sampleSettings();  // "20µS", relay 4..16
        config::DeviceSettings fineTemperature = fine;
        fineTemperature.CB_relias_quelle = 1;
        fineTemperature.FloatSpinEdit_relais_min = 50;
        fineTemperature.FloatSpinEdit_relais_max = 80;
        QTest::newRow("20µS LF over Temperatur 50..80") << fineTemperature << fine;
        QTest::newRow("20µS Temperatur 50..80 over LF") << fine << fineTemperature;
    }

    // The relay source and function arrive in step 11 of a load, before the relay points:
    // their refresh clamps or forces points that the load then overwrites. A load ends with
    // the controls it would have without that refresh in between: those of the frame, and
    // the same whatever the window held before.
    void loadRunsThePageRulesOnTheWay()
    {
        QFETCH(config::DeviceSettings, start);
        QFETCH(config::DeviceSettings, loaded);

        // The second load finds every value already in place, so it shows the result without the
        // influence of an earlier state.
        Window settled;  // already holds the frame: the refresh in between finds nothing
        loadAsFromDevice(settled, loaded);
        loadAsFromDevice(settled, loaded);
        QCOMPARE(describe(settled.held.settings()), describe(loaded));

        Window w;
        loadAsFromDevice(w, start);
        // Makes sure that the first load arrived as described, because the test is about what the
        // second one does to that state.
        QCOMPARE(describe(w.held.settings()), describe(start));
        w.forget();
        loadAsFromDevice(w, loaded);
        QCOMPARE(describe(w.held.settings()), describe(loaded));
        const QStringList refreshes = w.refreshes();
        // Proves that the refresh in between really took place; without it the test would pass for
        // the wrong reason. Every row must therefore change the relay source.
        QVERIFY2(refreshes.contains(QStringLiteral("UpdatePanel von: CB_relias_quelleChange")),
                 qPrintable(refreshes.join(" | ")));
        QCOMPARE(refreshes.last(), QStringLiteral("UpdatePanel von: EasyHID1RecvData"));
        // Loading marked the settings as changed; the answer then resumed polling.
        QCOMPARE(w.changeMark(), QStringLiteral("*"));
        QVERIFY(pollingOn(w));
        // What is shown encodes to the device's own bytes.
        const std::optional<protocol::HidReport> again = w.form.buildConfigFrame();
        QVERIFY(again);
        // The 56 bytes from 4 on are the bytes 4 to 59 that configurationAnswer() passes through;
        // the header in front is left out. As hexadecimal text, a difference can be read from the
        // failure message.
        QCOMPARE(frametest::asBytes(*again).mid(4, 56).toHex(' '),
                 frametest::asBytes(frameOf(loaded)).mid(4, 56).toHex(' '));
    }

    // Loading values runs the handlers as edits do: the settings are marked as changed and
    // polling stops, until the answer handling resumes it.
    void loadingMarksTheSettingsChanged()
    {
        Window w;
        w.forget();
        // The frame is loaded directly and not through the receive handler, which would resume
        // polling at its end and hide that the load had stopped it.
        w.form.LoadConfigFrame(frameOf(sampleSettings()));
        QCOMPARE(w.changeMark(), QStringLiteral("*"));
        QVERIFY(pollingOff(w));
    }

private:
    // Filled by initTestCase() and released with the test object, so it outlives every Window, as
    // these are local to their tests.
    std::unique_ptr<TemporaryPreferences> preferences_;
};

// Creates the application object that widgets, clipboard and tool tips need before the tests run.
// The generated file is included after it because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(TestSettingsBehaviour)
#include "tst_settingsbehaviour.moc"
