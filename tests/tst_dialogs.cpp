// The three communication windows driven offscreen: the progress dialog against a fake main
// window (polling switch and service value), the mismatch warning and the log window.

#include "UnderWine.h"
#include "text/MessageCatalogue.h"
#include "tools/ProgressHost.h"
#include "tools/ShowWindow.h"
#include "tools/TForm2.h"
#include "tools/TForm3.h"
#include "tools/TForm5.h"
#include "view/LogView.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Stands in for the main window: remembers every change of the polling flag.
class FakeHost : public ProgressHost {
public:
    // FinishProgress resumes polling only when this value is 0, so tests set `intern` before they
    // call it.
    int InternValue() const override { return intern; }
    // Keeps both the latest flag and every single call, so a redundant call with an unchanged
    // value still shows up in the list.
    void setAutoGetActive(bool active) override
    {
        autoGetActive = active;
        autoGetCalls << active;
    }

    int intern = 0;
    // Starts as true so that the switch-off done by OpenProgress is a visible change.
    bool autoGetActive = true;
    // Compared as a whole list: `{false}` means exactly one call that switched polling off, and an
    // empty list means the dialog did not touch the switch.
    QList<bool> autoGetCalls;
};

const QString kLese = QStringLiteral("Lese Konfiguration");
const QString kSchreibe = QStringLiteral("Schreibe Konfiguration");
// The wording expected while no translations are set; cleanup() clears them after each test.
const QString kTimeout = QStringLiteral("Die Zeit ist abgelaufen. Verbindungsproblem.");

// The state the progress dialog is brought into before the step under test.
enum class Before { NotOpened, Waiting, Failed, TimedOut, ClosedWhileWaiting, TimedOutHidden };

}  // namespace

// Lets Before be stored in a QVariant, which addColumn and QFETCH rely on. The macro specialises a
// Qt template and therefore stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Before)

class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before all tests, while init() and cleanup() surround each data row.
    // A slot ending in `_data` supplies the rows for the test of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void windowsAreCreatedHiddenAtTheirSize_data();
    void windowsAreCreatedHiddenAtTheirSize();
    void documentedTexts_data();
    void documentedTexts();
    void dialogsAreCentredOverTheMainWindow_data();
    void dialogsAreCentredOverTheMainWindow();

    void openProgressStopsPollingAndStartsTheBar_data();
    void openProgressStopsPollingAndStartsTheBar();
    void ticksFillTheBarThenTimeOut_data();
    void ticksFillTheBarThenTimeOut();
    void runningTimerTimesOutOnItsOwn();
    void finishProgressClosesAndResumesPollingOnlyWithoutServiceValue_data();
    void finishProgressClosesAndResumesPollingOnlyWithoutServiceValue();
    void failProgressStopsTheBarAndListsTheMessage_data();
    void failProgressStopsTheBarAndListsTheMessage();
    void failProgressWithEmptyMessageLeavesTheMemo_data();
    void failProgressWithEmptyMessageLeavesTheMemo();
    void secondOpenStartsOver_data();
    void secondOpenStartsOver();
    void closingWhileWaitingStillTimesOutHidden_data();
    void closingWhileWaitingStillTimesOutHidden();
    void timeOutTextFollowsTheTranslation();

    void mismatchWarningText();
    void mismatchButtonsClose_data();
    void mismatchButtonsClose();

    void logWindowTracesRefreshes_data();
    void logWindowTracesRefreshes();
    void logWindowClear();

private:
    QWidget* window(const QString& name) const;
    void bringInto(Before state, const QString& caption);
    void tick(int times);

    // Owns the windows under test: they are constructed with it as parent, and cleanup() frees
    // them by resetting this pointer. The three form pointers below only refer to them.
    std::unique_ptr<QWidget> mainWindow_;
    // The progress dialog holds the address of this member, so it has to outlive form2_. cleanup()
    // ensures that by destroying the windows after each test.
    FakeHost host_;
    TForm2* form2_ = nullptr;
    TForm3* form3_ = nullptr;
    TForm5* form5_ = nullptr;
};

namespace {
// The handler that was active before quietOffscreen was installed; it receives every message that
// is not filtered out.
QtMessageHandler defaultHandler = nullptr;

// The offscreen platform warns about every raise and size hint it cannot pass on.
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Only messages with this prefix are dropped. Everything else is passed on, so other warnings
    // still reach the test output.
    if (text.startsWith(QLatin1String("This plugin does not support")))
        return;
    defaultHandler(type, context, text);
}
}  // namespace

void TestDialogs::initTestCase()
{
    // Must run only once. A second installation would return quietOffscreen itself as the previous
    // handler, and forwarding a message would then recurse without end.
    defaultHandler = qInstallMessageHandler(quietOffscreen);
}

// Builds new windows for every data row, so no tick count, memo text or visibility carries over
// from the row before.
void TestDialogs::init()
{
    // Assigned in place, so the address passed to TForm2 below remains that of the same member
    // while its flag and call list start afresh.
    host_ = FakeHost{};
    mainWindow_ = std::make_unique<QWidget>();
    mainWindow_->setGeometry(200, 150, 543, 722);
    form2_ = new TForm2(&host_, mainWindow_.get());
    form3_ = new TForm3(mainWindow_.get());
    form5_ = new TForm5(mainWindow_.get());
}

// Runs even when a check has made the test function return early, so the next row starts from a
// known state.
void TestDialogs::cleanup()
{
    // Deletes the main window together with its child windows, which leaves the raw pointers
    // dangling until they are nulled below.
    mainWindow_.reset();
    form2_ = nullptr;
    form3_ = nullptr;
    form5_ = nullptr;
    // Drops the table set by timeOutTextFollowsTheTranslation; otherwise later tests would compare
    // the German time-out text with a translated one.
    msg::setTranslations({});
}

// Finds a window by its object name, so data rows can name it as plain text. Returns null for an
// unknown name. Valid only between init() and cleanup(), because the form pointers are
// dereferenced without a check.
QWidget* TestDialogs::window(const QString& name) const
{
    // The element type is spelled out because the three pointers have different types, from which
    // no common list type can be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{form2_, form3_, form5_})
        if (w->objectName() == name)
            return w;
    return nullptr;
}

// Calls the timer handler directly instead of waiting 100 ms per step, which makes tick counts
// exact. It also works after the timer has stopped, and that is how late ticks are simulated.
void TestDialogs::tick(int times)
{
    for (int i = 0; i < times; ++i)
        form2_->Timer1Timer();
}

// Shows the dialog, opens an exchange with the given caption and drives it into the requested
// state. The host's flag and call list are changed on the way, so callers reset them before the
// step they check.
void TestDialogs::bringInto(Before state, const QString& caption)
{
    // Leaves the dialog hidden and OpenProgress uncalled, exactly as init() created it.
    if (state == Before::NotOpened)
        return;
    tools::showWindow(*form2_);
    form2_->OpenProgress(caption);
    switch (state) {
    // 17 ticks are well short of the 31 that cause a time-out, so the exchange is still open.
    case Before::Waiting:
        tick(17);
        break;
    // The failure comes after 8 ticks, leaving a stopped timer, a partly filled bar and one line
    // in the memo.
    case Before::Failed:
        tick(8);
        form2_->FailProgress(QStringLiteral("Versionskonflikt."));
        break;
    // 30 ticks fill the bar and the 31st reports the time-out.
    case Before::TimedOut:
        tick(31);
        break;
    // Closing hides the dialog but does not stop its timer, so this state is hidden and still
    // counting.
    case Before::ClosedWhileWaiting:
        tick(5);
        form2_->Button1->click();
        break;
    // 5 ticks before closing and 26 after it make 31, so the time-out happens while the dialog is
    // hidden.
    case Before::TimedOutHidden:
        tick(5);
        form2_->Button1->click();
        tick(26);
        break;
    // Already handled by the early return; listed so that the switch covers every enumerator.
    case Before::NotOpened:
        break;
    }
}

// --- the windows as created -------------------------------------------------------------

void TestDialogs::windowsAreCreatedHiddenAtTheirSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("progress") << "Form2" << QSize(393, 234);
    QTest::newRow("mismatch") << "Form3" << QSize(479, 240);
    QTest::newRow("log") << "Form5" << QSize(365, 425);
}

void TestDialogs::windowsAreCreatedHiddenAtTheirSize()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QWidget* w = window(name);
    QVERIFY(w);
    // A widget with a parent is normally embedded in it, so this proves that the dialog is a
    // separate top-level window.
    QVERIFY(w->isWindow());
    QVERIFY(w->isHidden());
    tools::showWindow(*w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Non-modal, so the main window remains usable while one of these windows is open.
    QVERIFY(!w->isModal());
    // Placed after the checks that hold on every platform. QSKIP leaves the function, so under
    // Wine both the size and the main window check below are omitted for this row.
    if (name == QLatin1String("Form3") && runsUnderWine())
        QSKIP("under Wine the warning's texts measure wider than its window");
    QCOMPARE(w->size(), size);
    QVERIFY(mainWindow_->isHidden());  // showing a secondary window leaves the main one alone
}

void TestDialogs::documentedTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("control");  // empty: the window caption
    QTest::addColumn<QString>("text");
    QTest::newRow("progress caption") << "Form2" << "" << "Kommunikation";
    QTest::newRow("progress Label2") << "Form2" << "Label2" << "Fortschritt";
    QTest::newRow("progress Button1") << "Form2" << "Button1" << "Schließen";
    QTest::newRow("mismatch caption") << "Form3" << "" << "";
    QTest::newRow("mismatch Button1") << "Form3" << "Button1" << "Verstanden";
    QTest::newRow("mismatch Button2") << "Form3" << "Button2" << "Konfig Lesen";
    QTest::newRow("mismatch Button3") << "Form3" << "Button3" << "Unterschiede anzeigen";
    QTest::newRow("log caption") << "Form5" << "" << "Log";
    QTest::newRow("log Button1") << "Form5" << "Button1" << "Clear";
}

void TestDialogs::documentedTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, control);
    QFETCH(QString, text);
    QWidget* w = window(name);
    QVERIFY(w);
    if (control.isEmpty()) {
        QCOMPARE(w->windowTitle(), text);
        return;
    }
    // The search goes through all descendants by object name, so nesting the control in a layout
    // or panel does not matter, but renaming it does.
    QWidget* child = w->findChild<QWidget*>(control);
    QVERIFY2(child, qPrintable(control));
    // The caption is read according to the control's type. A row that names any other kind of
    // widget fails instead of passing unchecked.
    if (auto* label = qobject_cast<QLabel*>(child))
        QCOMPARE(label->text(), text);
    else if (auto* button = qobject_cast<QPushButton*>(child))
        QCOMPARE(button->text(), text);
    else
        QFAIL("neither a label nor a button");
}

void TestDialogs::dialogsAreCentredOverTheMainWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("progress") << "Form2";
    QTest::newRow("mismatch") << "Form3";
}

void TestDialogs::dialogsAreCentredOverTheMainWindow()
{
    QFETCH(QString, name);
    QWidget* w = window(name);
    // The main window has to be on screen first, so that the dialog has a real frame to be centred
    // on.
    mainWindow_->show();
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow_.get()));
    // The first position is the one set by init(). The second proves that the place is worked out
    // at every showing and not just once.
    for (const QPoint& topLeft : {QPoint(200, 150), QPoint(40, 60)}) {
        // The main window moves between two showings; the dialog follows it.
        mainWindow_->move(topLeft);
        tools::showWindow(*w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Both centres are taken from the outer frames, so title bars and borders count equally on
        // either side.
        const QPoint offset = w->frameGeometry().center() - mainWindow_->frameGeometry().center();
        // Allows for rounding and frame differences. The horizontal and vertical distances are
        // added: an offset of 2,-2 gives 4 and passes, 3,2 gives 5 and fails.
        QVERIFY2(offset.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
        // Hidden again so that the next round is a new showing and not a call on a window already
        // open.
        w->hide();
    }
}

// --- progress dialog ----------------------------------------------------------------------

void TestDialogs::openProgressStopsPollingAndStartsTheBar_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("read") << kLese;
    QTest::newRow("write") << kSchreibe;
}

void TestDialogs::openProgressStopsPollingAndStartsTheBar()
{
    QFETCH(QString, caption);
    QVERIFY(!form2_->Timer1->isActive());
    // isVisibleTo tells whether the memo would appear if the dialog were shown. Plain isVisible
    // would be false here in any case, because the dialog itself is still hidden.
    QVERIFY(!form2_->Log->isVisibleTo(form2_));

    tools::showWindow(*form2_);
    form2_->OpenProgress(caption);

    QCOMPARE(host_.autoGetCalls, QList<bool>{false});
    QCOMPARE(form2_->Label1->text(), caption);
    QCOMPARE(form2_->ProgressBar1->minimum(), 0);
    // With 30 steps of 100 ms each the bar is full after about 3 s, and the time-out follows one
    // tick later.
    QCOMPARE(form2_->ProgressBar1->maximum(), 30);
    QCOMPARE(form2_->ProgressBar1->value(), 0);
    QVERIFY(form2_->Timer1->isActive());
    QCOMPARE(form2_->Timer1->interval(), 100);
    QVERIFY(!form2_->Log->isVisibleTo(form2_));
    QVERIFY(form2_->Log->toPlainText().isEmpty());
    QVERIFY(form2_->isVisible());
}

void TestDialogs::ticksFillTheBarThenTimeOut_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("bar");
    QTest::addColumn<bool>("timedOut");
    QTest::newRow("first tick") << 1 << 1 << false;
    QTest::newRow("29 ticks") << 29 << 29 << false;
    QTest::newRow("30 ticks: bar full, still waiting") << 30 << 30 << false;
    // The tick that finds the bar already full does not advance it; it replaces the caption with
    // the time-out text and stops the timer.
    QTest::newRow("31st tick times out") << 31 << 30 << true;
    // 14 further calls after the time-out must leave bar and counter at 30.
    QTest::newRow("late ticks change nothing") << 45 << 30 << true;
}

void TestDialogs::ticksFillTheBarThenTimeOut()
{
    QFETCH(int, ticks);
    QFETCH(int, bar);
    QFETCH(bool, timedOut);
    tools::showWindow(*form2_);
    form2_->OpenProgress(kLese);
    tick(ticks);

    QCOMPARE(form2_->ProgressBar1->value(), bar);
    // The counter is capped together with the bar, so both can be compared with the same column.
    QCOMPARE(form2_->TickCount(), bar);
    QCOMPARE(form2_->Label1->text(), timedOut ? kTimeout : kLese);
    QCOMPARE(form2_->Timer1->isActive(), !timedOut);
    QVERIFY(form2_->isVisible());  // the time-out leaves the dialog open ...
    QCOMPARE(host_.autoGetCalls, QList<bool>{false});  // ... and polling off
    QVERIFY(!host_.autoGetActive);
}

// Lets the real timer run through the event loop, which proves that it is connected to the handler
// that tick() calls directly elsewhere.
void TestDialogs::runningTimerTimesOutOnItsOwn()
{
    tools::showWindow(*form2_);
    form2_->OpenProgress(kSchreibe);
    // Returns as soon as the text matches, nominally after 31 intervals of 100 ms, or 3.1 s. The
    // 60 s are only an upper limit for slow machines.
    QTRY_COMPARE_WITH_TIMEOUT(form2_->Label1->text(), kTimeout, 60000);
    QCOMPARE(form2_->ProgressBar1->value(), 30);
    QVERIFY(!form2_->Timer1->isActive());
    QVERIFY(form2_->isVisible());
    QVERIFY(!host_.autoGetActive);
}

void TestDialogs::finishProgressClosesAndResumesPollingOnlyWithoutServiceValue_data()
{
    QTest::addColumn<Before>("before");
    QTest::addColumn<int>("intern");
    QTest::addColumn<bool>("pollingResumes");
    QTest::newRow("waiting, ordinary view") << Before::Waiting << 0 << true;
    QTest::newRow("waiting, service value") << Before::Waiting << 4711 << false;
    QTest::newRow("waiting, other value") << Before::Waiting << 1 << false;
    // Together with 1 and 4711 this shows that any value other than 0 keeps polling off, not only
    // positive ones or one special number.
    QTest::newRow("waiting, negative value") << Before::Waiting << -1 << false;
    QTest::newRow("after failure") << Before::Failed << 0 << true;
    QTest::newRow("answer after time-out") << Before::TimedOut << 0 << true;
    QTest::newRow("answer after time-out, other value") << Before::TimedOut << 3 << false;
    QTest::newRow("closed while waiting") << Before::ClosedWhileWaiting << 0 << true;
    // Finishing without an earlier OpenProgress is allowed and still switches polling on.
    QTest::newRow("no exchange open") << Before::NotOpened << 0 << true;
}

void TestDialogs::finishProgressClosesAndResumesPollingOnlyWithoutServiceValue()
{
    QFETCH(Before, before);
    QFETCH(int, intern);
    QFETCH(bool, pollingResumes);
    host_.intern = intern;
    bringInto(before, kLese);
    // Puts every row on the same footing. Without it the row with no open exchange would start
    // with the flag already true, and a resume could not be told from no action.
    host_.autoGetActive = false;
    host_.autoGetCalls.clear();

    form2_->FinishProgress();

    QVERIFY(form2_->isHidden());
    QVERIFY(!form2_->Timer1->isActive());
    QCOMPARE(host_.autoGetActive, pollingResumes);
    // When polling is to remain off, FinishProgress must make no call at all, not even one that
    // passes false.
    QCOMPARE(host_.autoGetCalls, pollingResumes ? QList<bool>{true} : QList<bool>{});
}

void TestDialogs::failProgressStopsTheBarAndListsTheMessage_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one text") << QStringList{"Falsche Messzelle."}
                              << QStringList{"Falsche Messzelle."};
    QTest::newRow("two texts joined by CR")
        << QStringList{"Kommunikationsfehler\rBitte die Konfiguration erneut senden."}
        << QStringList{"Kommunikationsfehler", "Bitte die Konfiguration erneut senden."};
    // The blank before the first CR belongs to the text and has to survive the split, hence the
    // trailing space in the expected line.
    QTest::newRow("checksum, three parts")
        << QStringList{"CRC Fehler. \rErwartet: 1A2B\rEmpfangen: 00FF"}
        << QStringList{"CRC Fehler. ", "Erwartet: 1A2B", "Empfangen: 00FF"};
    // Treating CR and LF as two breaks would put an empty line between the two parts.
    QTest::newRow("CR LF is one break") << QStringList{"Kommunikationsfehler\r\nNochmal"}
                                        << QStringList{"Kommunikationsfehler", "Nochmal"};
    QTest::newRow("several errors add lines")
        << QStringList{"Falsche Messzelle.", "Versionskonflikt.",
                       "Die Länge der Antwort stimmt nicht. Erwartet: 57, empfangen: 12"}
        << QStringList{"Falsche Messzelle.", "Versionskonflikt.",
                       "Die Länge der Antwort stimmt nicht. Erwartet: 57, empfangen: 12"};
    QTest::newRow("an empty one adds none") << QStringList{"Versionskonflikt.", ""}
                                            << QStringList{"Versionskonflikt."};
}

void TestDialogs::failProgressStopsTheBarAndListsTheMessage()
{
    QFETCH(QStringList, messages);
    QFETCH(QStringList, lines);
    tools::showWindow(*form2_);
    form2_->OpenProgress(kSchreibe);
    // Gives the bar a value other than 0 or 30, so the check below can tell a frozen bar from one
    // that was reset or filled.
    tick(12);

    // From the second message on, the failure arrives with the timer already stopped; its text
    // must still be added.
    for (const QString& message : messages)
        form2_->FailProgress(message);

    QVERIFY(!form2_->Timer1->isActive());
    QCOMPARE(form2_->ProgressBar1->value(), 12);
    QVERIFY(form2_->Log->isVisible());
    // QPlainTextEdit separates its lines with LF whatever break the message used, so the split
    // yields one entry per displayed line.
    QCOMPARE(form2_->Log->toPlainText().split(QLatin1Char('\n')), lines);
    QCOMPARE(form2_->Label1->text(), kSchreibe);
    QVERIFY(form2_->isVisible());  // stays until the operator closes it
    // A failure does not resume polling; the only call recorded is the switch-off from
    // OpenProgress.
    QCOMPARE(host_.autoGetCalls, QList<bool>{false});
}

void TestDialogs::failProgressWithEmptyMessageLeavesTheMemo_data()
{
    QTest::addColumn<QString>("earlier");
    QTest::newRow("no earlier error") << QString();
    QTest::newRow("after an error") << QStringLiteral("Versionskonflikt.");
}

void TestDialogs::failProgressWithEmptyMessageLeavesTheMemo()
{
    QFETCH(QString, earlier);
    tools::showWindow(*form2_);
    form2_->OpenProgress(kLese);
    tick(5);
    if (!earlier.isEmpty())
        form2_->FailProgress(earlier);
    // Remembered before the empty message so that the later check covers both directions: a hidden
    // memo is not opened and a visible one is not closed.
    const bool memoShown = form2_->Log->isVisible();
    QCOMPARE(memoShown, !earlier.isEmpty());

    form2_->FailProgress(QString());

    // In the row without an earlier error this shows that an empty message alone ends the waiting;
    // in the other row the timer was already stopped.
    QVERIFY(!form2_->Timer1->isActive());
    QCOMPARE(form2_->ProgressBar1->value(), 5);
    QCOMPARE(form2_->Log->isVisible(), memoShown);
    QCOMPARE(form2_->Log->toPlainText(), earlier);
    QCOMPARE(form2_->Label1->text(), kLese);
}

void TestDialogs::secondOpenStartsOver_data()
{
    QTest::addColumn<Before>("before");
    // If the 17 earlier ticks were carried over, the second exchange would time out on its 14th
    // tick instead of its 31st.
    QTest::newRow("while waiting") << Before::Waiting;
    QTest::newRow("after failure") << Before::Failed;
    QTest::newRow("after time-out") << Before::TimedOut;
    QTest::newRow("after a hidden time-out") << Before::TimedOutHidden;
}

void TestDialogs::secondOpenStartsOver()
{
    QFETCH(Before, before);
    bringInto(before, kLese);
    host_.autoGetActive = true;  // the operator switched polling on in between
    host_.autoGetCalls.clear();

    // Needed for the hidden time-out in particular: in a hidden dialog the memo check below would
    // pass whatever state the memo was in.
    tools::showWindow(*form2_);
    form2_->OpenProgress(kSchreibe);

    QCOMPARE(host_.autoGetCalls, QList<bool>{false});
    QCOMPARE(form2_->Label1->text(), kSchreibe);
    QCOMPARE(form2_->ProgressBar1->value(), 0);
    // Matters for the row after a failure, where the memo still held the earlier message.
    QVERIFY(form2_->Log->toPlainText().isEmpty());
    QVERIFY(!form2_->Log->isVisible());
    QVERIFY(form2_->Timer1->isActive());

    // The count starts over as well: a full bar after 30 ticks, the time-out only at the 31st.
    tick(30);
    QCOMPARE(form2_->ProgressBar1->value(), 30);
    QCOMPARE(form2_->Label1->text(), kSchreibe);
    tick(1);
    QCOMPARE(form2_->Label1->text(), kTimeout);
    QVERIFY(!form2_->Timer1->isActive());
}

void TestDialogs::closingWhileWaitingStillTimesOutHidden_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Schließen") << "button";
    QTest::newRow("window closed") << "close";
    QTest::newRow("Escape") << "escape";
}

void TestDialogs::closingWhileWaitingStillTimesOutHidden()
{
    QFETCH(QString, how);
    tools::showWindow(*form2_);
    // The simulated click and key press below need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(form2_));
    form2_->OpenProgress(kLese);
    tick(10);

    if (how == QLatin1String("button"))
        QTest::mouseClick(form2_->Button1, Qt::LeftButton);
    else if (how == QLatin1String("close"))
        QVERIFY(form2_->close());
    else
        QTest::keyClick(form2_, Qt::Key_Escape);

    QVERIFY(form2_->isHidden());
    // Closing only hides the dialog. The exchange goes on, so an answer or the time-out can still
    // arrive.
    QVERIFY(form2_->Timer1->isActive());
    QCOMPARE(form2_->ProgressBar1->value(), 10);

    // 10 ticks before closing plus these 21 make 31, just enough for the time-out.
    tick(21);
    QCOMPARE(form2_->Label1->text(), kTimeout);
    QCOMPARE(form2_->ProgressBar1->value(), 30);
    QVERIFY(!form2_->Timer1->isActive());
    QVERIFY(form2_->isHidden());
    QCOMPARE(host_.autoGetCalls, QList<bool>{false});  // closing never resumes polling
}

void TestDialogs::timeOutTextFollowsTheTranslation()
{
    const QString english = QStringLiteral("Time is up. Connection problem.");
    // Set after init() has built the dialog, so the test also shows that the text is not fixed at
    // construction.
    msg::setTranslations({{msg::rstimeout.key(), english}});
    tools::showWindow(*form2_);
    form2_->OpenProgress(kLese);
    tick(31);
    QCOMPARE(form2_->Label1->text(), english);
}

// --- mismatch warning ----------------------------------------------------------------------

void TestDialogs::mismatchWarningText()
{
    // Compared letter by letter, so any change of wording or spelling in the window has to be made
    // here too. The empty entry stands for the blank line between the two paragraphs.
    const QStringList expected{
        QStringLiteral("Achtung,"),
        QStringLiteral("eine Livedarstellung der Messdaten ist nicht möglich."),
        QStringLiteral("Die Konfig der KORVAX und die Config auf dem PC stimmen nicht überein."),
        QString(),
        QStringLiteral("Abhilfe:"),
        QStringLiteral("Laden sie die Konfig der KORVAX mittels \"Lesen\""),
        QStringLiteral("oder"),
        QStringLiteral("Schreiben sie die Aktuelle konfik vom PC mittels \"Schreiben\""),
    };
    auto* label = form3_->findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(label);
    // The whole warning is a single label, so its line breaks are part of the text under test.
    QCOMPARE(label->text().split(QLatin1Char('\n')), expected);
}

void TestDialogs::mismatchButtonsClose_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("differencesAsked");
    QTest::newRow("Verstanden") << "Button1" << 0;
    QTest::newRow("Konfig Lesen") << "Button2" << 0;
    QTest::newRow("Unterschiede anzeigen") << "Button3" << 1;
}

void TestDialogs::mismatchButtonsClose()
{
    QFETCH(QString, button);
    QFETCH(int, differencesAsked);
    tools::showWindow(*form3_);
    QVERIFY(QTest::qWaitForWindowExposed(form3_));
    auto* pushButton = form3_->findChild<QPushButton*>(button);
    QVERIFY(pushButton);
    // The spy records only what is emitted after its construction, so it has to exist before the
    // click.
    QSignalSpy asked(form3_, &TForm3::showDifferences);

    QTest::mouseClick(pushButton, Qt::LeftButton);

    // Holds for all three buttons: each closes the warning, whatever else it triggers.
    QVERIFY(form3_->isHidden());
    // Only the third button starts anything, and only through the main window.
    QCOMPARE(asked.size(), differencesAsked);
}

// --- log window ----------------------------------------------------------------------------

void TestDialogs::logWindowTracesRefreshes_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one refresh") << QStringList{"StartTimer"}
                                 << QStringList{"UpdatePanel von: StartTimer"};
    // The repeated tag must give a second line; equal entries are neither merged nor sorted.
    QTest::newRow("lines accumulate in order")
        << QStringList{"StartTimer", "PageControl1Exit", "StartTimer"}
        << QStringList{"UpdatePanel von: StartTimer", "UpdatePanel von: PageControl1Exit",
                       "UpdatePanel von: StartTimer"};
    // A refresh without a tag is still recorded, as the bare prefix with its trailing space.
    QTest::newRow("empty tag") << QStringList{""} << QStringList{"UpdatePanel von: "};
}

void TestDialogs::logWindowTracesRefreshes()
{
    QFETCH(QStringList, tags);
    QFETCH(QStringList, lines);
    // The window collects lines while hidden; they are there when "Log" shows it.
    for (const QString& tag : tags)
        form5_->appendUpdatePanelTrace(tag);
    tools::showWindow(*form5_);
    // Also proves that no line break follows the last entry, since the split would then return an
    // extra empty string.
    QCOMPARE(form5_->MemoLog->toPlainText().split(QLatin1Char('\n')), lines);
}

void TestDialogs::logWindowClear()
{
    tools::showWindow(*form5_);
    QVERIFY(QTest::qWaitForWindowExposed(form5_));
    form5_->appendUpdatePanelTrace(QStringLiteral("StartTimer"));
    form5_->appendUpdatePanelTrace(QStringLiteral("PageControl1Exit"));

    QTest::mouseClick(form5_->Button1, Qt::LeftButton);
    QVERIFY(form5_->MemoLog->toPlainText().isEmpty());
    // The button empties the memo but, unlike the buttons of the other two windows, leaves its
    // window open.
    QVERIFY(form5_->isVisible());

    // Writing goes on after clearing, and the new entry becomes the first line with no blank line
    // left above it.
    form5_->appendUpdatePanelTrace(QStringLiteral("FormCreate"));
    QCOMPARE(form5_->MemoLog->toPlainText(), QStringLiteral("UpdatePanel von: FormCreate"));
}

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
