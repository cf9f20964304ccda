/*
 * Hands the calls that the protocol code makes on an AnswerSink to the TForm1 it was built with,
 * or to that form's live page, so the answer handling never touches a widget itself.
 */
#pragma once
// What the answer handling does to the main window and its dialogs.

#include "protocol/AnswerHandler.h"

class TForm1;

class Form1Answers final : public protocol::AnswerSink {
public:
    explicit Form1Answers(TForm1& form) : form_(form) {}

    void logLine(const QString& line) override;
    void diagnosticLine(const QString& line) override;
    void clearDiagnostics() override;
    void failProgress(const QString& message) override;
    void finishProgress() override;
    void loadConfigFrame(const protocol::HidReport& answer) override;
    bool takeConfigForComparison(const protocol::HidReport& answer) override;
    void updatePanel(const QString& tag) override;
    void setAutoGetActive(bool active) override;
    std::optional<protocol::HidReport> referenceFrame() override;
    void showMismatchWarning() override;
    void showLiveValues(const protocol::LiveValues& values) override;
    void drawLiveMarkers() override;

private:
    // Held by reference, so the form has to outlive this object.
    TForm1& form_;
};
