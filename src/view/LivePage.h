#pragma once
// The page "Live": the polling button, the live labels and the diagnostic list of the
// service mode. The labels are written by the live display; this class only builds them.

#include <QWidget>

class LogView;
class QLabel;
class QPushButton;
class QToolButton;

class LivePage : public QWidget {
    Q_OBJECT
public:
    explicit LivePage(QWidget* parent = nullptr);

    QToolButton* SB_Autoget;
    QPushButton* BtnGetMesswert;  // never shown; the polling timer clicks it
    LogView* Memo3;               // service mode only
    QLabel* TempLabel;
    QLabel* OhmLabel;
    QLabel* LFLabelUnKomp;
    QLabel* LFLabelKomp;
    QLabel* Label43;
    QLabel* LabelZKLive;
    QLabel* LabelMWLive;
};
