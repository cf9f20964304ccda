#pragma once
// TForm1, the main window: the owner of the HID link, the timers and the settings
// controls for the whole run. Each tab page is built by a page class of its subsystem;
// the handlers here are short and call into subsystem code.
//
// Every control carries its documented name as object name, so tests find it with
// findChild<>().

#include "hid/EasyHID.h"

#include <QMainWindow>

class LivePage;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // api must outlive the window. The create handler runs here.
    explicit TForm1(hid::HidApi& api, QWidget* parent = nullptr);
    ~TForm1() override;

    hid::TEasyHID* EasyHID1 = nullptr;

    int InternValue() const { return internValue_; }
    bool AutoGetActive() const { return autoGetActive_; }
    int LanguageIndex() const { return languageIndex_; }

    // Makes the polling timer and its button follow AutoGetActive.
    void ApplyAutoGetState();
    void setAutoGetActive(bool active);

    // The common refresh after every settings change, load and paint. The graphs and the
    // page rules it drives come with the live view; the caller tag is kept for its log.
    void UpdatePanel(const QString& tag);

public slots:
    void EasyHID1ShowStatus(const QString& Status);
    void EasyHID1ConnectionEvent(bool Connectstate);
    void StartTimerTimer();
    void BtnKundeClick();
    void BtnClearClick();
    void Beenden1Click();
    void SB_AutogetClick();
    void SprachwahlChange();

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
    void ApplyMeasuringRange();
    void setServiceControlsVisible(bool visible);
    void placeOnScreen();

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
