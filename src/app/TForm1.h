#pragma once
// TForm1, the main window: the owner of the HID link, the timers and the settings
// controls for the whole run. Each tab page is built by a page class of its subsystem;
// the handlers here are short and call into subsystem code.
//
// Every control carries its documented name as object name, so tests find it with
// findChild<>().

#include "app/Form1Layout.h"
#include "app/StartArguments.h"
#include "hid/EasyHID.h"
#include "protocol/AnswerHandler.h"
#include "protocol/ConfigFrame.h"
#include "protocol/HidReport.h"
#include "settings/SettingsModel.h"
#include "tools/ProgressHost.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class LivePage;
class TrendPage;
class LogView;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace msg {
struct Message;
}
namespace config {
class ConfigFileActions;
class SettingsBinding;
class SettingsPages;
}
namespace view {
class Dialogs;
class ScaleGraphs;
}
namespace lang {
class Localisation;
}
namespace reporting {
class ReportCommands;
}

class TraceActions;
class TForm2;
class TForm3;
class TForm4;
class TForm5;

class TForm1 : public QMainWindow, public ProgressHost {
    Q_OBJECT
public:
    // api and dialogs must outlive the window. The create handler runs here.
    TForm1(hid::HidApi& api, view::Dialogs& dialogs, QWidget* parent = nullptr);
    ~TForm1() override;

    hid::TEasyHID* EasyHID1 = nullptr;

    // The secondary windows, created after this one; none of them exists during start-up.
    void setCompanions(TForm2* form2, TForm3* form3, TForm4* form4, TForm5* form5);

    int InternValue() const override { return internValue_; }
    bool AutoGetActive() const { return autoGetActive_; }
    int LanguageIndex() const { return languageIndex_; }

    // Makes the polling timer and its button follow AutoGetActive.
    void ApplyAutoGetState();
    void setAutoGetActive(bool active) override;

    // The common refresh after every settings change, load and paint: the caller's tag in
    // the log window, the relay-page rules, the graphs.
    void UpdatePanel(const QString& tag);
    // Any change of a setting: polling stops and the change mark is set.
    void SettingsChanged();
    void ShowModifiedMark();
    void RepaintConductivityGraph();
    // Both scale graphs from the settings shown, without needles.
    void DrawScales();

    // The controls of the five settings pages, the view of the settings model.
    config::SettingsPages& settingsPages() { return *ui_.pages; }
    // The settings the window holds, for whatever reads them (frames, files, graphs,
    // bands, the report, comparisons).
    const config::SettingsModel& heldSettings() const { return settings_; }
    config::SettingsModel& settingsModel() { return settings_; }
    view::ScaleGraphs& scaleGraphs() { return *ui_.scaleGraphs; }
    // Brings the cell constants, the unit and scale labels and the limits of the
    // switch-point edits in line with the selected measuring range.
    void ApplyMeasuringRange();
    // Loads a configuration answer that has passed its checks into the settings.
    void LoadConfigFrame(const protocol::HidReport& answer);
    // The configuration frame of the settings shown, its trace appended to Memo_Log; empty,
    // with nothing logged, when a setting cannot be encoded (its control's name then goes
    // to invalidField).
    std::optional<protocol::HidReport> buildConfigFrame(QString* invalidField = nullptr);

    // --- what the answer handling asks of the window (Form1Answers) ---
    void logLine(const QString& line);  // Memo_Log
    LivePage& livePage() { return *ui_.livePage; }
    // The read or write under way failed, or ended well: the progress dialog closes and
    // the status line says so.
    void failTransfer(const QString& message);
    void finishTransfer();
    // A configuration answer that "Unterschiede anzeigen" asked for: shown beside the
    // window's settings, and true. False when the answer is one to load.
    bool takeComparisonAnswer(const protocol::HidReport& answer);
    void showMismatchWarning();

    // Every input report of the transmitter: logged, checked and dispatched.
    void EasyHID1RecvData(const unsigned char* Data, qint64 Length);
    // The live labels and the values that outlive a measurement answer.
    void ShowLiveValues(const protocol::LiveValues& values);
    // Redraws the graphs with the needles of the latest measurement.
    void DrawLiveMarkers();
    const protocol::LiveValues& liveValues() const { return liveValues_; }

    // The report's value of a template variable, read from the controls at this moment.
    QString frReport1GetValue(const QString& name) const;
    reporting::ReportCommands& reports() { return *reports_; }

    // The configuration file last saved or opened; empty after a read from the device.
    QString CurrentConfigFile;
    // Writes the settings into `fileName` (".zev" appended unless it ends so) and makes it
    // the current file. False when nothing was saved; the operator has been told why.
    bool SaveAs(const QString& fileName);
    // Opens a configuration file with every check of "Öffnen", without a dialog: for a
    // file dropped onto the window or named at start. False when the file was refused.
    bool openConfigFile(const QString& path);

    // What the program was started with: every argument it does not know is named in
    // Memo_Log, a configuration file given at start is kept for StartConfigFile(), and a
    // trace file starts the communication trace.
    void setStartArguments(const app::StartArguments& arguments);
    // The ".zev" file named at start, opened as "Öffnen" would as soon as the event loop
    // runs; empty when none was given.
    QString StartConfigFile() const { return startConfigFile_; }

    // The settings were changed and not saved: asks whether to save them ("Speichern",
    // "Verwerfen", "Abbrechen"). True when the caller may replace them.
    bool settleUnsavedSettings();

public slots:
    void EasyHID1ShowStatus(const QString& Status);
    void EasyHID1ConnectionEvent(bool Connectstate);
    void EasyHID1OpenRefused(const QString& node, hid::OpenRefusal refusal, const QString& detail);
    void StartTimerTimer();
    void BtnKundeClick();
    void BtnLogClick();
    void ButtonRechnerClick();
    void BtnDruckenClick();
    void BtnReportEditClick();
    void BtnClearClick();
    void Beenden1Click();
    void Speichern1Click();
    void Speichernunter1Click();
    void ffnen1Click();
    void SB_AutogetClick();
    void GetTimerTimer();
    void SprachwahlChange();
    void Panel_LFPaint();
    void Panel_TemperaturPaint();
    void PageControl1Exit();

    void BtnGetMesswertClick();
    void BtnGetVersionClick();
    void Btn0mAClick();
    void Btn4mAClick();
    void Btn10mAClick();
    void Btn20mAClick();
    void BtnMesswertClick();
    void BtnMesswert2Click();
    void BtnSetFrqClick();
    void BtnLesenClick();
    void BtnSchreibenClick();
    // "Unterschiede anzeigen" on the warning: reads the device's configuration to compare.
    void CompareWithDevice();
    void Mitdateivergleichen1Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildHelpers();
    void buildConfigFiles();

    void FormCreate();
    void FormClose();
    void ScanLanguages();
    void sendCommand(const protocol::HidReport& report);
    void openProgress(const QString& message);
    void showError(const QString& text);
    // The operator's answer to a question with these buttons: the index chosen, -1 for none.
    int ask(const QString& text, const QStringList& buttons);
    // The texts of this window that come from the message catalogue, in the language in force.
    void refreshMessageTexts();
    // "Lesen" and "Schreiben" say in their tool tips why they cannot act without a transmitter.
    void refreshTransferTips();
    // The program, its version, the current file and "*" while settings are not saved.
    void refreshWindowTitle();
    // A recording runs: asks whether to end it. True when it ended or none ran.
    bool settleRecording();
    // A few seconds in the status bar's message line.
    void sayInStatusLine(const QString& text);
    void setServiceControlsVisible(bool visible);
    void placeOnScreen();
    // Placed once more when first shown with a frame whose size is known.
    bool placedWithFrame_ = false;
    // The comparison of `other` with the window's settings, in a window of its own. False
    // (and said) when the window's settings cannot become a frame.
    bool showComparison(const protocol::HidReport& other, bool fromFile,
                        const QString& fileName = QString());
    // The next configuration answer is for a comparison, not for loading.
    bool compareNextAnswer_ = false;
    // What the status line says when the transfer under way ends well.
    const msg::Message* transferDone_ = nullptr;

    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    TForm5* Form5 = nullptr;
    protocol::AnswerHandler answers_;
    // The frame of the settings shown, built again only when they change.
    protocol::ConfigFrameCache referenceFrames_;
    std::unique_ptr<protocol::AnswerSink> answerSink_;
    protocol::LiveValues liveValues_;

    QString startConfigFile_;
    int internValue_ = 0;
    int languageIndex_ = 0;
    bool autoGetActive_ = false;

    view::Dialogs& dialogs_;
    // Before the controls, which show it and whose graphs read it.
    config::SettingsModel settings_;
    Form1Layout ui_;
    std::unique_ptr<config::ConfigFileActions> configFiles_;
    config::SettingsBinding* binding_ = nullptr;
    std::unique_ptr<lang::Localisation> localisation_;
    std::unique_ptr<reporting::ReportCommands> reports_;
    TraceActions* traceActions_ = nullptr;

    QTimer* StartTimer = nullptr;
    QTimer* GetTimer = nullptr;
};
