#pragma once
// The main window's controls and their arrangement, built once as a form's setupUi builds
// them: every control with its documented name, its text and size, the pages and buttons in
// their order, and each control's signal connected to its handler of TForm1. The handlers
// themselves, and the parts that work with them, are TForm1's.

#include <QSize>

#include <array>
#include <memory>

class LivePage;
class LogView;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TForm1;
class TrendPage;

namespace config {
class SettingsPages;
}
namespace view {
class ScaleGraphs;
}

struct Form1Layout {
    Form1Layout();
    ~Form1Layout();
    Form1Layout(const Form1Layout&) = delete;
    Form1Layout& operator=(const Form1Layout&) = delete;

    // The client area below the menu bar, wider where this platform's fonts need it.
    static constexpr QSize kClientSize{543, 722};

    // Builds the controls into `window` and connects them to its handlers.
    void setupUi(TForm1& window);

    // Menu "Datei"; "Mitschnitt" is shown in the service mode only.
    QMenu* Datei1 = nullptr;
    QAction* ffnen1 = nullptr;
    QAction* Speichern1 = nullptr;
    QAction* Speichernunter1 = nullptr;
    QAction* Mitdateivergleichen1 = nullptr;
    QAction* Mitschnitt1 = nullptr;
    QAction* Beenden1 = nullptr;

    // The settings pages with "Live", "Verlauf" and the service pages, and below them the
    // two scale graphs.
    QTabWidget* PageControl1 = nullptr;
    QComboBox* Sprachwahl = nullptr;
    QLabel* VersionLabel = nullptr;
    std::unique_ptr<config::SettingsPages> pages;
    QWidget* TabSheet8 = nullptr;  // "USB", in the service mode
    LogView* Memo_Log = nullptr;
    QPushButton* BtnClear = nullptr;
    QPushButton* BtnGetVersion = nullptr;
    LivePage* livePage = nullptr;
    TrendPage* trendPage = nullptr;
    QTabWidget* PageControl2 = nullptr;
    std::unique_ptr<view::ScaleGraphs> scaleGraphs;
    QPlainTextEdit* Memo1 = nullptr;

    // "Datenübermittlung"
    QGroupBox* GroupBox7 = nullptr;
    QPushButton* BtnSchreiben = nullptr;
    QPushButton* BtnLesen = nullptr;
    QPushButton* BtnDrucken = nullptr;
    QPushButton* BtnReportEdit = nullptr;
    QPushButton* ButtonRechner = nullptr;
    QPushButton* BtnLog = nullptr;
    QPushButton* BtnKunde = nullptr;

    // The status bar's four panels: the change mark, the file, the link, messages.
    std::array<QLabel*, 4> statusPanels{};

private:
    void buildMenu(QMainWindow& window);
    void buildPages(TForm1& window);
    void buildUsbPage();
    void buildButtons(QMainWindow& window);
    void buildStatusBar(QMainWindow& window);
    void connectHandlers(TForm1& window);
};
