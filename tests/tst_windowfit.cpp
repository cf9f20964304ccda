// The main window on a full-HD screen, run once at scale 1 and once at scale 2 (as an
// operator with a high-resolution display has it): the window lies within the screen's
// available area with its buttons and status bar in sight; where the screen is too low for
// it, the settings and graphs scroll, and every part of them can still be reached. Its file
// dialogs show their columns whole.

#include "NamedChild.h"
#include "TestHome.h"
#include "app/AppWindows.h"
#include "app/TForm1.h"
#include "sim/SimulatedTransmitter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

namespace {

// Whole inside `outer`, in `outer`'s coordinates.
bool wholeIn(const QWidget& widget, const QWidget& outer)
{
    return widget.isVisible()
           && outer.rect().contains(QRect(widget.mapTo(&outer, QPoint()), widget.size()));
}

// Whole inside what the scroll area shows.
bool inSight(const QWidget& widget, const QScrollArea& area)
{
    const QWidget* viewport = area.viewport();
    return viewport->rect().contains(QRect(widget.mapTo(viewport, QPoint()), widget.size()));
}

void verifyTransferControlsInSight(TForm1& form)
{
    for (const char* name : {"BtnSchreiben", "BtnLesen", "BtnDrucken", "GroupBox7"})
        QVERIFY2(wholeIn(*child<QWidget>(form, name), form), name);
    QVERIFY(wholeIn(*form.statusBar(), form));
}

// What keeps the operator from reading a file dialog's folder whole; empty when nothing does.
QString columnsCut(const QFileDialog& dialog, const QTreeView& details)
{
    const QRect room = dialog.screen()->availableGeometry();
    if (!room.contains(dialog.frameGeometry()))
        return QStringLiteral("the dialog runs off the screen");
    const QHeaderView* header = details.header();
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const QAbstractItemView& view = details;  // the tree view hides it
        const int needs = std::max(view.sizeHintForColumn(column), header->sectionSizeHint(column));
        if (header->sectionSize(column) < needs)
            return QStringLiteral("column %1 is %2 px wide and needs %3")
                .arg(column).arg(header->sectionSize(column)).arg(needs);
    }
    if (header->length() > details.viewport()->width())
        return QStringLiteral("the columns run past the view");
    return {};
}

struct ShownWindow {
    ShownWindow()
    {
        windows = std::make_unique<AppWindows>(device);
        form().show();
        exposed = QTest::qWaitForWindowExposed(&form());
    }
    TForm1& form() { return windows->Form1(); }
    QScrollArea& area() { return *child<QScrollArea>(form(), "SettingsArea"); }

    sim::SimulatedTransmitter device;
    std::unique_ptr<AppWindows> windows;
    bool exposed = false;
};

}  // namespace

class TestWindowFit : public QObject {
    Q_OBJECT
private slots:
    void theWindowLiesOnTheScreen()
    {
        ShownWindow shown;
        QVERIFY(shown.exposed);
        TForm1& form = shown.form();
        const QRect room = form.screen()->availableGeometry();
        QVERIFY2(room.contains(form.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 on a screen of %5x%6")
                                .arg(form.frameGeometry().x()).arg(form.frameGeometry().y())
                                .arg(form.frameGeometry().width()).arg(form.frameGeometry().height())
                                .arg(room.width()).arg(room.height())));
        verifyTransferControlsInSight(form);
        // The tabs of the settings are in sight from the start.
        QVERIFY(inSight(*child<QTabWidget>(form, "PageControl1")->tabBar(), shown.area()));
        // Only where the screen is too low do the settings scroll: at scale 1 everything
        // is in sight at once, the graphs included.
        const bool scaled = form.screen()->devicePixelRatio() > 1.5;
        QCOMPARE(shown.area().verticalScrollBar()->isVisible(), scaled);
        if (!scaled)
            QVERIFY(inSight(*child<QTabWidget>(form, "PageControl2"), shown.area()));
    }

    // Made half as high as the screen, the window keeps its buttons and status bar in
    // sight; the operator scrolls down with the scroll bar and reaches the graphs' tabs.
    void aLowWindowScrollsItsSettings()
    {
        ShownWindow shown;
        QVERIFY(shown.exposed);
        TForm1& form = shown.form();
        const int low = form.screen()->availableGeometry().height() / 2;
        form.resize(form.width(), low);
        QTRY_COMPARE(form.height(), low);
        verifyTransferControlsInSight(form);

        QScrollBar* bar = shown.area().verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        auto* graphs = child<QTabWidget>(form, "PageControl2");
        QVERIFY(!inSight(*graphs->tabBar(), shown.area()));
        // Clicks below the handle page down, until the graphs' tabs come into sight.
        const auto pageDown = [bar] {
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 20));
        };
        for (int i = 0; i < 20 && !inSight(*graphs->tabBar(), shown.area()); ++i)
            pageDown();
        QVERIFY(inSight(*graphs->tabBar(), shown.area()));
        QTest::mouseClick(graphs->tabBar(), Qt::LeftButton, {}, graphs->tabBar()->tabRect(1).center());
        QCOMPARE(graphs->currentIndex(), 1);
        verifyTransferControlsInSight(form);

        // The graph is not squeezed to make room: each of its eleven rows holds a line of
        // text, and further down its lower end comes into sight.
        auto* graph = child<QWidget>(form, "Panel_Temperatur");
        QVERIFY(graph->height() >= 11 * graph->fontMetrics().height());
        for (int i = 0; i < 20 && bar->value() < bar->maximum(); ++i)
            pageDown();
        const QRect bottomEdge(graph->mapTo(shown.area().viewport(), QPoint(0, graph->height() - 1)),
                               QSize(graph->width(), 1));
        QVERIFY(shown.area().viewport()->rect().contains(bottomEdge));
    }

    void fileDialogsShowTheirColumnsWhole_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Öffnen") << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("Speichern unter") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    }

    // The dialog starts in the folder of the current file, whose long name is shown whole
    // beside its size, type and date.
    void fileDialogsShowTheirColumnsWhole()
    {
        QFETCH(QKeySequence, keys);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("Anlage Nord, Halle 3, Leitwertsonde 2.zev"));
        QFile written(file);
        QVERIFY(written.open(QIODevice::WriteOnly) && written.write("[Prog]\n") > 0);
        written.close();

        ShownWindow shown;
        QVERIFY(shown.exposed);
        TForm1& form = shown.form();
        form.CurrentConfigFile = file;
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        QString problem = QStringLiteral("no file dialog");
        bool looked = false;
        QTimer::singleShot(0, &form, [&] {
            QFileDialog* dialog = nullptr;
            // What was found, or that nothing was, is in `problem`.
            static_cast<void>(QTest::qWaitFor([&] {
                dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                const auto* details = dialog ? dialog->findChild<QTreeView*>("treeView") : nullptr;
                if (!details || details->model()->rowCount(details->rootIndex()) == 0)
                    return false;
                problem = columnsCut(*dialog, *details);
                return problem.isEmpty();
            }, 10000));
            if (dialog)
                dialog->reject();
            looked = true;
        });
        QTest::keySequence(&form, keys);
        QTRY_VERIFY(looked);
        QCOMPARE(problem, QString());
    }

    void theWheelScrollsPastSettings_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::newRow("over a setting: the settings scroll") << false;
        QTest::newRow("in a setting clicked into: its value steps") << true;
    }

    void theWheelScrollsPastSettings()
    {
        QFETCH(bool, focused);
        ShownWindow shown;
        QVERIFY(shown.exposed);
        TForm1& form = shown.form();
        form.resize(form.width(), form.screen()->availableGeometry().height() / 2);
        QScrollBar* bar = shown.area().verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        auto* trim = child<QAbstractSpinBox>(form, "FSE_ZK");
        shown.area().ensureWidgetVisible(trim);
        QTRY_VERIFY(inSight(*trim, shown.area()));
        const int scrolled = bar->value();
        const QPoint centre = trim->rect().center();
        if (focused)
            QTest::mouseClick(trim, Qt::LeftButton, {}, centre);
        const QString before = trim->text();
        // One notch down with the pointer over the field. Its line edit passes the wheel on
        // to the spin box, where it is sent here.
        QWidget* under = form.childAt(trim->mapTo(&form, centre));
        QVERIFY(under == trim || trim->isAncestorOf(under));
        QWheelEvent notch(centre, trim->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(trim, &notch);

        QCOMPARE(trim->text() != before, focused);
        QCOMPARE(bar->value() > scrolled, !focused);
    }

private:
    TestHome home_;
};

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
