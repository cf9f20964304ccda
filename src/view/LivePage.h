#pragma once
// The page "Live": the polling button, the live labels and the diagnostic list of the
// service mode. The labels keep their texts until the next valid measurement answer; after
// a disconnection they show the last values.

#include <QIcon>
#include <QList>
#include <QWidget>

namespace view {
struct LiveTexts;
}

class LogView;
class QLabel;
class QPushButton;
class QToolButton;

class LivePage : public QWidget {
    Q_OBJECT
public:
    explicit LivePage(QWidget* parent = nullptr);

    // The polling button shows picture 0 while polling is on, picture 1 while it is off, and
    // says in its tool tip what a click does. While polling is off the values are greyed
    // and "Messung angehalten" stands above them: they are the last ones, not live.
    void showPolling(bool active);
    // The labels of one measurement answer, in the order the live display writes them. A
    // cell-constant text that is absent leaves its label as it was.
    void showLiveTexts(const view::LiveTexts& texts);

    // A measurement answer dropped because the settings shown cannot be encoded. Shows
    // `line` on the page; true when it is news (not the line already shown), so the caller
    // logs it once instead of every second.
    bool showDroppedMeasurement(const QString& line);
    // The settings can be encoded again: the line goes, and the next failure is news.
    void clearDroppedMeasurement();

    // The pictures of SB_Autoget; picture 0 means "polling on", picture 1 "polling off".
    QList<QIcon> ImageList2;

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
    QLabel* LabelMessungVerworfen;  // shown while measurement answers are dropped
    QLabel* LabelMessungAngehalten;  // shown while polling is off
};
