#pragma once
// The page "Verlauf": the measurement of the last minutes to the last day as a time
// chart, the compensated conductivity on the left axis in the unit of the selected range
// and the temperature on the right, with the switch-point bands of the outputs shaded
// behind the curves in the colours of the scale graphs. "Aufzeichnen" writes every checked
// measurement to a CSV file until "Stopp"; "Bild speichern" keeps the chart as PNG.
//
// The history is kept in nanosiemens per cm and turned into the range unit when drawn, so
// a change of range redraws the whole history on the new axis.

#include "device/DeviceSettings.h"
#include "device/MeasuringRange.h"
#include "protocol/AnswerHandler.h"
#include "view/TrendCsv.h"
#include "view/TrendDecimation.h"
#include "view/TrendSeries.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace view {
class Dialogs;
class TrendChart;
}

class TrendPage : public QWidget {
    Q_OBJECT
public:
    explicit TrendPage(QWidget* parent = nullptr);
    ~TrendPage() override;

    // A measurement answer that passed its checks, received at `time`: a point of the
    // chart and, while recording, a row of the file.
    void addMeasurement(const QDateTime& time, const protocol::LiveValues& values);
    // The transmitter went away: the curves break here instead of joining across.
    void addGap(const QDateTime& time);
    // The switch points shown on the settings pages, in the unit of `range`.
    void setBands(const config::DeviceSettings& settings, const config::TActiveRange& range);

    const view::TrendRing& history() const { return ring_; }
    bool isRecording() const { return recorder_ != nullptr; }
    // "Stopp": the recording's file is closed.
    void stopRecording();
    // Redraws the chart from the history; done after each point while the page is shown.
    void redraw();

    // The time a measurement is stamped with; the system clock unless a test sets one.
    // In UTC: taking it costs no look at the time zone every second, and a recording
    // writes it as local time with its offset anyway.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };
    // The dialogs that ask for the files of a recording and a picture and tell why one
    // failed; the toolkit's until the window hands in its own. Must outlive the page.
    void setDialogs(view::Dialogs& dialogs) { dialogs_ = &dialogs; }

    view::TrendChart* ChartVerlauf;
    QComboBox* CB_Zeitraum;        // 5 min, 1 h, 8 h, 24 h
    QPushButton* BtnAufzeichnen;
    QPushButton* BtnStopp;
    QPushButton* BtnBildSpeichern;
    QLabel* LabelVerlaufWert;      // time and values under the mouse
    QLabel* LabelAufzeichnung;     // the file being recorded to

    // The visible span of each item of CB_Zeitraum, in seconds.
    static QList<int> spans();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void redrawIfShown();
    void startRecording();
    void savePicture();
    void showPointNear(qint64 msecs);
    void showBands();
    // A file to write, with `suffix` added to a name typed without one; empty: cancelled.
    QString askFile(const QString& filter, const QString& suffix);
    void tell(const QString& text);

    view::Dialogs* dialogs_;
    view::TrendRing ring_;
    view::TrendDecimation conductivityTrend_{&view::TrendPoint::conductivity};
    view::TrendDecimation temperatureTrend_{&view::TrendPoint::temperature};
    std::unique_ptr<view::CsvRecorder> recorder_;
    QString recordingPath_;
    int nanoSiemensPerUnit_ = 1;
    double fullScale_ = 0;
    config::DeviceSettings settings_;
    int drawnWidth_ = 0;
    bool stale_ = false;  // points arrived while the page was hidden

    QString unit_;                // of the left axis
    bool bandsStale_ = true;  // the switch points changed since the bands were handed over
};
