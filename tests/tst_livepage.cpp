// The page "Live": its controls at start, the polling button and timer, the labels of a
// measurement answer, and a measurement dropped because the settings cannot be encoded.

#include "FrameBytes.h"
#include "SettingsWindow.h"
#include "app/Preferences.h"
#include "view/LivePage.h"

#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// A measurement answer whose configuration checksum matches the settings shown.
QByteArray measurementAnswer(Window& w, const frametest::Measurement& m)
{
    // The frame is built from the settings shown at this moment, so an answer has to be made anew
    // after each edit. When the settings cannot be encoded there is no frame, and bytes 6 and 7
    // stay as measurementReport() left them.
    const std::optional<protocol::HidReport> reference = w.form.buildConfigFrame();
    protocol::HidReport r = frametest::measurementReport(m);
    if (reference) {
        // The checksum is not computed here: bytes 58 and 59 of the configuration frame become
        // bytes 6 and 7 of the answer.
        r[6] = (*reference)[58];
        r[7] = (*reference)[59];
    }
    return frametest::asBytes(r);
}

void receive(Window& w, const QByteArray& answer)
{
    w.form.EasyHID1RecvData(reinterpret_cast<const unsigned char*>(answer.constData()), 64);
}

// Reads the label by its object name, so the tests compare the text on the page and not a value
// held behind it.
QString text(Window& w, const char* label)
{
    return w.child<QLabel>(label)->text();
}

// A written report that asks for a measurement: "B" 01 "M".
bool isMeasurementRequest(const QByteArray& report)
{
    // The explicit length 4 is needed because the literal begins with a zero byte, at which a
    // plain char pointer would end. The literal is split because "B" is a hex digit and would
    // otherwise be taken into the escape \x00. A report shorter than four bytes simply compares
    // unequal.
    return report.mid(0, 4) == QByteArray("\x00" "B\x01M", 4);
}

}  // namespace

// What the operator sees of the polling state on the page "Live".
static bool showsPolling(LivePage& live, bool on)
{
    // Copies of a QIcon share their cache key, so equal keys mean the same picture without
    // comparing pixels. Index 0 is the picture for running, 1 the one for stopped. The null check
    // matters because two empty icons would have equal keys too.
    const bool picture = live.SB_Autoget->icon().cacheKey() == live.ImageList2.value(on ? 0 : 1).cacheKey()
                         && !live.SB_Autoget->icon().isNull();
    // The tool tip names what a click would do, not the present state: while polling runs it
    // offers to stop.
    const bool tip = live.SB_Autoget->toolTip()
                     == QLatin1String(on ? "Messung anhalten" : "Messung starten");
    // isVisible() is true only when the window is shown and the page is in front, so callers show
    // the window and click the tab first. The text is compared in both states, thus also while the
    // label is hidden.
    const bool said = live.LabelMessungAngehalten->isVisible() == !on
                      && live.LabelMessungAngehalten->text() == QStringLiteral("Messung angehalten");
    const bool values = live.TempLabel->isEnabled() == on && live.LFLabelKomp->isEnabled() == on;
    // QVERIFY in the caller reports just one false result; this line tells which of the four parts
    // failed.
    if (!(picture && tip && said && values))
        qWarning("picture %d, tool tip %d, label %d, values %d", picture, tip, said, values);
    return picture && tip && said && values;
}

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". Every test builds its own Window, so the tests share no window state, only the
// preferences, which init() clears before each test and each row.
class TestLivePage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { preferences_ = std::make_unique<TemporaryPreferences>(); }
    void init() { TestHome::preferences()->clear(); }

    void startTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("large");  // 16-pixel "Sans"
        QTest::addColumn<int>("alignment");
        // The columns are typed and a row value must have exactly the type of its column, so the
        // enum values are turned into int first.
        const int left = Qt::AlignLeft, right = Qt::AlignRight;
        QTest::newRow("Label41") << "Label41" << "Messen" << false << left;
        QTest::newRow("Label32") << "Label32" << "Temperatur:" << true << right;
        QTest::newRow("TempLabel") << "TempLabel" << "n/a" << true << left;
        QTest::newRow("Label33") << "Label33" << "Ohm Unkompensiert:" << true << right;
        QTest::newRow("OhmLabel") << "OhmLabel" << "n/a" << true << left;
        QTest::newRow("Label35") << "Label35" << "LF-UnKompensiert:" << true << right;
        QTest::newRow("LFLabelUnKomp") << "LFLabelUnKomp" << "n/a" << true << left;
        QTest::newRow("Label36") << "Label36" << "LF-Kompensiert:" << true << right;
        QTest::newRow("LFLabelKomp") << "LFLabelKomp" << "n/a" << true << left;
        QTest::newRow("Label21") << "Label21" << "alle Leitwertangaben pro cm" << false << left;
        // Label43 and LabelMWLive show their own names until a first answer fills them;
        // liveValues() later expects the shunt text in Label43.
        QTest::newRow("Label43") << "Label43" << "Label43" << false << left;
        QTest::newRow("LabelZKLive") << "LabelZKLive" << "ZK: ?" << false << left;
        QTest::newRow("LabelMWLive") << "LabelMWLive" << "LabelMWLive" << false << left;
    }

    void startTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, large);
        QFETCH(int, alignment);
        Window w;
        QVERIFY(w.showActive());
        auto* live = w.child<LivePage>("TabSheet6");
        // A widget on a tab page that is not in front counts as not visible, so the page is
        // selected before isVisible() is asked.
        w.clickTabOf(live);
        auto* label = w.child<QLabel>(qPrintable(name));
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), text);
        if (large) {
            QCOMPARE(label->font().pixelSize(), 16);
            QCOMPARE(label->font().family(), QStringLiteral("Sans"));
        }
        // The mask drops the vertical part. Without it a label aligned left and centred vertically
        // would give 0x81 instead of 0x01.
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
        QVERIFY(live->BtnGetMesswert->isHidden());
        QVERIFY(live->LabelMessungVerworfen->isHidden());
        QCOMPARE(live->SB_Autoget->size(), QSize(32, 32));
    }

    void pollingAtStart_data()
    {
        QTest::addColumn<int>("intern");
        QTest::addColumn<bool>("polling");
        QTest::newRow("ordinary view") << 0 << true;
        QTest::newRow("report setup") << prefs::kReportSetupCode << true;
        // Of the three start values only this one leaves polling off; the report setup code polls
        // like the ordinary view.
        QTest::newRow("service mode") << prefs::kServiceModeCode << false;
    }

    void pollingAtStart()
    {
        QFETCH(int, intern);
        QFETCH(bool, polling);
        // The value must be stored before the Window is built, because the checks below look at
        // the state straight after construction. Zero is passed as an invalid QVariant, not as the
        // number 0.
        TestHome::store(QStringLiteral("intern"), intern ? QVariant(intern) : QVariant());
        Window w;
        auto* live = w.child<LivePage>("TabSheet6");
        auto* timer = w.child<QTimer>("GetTimer");
        QCOMPARE(w.form.AutoGetActive(), polling);
        QCOMPARE(timer->isActive(), polling);
        QCOMPARE(timer->interval(), 1000);
        QCOMPARE(live->SB_Autoget->icon().cacheKey(), live->ImageList2.value(polling ? 0 : 1).cacheKey());
        // The window is never shown in this test, so isVisible() would be false in every row.
        // isHidden() asks for the widget's own flag instead.
        QCOMPARE(live->Memo3->isHidden(), intern != prefs::kServiceModeCode);
        // Building the window must not count as an edit, whichever start value is stored.
        QCOMPARE(w.changeMark(), QString());
    }

    // An edit stops polling; the button starts it again without saving or writing
    // anything, and the change mark stays. Stopped, the page says so: the button shows
    // its "off" picture and offers to start, the last values are greyed under "Messung
    // angehalten"; running, the values are plain and the button offers to stop.
    void autogetButton()
    {
        Window w;
        QVERIFY(w.connect());
        QVERIFY(w.showActive());
        SettingsPages& p = w.pages;
        auto* live = w.child<LivePage>("TabSheet6");
        w.clickTabOf(p.edit_relais_verz_ein);
        w.typeOver(p.edit_relais_verz_ein, QStringLiteral("5"));
        QVERIFY(!w.form.AutoGetActive());
        w.clickTabOf(live);
        QVERIFY(showsPolling(*live, false));
        QCOMPARE(w.changeMark(), QStringLiteral("*"));
        // Taken after connecting and editing, so that only reports written from the click onwards
        // are judged below.
        const int writesBefore = w.api.writeCalls();
        // A copy taken before the click; its description is compared afterwards to show that
        // restarting changed no held setting.
        const config::DeviceSettings shown = w.held.settings();

        QTest::mouseClick(live->SB_Autoget, Qt::LeftButton);
        QVERIFY(w.form.AutoGetActive());
        QVERIFY(w.child<QTimer>("GetTimer")->isActive());
        QVERIFY(showsPolling(*live, true));
        QCOMPARE(w.changeMark(), QStringLiteral("*"));
        QCOMPARE(describe(w.held.settings()), describe(shown));
        const QList<QByteArray> written = w.api.written().mid(writesBefore);
        // The list may be empty. The rule tested is that nothing but measurement requests is
        // written, not that one has already gone out.
        for (const QByteArray& report : written)
            QVERIFY2(isMeasurementRequest(report), report.toHex(' ').constData());

        // The button stays where it was clicked, whether or not the stopped state is said,
        // also beside values wider than the button and that state together.
        receive(w, measurementAnswer(w, {0, 5, 2903, 263, 3444172, 3357630, 1}));
        // The raw value 3444172 is in thousandths of a µS, with a point between thousands and a
        // comma before the decimals.
        QCOMPARE(text(w, "LFLabelUnKomp"), QStringLiteral("3.444,172 µS"));
        // Layout changes are posted, not carried out at once. Delivering them here settles the
        // geometry before it is remembered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect button = live->SB_Autoget->geometry();
        QTest::mouseClick(live->SB_Autoget, Qt::LeftButton);
        // The click changes what the page shows, so the layout has to run again. Otherwise the old
        // geometry would be compared with itself and the check would prove nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(live->SB_Autoget->geometry(), button);
        QVERIFY(!w.form.AutoGetActive());
        QVERIFY(!w.child<QTimer>("GetTimer")->isActive());
        QVERIFY(showsPolling(*live, false));
    }

    // Each tick clicks the hidden "Get" button: one request while connected, none without.
    void eachTickAsksOnce()
    {
        Window w;
        // The tick handler is called directly, so the test need not wait for the timer's interval.
        w.form.GetTimerTimer();
        QCOMPARE(w.api.writeCalls(), 0);
        QVERIFY(w.connect());
        // Connecting may write reports of its own, so the ticks are counted from here.
        const int before = w.api.writeCalls();
        w.form.GetTimerTimer();
        w.form.GetTimerTimer();
        QCOMPARE(w.api.writeCalls(), before + 2);
        QVERIFY(isMeasurementRequest(w.api.written().last()));
    }

    void liveValues_data()
    {
        QTest::addColumn<int>("earlierBits");  // status bits of an earlier answer, -1 none
        QTest::addColumn<int>("statusBits");
        QTest::addColumn<int>("range");
        QTest::addColumn<qint64>("resistance");
        QTest::addColumn<int>("temperature");
        QTest::addColumn<qint64>("uncompensated");
        QTest::addColumn<qint64>("compensated");
        QTest::addColumn<bool>("englishLocale");
        QTest::addColumn<QStringList>("labels");  // ZK, MW, Ohm, Temp, LF unc., LF comp., shunt
        // In thousandths of a µS after the cell factor: 456789.0 belongs to the label "456,789
        // µS".
        QTest::addColumn<double>("conductivity");

        // Resistance comes in tenths of an Ohm and bit 0x02 brings a factor of 10: 12345 is
        // 1.234,5 and is shown as 12.345,0 Ohm. Conductivities are divided by the same factor, so
        // 4567890 becomes 456789, shown as 456,789 µS.
        QTest::newRow("ZK 01: 12.345,0 Ohm and 456,789 µS")
            << -1 << 0x02 << 5 << qint64(12345) << 250 << qint64(5000000) << qint64(4567890) << false
            << QStringList{"ZK: 01", "Messbereich: 0..5.000µS", "12.345,0 Ohm", "25 °C",
                           "500,000 µS", "456,789 µS", "Int. Shunt: 2"}
            << 456789.0;
        QTest::newRow("both cell bits keep \"ZK: ?\" and use factor 1")
            << -1 << 0x06 << 5 << qint64(12345) << 250 << qint64(5000000) << qint64(4567890) << false
            << QStringList{"ZK: ?", "Messbereich: 0..5.000µS", "1.234,5 Ohm", "25 °C",
                           "5.000,000 µS", "4.567,890 µS", "Int. Shunt: 2"}
            << 4567890.0;
        // Only the label text survives from the earlier answer. The values are computed with
        // factor 1, so raw 10 gives 1,0 Ohm and raw 1000 gives 1,000 µS.
        QTest::newRow("both cell bits keep an earlier \"ZK: 001\"")
            << 0x04 << 0x06 << 5 << qint64(10) << 250 << qint64(1000) << qint64(1000) << false
            << QStringList{"ZK: 001", "Messbereich: 0..5.000µS", "1,0 Ohm", "25 °C", "1,000 µS",
                           "1,000 µS", "Int. Shunt: 2"}
            << 1000.0;
        // The texts expected here keep the decimal comma and the point between thousands although
        // the default locale is English.
        QTest::newRow("23,5 °C under a locale that writes \".\"")
            << -1 << 0x00 << 12 << qint64(12345678) << 235 << qint64(1234567) << qint64(7654321) << true
            << QStringList{"ZK: 1", "Messbereich: 0..20µS", "1.234.567,8 Ohm", "23,5 °C",
                           "1.234,567 µS", "7.654,321 µS", "Int. Shunt: 2"}
            << 7654321.0;
        QTest::newRow("range index without item: the rest is still shown")
            << -1 << 0x00 << 20 << qint64(5) << 301 << qint64(0) << qint64(42) << false
            << QStringList{"ZK: 1", "Messbereich: unbekannter Index 20", "0,5 Ohm", "30,1 °C",
                           "0,000 µS", "0,042 µS", "Int. Shunt: 2"}
            << 42.0;
    }

    // Measurement answers through the answer handling, as the device sends them.
    void liveValues()
    {
        QFETCH(int, earlierBits);
        QFETCH(int, statusBits);
        QFETCH(int, range);
        QFETCH(qint64, resistance);
        QFETCH(int, temperature);
        QFETCH(qint64, uncompensated);
        QFETCH(qint64, compensated);
        QFETCH(bool, englishLocale);
        QFETCH(QStringList, labels);
        QFETCH(double, conductivity);

        Window w;
        QVERIFY(w.showActive());
        w.clickTabOf(w.child<LivePage>("TabSheet6"));
        // The earlier answer carries 1 in its values and shunt, unlike the row's own answer, so
        // anything left over from it would show in the comparison.
        if (earlierBits >= 0)
            receive(w, measurementAnswer(w, {earlierBits, 5, 1, 1, 1, 1, 1}));
        // A default-constructed QLocale holds the default in force now, which is kept for
        // restoring.
        const QLocale previous;
        if (englishLocale)
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        receive(w, measurementAnswer(w, {statusBits, range, resistance, temperature, uncompensated,
                                         compensated, 2}));
        // Restored before the first comparison, because a failing QCOMPARE returns at once and
        // would leave the English default to later rows.
        QLocale::setDefault(previous);

        const QStringList shown{text(w, "LabelZKLive"), text(w, "LabelMWLive"),
                                text(w, "OhmLabel"),    text(w, "TempLabel"),
                                text(w, "LFLabelUnKomp"), text(w, "LFLabelKomp"),
                                text(w, "Label43")};
        QCOMPARE(shown, labels);
        // Temperature is sent in tenths of a degree: 235 becomes 23.5.
        QCOMPARE(w.form.liveValues().temperature, temperature / 10.0);
        QCOMPARE(w.form.liveValues().conductivity(), conductivity);
    }

    // The labels show whatever item the answer names, not the range selected.
    void rangeFollowsTheListAsShown()
    {
        Window w;
        // The selection is changed before the answer is built, so its checksum covers the new
        // setting. The answer then names item 19 while item 0 is selected.
        w.pages.CB_Messbereich->setCurrentIndex(0);
        receive(w, measurementAnswer(w, {0, 19, 1, 1, 1, 1, 1}));
        QCOMPARE(text(w, "LabelMWLive"), QStringLiteral("Messbereich: 0..100nS"));
    }

    // An answer that fails the configuration check leaves every label as it was.
    void mismatchLeavesTheLabels()
    {
        Window w;
        receive(w, measurementAnswer(w, {0, 5, 12345, 250, 1, 1, 1}));
        QCOMPARE(text(w, "TempLabel"), QStringLiteral("25 °C"));
        // Status bits, range, resistance and temperature all differ from the first answer, so even
        // a partly applied answer would change a label.
        QByteArray other = measurementAnswer(w, {0x02, 6, 1, 300, 1, 1, 1});
        // Flipping every bit of one checksum byte makes it differ from the right value, whatever
        // that was.
        other[6] = static_cast<char>(other[6] ^ 0xFF);
        receive(w, other);
        QCOMPARE(text(w, "TempLabel"), QStringLiteral("25 °C"));
        QCOMPARE(text(w, "LabelZKLive"), QStringLiteral("ZK: 1"));
        QCOMPARE(text(w, "OhmLabel"), QStringLiteral("1.234,5 Ohm"));
    }

    // A delay field emptied with the Delete key cannot be encoded, so every measurement
    // answer is dropped. That is said once in the log and on the page, and said again only
    // after it was mended and broke anew.
    void droppedMeasurementIsSaidOnce()
    {
        Window w;
        QVERIFY(w.showActive());
        SettingsPages& p = w.pages;
        auto* live = w.child<LivePage>("TabSheet6");
        const QString line = QStringLiteral(
            "Messwerte werden nicht angezeigt: Die Ausschaltverzögerung des Relais ist keine "
            "ganze Zahl von 0 bis 255.");
        // Deletes from the front until the field is empty, so it works for whatever number of
        // digits the field holds.
        const auto emptyWithDelete = [&] {
            w.clickTabOf(p.edit_relais_verz_aus);
            p.edit_relais_verz_aus->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(p.edit_relais_verz_aus, Qt::Key_Home);
            while (!p.edit_relais_verz_aus->text().isEmpty())
                QTest::keyClick(p.edit_relais_verz_aus, Qt::Key_Delete);
        };

        emptyWithDelete();
        for (int i = 0; i < 3; ++i)
            receive(w, measurementAnswer(w, {0, 5, 12345, 250, 1, 1, 1}));
        // Three dropped answers, one line in the log.
        QCOMPARE(w.logLines().count(line), 1);
        w.clickTabOf(live);
        QVERIFY(live->LabelMessungVerworfen->isVisible());
        QCOMPARE(live->LabelMessungVerworfen->text(), line);
        // The answers carried 250, that is 25 °C; the start text shows that none of them reached
        // the label.
        QCOMPARE(text(w, "TempLabel"), QStringLiteral("n/a"));

        // Typing 5 makes the field a valid number again. The answer is built afterwards, so it
        // carries the checksum of the mended settings and is accepted, which takes the message off
        // the page.
        w.clickTabOf(p.edit_relais_verz_aus);
        QTest::keyClicks(p.edit_relais_verz_aus, QStringLiteral("5"));
        receive(w, measurementAnswer(w, {0, 5, 12345, 250, 1, 1, 1}));
        // The page with the delay field is in front now, so isVisible() would be false in any
        // case; isHidden() tells whether the label itself was hidden.
        QVERIFY(live->LabelMessungVerworfen->isHidden());
        QCOMPARE(text(w, "TempLabel"), QStringLiteral("25 °C"));

        emptyWithDelete();
        receive(w, measurementAnswer(w, {0, 5, 12345, 250, 1, 1, 1}));
        receive(w, measurementAnswer(w, {0, 5, 12345, 250, 1, 1, 1}));
        // The count covers the whole run: one line from the first break and one from the second,
        // though two answers were dropped this time.
        QCOMPARE(w.logLines().count(line), 2);
        QVERIFY(!live->LabelMessungVerworfen->isHidden());
    }

private:
    // Created in initTestCase() and kept until the test object is destroyed, so it outlives every
    // Window built in the tests.
    std::unique_ptr<TemporaryPreferences> preferences_;
};

// Supplies main() with the application object that widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLivePage)
#include "tst_livepage.moc"
