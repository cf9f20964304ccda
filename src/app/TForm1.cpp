#include "app/TForm1.h"

#include "app/FocusExitWatcher.h"
#include "app/Form1Answers.h"
#include "app/Localisation.h"
#include "app/Mnemonics.h"
#include "app/OpenRefusalDisplay.h"
#include "app/Preferences.h"
#include "app/TraceActions.h"
#include "app/WindowLayout.h"
#include "config/ApplyMeasuringRange.h"
#include "config/ConfigFileActions.h"
#include "config/ConfigFrameLoader.h"
#include "config/FieldProblem.h"
#include "config/SettingsPages.h"
#include "config/TranslatedLists.h"
#include "device/MeasuringRange.h"
#include "protocol/ConfigFrame.h"
#include "protocol/HidReport.h"
#include "text/MessageCatalogue.h"
#include "text/NumberFormat.h"
#include "text/ProgramVersion.h"
#include "tools/ReportCommands.h"
#include "tools/ReportInputsFromPages.h"
#include "tools/ShowWindow.h"
#include "tools/TForm2.h"
#include "tools/TForm3.h"
#include "tools/TForm4.h"
#include "tools/TForm5.h"
#include "view/LivePage.h"
#include "view/LiveTexts.h"
#include "view/LogView.h"
#include "view/NamedWidgets.h"
#include "view/ScaleGraphs.h"
#include "view/TrendPage.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kClientWidth = 543;
constexpr int kClientHeight = 722;
constexpr int kPageControl1Height = 408;
constexpr int kGroupBox7Height = 76;
constexpr int kLogLineLimit = 50000;
constexpr int kStatusPanelWidths[4] = {10, 200, 100, 250};
constexpr int kStatusLineMs = 5000;  // how long the status line keeps a message


using ui::named;

}  // namespace

TForm1::TForm1(hid::HidApi& api, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));

    EasyHID1 = named(new hid::TEasyHID(api, this), "EasyHID1");
    EasyHID1->OutputReportByteLength = 64;
    EasyHID1->USBSettings().VID = protocol::kTransmitterVendorId;
    EasyHID1->USBSettings().PID = protocol::kTransmitterProductId;
    connect(EasyHID1, &hid::TEasyHID::OnConnectionEvent, this, &TForm1::EasyHID1ConnectionEvent);
    connect(EasyHID1, &hid::TEasyHID::OnShowStatus, this, &TForm1::EasyHID1ShowStatus);
    connect(EasyHID1, &hid::TEasyHID::OnOpenRefused, this, &TForm1::EasyHID1OpenRefused);
    // The report buffer lives only during the call: never queue this connection.
    connect(EasyHID1, &hid::TEasyHID::OnRecvData, this, &TForm1::EasyHID1RecvData,
            Qt::DirectConnection);
    answerSink_ = std::make_unique<Form1Answers>(*this);
    localisation_ = std::make_unique<lang::Localisation>([this](const QString& line) { logLine(line); });
    reports_ = std::make_unique<reporting::ReportCommands>(
        this, [this](const QString& line) { logLine(line); },
        [this](const QString& text) { showError(text); },
        [this](const QString& name) { return frReport1GetValue(name); });

    buildMenu();
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);
    buildPages();
    // The settings and the graphs scroll where the screen is too low for them; the buttons
    // and the status bar stay in sight.
    auto* settings = new QWidget;
    auto* settingsColumn = new QVBoxLayout(settings);
    settingsColumn->setContentsMargins(0, 0, 0, 0);
    settingsColumn->setSpacing(0);
    settingsColumn->addWidget(PageControl1);
    settingsColumn->addWidget(PageControl2, 1);
    column->addWidget(named(new ui::VerticalScrollArea(settings, central), "SettingsArea"), 1);
    buildButtons();
    column->addWidget(GroupBox7);
    buildStatusBar();
    buildConfigFiles();
    refreshTransferTips();

    StartTimer = named(new QTimer(this), "StartTimer");
    StartTimer->setInterval(1000);
    connect(StartTimer, &QTimer::timeout, this, &TForm1::StartTimerTimer);
    StartTimer->start();

    ui::useMnemonics(*this);
    FormCreate();
    // After the create handler: the service controls it shows may need a wider window.
    placeOnScreen();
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
    Mitdateivergleichen1 =
        named(datei->addAction(QStringLiteral("Mit Datei vergleichen…")), "Mitdateivergleichen1");
    traceActions_ = new TraceActions(
        datei,
        {this, EasyHID1, [this](const QString& line) { logLine(line); },
         [this](const QString& text) { showError(text); }},
        this);
    datei->addSeparator();
    Beenden1 = named(datei->addAction(QStringLiteral("Beenden")), "Beenden1");
    // The usual keys on every platform (some platforms name none for "save as" and "quit").
    ffnen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    Speichern1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Speichernunter1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    Beenden1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(ffnen1, &QAction::triggered, this, &TForm1::ffnen1Click);
    connect(Speichern1, &QAction::triggered, this, &TForm1::Speichern1Click);
    connect(Speichernunter1, &QAction::triggered, this, &TForm1::Speichernunter1Click);
    connect(Mitdateivergleichen1, &QAction::triggered, this, &TForm1::Mitdateivergleichen1Click);
    connect(Beenden1, &QAction::triggered, this, &TForm1::Beenden1Click);
}

void TForm1::buildConfigFiles()
{
    config::ConfigFileActions::Window window;
    window.dialogParent = this;
    window.pages = pages_.get();
    window.currentConfigFile = &CurrentConfigFile;
    window.speichern = Speichern1;
    window.changeMark = statusPanels_[0];
    window.fileNamePanel = statusPanels_[1];
    window.applyMeasuringRange = [this] { ApplyMeasuringRange(); };
    window.updatePanel = [this](const QString& tag) { UpdatePanel(tag); };
    window.log = [this](const QString& line) { logLine(line); };
    window.message = [this](const QString& text) { showError(text); };
    window.settleUnsaved = [this] { return settleUnsavedSettings(); };
    window.changed = [this] { refreshWindowTitle(); };
    configFiles_ = std::make_unique<config::ConfigFileActions>(std::move(window));
    configFiles_->openDroppedFilesOn(this);
}

void TForm1::buildPages()
{
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    PageControl1->setFixedHeight(kPageControl1Height);
    ui::keepTabsWhole(*PageControl1);
    new ui::FocusExitWatcher(PageControl1, [this] { PageControl1Exit(); });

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

    auto* leds = named(new QWidget(PageControl1), "TabSheet2");
    auto* relais = named(new QWidget(PageControl1), "TabSheet3");
    auto* signalgeber = named(new QWidget(PageControl1), "TabSheet4");
    auto* analogausgang = named(new QWidget(PageControl1), "TabSheet5");
    pages_ = std::make_unique<config::SettingsPages>(einstellungen, leds, relais, signalgeber,
                                                     analogausgang);
    PageControl1->addTab(einstellungen, QStringLiteral("Einstellungen"));
    PageControl1->addTab(leds, QStringLiteral("LEDs"));
    PageControl1->addTab(relais, QStringLiteral("Relais"));
    PageControl1->addTab(signalgeber, QStringLiteral("Akustischer Signalgeber"));
    PageControl1->addTab(analogausgang, QStringLiteral("Analogausgang"));
    // "USB" joins the strip before "Live" only in the service mode; "Hilfe" never does.
    TabSheet8 = buildUsbPage();
    livePage_ = named(new LivePage(PageControl1), "TabSheet6");
    PageControl1->addTab(livePage_, QStringLiteral("Live"));
    trendPage_ = named(new TrendPage(PageControl1), "TabSheetVerlauf");
    PageControl1->addTab(trendPage_, QStringLiteral("Verlauf"));
    trendPage_->reportError = [this](const QString& text) { showError(text); };
    ui::setPageShown(*PageControl1, *TabSheet8, QStringLiteral("USB"), livePage_, false);
    ui::setPageShown(*PageControl1, *named(new QWidget(PageControl1), "TabSheet7"),
                     QStringLiteral("Hilfe"), nullptr, false);

    connect(livePage_->SB_Autoget, &QToolButton::clicked, this, &TForm1::SB_AutogetClick);
    connect(livePage_->BtnGetMesswert, &QPushButton::clicked, this, &TForm1::BtnGetMesswertClick);
    connectSettingsPages();
    behaviour_ = named(new config::SettingsBehaviour(*pages_, *this, this), "SettingsBehaviour");
    GetTimer = named(new QTimer(this), "GetTimer");
    GetTimer->setInterval(1000);
    connect(GetTimer, &QTimer::timeout, this, &TForm1::GetTimerTimer);

    PageControl2 = named(new QTabWidget(this), "PageControl2");
    scaleGraphs_ = std::make_unique<view::ScaleGraphs>(PageControl2, einstellungen, *pages_);
    connect(scaleGraphs_->Panel_LF, &view::ScalePanel::paintRequested, this,
            &TForm1::Panel_LFPaint);
    connect(scaleGraphs_->Panel_Temperatur, &view::ScalePanel::paintRequested, this,
            &TForm1::Panel_TemperaturPaint);
    ui::keepTabsWhole(*PageControl2);
    // The diagnostic list is never shown, so its page stays out of the strip.
    Memo1 = named(new QPlainTextEdit(PageControl2), "Memo1");
    Memo1->setReadOnly(true);
    ui::setPageShown(*PageControl2, *Memo1, QString(), nullptr, false);
}

QWidget* TForm1::buildUsbPage()
{
    auto* page = named(new QWidget(PageControl1), "TabSheet8");
    auto* column = new QVBoxLayout(page);
    // Every measurement answer adds about twenty lines a second, also while the page is
    // hidden; the oldest lines go so that a program left polling for days stays small.
    Memo_Log = named(new LogView(page, kLogLineLimit), "Memo_Log");
    Memo_Log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo_Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(Memo_Log, 1);
    auto* row = new QHBoxLayout;
    auto* clear = ui::namedButton(page, "BtnClear", QStringLiteral("Clear"));
    connect(clear, &QPushButton::clicked, this, &TForm1::BtnClearClick);
    row->addWidget(clear);
    auto* getVersion = ui::namedButton(page, "BtnGetVersion", QStringLiteral("Get Version"));
    connect(getVersion, &QPushButton::clicked, this, &TForm1::BtnGetVersionClick);
    row->addWidget(getVersion);
    row->addStretch(1);
    column->addLayout(row);
    return page;
}

void TForm1::buildButtons()
{
    GroupBox7 = named(new QGroupBox(QStringLiteral("Datenübermittlung"), this), "GroupBox7");
    GroupBox7->setFixedHeight(kGroupBox7Height);
    auto* row = new QHBoxLayout(GroupBox7);
    BtnSchreiben = ui::namedButton(GroupBox7, "BtnSchreiben", QStringLiteral("Schreiben"));
    BtnLesen = ui::namedButton(GroupBox7, "BtnLesen", QStringLiteral("Lesen"));
    BtnDrucken = ui::namedButton(GroupBox7, "BtnDrucken", QStringLiteral("Drucken"));
    BtnReportEdit = ui::namedButton(GroupBox7, "BtnReportEdit", QStringLiteral("Report Setup"));
    ButtonRechner = ui::namedButton(GroupBox7, "ButtonRechner", QStringLiteral("Rechner"));
    BtnLog = ui::namedButton(GroupBox7, "BtnLog", QStringLiteral("Log"));
    BtnKunde = ui::namedButton(GroupBox7, "BtnKunde", QStringLiteral("K"));
    for (QPushButton* button : {BtnSchreiben, BtnLesen, BtnDrucken, BtnReportEdit, ButtonRechner,
                                BtnLog, BtnKunde})
        row->addWidget(button);
    row->addStretch(1);
    BtnKunde->setMaximumWidth(32);
    BtnDrucken->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    setServiceControlsVisible(false);
    connect(BtnKunde, &QPushButton::clicked, this, &TForm1::BtnKundeClick);
    connect(BtnLog, &QPushButton::clicked, this, &TForm1::BtnLogClick);
    connect(ButtonRechner, &QPushButton::clicked, this, &TForm1::ButtonRechnerClick);
    connect(BtnDrucken, &QPushButton::clicked, this, &TForm1::BtnDruckenClick);
    connect(BtnReportEdit, &QPushButton::clicked, this, &TForm1::BtnReportEditClick);
    connect(BtnSchreiben, &QPushButton::clicked, this, &TForm1::BtnSchreibenClick);
    connect(BtnLesen, &QPushButton::clicked, this, &TForm1::BtnLesenClick);
}

void TForm1::connectSettingsPages()
{
    config::SettingsPages& p = *pages_;
    connect(p.Btn0mA, &QPushButton::clicked, this, &TForm1::Btn0mAClick);
    connect(p.Btn4mA, &QPushButton::clicked, this, &TForm1::Btn4mAClick);
    connect(p.Btn10mA, &QPushButton::clicked, this, &TForm1::Btn10mAClick);
    connect(p.Btn20mA, &QPushButton::clicked, this, &TForm1::Btn20mAClick);
    connect(p.BtnMesswert, &QPushButton::clicked, this, &TForm1::BtnMesswertClick);
    connect(p.BtnMesswert2, &QPushButton::clicked, this, &TForm1::BtnMesswert2Click);
    connect(p.BtnSetFrq, &QPushButton::clicked, this, &TForm1::BtnSetFrqClick);
}

void TForm1::buildStatusBar()
{
    QStatusBar* bar = named(new QStatusBar(this), "StatusBar1");
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        statusPanels_[i] = new QLabel(bar);
        statusPanels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        statusPanels_[i]->setFixedWidth(kStatusPanelWidths[i]);
        // The last panel may be cut by the window edge instead of widening the window.
        if (i == 3)
            statusPanels_[i]->setMinimumWidth(0);
        bar->addWidget(statusPanels_[i]);
    }
    statusPanels_[2]->setText(msg::rs(msg::rsusb_getrennt));
    setStatusBar(bar);
}

void TForm1::placeOnScreen()
{
    // The client area is 543 x 722 below the menu bar, wider where the tabs or the buttons
    // of this platform's fonts need it.
    ui::fitAndCentre(*this, QSize(kClientWidth, kClientHeight));
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!placedWithFrame_ && frameGeometry().size() != size()) {
        placedWithFrame_ = true;
        placeOnScreen();
    }
}

void TForm1::setServiceControlsVisible(bool visible)
{
    ui::setPageShown(*PageControl1, *TabSheet8, QStringLiteral("USB"), livePage_, visible);
    livePage_->Memo3->setVisible(visible);
    BtnReportEdit->setVisible(visible);
    ButtonRechner->setVisible(visible);
    BtnLog->setVisible(visible);
    BtnKunde->setVisible(visible);
    traceActions_->Mitschnitt1->setVisible(visible);
}

// --- start and end ------------------------------------------------------------------

void TForm1::FormCreate()
{
    VersionLabel->setText(msg::rs(msg::rsversion) + QStringLiteral(": ") + GetProgramVersion());
    refreshWindowTitle();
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
    if (!settleUnsavedSettings() || !settleRecording()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

int TForm1::ask(const QString& text, const QStringList& buttons)
{
    if (questionSink)
        return questionSink(text, buttons);
    QMessageBox box(QMessageBox::Question, msg::rs(msg::rsname), text, QMessageBox::NoButton, this);
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> added;
    for (const QString& caption : buttons)
        added << box.addButton(caption, added.isEmpty() ? QMessageBox::AcceptRole
                                                        : QMessageBox::RejectRole);
    box.setDefaultButton(qobject_cast<QPushButton*>(added.first()));
    box.setEscapeButton(added.last());
    box.exec();
    return int(added.indexOf(box.clickedButton()));
}

bool TForm1::settleUnsavedSettings()
{
    if (!configFiles_->hasUnsavedChanges())
        return true;
    switch (ask(msg::rs(msg::rsungespeichert),
                {msg::rs(msg::rsspeichern), msg::rs(msg::rsverwerfen), msg::rs(msg::rsabbrechen)})) {
    case 0:
        return configFiles_->saveOrAsk();
    case 1:
        return true;
    default:
        return false;
    }
}

bool TForm1::settleRecording()
{
    if (!trendPage_->isRecording())
        return true;
    if (ask(msg::rs(msg::rsaufzeichnunglaeuft),
            {msg::rs(msg::rsaufzeichnungbeenden), msg::rs(msg::rsabbrechen)}) != 0)
        return false;
    trendPage_->stopRecording();
    return true;
}

void TForm1::refreshWindowTitle()
{
    QString title = msg::rs(msg::rsname) + QLatin1Char(' ') + GetProgramVersion();
    if (!CurrentConfigFile.isEmpty())
        title += QStringLiteral(" – ") + QFileInfo(CurrentConfigFile).fileName();
    if (configFiles_ && configFiles_->hasUnsavedChanges())
        title += QStringLiteral(" *");
    setWindowTitle(title);
}

void TForm1::ScanLanguages()
{
    localisation_->ScanLanguages(*Sprachwahl);
}

void TForm1::SprachwahlChange()
{
    if (Sprachwahl->currentIndex() >= 0) {
        config::SettingsPages& p = *pages_;
        const int messbereich = p.CB_Messbereich->currentIndex();
        const int analogOut = p.CB_AnalogOut->currentIndex();
        const QString caption = Sprachwahl->currentText();
        const auto separator = caption.indexOf(QStringLiteral(" - "));
        if (separator < 0) {
            showError(QStringLiteral("Language items are not properly formatted"));
            return;
        }
        localisation_->switchTo(caption.left(separator).toLower());
        languageIndex_ = Sprachwahl->currentIndex();
        config::refillTranslatedLists(p);
        p.CB_Messbereich->setCurrentIndex(messbereich);
        p.CB_AnalogOut->setCurrentIndex(analogOut);
        config::showRelayScaleLabels(p);
        config::showAnalogScaleLabel(p);
        refreshMessageTexts();
    }
    refreshWindowTitle();
}

void TForm1::setStartArguments(const app::StartArguments& arguments)
{
    startConfigFile_ = arguments.configFile;
    for (const QString& argument : arguments.unknown)
        logLine(app::unknownArgumentLine(argument));
    // Both once the event loop runs, so their messages appear over the window; nothing
    // reaches the transmitter before.
    if (!arguments.trace.isEmpty())
        QTimer::singleShot(0, this, [this, path = arguments.trace] { traceActions_->start(path); });
    if (!startConfigFile_.isEmpty())
        QTimer::singleShot(0, this, [this] { openConfigFile(startConfigFile_); });
}

void TForm1::refreshMessageTexts()
{
    VersionLabel->setText(msg::rs(msg::rsversion) + QStringLiteral(": ") + GetProgramVersion());
    statusPanels_[2]->setText(msg::rs(EasyHID1->IsConnected() ? msg::rsusb_verbunden
                                                              : msg::rsusb_getrennt));
    refreshTransferTips();
    livePage_->showPolling(autoGetActive_);
}

void TForm1::refreshTransferTips()
{
    const QString why = EasyHID1->IsConnected() ? QString() : msg::rs(msg::rskeintransmitter);
    BtnLesen->setToolTip(why);
    BtnSchreiben->setToolTip(why);
}

void TForm1::sayInStatusLine(const QString& text)
{
    statusBar()->showMessage(text, kStatusLineMs);
}

void TForm1::ApplyMeasuringRange()
{
    config::applyMeasuringRange(*pages_);
}

void TForm1::setCompanions(TForm2* form2, TForm3* form3, TForm4* form4, TForm5* form5)
{
    Form2 = form2;
    Form3 = form3;
    if (Form3)
        connect(Form3, &TForm3::showDifferences, this, &TForm1::CompareWithDevice);
    Form4 = form4;
    Form5 = form5;
}

void TForm1::UpdatePanel(const QString& tag)
{
    // During start-up the log window does not exist yet, so that refresh leaves no line.
    if (Form5)
        Form5->appendUpdatePanelTrace(tag);
    behaviour_->UpdateDaten();
    DrawScales();
}

void TForm1::DrawScales()
{
    scaleGraphs_->DrawScales();
    // The trend shades the same switch points behind its curves.
    trendPage_->setBands(pages_->readSettings(), config::ActiveRange);
}

void TForm1::Panel_LFPaint()
{
    UpdatePanel(QStringLiteral("Panel_LFPaint"));
}

void TForm1::Panel_TemperaturPaint()
{
    UpdatePanel(QStringLiteral("Panel_TemperaturPaint"));
}

void TForm1::SettingsChanged()
{
    autoGetActive_ = false;
    ApplyAutoGetState();
    ShowModifiedMark();
}

void TForm1::ShowModifiedMark()
{
    statusPanels_[0]->setText(QStringLiteral("*"));
    refreshWindowTitle();
}

void TForm1::RepaintConductivityGraph()
{
    // What the system's repaint of the panel does: its paint handler.
    Panel_LFPaint();
}

void TForm1::EasyHID1RecvData(const unsigned char* Data, qint64 Length)
{
    Q_UNUSED(Length)  // the link delivers complete 64-byte reports only
    answers_.handle(Data, *answerSink_);
}

void TForm1::ShowLiveValues(const protocol::LiveValues& values)
{
    // The range as the list shows it now, whatever item is selected.
    const QComboBox* ranges = pages_->CB_Messbereich;
    std::optional<QString> range;
    if (values.rangeIndex >= 0 && values.rangeIndex < ranges->count())
        range = ranges->itemText(values.rangeIndex);
    livePage_->showLiveTexts(view::liveTexts(values, range));
    trendPage_->addMeasurement(trendPage_->clock(), values);
    // The graphs read the temperature and the compensated conductivity from here.
    liveValues_ = values;
}

void TForm1::DrawLiveMarkers()
{
    scaleGraphs_->DrawLiveMarkers({liveValues_.temperature, liveValues_.conductivity()});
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
        statusPanels_[3]->setToolTip(QString());
    } else {
        statusPanels_[2]->setText(msg::rs(msg::rsusb_getrennt));
        trendPage_->addGap(trendPage_->clock());
        statusPanels_[3]->clear();
    }
    refreshTransferTips();
}

void TForm1::EasyHID1OpenRefused(const QString& node, hid::OpenRefusal refusal, const QString& detail)
{
    app::showOpenRefusal(*statusPanels_[3], *Memo_Log, node, refusal, detail);
}

void TForm1::StartTimerTimer()
{
    StartTimer->stop();
    UpdatePanel(QStringLiteral("StartTimer"));
}

void TForm1::BtnKundeClick()
{
    const bool asNarrowAsItCould = width() <= ui::settledMinimumSize(*this).width();
    setServiceControlsVisible(false);
    // Made as wide as the service controls needed, the window narrows with them.
    if (asNarrowAsItCould)
        resize(std::max(kClientWidth, ui::settledMinimumSize(*this).width()), height());
}

void TForm1::BtnLogClick()
{
    if (Form5)
        tools::showWindow(*Form5);
}

void TForm1::PageControl1Exit()
{
    UpdatePanel(QStringLiteral("PageControl1Exit"));
}

void TForm1::ButtonRechnerClick()
{
    if (Form4)
        tools::showWindow(*Form4);
}

QString TForm1::frReport1GetValue(const QString& name) const
{
    return reporting::valueOf(name, reporting::inputsFrom(*pages_, CurrentConfigFile));
}

void TForm1::BtnDruckenClick()
{
    reports_->print(Sprachwahl->currentIndex() >= 0 ? Sprachwahl->currentText() : QString());
}

void TForm1::BtnReportEditClick()
{
    reports_->design(Sprachwahl->currentIndex() >= 0 ? Sprachwahl->currentText() : QString());
}

void TForm1::BtnClearClick()
{
    Memo_Log->clear();
}

void TForm1::Beenden1Click()
{
    close();
}

// The menu "Datei" with configuration files.
void TForm1::Speichern1Click() { configFiles_->save(); }
void TForm1::Speichernunter1Click() { configFiles_->saveUnder(); }
bool TForm1::SaveAs(const QString& fileName) { return configFiles_->saveAs(fileName); }
void TForm1::ffnen1Click() { configFiles_->openUnder(); }
bool TForm1::openConfigFile(const QString& path) { return configFiles_->open(path); }

void TForm1::SB_AutogetClick()
{
    setAutoGetActive(!autoGetActive_);
}

// Polling clicks the hidden "Get" button; it sends nothing while no device is connected.
void TForm1::GetTimerTimer()
{
    livePage_->BtnGetMesswert->click();
}

void TForm1::setAutoGetActive(bool active)
{
    autoGetActive_ = active;
    ApplyAutoGetState();
}

void TForm1::ApplyAutoGetState()
{
    if (autoGetActive_)
        GetTimer->start();
    else
        GetTimer->stop();
    livePage_->showPolling(autoGetActive_);
}

// --- device commands ----------------------------------------------------------------

void TForm1::sendCommand(const protocol::HidReport& report)
{
    // Fire and forget: answers arrive through the link and are matched by their kind.
    if (EasyHID1->IsConnected())
        EasyHID1->Write(report.data());
}

// The plain commands: each is one cleared report, sent only while connected.
void TForm1::BtnGetMesswertClick() { sendCommand(protocol::measurementRequest()); }
void TForm1::BtnGetVersionClick() { sendCommand(protocol::versionRequest()); }
void TForm1::Btn0mAClick() { sendCommand(protocol::analogueTestRequest(0)); }
void TForm1::Btn4mAClick() { sendCommand(protocol::analogueTestRequest(40)); }
void TForm1::Btn10mAClick() { sendCommand(protocol::analogueTestRequest(100)); }
void TForm1::Btn20mAClick() { sendCommand(protocol::analogueTestRequest(200)); }
void TForm1::BtnMesswertClick() { sendCommand(protocol::backToMeasuredValueRequest()); }
void TForm1::BtnMesswert2Click() { sendCommand(protocol::backToMeasuredValueRequest()); }

void TForm1::BtnSetFrqClick()
{
    sendCommand(protocol::frequencyTestRequest(pages_->SpinEditFreq1->value()));
}

void TForm1::BtnLesenClick()
{
    if (!EasyHID1->IsConnected()) {
        sayInStatusLine(msg::rs(msg::rskeintransmitter));
        return;
    }
    if (!settleUnsavedSettings())
        return;
    transferDone_ = &msg::rskonfiggelesen;
    // The settings now come from the device, not from a file.
    configFiles_->forgetCurrent();
    compareNextAnswer_ = false;
    setAutoGetActive(false);
    EasyHID1->Write(protocol::readConfigRequest().data());
    openProgress(msg::rs(msg::rsleseconfig));
}

void TForm1::BtnSchreibenClick()
{
    if (!EasyHID1->IsConnected()) {
        sayInStatusLine(msg::rs(msg::rskeintransmitter));
        return;
    }
    // A setting the frame cannot carry is refused before anything changes: polling keeps
    // running and the log keeps its lines.
    const protocol::FrameBuild frame =
        protocol::BuildConfigFrame(pages_->readSettings(), config::ActiveRange);
    if (!frame.report) {
        showError(config::invalidFieldMessage(frame.invalidField));
        return;
    }
    compareNextAnswer_ = false;
    transferDone_ = &msg::rskonfiggeschrieben;
    setAutoGetActive(false);
    Memo_Log->clear();
    for (const QString& line : frame.logLines)
        logLine(line);
    EasyHID1->Write(frame.report->data());
    openProgress(msg::rs(msg::rsschreibeconfig));
}

void TForm1::openProgress(const QString& message)
{
    if (!Form2)
        return;
    tools::showWindow(*Form2);
    Form2->OpenProgress(message);
}

// --- configuration frame ------------------------------------------------------------

std::optional<protocol::HidReport> TForm1::buildConfigFrame(QString* invalidField)
{
    const protocol::FrameBuild frame =
        protocol::BuildConfigFrame(pages_->readSettings(), config::ActiveRange);
    for (const QString& line : frame.logLines)
        logLine(line);
    if (invalidField)
        *invalidField = frame.invalidField;
    return frame.report;
}

void TForm1::LoadConfigFrame(const protocol::HidReport& answer)
{
    config::loadConfigFrame(
        *pages_, answer, [this] { ApplyMeasuringRange(); },
        [this](const QString& line) { logLine(line); });
}

void TForm1::logLine(const QString& line)
{
    Memo_Log->appendPlainText(line);
}

void TForm1::showError(const QString& text)
{
    if (errorSink) {
        errorSink(text);
        return;
    }
    // These texts often carry what a file or the device said: shown as written, never read
    // as markup. The box stays on the window that asked (the report designer, say).
    QWidget* asking = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Warning, msg::rs(msg::rsname), text, QMessageBox::Ok,
                    asking ? asking : this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
