#pragma once
// The settings of the transmitter (or of a file) beside those of the window, one row per
// setting, the differing ones marked and first. The window only shows a comparison made
// by protocol::compareConfigFrames; what its two buttons do is the main window's business,
// and closing it changes nothing.

#include "protocol/ConfigComparison.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

class CompareWindow : public QDialog {
    Q_OBJECT
public:
    // Where the left-hand values come from. A file has no "take over" or "write": the
    // file is opened and saved through the menu "Datei".
    enum class Source { Device, File };

    // `fileName` names the file compared with: in the title, and whole in the tool tip of
    // its column.
    CompareWindow(const protocol::FrameComparison& comparison, Source source,
                  QWidget* parent = nullptr, const QString& fileName = QString());

    std::function<void()> onTakeFromDevice;  // "Vom Gerät übernehmen"
    std::function<void()> onWriteToDevice;   // "In das Gerät schreiben"

    QLabel* LabelAnzahl = nullptr;
    QTableWidget* TableUnterschiede = nullptr;
    QPushButton* BtnVomGeraet = nullptr;
    QPushButton* BtnInsGeraet = nullptr;
    QPushButton* BtnSchliessen = nullptr;
};
