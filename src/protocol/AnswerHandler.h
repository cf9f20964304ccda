#pragma once
// Every input report of the transmitter passes through AnswerHandler::handle(): it is
// logged as a hex dump, recognised by its kind letter, checked, and then closes or fails
// the progress dialog, loads a configuration, or becomes live values. What it does to the
// windows goes through AnswerSink, which the main window implements; the handler keeps no
// protocol state beyond the frame being handled.
//
//   kind  meaning                       checks                     on success
//   "E"   communication error           -                          FailProgress
//   "C"   error with detail R4 R5       -                          FailProgress
//   "s"   write acknowledgement         length 57, type, version,  FinishProgress
//   "S"   configuration (read answer)   checksum over R4..R59      FinishProgress, load
//   "M"   measurement                   length 29, type, version,  live values
//                                       config checksum R6/R7 against the settings shown

#include "protocol/HidReport.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace protocol {

// The values of one measurement answer. Resistance in tenths of an ohm and the
// conductivities in nanosiemens, all as the device sends them (before the cell factor).
struct LiveValues {
    int cellFactor = 1;             // 1, 10, 100 for "ZK 1", "ZK 01", "ZK 001"
    bool namesCellConstant = true;  // false for the code 11, which names none
    int rangeIndex = 0;
    quint32 resistance = 0;
    double temperature = 0;         // °C
    quint32 conductivityUncompensated = 0;
    quint32 conductivityCompensated = 0;
    int shunt = 0;

    // The compensated conductivity in nanosiemens per cm.
    double conductivity() const { return double(conductivityCompensated) / cellFactor; }
};

LiveValues decodeMeasurement(const HidReport& answer);

class AnswerSink {
public:
    virtual ~AnswerSink() = default;
    virtual void logLine(const QString& line) = 0;         // the communication log
    virtual void diagnosticLine(const QString& line) = 0;  // the diagnostic list of "Live"
    virtual void clearDiagnostics() = 0;
    virtual void failProgress(const QString& message) = 0;
    virtual void finishProgress() = 0;
    virtual void loadConfigFrame(const HidReport& answer) = 0;
    // A checked configuration answer that was asked for a comparison only: true when the
    // sink took it, and then nothing is loaded and polling stays as it is.
    virtual bool takeConfigForComparison(const HidReport& /*answer*/) { return false; }
    virtual void updatePanel(const QString& tag) = 0;
    virtual void setAutoGetActive(bool active) = 0;  // and apply it
    // The frame built from the settings shown, nothing sent; empty when it cannot be
    // built. Building writes its own log entries.
    virtual std::optional<HidReport> referenceFrame() = 0;
    virtual void showMismatchWarning() = 0;
    virtual void showLiveValues(const LiveValues& values) = 0;
    virtual void drawLiveMarkers() = 0;
};

class AnswerHandler {
public:
    // data holds 64 bytes; they are copied before anything else happens.
    void handle(const unsigned char* data, AnswerSink& sink);

    // The 64 bytes of the report handled last.
    const QByteArray& ReceivedFrame() const { return receivedFrame_; }

private:
    bool commonChecksPass(const HidReport& r, AnswerSink& sink) const;
    void handleMeasurement(const HidReport& r, AnswerSink& sink) const;

    QByteArray receivedFrame_;
};

// A number in upper-case hexadecimal with at least four digits.
QString hex4(quint32 value);

}  // namespace protocol
