#pragma once
// TForm1, the main window: the owner of the HID link, the timers and the settings
// controls for the whole run. Each tab page is built by a page class of its subsystem;
// the handlers here are short and call into subsystem code.
//
// Every control carries its documented name as object name, so tests find it with
// findChild<>().

#include "hid/EasyHID.h"
#include "protocol/AnswerHandler.h"
#include "protocol/HidReport.h"
#include "tools/ProgressHost.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class LivePage;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace config {
class SettingsPages;
}
namespace lang {
class Localisation;
}
namespace reporting {
class ReportCommands;
}

class TForm2;
class TForm3;
class TForm4;
class TForm5;

class TForm1 : public QMainWindow, public ProgressHost {
    Q_OBJECT
public:
    // api must outlive the window. The create handler runs here.
    explicit TForm1(hid::HidApi& api, QWidget* parent = nullptr);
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

    // The common refresh after every settings change, load and paint. The graphs and the
    // page rules it drives come with the live view; the caller tag is kept for its log.
    void UpdatePanel(const QString& tag);

    // The controls of the five settings pages.
    config::SettingsPages& settingsPages() { return *pages_; }
    // Brings ActiveRange, the cell constants, the unit and scale labels and the limits of
    // the switch-point edits in line with the selected measuring range.
    void ApplyMeasuringRange();
    // Loads a configuration answer that has passed its checks into the settings controls.
    void LoadConfigFrame(const protocol::HidReport& answer);
    // The configuration frame of the settings shown, its trace appended to Memo_Log; empty,
    // with nothing logged, when a setting cannot be encoded.
    std::optional<protocol::HidReport> buildConfigFrame();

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

    // Where operator errors go. Empty: a message box. Tests set it to capture the text.
    inline static std::function<void(const QString&)> errorSink;

public slots:
    void EasyHID1ShowStatus(const QString& Status);
    void EasyHID1ConnectionEvent(bool Connectstate);
    void StartTimerTimer();
    void BtnKundeClick();
    void BtnLogClick();
    void ButtonRechnerClick();
    void BtnDruckenClick();
    void BtnReportEditClick();
    void BtnClearClick();
    void Beenden1Click();
    void SB_AutogetClick();
    void SprachwahlChange();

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

    void CB_MessbereichChange();
    void CB_relias_quelleChange();
    void CB_relais_funktionChange();
    void CB_analog_quelleChange();
    void CB_AnalogOutChange();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    void buildPages();
    void buildButtons();
    void buildStatusBar();
    QWidget* buildUsbPage();

    void FormCreate();
    void FormClose();
    void ScanLanguages();
    void connectSettingsPages();
    void sendCommand(const protocol::HidReport& report);
    void openProgress(const QString& message);
    void showError(const QString& text);
    void logLine(const QString& line);
    // The texts of this window that come from the message catalogue, in the language in force.
    void refreshMessageTexts();
    void setServiceControlsVisible(bool visible);
    void placeOnScreen();

    friend class Form1Answers;

    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    TForm5* Form5 = nullptr;
    protocol::AnswerHandler answers_;
    std::unique_ptr<protocol::AnswerSink> answerSink_;
    protocol::LiveValues liveValues_;

    int internValue_ = 0;
    int languageIndex_ = 0;
    bool autoGetActive_ = false;

    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* TabSheet8 = nullptr;
    LivePage* livePage_ = nullptr;
    QPlainTextEdit* Memo_Log = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* VersionLabel = nullptr;
    QComboBox* Sprachwahl = nullptr;
    std::unique_ptr<config::SettingsPages> pages_;
    std::unique_ptr<lang::Localisation> localisation_;
    std::unique_ptr<reporting::ReportCommands> reports_;

    QGroupBox* GroupBox7 = nullptr;
    QPushButton* BtnSchreiben = nullptr;
    QPushButton* BtnLesen = nullptr;
    QPushButton* BtnDrucken = nullptr;
    QPushButton* BtnReportEdit = nullptr;
    QPushButton* ButtonRechner = nullptr;
    QPushButton* BtnLog = nullptr;
    QPushButton* BtnKunde = nullptr;

    QAction* ffnen1 = nullptr;
    QAction* Speichern1 = nullptr;
    QAction* Speichernunter1 = nullptr;
    QAction* Beenden1 = nullptr;

    QLabel* statusPanels_[4] = {};

    QTimer* StartTimer = nullptr;
    QTimer* GetTimer = nullptr;
};
