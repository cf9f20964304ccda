// Comparing the window's settings with the transmitter's and with a file, end to end: the
// real windows, offscreen, against the simulated transmitter.

#include "SampleSettings.h"
#include "SimulatedWindows.h"
#include "TestHome.h"
#include "app/AppWindows.h"
#include "app/PoCatalogue.h"
#include "app/PoTranslator.h"
#include "app/TForm1.h"
#include "pages/ConfigFileActions.h"
#include "pages/SettingsPages.h"
#include "protocol/ConfigComparison.h"
#include "settings/ConfigFile.h"
#include "sim/SimulatedTransmitter.h"
#include "text/MessageCatalogue.h"
#include "text/ProgramVersion.h"
#include "tools/CompareWindow.h"
#include "tools/TForm2.h"
#include "tools/TForm3.h"
#include "view/LogView.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A failed QVERIFY in here leaves just this helper: the failure is recorded, but the calling test
// runs on with its next statement. The click goes to the middle of the button through the event
// system, so a hidden button cannot be pressed by accident.
void click(QPushButton* button)
{
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// The windows against a simulated transmitter that holds the sample settings, read into
// the window with "Lesen", polling off.
struct Bench : SimulatedWindows {
    Bench()
    {
        // The sample settings must be stored before the read, since "Lesen" fetches what the
        // transmitter holds at that moment.
        transmitter.setStoredConfig(configOf(sampleSettings()));
        // Without a connection `ready` stays false, which is why the tests check bench.ready
        // before anything else.
        if (!connected)
            return;
        click("BtnLesen");
        ready = QTest::qWaitFor([this] { return shown() == sampleSettings(); }, kWaitMs);
        // Reading switches polling on, so it goes off after the read has arrived. Otherwise
        // polling requests would mix into the counts of written reports and could raise the
        // warning before a test asks for it.
        form().setAutoGetActive(false);
    }

    config::DeviceSettings shown() { return form().heldSettings().settings(); }

    // The operator types a new upper green point on the page "LEDs".
    void typeGreenTo(const QString& text)
    {
        QVERIFY(showPage(QStringLiteral("LEDs")));
        typeInto("FloatSpinEdit_g_max", text);
    }

    // A measurement against the edited window raises the warning; its third button asks
    // for the differences.
    CompareWindow* differencesAfterWarning()
    {
        // The order matters: the measurement raises Form3, and its third button in turn opens the
        // comparison. Null comes back when either window fails to show within kWaitMs, so callers
        // check the pointer first.
        measureOnce();
        if (!QTest::qWaitFor([this] { return windows->Form3().isVisible(); }, kWaitMs))
            return nullptr;
        QPushButton* show = windows->Form3().Button3;
        QTest::mouseClick(show, Qt::LeftButton, {}, show->rect().center());
        CompareWindow* window = nullptr;
        // The window is looked up anew on every round, because it does not exist until the click
        // has been handled. After a timeout `window` may point to one that never became visible;
        // the result is then null all the same.
        const bool shown = QTest::qWaitFor([&] {
            window = form().findChild<CompareWindow*>();
            return window && window->isVisible();
        }, kWaitMs);
        return shown ? window : nullptr;
    }

    bool ready = false;
};

// Gives a row's cell texts from left to right. Each cell of the row must hold an item, because
// item() returns null for a cell without one.
QStringList rowTexts(const QTableWidget& table, int row)
{
    QStringList out;
    for (int column = 0; column < table.columnCount(); ++column)
        out << table.item(row, column)->text();
    return out;
}

}  // namespace

// Each device test builds its own Bench, edits one value and goes through the warning to the
// comparison window, so the tests differ just in which button ends it. The file test reaches the
// same window through the menu, and the language test builds it directly from two frames.
class TestCompare : public QObject {
    Q_OBJECT
private slots:
    void init() { TestHome::preferences()->clear(); }
    void differencesListExactlyTheEditedSetting();
    void takingFromTheDeviceRestoresTheSetting();
    void writingIntoTheDeviceMakesMeasurementsMatch();
    void closingChangesNothing();
    void fileCompareGivesTheRowsOfADeviceCompare();
    void windowSpeaksTheCatalogue_data();
    void windowSpeaksTheCatalogue();
};

void TestCompare::differencesListExactlyTheEditedSetting()
{
    Bench bench;
    QVERIFY(bench.ready);
    bench.typeGreenTo(QStringLiteral("12"));
    QCOMPARE(bench.shown().FloatSpinEdit_g_max, 12.0);
    // Taken after the edit and before the measurement, so that the difference at the end counts
    // just what the measurement and the comparison sent.
    const QList<QByteArray> writtenBefore = bench.transmitter.writtenReports();

    CompareWindow* window = bench.differencesAfterWarning();
    QVERIFY(window);
    QVERIFY(bench.windows->Form3().isHidden());
    QVERIFY(bench.windows->Form2().isHidden());
    // The table lists all 26 settings, not just the differing one. Differing rows come first and
    // in bold, so the edited value is row 0 and row 1 is already a matching one.
    QCOMPARE(window->LabelAnzahl->text(), QStringLiteral("1 von 26 Einstellungen unterscheiden sich."));
    QCOMPARE(window->TableUnterschiede->rowCount(), 26);
    // The columns are page, caption, the transmitter's value and the window's value: 10 is the
    // sample's point, 12 the one typed.
    QCOMPARE(rowTexts(*window->TableUnterschiede, 0),
             (QStringList{"LEDs", "grün bis:", "10,00µS", "12,00µS"}));
    QVERIFY(window->TableUnterschiede->item(0, 0)->font().bold());
    QVERIFY(!window->TableUnterschiede->item(1, 0)->font().bold());
    QCOMPARE(window->TableUnterschiede->horizontalHeaderItem(2)->text(), QStringLiteral("Im Gerät"));
    // Reading for a comparison loads nothing and leaves polling off.
    QCOMPARE(bench.shown().FloatSpinEdit_g_max, 12.0);
    QVERIFY(!bench.form().AutoGetActive());
    // One read request was all that went out: a measurement request and the read.
    QCOMPARE(bench.transmitter.writtenReports().size(), writtenBefore.size() + 2);
}

void TestCompare::takingFromTheDeviceRestoresTheSetting()
{
    Bench bench;
    QVERIFY(bench.ready);
    bench.typeGreenTo(QStringLiteral("12"));
    CompareWindow* window = bench.differencesAfterWarning();
    QVERIFY(window);
    click(window->BtnVomGeraet);
    QTRY_COMPARE_WITH_TIMEOUT(bench.shown(), sampleSettings(), kWaitMs);
    // findChild gives null once the window is no longer a child of the form, so a window that was
    // merely hidden would not pass.
    QTRY_VERIFY_WITH_TIMEOUT(bench.form().findChild<CompareWindow*>() == nullptr, kWaitMs);
    // As after "Lesen": polling comes back.
    QTRY_VERIFY_WITH_TIMEOUT(bench.form().AutoGetActive(), kWaitMs);
}

void TestCompare::writingIntoTheDeviceMakesMeasurementsMatch()
{
    Bench bench;
    QVERIFY(bench.ready);
    bench.typeGreenTo(QStringLiteral("12"));
    CompareWindow* window = bench.differencesAfterWarning();
    QVERIFY(window);
    click(window->BtnInsGeraet);
    // The expected content is the sample with the one typed value changed. Any other difference in
    // the stored frame fails the comparison, so writing must not touch the remaining settings.
    config::DeviceSettings edited = sampleSettings();
    edited.FloatSpinEdit_g_max = 12;
    QTRY_VERIFY_WITH_TIMEOUT(bench.transmitter.storedConfig() == configOf(edited), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(bench.windows->Form2().isHidden(), kWaitMs);

    auto* memo3 = bench.child<LogView>("Memo3");
    // Cleared so that the line found below can come from the new measurement alone and not from an
    // earlier one.
    memo3->clear();
    bench.measureOnce();
    QTRY_VERIFY_WITH_TIMEOUT(memo3->toPlainText().contains(
                                 QStringLiteral("CRC Stimmt mit Konfig überein")), kWaitMs);
    // Checked after the log line has arrived; before that a hidden warning would prove nothing, as
    // the measurement might still be on its way.
    QVERIFY(bench.windows->Form3().isHidden());
}

void TestCompare::closingChangesNothing()
{
    Bench bench;
    QVERIFY(bench.ready);
    bench.typeGreenTo(QStringLiteral("12"));
    CompareWindow* window = bench.differencesAfterWarning();
    QVERIFY(window);
    // Counted with the window already open, so the read made for the comparison is included and
    // any further report would come from closing.
    const qsizetype written = bench.transmitter.writtenReports().size();
    click(window->BtnSchliessen);
    QTRY_VERIFY_WITH_TIMEOUT(bench.form().findChild<CompareWindow*>() == nullptr, kWaitMs);
    QCOMPARE(bench.shown().FloatSpinEdit_g_max, 12.0);
    QCOMPARE(bench.transmitter.storedConfig(), configOf(sampleSettings()));
    QCOMPARE(bench.transmitter.writtenReports().size(), written);
}

void TestCompare::fileCompareGivesTheRowsOfADeviceCompare()
{
    Bench bench;
    QVERIFY(bench.ready);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anlage.zev"));
    config::DeviceSettings inFile = sampleSettings();
    inFile.FloatSpinEdit_r_max = 17;
    inFile.edit_relais_verz_ein = QStringLiteral("9");
    // writeConfigFile returns the error text, so an empty result means the file was written. The
    // build's values may be dereferenced because the delays of these settings are whole numbers.
    QVERIFY(!config::writeConfigFile(path, *config::fileValuesOf(inFile, GetProgramVersion()).values));
    bench.dialogs.chosenFile = path;
    // trigger() runs the action directly, and the window is looked up below without waiting: it
    // must exist and be visible when the action returns.
    bench.form().findChild<QAction*>(QStringLiteral("Mitdateivergleichen1"))->trigger();

    auto* window = bench.form().findChild<CompareWindow*>();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(!window->BtnVomGeraet->isVisible());
    QVERIFY(!window->BtnInsGeraet->isVisible());
    QCOMPARE(window->TableUnterschiede->horizontalHeaderItem(2)->text(), QStringLiteral("In der Datei"));
    // The window names the file it compares with.
    QCOMPARE(window->windowTitle(), QStringLiteral("Unterschiede – anlage.zev"));
    QCOMPARE(window->TableUnterschiede->horizontalHeaderItem(2)->toolTip(), QDir::toNativeSeparators(path));
    // The first frame fills the column of the other side, here the file, and the second the
    // window's column. Swapping them would exchange the values in every differing row.
    const protocol::FrameComparison expected =
        protocol::compareConfigFrames(frameOf(inFile), frameOf(sampleSettings()));
    // Two settings were changed in inFile, the upper red point and the relay's switch-on delay, so
    // two rows differ.
    QCOMPARE(expected.differing, 2);
    QCOMPARE(window->TableUnterschiede->rowCount(), expected.rows.size());
    for (int i = 0; i < expected.rows.size(); ++i) {
        const protocol::ComparisonRow& row = expected.rows[i];
        QCOMPARE(rowTexts(*window->TableUnterschiede, i),
                 (QStringList{row.page, row.caption, row.deviceValue, row.windowValue}));
    }
    // Nothing was loaded and no file became the current one.
    QCOMPARE(bench.shown(), sampleSettings());
    QVERIFY(bench.form().CurrentConfigFile.isEmpty());
}

void TestCompare::windowSpeaksTheCatalogue_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("firstRow");
    QTest::addColumn<QString>("takeOver");
    // The reference temperature differs as 20° in the transmitter against 25° in the window, and
    // it is the first of the two differing rows.
    QTest::newRow("de") << "de" << "2 von 26 Einstellungen unterscheiden sich."
                        << QStringList{"Einstellungen", "Referenz Temperatur", "20°", "25°"}
                        << "Vom Gerät übernehmen";
    QTest::newRow("en") << "en" << "2 of 26 settings differ."
                        << QStringList{"Settings", "Reference temperature", "20°", "25°"}
                        << "Take over from the transmitter";
}

// Two differences, in each shipped language. With KORVAX_SCREENSHOTS set to a folder the
// window is also saved there as a picture to look at.
void TestCompare::windowSpeaksTheCatalogue()
{
    QFETCH(QString, code);
    QFETCH(QString, count);
    QFETCH(QStringList, firstRow);
    QFETCH(QString, takeOver);
    const lang::PoTranslator translator(
        po::readFile(QStringLiteral(KORVAX_LANGUAGES) + "/korvax-led." + code + ".po"));
    // The translations are shared by the whole process. They are set before the window is built
    // and cleared before the first check, so an early return from a failed check cannot leave them
    // behind for the next test. The window therefore has to take its texts while it is being
    // built.
    msg::setTranslations(translator.messages());
    config::DeviceSettings inWindow = sampleSettings();
    inWindow.RB_RT_25 = true;
    inWindow.FloatSpinEdit_piezo_max = 19;
    CompareWindow window(protocol::compareConfigFrames(frameOf(sampleSettings()), frameOf(inWindow)),
                         CompareWindow::Source::Device);
    msg::setTranslations({});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.LabelAnzahl->text(), count);
    QCOMPARE(rowTexts(*window.TableUnterschiede, 0), firstRow);
    QCOMPARE(window.BtnVomGeraet->text(), takeOver);
    // Rows 0 and 1 are bold and row 2 is not, which matches the "2" in the count.
    QVERIFY(window.TableUnterschiede->item(1, 0)->font().bold());
    QVERIFY(!window.TableUnterschiede->item(2, 0)->font().bold());
    const QString folder = qEnvironmentVariable("KORVAX_SCREENSHOTS");
    if (!folder.isEmpty())
        QVERIFY(window.grab().save(folder + "/compare-" + code + ".png"));
}

QTEST_MAIN(TestCompare)
#include "tst_compare.moc"
