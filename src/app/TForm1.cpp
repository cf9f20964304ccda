/*
 * Ties the main window together: it connects the HID link, the settings model, the file actions,
 * the live and trend views and the timers to one another, mostly through callbacks. Input reports
 * go to the answer handler, whose sink works on this window; commands go out through
 * sendCommand(), which drops them while no device is connected. Polling follows one flag,
 * autoGetActive_, which takes effect only when ApplyAutoGetState() passes it to the timer and the
 * page. Closing asks about unsaved settings and a running recording before the language index is
 * stored.
 */
#include "app/TForm1.h"

#include "app/Form1Answers.h"
#include "app/Localisation.h"
#include "app/Mnemonics.h"
#include "app/OpenRefusalDisplay.h"
#include "app/Preferences.h"
#include "app/TraceActions.h"
#include "app/WindowLayout.h"
#include "device/MeasuringRange.h"
#include "pages/ConfigFileActions.h"
#include "pages/SettingsBinding.h"
#include "pages/SettingsPages.h"
#include "pages/TranslatedLists.h"
#include "protocol/ConfigFrame.h"
#include "protocol/HidReport.h"
#include "text/MessageCatalogue.h"
#include "text/NumberFormat.h"
#include "text/ProgramVersion.h"
#include "tools/ReportCommands.h"
#include "tools/ReportInputsFromSettings.h"
#include "tools/ShowWindow.h"
#include "tools/TForm2.h"
#include "tools/TForm3.h"
#include "tools/TForm4.h"
#include "tools/TForm5.h"
#include "view/Dialogs.h"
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
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>

namespace {

constexpr int kStatusLineMs = 5000;  // how long the status line keeps a message


using ui::named;

}  // namespace

// The order of the steps matters. buildHelpers() needs the link and the controls,
// setServiceControlsVisible() needs traceActions_, which buildHelpers() creates, and FormCreate()
// uses all of these as well as localisation_ and configFiles_.
TForm1::TForm1(hid::HidApi& api, view::Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs)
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
    // The callbacks handed out from here on write to controls that setupUi() creates further down,
    // so none of them may be called before that.
    answerSink_ = std::make_unique<Form1Answers>(*this);
    localisation_ = std::make_unique<lang::Localisation>([this](const QString& line) { logLine(line); });
    reports_ = std::make_unique<reporting::ReportCommands>(
        this, dialogs_, [this](const QString& line) { logLine(line); },
        [this](const QString& text) { showError(text); },
        [this](const QString& name) { return frReport1GetValue(name); });

    ui_.setupUi(*this);
    buildHelpers();
    // Hidden by default; FormCreate() shows them again when the stored "intern" value asks for it.
    setServiceControlsVisible(false);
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
    // Cleared only after the delete: a disconnection reported meanwhile runs
    // refreshTransferTips(), which still calls through this pointer. Deleting a child also takes
    // it off the window's child list, so Qt does not delete it a second time.
    EasyHID1 = nullptr;
    // The controls outlive the settings model while the window is taken down: nothing
    // they report may reach it from here on.
    delete binding_;
    binding_ = nullptr;
}

// The parts of the window that work with its handlers: the trace item, the settings model
// with the pages as its view, the polling timer.
void TForm1::buildHelpers()
{
    traceActions_ = new TraceActions(
        ui_.Mitschnitt1,
        {this, &dialogs_, EasyHID1, [this](const QString& line) { logLine(line); },
         [this](const QString& text) { showError(text); }},
        this);
    ui_.trendPage->setDialogs(dialogs_);
    // The model knows nothing of the window and reaches it through these callbacks. They are set
    // before the binding is created, so they are in place for anything it sets off.
    settings_.refreshing = [this](const QString& tag) {
        // During start-up the log window does not exist yet, so that refresh leaves no line.
        if (Form5)
            Form5->appendUpdatePanelTrace(tag);
    };
    settings_.refreshed = [this] { DrawScales(); };
    settings_.logLine = [this](const QString& line) { logLine(line); };
    settings_.settingsChanged = [this] { SettingsChanged(); };
    settings_.modifiedMark = [this] { ShowModifiedMark(); };
    settings_.repaintConductivityGraph = [this] { RepaintConductivityGraph(); };
    binding_ = named(new config::SettingsBinding(*ui_.pages, settings_, this), "SettingsBinding");
    // Created stopped; ApplyAutoGetState() is the one place that starts it.
    GetTimer = named(new QTimer(this), "GetTimer");
    GetTimer->setInterval(1000);
    connect(GetTimer, &QTimer::timeout, this, &TForm1::GetTimerTimer);
}

// The file actions get pointers to settings_ and CurrentConfigFile, not copies, so both sides work
// on the same objects. configFiles_ is declared after them and after ui_, and is therefore
// destroyed first.
void TForm1::buildConfigFiles()
{
    config::ConfigFileActions::Window window;
    window.dialogParent = this;
    window.dialogs = &dialogs_;
    window.settings = &settings_;
    window.currentConfigFile = &CurrentConfigFile;
    window.speichern = ui_.Speichern1;
    window.changeMark = ui_.statusPanels[0];
    window.fileNamePanel = ui_.statusPanels[1];
    window.message = [this](const QString& text) { showError(text); };
    window.settleUnsaved = [this] { return settleUnsavedSettings(); };
    window.changed = [this] { refreshWindowTitle(); };
    configFiles_ = std::make_unique<config::ConfigFileActions>(std::move(window));
    configFiles_->openDroppedFilesOn(this);
}

void TForm1::placeOnScreen()
{
    // The client area is 543 x 722 below the menu bar, wider where the tabs or the buttons
    // of this platform's fonts need it.
    ui::fitAndCentre(*this, Form1Layout::kClientSize);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Before the window system has added a frame, frameGeometry() equals the plain size, and the
    // window cannot be placed with its borders counted. In that case the flag stays false and the
    // next show event tries again. Once set, it keeps a later hide and show from moving the window
    // away from where the user put it.
    if (!placedWithFrame_ && frameGeometry().size() != size()) {
        placedWithFrame_ = true;
        placeOnScreen();
    }
}

void TForm1::setServiceControlsVisible(bool visible)
{
    ui::setPageShown(*ui_.PageControl1, *ui_.TabSheet8, QStringLiteral("USB"), ui_.livePage, visible);
    ui_.livePage->Memo3->setVisible(visible);
    ui_.BtnReportEdit->setVisible(visible);
    ui_.ButtonRechner->setVisible(visible);
    ui_.BtnLog->setVisible(visible);
    ui_.BtnKunde->setVisible(visible);
    traceActions_->Mitschnitt1->setVisible(visible);
}

// --- start and end ------------------------------------------------------------------

void TForm1::FormCreate()
{
    ui_.VersionLabel->setText(msg::rs(msg::rsversion) + QStringLiteral(": ") + GetProgramVersion());
    refreshWindowTitle();
    numfmt::installProcessNumberFormat();
    internValue_ = 0;
    languageIndex_ = 0;

    const prefs::StoredPreferences stored = prefs::read();
    languageIndex_ = stored.languageIndex;
    internValue_ = stored.internValue;

    // Fills the list, so it has to run before an entry can be selected.
    ScanLanguages();
    // A stored index beyond the list, say 7 with 3 languages, selects nothing. SprachwahlChange()
    // then leaves languageIndex_ at 7, and unless a language is chosen in the meantime FormClose()
    // writes the same 7 back.
    ui_.Sprachwahl->setCurrentIndex(languageIndex_ < ui_.Sprachwahl->count() ? languageIndex_ : -1);
    // Called directly because setCurrentIndex() signals nothing when the index is already the
    // current one, as 0 may be after the list was filled.
    SprachwahlChange();
    ui_.Memo1->appendPlainText(QString::number(languageIndex_));

    // Started after the language is set, so the first connection message already appears in that
    // language.
    EasyHID1->StartReader();
    autoGetActive_ = true;
    // 4242 shows all service controls and starts with polling off. 3131 adds only the report
    // editor button and leaves polling on, as does any other value.
    if (internValue_ == prefs::kServiceModeCode) {
        setServiceControlsVisible(true);
        autoGetActive_ = false;
    }
    if (internValue_ == prefs::kReportSetupCode)
        ui_.BtnReportEdit->show();
    ApplyAutoGetState();
    ApplyMeasuringRange();
    UpdatePanel(QStringLiteral("FormCreate"));
}

// Runs after the operator has agreed to close, so a failed write does not stop the closing. The
// line also goes to qWarning() because the log control disappears with the window.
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
    // Cancelling the first question skips the second, so the recording goes on untouched. If the
    // settings are saved and the second question is then cancelled, the file stays saved and the
    // window stays open.
    if (!settleUnsavedSettings() || !settleRecording()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

int TForm1::ask(const QString& text, const QStringList& buttons)
{
    return dialogs_.ask(this, text, buttons);
}

bool TForm1::settleUnsavedSettings()
{
    if (!configFiles_->hasUnsavedChanges())
        return true;
    // The cases are the button positions. Saving lets the caller go on only if saveOrAsk()
    // succeeds; discarding changes nothing here and merely gives permission. The default covers
    // both the cancel button, 2, and a dialog closed without a choice, -1.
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
    if (!ui_.trendPage->isRecording())
        return true;
    // Only button 0 ends the recording; -1, a dialog closed without a choice, counts as
    // cancelling.
    if (ask(msg::rs(msg::rsaufzeichnunglaeuft),
            {msg::rs(msg::rsaufzeichnungbeenden), msg::rs(msg::rsabbrechen)}) != 0)
        return false;
    ui_.trendPage->stopRecording();
    return true;
}

void TForm1::refreshWindowTitle()
{
    QString title = msg::rs(msg::rsname) + QLatin1Char(' ') + GetProgramVersion();
    // With C:/data/pool.zev open and changes not saved, the title ends in " – pool.zev *".
    if (!CurrentConfigFile.isEmpty())
        title += QStringLiteral(" – ") + QFileInfo(CurrentConfigFile).fileName();
    // The pointer is null until buildConfigFiles() has run, hence the test before the call.
    if (configFiles_ && configFiles_->hasUnsavedChanges())
        title += QStringLiteral(" *");
    setWindowTitle(title);
}

void TForm1::ScanLanguages()
{
    localisation_->ScanLanguages(*ui_.Sprachwahl);
}

void TForm1::SprachwahlChange()
{
    if (ui_.Sprachwahl->currentIndex() >= 0) {
        const QString caption = ui_.Sprachwahl->currentText();
        // An entry must read "code - name": for "DE - Deutsch" the separator is found at 2, and
        // the two characters before it give "de". Without a separator the handler returns before
        // languageIndex_ changes, so the previous language stays in force and is the one stored at
        // close.
        const auto separator = caption.indexOf(QStringLiteral(" - "));
        if (separator < 0) {
            showError(QStringLiteral("Language items are not properly formatted"));
            return;
        }
        localisation_->switchTo(caption.left(separator).toLower());
        languageIndex_ = ui_.Sprachwahl->currentIndex();
        // This and the refreshes below fetch their texts again, so they have to follow switchTo();
        // before it they would get the old language.
        config::refillTranslatedLists(*ui_.pages);
        // The lists' items and the scale labels in the new language.
        binding_->show();
        refreshMessageTexts();
    }
    refreshWindowTitle();
}

// The trace path is captured by value because `arguments` may be gone when the timer fires,
// whereas the file name is read from a member. Passing `this` as context drops a pending call if
// the window is destroyed first.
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
    ui_.VersionLabel->setText(msg::rs(msg::rsversion) + QStringLiteral(": ") + GetProgramVersion());
    // Taken from the link's present state, since no connection event accompanies a change of
    // language.
    ui_.statusPanels[2]->setText(msg::rs(EasyHID1->IsConnected() ? msg::rsusb_verbunden
                                                              : msg::rsusb_getrennt));
    refreshTransferTips();
    ui_.livePage->showPolling(autoGetActive_);
}

void TForm1::refreshTransferTips()
{
    const QString why = EasyHID1->IsConnected() ? QString() : msg::rs(msg::rskeintransmitter);
    ui_.BtnLesen->setToolTip(why);
    ui_.BtnSchreiben->setToolTip(why);
}

void TForm1::sayInStatusLine(const QString& text)
{
    statusBar()->showMessage(text, kStatusLineMs);
}

void TForm1::ApplyMeasuringRange()
{
    settings_.applyMeasuringRange();
}

// Any of the pointers may be null: Form3 is tested here, Form4 and Form5 where they are used. Call
// this once, as a second call with the same Form3 would connect the signal twice and run each
// comparison twice.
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
    settings_.updatePanel(tag);
}

void TForm1::DrawScales()
{
    // This draws without needles, so after a settings refresh they are missing until
    // DrawLiveMarkers() runs again.
    ui_.scaleGraphs->DrawScales();
    // The trend shades the same switch points behind its curves.
    ui_.trendPage->setBands(heldSettings().settings(), heldSettings().range());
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
    // Set directly, so ApplyAutoGetState() must follow to stop the timer. Polling does not resume
    // by itself after the change; it takes a call that sets the flag again, such as the one in
    // SB_AutogetClick().
    autoGetActive_ = false;
    ApplyAutoGetState();
    ShowModifiedMark();
}

void TForm1::ShowModifiedMark()
{
    // This is the panel that ConfigFileActions holds as its change mark. It is set before the
    // title is rebuilt, which asks that object about unsaved changes.
    ui_.statusPanels[0]->setText(QStringLiteral("*"));
    refreshWindowTitle();
}

void TForm1::RepaintConductivityGraph()
{
    // What the system's repaint of the panel does: its paint handler.
    Panel_LFPaint();
}

void TForm1::EasyHID1RecvData(const unsigned char* Data, qint64 Length)
{
    // The handler below gets the bare pointer without a length, so it depends on this size.
    Q_UNUSED(Length)  // the link delivers complete 64-byte reports only
    answers_.handle(Data, *answerSink_);
}

void TForm1::ShowLiveValues(const protocol::LiveValues& values)
{
    // The range as the list shows it now, whatever item is selected.
    const QComboBox* ranges = ui_.pages->CB_Messbereich;
    // Stays empty when the device reports an index the list does not have, for example 5 with five
    // entries, whose last index is 4.
    std::optional<QString> range;
    if (values.rangeIndex >= 0 && values.rangeIndex < ranges->count())
        range = ranges->itemText(values.rangeIndex);
    ui_.livePage->showLiveTexts(view::liveTexts(values, range));
    ui_.trendPage->addMeasurement(ui_.trendPage->clock(), values);
    // The graphs read the temperature and the compensated conductivity from here.
    liveValues_ = values;
}

void TForm1::DrawLiveMarkers()
{
    // Draws what ShowLiveValues() stored last, so for a new measurement that has to be called
    // first.
    ui_.scaleGraphs->DrawLiveMarkers({liveValues_.temperature, liveValues_.conductivity()});
}

// --- handlers -----------------------------------------------------------------------

void TForm1::EasyHID1ShowStatus(const QString& Status)
{
    ui_.Memo_Log->appendPlainText(Status);
}

void TForm1::EasyHID1ConnectionEvent(bool Connectstate)
{
    if (Connectstate) {
        ui_.statusPanels[2]->setText(msg::rs(msg::rsusb_verbunden));
        ui_.statusPanels[3]->setText(QString::fromStdWString(EasyHID1->GetProductString()));
        // An open refusal is shown in this same panel, so a tool tip it may have left is removed
        // once a device is connected.
        ui_.statusPanels[3]->setToolTip(QString());
    } else {
        ui_.statusPanels[2]->setText(msg::rs(msg::rsusb_getrennt));
        // Uses the same clock as addMeasurement(), so the gap falls at the right place among the
        // measured points.
        ui_.trendPage->addGap(ui_.trendPage->clock());
        ui_.statusPanels[3]->clear();
    }
    refreshTransferTips();
}

void TForm1::EasyHID1OpenRefused(const QString& node, hid::OpenRefusal refusal, const QString& detail)
{
    app::showOpenRefusal(*ui_.statusPanels[3], *ui_.Memo_Log, node, refusal, detail);
}

void TForm1::StartTimerTimer()
{
    // The timer repeats by default; stopping it at its first tick makes this a single refresh, one
    // second after start.
    StartTimer->stop();
    UpdatePanel(QStringLiteral("StartTimer"));
}

void TForm1::BtnKundeClick()
{
    // Measured before hiding, because the minimum width may shrink afterwards. If the service
    // controls need 620 and the window is 620 wide, it goes back to 543, or to the new minimum if
    // that is larger. A window drawn out to 900 keeps its width.
    const bool asNarrowAsItCould = width() <= ui::settledMinimumSize(*this).width();
    setServiceControlsVisible(false);
    // Made as wide as the service controls needed, the window narrows with them.
    if (asNarrowAsItCould)
        resize(std::max(Form1Layout::kClientSize.width(), ui::settledMinimumSize(*this).width()),
               height());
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
    // The inputs are gathered anew for each variable asked for, so nothing has to be refreshed
    // before a report runs.
    return reporting::valueOf(name, reporting::inputsFrom(settings_, CurrentConfigFile));
}

void TForm1::BtnDruckenClick()
{
    // Passes the whole list entry, such as "DE - Deutsch", not just the code, and an empty string
    // when no language is selected.
    reports_->print(ui_.Sprachwahl->currentIndex() >= 0 ? ui_.Sprachwahl->currentText() : QString());
}

void TForm1::BtnReportEditClick()
{
    reports_->design(ui_.Sprachwahl->currentIndex() >= 0 ? ui_.Sprachwahl->currentText() : QString());
}

void TForm1::BtnClearClick()
{
    ui_.Memo_Log->clear();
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
    // click() takes the same path as a press by the user and does nothing while the button is
    // disabled.
    ui_.livePage->BtnGetMesswert->click();
}

void TForm1::setAutoGetActive(bool active)
{
    autoGetActive_ = active;
    ApplyAutoGetState();
}

void TForm1::ApplyAutoGetState()
{
    // start() on a running timer begins its 1000 ms again, so calling this repeatedly puts off the
    // next poll.
    if (autoGetActive_)
        GetTimer->start();
    else
        GetTimer->stop();
    ui_.livePage->showPolling(autoGetActive_);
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
// In these four requests the argument is ten times the figure in the button's name: 40 for 4 mA,
// 200 for 20 mA.
void TForm1::Btn0mAClick() { sendCommand(protocol::analogueTestRequest(0)); }
void TForm1::Btn4mAClick() { sendCommand(protocol::analogueTestRequest(40)); }
void TForm1::Btn10mAClick() { sendCommand(protocol::analogueTestRequest(100)); }
void TForm1::Btn20mAClick() { sendCommand(protocol::analogueTestRequest(200)); }
// Both buttons send the same request, and these handlers keep no record of a test under way, so
// pressing either without one just sends it.
void TForm1::BtnMesswertClick() { sendCommand(protocol::backToMeasuredValueRequest()); }
void TForm1::BtnMesswert2Click() { sendCommand(protocol::backToMeasuredValueRequest()); }

void TForm1::BtnSetFrqClick()
{
    // The value is taken at the moment of the click and not kept here.
    sendCommand(protocol::frequencyTestRequest(ui_.pages->SpinEditFreq1->value()));
}

void TForm1::logLine(const QString& line)
{
    // Touches a control, so it may be called on the GUI thread only; this also binds every object
    // that was given logLine() as a callback.
    ui_.Memo_Log->appendPlainText(line);
}

void TForm1::showError(const QString& text)
{
    dialogs_.warn(this, text);
}
