/*
 * Builds the main window's menu, tab pages, button row and status bar, and wires their signals to
 * the handlers of TForm1. setupUi runs the builders one after another; they hand their results on
 * through member pointers rather than return values, so a step that reads a pointer has to come
 * after the builder that sets it. The widgets belong to their Qt parents, while pages and
 * scaleGraphs are created with std::make_unique. No behaviour of the controls is decided here: a
 * click goes straight to a method of the window.
 */
#include "app/Form1Layout.h"

#include "app/FocusExitWatcher.h"
#include "app/TForm1.h"
#include "app/WindowLayout.h"
#include "pages/SettingsPages.h"
#include "text/MessageCatalogue.h"
#include "view/LivePage.h"
#include "view/LogView.h"
#include "view/NamedWidgets.h"
#include "view/ScaleGraphs.h"
#include "view/TrendPage.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// PageControl1 is held at exactly this height, so a page that needs more room does not make it
// grow.
constexpr int kPageControl1Height = 408;
constexpr int kGroupBox7Height = 76;
// At about twenty lines a second the log keeps 50000 / 20 = 2500 seconds, a little over 41 minutes
// of polling.
constexpr int kLogLineLimit = 50000;
// Pixel widths indexed by panel number. The loop in buildStatusBar runs over statusPanels, so a
// further panel needs a further entry here.
constexpr int kStatusPanelWidths[4] = {10, 200, 100, 250};

using ui::named;

}  // namespace

Form1Layout::Form1Layout() = default;
// Defined here, where SettingsPages and ScaleGraphs are complete types: a std::unique_ptr can only
// delete an object whose full type is known.
Form1Layout::~Form1Layout() = default;

// Must run once per window, before anything uses the member pointers.
void Form1Layout::setupUi(TForm1& window)
{
    buildMenu(window);
    auto* central = new QWidget(&window);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    window.setCentralWidget(central);
    // Creates both tab widgets as children of the window. Adding them to settingsColumn below
    // moves them under the settings widget, as a Qt layout reparents what it is given.
    buildPages(window);
    // The settings and the graphs scroll where the screen is too low for them; the buttons
    // and the status bar stay in sight.
    auto* settings = new QWidget;
    auto* settingsColumn = new QVBoxLayout(settings);
    settingsColumn->setContentsMargins(0, 0, 0, 0);
    settingsColumn->setSpacing(0);
    settingsColumn->addWidget(PageControl1);
    // The stretch of 1 gives PageControl2 all the height left over, since PageControl1 is fixed.
    settingsColumn->addWidget(PageControl2, 1);
    column->addWidget(named(new ui::VerticalScrollArea(settings, central), "SettingsArea"), 1);
    // Has to come before the next line, which reads GroupBox7.
    buildButtons(window);
    column->addWidget(GroupBox7);
    buildStatusBar(window);
    // Last, because it dereferences livePage, pages and scaleGraphs and needs the menu actions and
    // buttons as senders.
    connectHandlers(window);
}

// The window is the receiver in the connect calls, so Qt drops those connections when it is
// destroyed.
void Form1Layout::connectHandlers(TForm1& w)
{
    QObject::connect(ffnen1, &QAction::triggered, &w, &TForm1::ffnen1Click);
    QObject::connect(Speichern1, &QAction::triggered, &w, &TForm1::Speichern1Click);
    QObject::connect(Speichernunter1, &QAction::triggered, &w, &TForm1::Speichernunter1Click);
    QObject::connect(Mitdateivergleichen1, &QAction::triggered, &w, &TForm1::Mitdateivergleichen1Click);
    QObject::connect(Beenden1, &QAction::triggered, &w, &TForm1::Beenden1Click);

    // Nothing keeps the pointer because the watcher makes itself a child of PageControl1 and is
    // deleted with it. It calls PageControl1Exit when the focus moves from inside the tabs to
    // another control of this window, not when the operator switches between the pages.
    new ui::FocusExitWatcher(PageControl1, [&w] { w.PageControl1Exit(); });
    // activated comes only from a choice by the operator, even of the entry already selected.
    // Setting the index from code does not run the handler.
    QObject::connect(Sprachwahl, &QComboBox::activated, &w, &TForm1::SprachwahlChange);
    QObject::connect(BtnClear, &QPushButton::clicked, &w, &TForm1::BtnClearClick);
    QObject::connect(BtnGetVersion, &QPushButton::clicked, &w, &TForm1::BtnGetVersionClick);
    QObject::connect(livePage->SB_Autoget, &QToolButton::clicked, &w, &TForm1::SB_AutogetClick);
    QObject::connect(livePage->BtnGetMesswert, &QPushButton::clicked, &w, &TForm1::BtnGetMesswertClick);
    const config::SettingsPages& p = *pages;
    QObject::connect(p.Btn0mA, &QPushButton::clicked, &w, &TForm1::Btn0mAClick);
    QObject::connect(p.Btn4mA, &QPushButton::clicked, &w, &TForm1::Btn4mAClick);
    QObject::connect(p.Btn10mA, &QPushButton::clicked, &w, &TForm1::Btn10mAClick);
    QObject::connect(p.Btn20mA, &QPushButton::clicked, &w, &TForm1::Btn20mAClick);
    QObject::connect(p.BtnMesswert, &QPushButton::clicked, &w, &TForm1::BtnMesswertClick);
    QObject::connect(p.BtnMesswert2, &QPushButton::clicked, &w, &TForm1::BtnMesswert2Click);
    QObject::connect(p.BtnSetFrq, &QPushButton::clicked, &w, &TForm1::BtnSetFrqClick);
    // The two scale panels do not draw their contents by themselves alone: they ask through this
    // signal, and the window's paint handlers answer.
    QObject::connect(scaleGraphs->Panel_LF, &view::ScalePanel::paintRequested, &w,
                     &TForm1::Panel_LFPaint);
    QObject::connect(scaleGraphs->Panel_Temperatur, &view::ScalePanel::paintRequested, &w,
                     &TForm1::Panel_TemperaturPaint);

    QObject::connect(BtnKunde, &QPushButton::clicked, &w, &TForm1::BtnKundeClick);
    QObject::connect(BtnLog, &QPushButton::clicked, &w, &TForm1::BtnLogClick);
    QObject::connect(ButtonRechner, &QPushButton::clicked, &w, &TForm1::ButtonRechnerClick);
    QObject::connect(BtnDrucken, &QPushButton::clicked, &w, &TForm1::BtnDruckenClick);
    QObject::connect(BtnReportEdit, &QPushButton::clicked, &w, &TForm1::BtnReportEditClick);
    QObject::connect(BtnSchreiben, &QPushButton::clicked, &w, &TForm1::BtnSchreibenClick);
    QObject::connect(BtnLesen, &QPushButton::clicked, &w, &TForm1::BtnLesenClick);
}

void Form1Layout::buildMenu(QMainWindow& window)
{
    Datei1 = window.menuBar()->addMenu(QStringLiteral("Datei"));
    Datei1->setObjectName(QStringLiteral("Datei1"));
    ffnen1 = named(Datei1->addAction(QStringLiteral("Öffnen")), "ffnen1");
    Speichern1 = named(Datei1->addAction(QStringLiteral("Speichern")), "Speichern1");
    // Disabled at the start. Qt ignores the shortcut of a disabled action, so Ctrl+S does nothing
    // either until the entry is enabled.
    Speichern1->setEnabled(false);
    Speichernunter1 = named(Datei1->addAction(QStringLiteral("Speichern unter")), "Speichernunter1");
    Mitdateivergleichen1 =
        named(Datei1->addAction(QStringLiteral("Mit Datei vergleichen…")), "Mitdateivergleichen1");
    Mitschnitt1 = named(Datei1->addAction(QStringLiteral("Mitschnitt")), "Mitschnitt1");
    Mitschnitt1->setCheckable(true);
    Mitschnitt1->setVisible(false);
    Datei1->addSeparator();
    Beenden1 = named(Datei1->addAction(QStringLiteral("Beenden")), "Beenden1");
    // The usual keys on every platform (some platforms name none for "save as" and "quit").
    ffnen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    Speichern1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Speichernunter1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    Beenden1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

// Fills both tab widgets. The order of the addTab calls is the order of the tabs in the strip.
void Form1Layout::buildPages(TForm1& window)
{
    PageControl1 = named(new QTabWidget(&window), "PageControl1");
    PageControl1->setFixedHeight(kPageControl1Height);
    ui::keepTabsWhole(*PageControl1);

    auto* einstellungen = named(new QWidget(PageControl1), "TabSheet1");
    auto* settingsColumn = new QVBoxLayout(einstellungen);
    // The stretch above the language group takes up spare height, which pushes the group down the
    // page.
    settingsColumn->addStretch(1);
    auto* sprachauswahl = named(new QGroupBox(QStringLiteral("Sprachauswahl"), einstellungen),
                                "GroupBoxSprache");
    auto* sprachRow = new QHBoxLayout(sprachauswahl);
    Sprachwahl = named(new QComboBox(sprachauswahl), "Sprachwahl");
    Sprachwahl->setMinimumWidth(180);
    sprachRow->addWidget(Sprachwahl);
    sprachRow->addStretch(1);
    VersionLabel = named(new QLabel(sprachauswahl), "VersionLabel");
    sprachRow->addWidget(VersionLabel);
    settingsColumn->addWidget(sprachauswahl);

    auto* leds = named(new QWidget(PageControl1), "TabSheet2");
    auto* relais = named(new QWidget(PageControl1), "TabSheet3");
    auto* signalgeber = named(new QWidget(PageControl1), "TabSheet4");
    auto* analogausgang = named(new QWidget(PageControl1), "TabSheet5");
    // The five page widgets must exist by now, because the settings controls are built on them.
    pages = std::make_unique<config::SettingsPages>(einstellungen, leds, relais, signalgeber,
                                                    analogausgang);
    PageControl1->addTab(einstellungen, QStringLiteral("Einstellungen"));
    PageControl1->addTab(leds, QStringLiteral("LEDs"));
    PageControl1->addTab(relais, QStringLiteral("Relais"));
    PageControl1->addTab(signalgeber, QStringLiteral("Akustischer Signalgeber"));
    PageControl1->addTab(analogausgang, QStringLiteral("Analogausgang"));
    // "USB" joins the strip before "Live" only in the service mode; "Hilfe" never does.
    buildUsbPage();
    // Created before the setPageShown call for "USB", which takes livePage as the page to insert
    // in front of. "Live" has index 5 without "USB" and 6 with it, so find a page by its pointer,
    // not by a fixed index.
    livePage = named(new LivePage(PageControl1), "TabSheet6");
    PageControl1->addTab(livePage, QStringLiteral("Live"));
    trendPage = named(new TrendPage(PageControl1), "TabSheetVerlauf");
    PageControl1->addTab(trendPage, QStringLiteral("Verlauf"));
    ui::setPageShown(*PageControl1, *TabSheet8, QStringLiteral("USB"), livePage, false);
    ui::setPageShown(*PageControl1, *named(new QWidget(PageControl1), "TabSheet7"),
                     QStringLiteral("Hilfe"), nullptr, false);

    PageControl2 = named(new QTabWidget(&window), "PageControl2");
    // heldSettings() is called while the window is still being built, so it has to work before
    // setupUi returns.
    scaleGraphs = std::make_unique<view::ScaleGraphs>(PageControl2, einstellungen, window.heldSettings());
    ui::keepTabsWhole(*PageControl2);
    // The diagnostic list is never shown, so its page stays out of the strip.
    Memo1 = named(new QPlainTextEdit(PageControl2), "Memo1");
    Memo1->setReadOnly(true);
    ui::setPageShown(*PageControl2, *Memo1, QString(), nullptr, false);
}

// Needs PageControl1 as parent and only creates the page; buildPages decides whether it appears in
// the strip.
void Form1Layout::buildUsbPage()
{
    TabSheet8 = named(new QWidget(PageControl1), "TabSheet8");
    auto* column = new QVBoxLayout(TabSheet8);
    // Every measurement answer adds about twenty lines a second, also while the page is
    // hidden; the oldest lines go so that a program left polling for days stays small.
    Memo_Log = named(new LogView(TabSheet8, kLogLineLimit), "Memo_Log");
    Memo_Log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo_Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The log takes the spare height and the button row below keeps its natural one.
    column->addWidget(Memo_Log, 1);
    auto* row = new QHBoxLayout;
    BtnClear = ui::namedButton(TabSheet8, "BtnClear", QStringLiteral("Clear"));
    row->addWidget(BtnClear);
    BtnGetVersion = ui::namedButton(TabSheet8, "BtnGetVersion", QStringLiteral("Get Version"));
    row->addWidget(BtnGetVersion);
    row->addStretch(1);
    column->addLayout(row);
}

void Form1Layout::buildButtons(QMainWindow& window)
{
    GroupBox7 = named(new QGroupBox(QStringLiteral("Datenübermittlung"), &window), "GroupBox7");
    GroupBox7->setFixedHeight(kGroupBox7Height);
    auto* row = new QHBoxLayout(GroupBox7);
    BtnSchreiben = ui::namedButton(GroupBox7, "BtnSchreiben", QStringLiteral("Schreiben"));
    BtnLesen = ui::namedButton(GroupBox7, "BtnLesen", QStringLiteral("Lesen"));
    BtnDrucken = ui::namedButton(GroupBox7, "BtnDrucken", QStringLiteral("Drucken"));
    BtnReportEdit = ui::namedButton(GroupBox7, "BtnReportEdit", QStringLiteral("Report Setup"));
    ButtonRechner = ui::namedButton(GroupBox7, "ButtonRechner", QStringLiteral("Rechner"));
    BtnLog = ui::namedButton(GroupBox7, "BtnLog", QStringLiteral("Log"));
    BtnKunde = ui::namedButton(GroupBox7, "BtnKunde", QStringLiteral("K"));
    // Sets the order from left to right. A new button must be added to this list as well, or it
    // gets no place in the row.
    for (QPushButton* button : {BtnSchreiben, BtnLesen, BtnDrucken, BtnReportEdit, ButtonRechner,
                                BtnLog, BtnKunde})
        row->addWidget(button);
    row->addStretch(1);
    BtnKunde->setMaximumWidth(32);
    // The key belongs to the button, not to a menu entry: it acts as a click and so reaches
    // BtnDruckenClick, but only while the button is enabled.
    BtnDrucken->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
}

void Form1Layout::buildStatusBar(QMainWindow& window)
{
    QStatusBar* bar = named(new QStatusBar(&window), "StatusBar1");
    bar->setSizeGripEnabled(false);
    for (size_t i = 0; i < statusPanels.size(); ++i) {
        statusPanels[i] = new QLabel(bar);
        statusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // setFixedWidth sets minimum and maximum alike. For the panel with index 3 the minimum is
        // then taken back while the maximum of 250 stays, so a long text cannot make it wider than
        // that.
        statusPanels[i]->setFixedWidth(kStatusPanelWidths[i]);
        // The last panel may be cut by the window edge instead of widening the window.
        if (i == 3)
            statusPanels[i]->setMinimumWidth(0);
        bar->addWidget(statusPanels[i]);
    }
    // Index 2 is the third panel, 100 pixels wide. The label exists only after the loop above, so
    // the text cannot be set earlier.
    statusPanels[2]->setText(msg::rs(msg::rsusb_getrennt));
    window.setStatusBar(bar);
}
