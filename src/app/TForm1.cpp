#include "app/TForm1.h"

#include "app/MessageCatalogue.h"
#include "app/NumberFormat.h"
#include "app/Preferences.h"
#include "app/ProgramVersion.h"
#include "view/LivePage.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kClientWidth = 543;
constexpr int kClientHeight = 722;
constexpr int kPageControl1Height = 408;
constexpr int kGroupBox7Height = 76;
constexpr int kStatusPanelWidths[4] = {10, 200, 100, 250};

constexpr unsigned short kTransmitterVid = 58039;  // 0xE2B7
constexpr unsigned short kTransmitterPid = 9;

template <typename Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QPushButton(caption, parent), name);
}

}  // namespace

TForm1::TForm1(hid::HidApi& api, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));

    EasyHID1 = named(new hid::TEasyHID(api, this), "EasyHID1");
    EasyHID1->OutputReportByteLength = 64;
    EasyHID1->USBSettings().VID = kTransmitterVid;
    EasyHID1->USBSettings().PID = kTransmitterPid;
    connect(EasyHID1, &hid::TEasyHID::OnConnectionEvent, this, &TForm1::EasyHID1ConnectionEvent);
    connect(EasyHID1, &hid::TEasyHID::OnShowStatus, this, &TForm1::EasyHID1ShowStatus);

    buildMenu();
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);
    buildPages();
    column->addWidget(PageControl1);
    column->addWidget(PageControl2, 1);
    buildButtons();
    column->addWidget(GroupBox7);
    buildStatusBar();

    StartTimer = named(new QTimer(this), "StartTimer");
    StartTimer->setInterval(1000);
    connect(StartTimer, &QTimer::timeout, this, &TForm1::StartTimerTimer);
    StartTimer->start();

    placeOnScreen();
    FormCreate();
}

TForm1::~TForm1()
{
    // The link goes first: the reader's last status lines and the final disconnection
    // still find the log and the status bar.
    delete EasyHID1;
    EasyHID1 = nullptr;
}

// --- layout -------------------------------------------------------------------------

void TForm1::buildMenu()
{
    QMenu* datei = menuBar()->addMenu(QStringLiteral("Datei"));
    datei->setObjectName(QStringLiteral("Datei1"));
    ffnen1 = named(datei->addAction(QStringLiteral("Öffnen")), "ffnen1");
    Speichern1 = named(datei->addAction(QStringLiteral("Speichern")), "Speichern1");
    Speichern1->setEnabled(false);
    Speichernunter1 = named(datei->addAction(QStringLiteral("Speichern unter")), "Speichernunter1");
    datei->addSeparator();
    Beenden1 = named(datei->addAction(QStringLiteral("Beenden")), "Beenden1");
    connect(Beenden1, &QAction::triggered, this, &TForm1::Beenden1Click);
}

void TForm1::buildPages()
{
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    PageControl1->setFixedHeight(kPageControl1Height);

    auto* einstellungen = named(new QWidget(PageControl1), "TabSheet1");
    auto* settingsColumn = new QVBoxLayout(einstellungen);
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
    connect(Sprachwahl, &QComboBox::activated, this, &TForm1::SprachwahlChange);

    PageControl1->addTab(einstellungen, QStringLiteral("Einstellungen"));
    PageControl1->addTab(named(new QWidget(PageControl1), "TabSheet2"), QStringLiteral("LEDs"));
    PageControl1->addTab(named(new QWidget(PageControl1), "TabSheet3"), QStringLiteral("Relais"));
    PageControl1->addTab(named(new QWidget(PageControl1), "TabSheet4"),
                         QStringLiteral("Akustischer Signalgeber"));
    PageControl1->addTab(named(new QWidget(PageControl1), "TabSheet5"), QStringLiteral("Analogausgang"));
    TabSheet8 = buildUsbPage();
    PageControl1->addTab(TabSheet8, QStringLiteral("USB"));
    livePage_ = named(new LivePage(PageControl1), "TabSheet6");
    PageControl1->addTab(livePage_, QStringLiteral("Live"));
    const int hilfe = PageControl1->addTab(named(new QWidget(PageControl1), "TabSheet7"),
                                           QStringLiteral("Hilfe"));
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet8), false);
    PageControl1->setTabVisible(hilfe, false);

    connect(livePage_->SB_Autoget, &QToolButton::clicked, this, &TForm1::SB_AutogetClick);
    // GetTimer polls by clicking the hidden "Get" button.
    GetTimer = named(new QTimer(this), "GetTimer");
    GetTimer->setInterval(1000);
    connect(GetTimer, &QTimer::timeout, livePage_->BtnGetMesswert, &QPushButton::click);

    PageControl2 = named(new QTabWidget(this), "PageControl2");
    PageControl2->addTab(named(new QWidget(PageControl2), "Panel_LF"), QStringLiteral("Leitwert"));
    PageControl2->addTab(named(new QWidget(PageControl2), "Panel_Temperatur"),
                         QStringLiteral("Temperatur"));
    Memo1 = named(new QPlainTextEdit(PageControl2), "Memo1");
    Memo1->setReadOnly(true);
    const int memoPage = PageControl2->addTab(Memo1, QString());
    PageControl2->setTabVisible(memoPage, false);
}

QWidget* TForm1::buildUsbPage()
{
    auto* page = named(new QWidget(PageControl1), "TabSheet8");
    auto* column = new QVBoxLayout(page);
    Memo_Log = named(new QPlainTextEdit(page), "Memo_Log");
    Memo_Log->setReadOnly(true);
    Memo_Log->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo_Log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo_Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo_Log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    column->addWidget(Memo_Log, 1);
    auto* row = new QHBoxLayout;
    auto* clear = makeButton(page, "BtnClear", QStringLiteral("Clear"));
    connect(clear, &QPushButton::clicked, this, &TForm1::BtnClearClick);
    row->addWidget(clear);
    row->addWidget(makeButton(page, "BtnGetVersion", QStringLiteral("Get Version")));
    row->addStretch(1);
    column->addLayout(row);
    return page;
}

void TForm1::buildButtons()
{
    GroupBox7 = named(new QGroupBox(QStringLiteral("Datenübermittlung"), this), "GroupBox7");
    GroupBox7->setFixedHeight(kGroupBox7Height);
    auto* row = new QHBoxLayout(GroupBox7);
    BtnSchreiben = makeButton(GroupBox7, "BtnSchreiben", QStringLiteral("Schreiben"));
    BtnLesen = makeButton(GroupBox7, "BtnLesen", QStringLiteral("Lesen"));
    BtnDrucken = makeButton(GroupBox7, "BtnDrucken", QStringLiteral("Drucken"));
    BtnReportEdit = makeButton(GroupBox7, "BtnReportEdit", QStringLiteral("Report Setup"));
    ButtonRechner = makeButton(GroupBox7, "ButtonRechner", QStringLiteral("Rechner"));
    BtnLog = makeButton(GroupBox7, "BtnLog", QStringLiteral("Log"));
    BtnKunde = makeButton(GroupBox7, "BtnKunde", QStringLiteral("K"));
    for (QPushButton* button : {BtnSchreiben, BtnLesen, BtnDrucken, BtnReportEdit, ButtonRechner,
                                BtnLog, BtnKunde})
        row->addWidget(button);
    row->addStretch(1);
    BtnKunde->setMaximumWidth(32);
    setServiceControlsVisible(false);
    connect(BtnKunde, &QPushButton::clicked, this, &TForm1::BtnKundeClick);
}

void TForm1::buildStatusBar()
{
    QStatusBar* bar = named(new QStatusBar(this), "StatusBar1");
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        statusPanels_[i] = new QLabel(bar);
        statusPanels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        statusPanels_[i]->setFixedWidth(kStatusPanelWidths[i]);
        bar->addWidget(statusPanels_[i]);
    }
    statusPanels_[2]->setText(msg::rs(msg::rsusb_getrennt));
    setStatusBar(bar);
}

void TForm1::placeOnScreen()
{
    // The client area is 543 x 722 below the menu bar.
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    if (const QScreen* screen = this->screen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TForm1::setServiceControlsVisible(bool visible)
{
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet8), visible);
    livePage_->Memo3->setVisible(visible);
    BtnReportEdit->setVisible(visible);
    ButtonRechner->setVisible(visible);
    BtnLog->setVisible(visible);
    BtnKunde->setVisible(visible);
}

// --- start and end ------------------------------------------------------------------

void TForm1::FormCreate()
{
    VersionLabel->setText(msg::rs(msg::rsversion) + QStringLiteral(": ") + GetProgramVersion());
    setWindowTitle(msg::rs(msg::rsname) + QLatin1Char(' ') + GetProgramVersion());
    numfmt::installProcessNumberFormat();
    internValue_ = 0;
    languageIndex_ = 0;

    const prefs::StoredPreferences stored = prefs::read();
    languageIndex_ = stored.languageIndex;
    internValue_ = stored.internValue;

    ScanLanguages();
    Sprachwahl->setCurrentIndex(languageIndex_ < Sprachwahl->count() ? languageIndex_ : -1);
    SprachwahlChange();
    Memo1->appendPlainText(QString::number(languageIndex_));

    EasyHID1->StartReader();
    autoGetActive_ = true;
    if (internValue_ == prefs::kServiceModeCode) {
        setServiceControlsVisible(true);
        autoGetActive_ = false;
    }
    if (internValue_ == prefs::kReportSetupCode)
        BtnReportEdit->show();
    ApplyAutoGetState();
    ApplyMeasuringRange();
    UpdatePanel(QStringLiteral("FormCreate"));
}

void TForm1::FormClose()
{
    QString failedAt;
    if (!prefs::writeLanguageIndex(languageIndex_, &failedAt)) {
        const QString line =
            QStringLiteral("Die Spracheinstellung konnte nicht gespeichert werden: ") + failedAt;
        EasyHID1ShowStatus(line);
        qWarning("%s", qPrintable(line));
    }
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TForm1::ScanLanguages()
{
    // The language list is filled from the catalogues beside the program once language
    // support is there; until then the list stays empty and German is in force.
}

void TForm1::SprachwahlChange()
{
    if (Sprachwahl->currentIndex() >= 0)
        languageIndex_ = Sprachwahl->currentIndex();
    setWindowTitle(msg::rs(msg::rsname) + QLatin1Char(' ') + GetProgramVersion());
}

void TForm1::ApplyMeasuringRange()
{
    // Brings units, limits and cell constants in line with the selected measuring range
    // once the settings pages exist.
}

void TForm1::UpdatePanel(const QString& tag)
{
    Q_UNUSED(tag)  // logged by the log window and drawn by the graphs, which come later
}

// --- handlers -----------------------------------------------------------------------

void TForm1::EasyHID1ShowStatus(const QString& Status)
{
    Memo_Log->appendPlainText(Status);
}

void TForm1::EasyHID1ConnectionEvent(bool Connectstate)
{
    if (Connectstate) {
        statusPanels_[2]->setText(msg::rs(msg::rsusb_verbunden));
        statusPanels_[3]->setText(QString::fromStdWString(EasyHID1->GetProductString()));
    } else {
        statusPanels_[2]->setText(msg::rs(msg::rsusb_getrennt));
        statusPanels_[3]->clear();
    }
}

void TForm1::StartTimerTimer()
{
    StartTimer->stop();
    UpdatePanel(QStringLiteral("StartTimer"));
}

void TForm1::BtnKundeClick()
{
    setServiceControlsVisible(false);
}

void TForm1::BtnClearClick()
{
    Memo_Log->clear();
}

void TForm1::Beenden1Click()
{
    close();
}

void TForm1::SB_AutogetClick()
{
    setAutoGetActive(!autoGetActive_);
}

void TForm1::setAutoGetActive(bool active)
{
    autoGetActive_ = active;
    ApplyAutoGetState();
}

void TForm1::ApplyAutoGetState()
{
    if (autoGetActive_) {
        GetTimer->start();
        livePage_->SB_Autoget->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    } else {
        GetTimer->stop();
        livePage_->SB_Autoget->setIcon(QIcon());
    }
}
