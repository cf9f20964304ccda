#pragma once
// One run of a command against the transmitter: the link, the program's answer handling
// with every check, and the settings as the window's pages would hold them. Answers pass
// through protocol::AnswerHandler exactly as in the window; what the window would show
// lands here instead, and messages go to standard error.

#include "cli/CliLink.h"
#include "cli/CliOptions.h"
#include "protocol/AnswerHandler.h"
#include "settings/SettingsModel.h"

#include <QIODevice>
#include <QString>

#include <functional>
#include <optional>

namespace cli {

// Control characters (escape sequences among them) shown as "\x1b", so a text from a file,
// the device or the command line cannot steer the terminal; line breaks and tabs stay.
QString escapedForTerminal(const QString& text);
// Writes text for a person, escaped, as UTF-8, and lets it out at once, so lines appear as
// they happen.
void print(QIODevice& device, const QString& text);

class CliSession : private protocol::AnswerSink {
public:
    CliSession(hid::HidApi& api, const CliOptions& options, QIODevice& out, QIODevice& err);

    // Waits for the transmitter; kDone, or kNoTransmitter with the reason said.
    int connectDevice();

    // Reads the configuration into settings() as "Lesen" loads it; kDone or why not.
    int readConfiguration();
    // Reads the configuration without loading it, as the comparison does; the checked
    // answer lands in `answer`.
    int readConfigurationAnswer(protocol::HidReport& answer);
    // Writes `frame` and waits for its checked acknowledgement.
    int writeConfiguration(const protocol::HidReport& frame);
    // Sends `request` and waits for a report that `accept` takes (version answers and the
    // like, which the answer handling only logs). kDone, or kAnswerFailed with why said.
    int exchangeRaw(const protocol::HidReport& request,
                    const std::function<bool(const protocol::HidReport&)>& accept);

    config::SettingsModel& settings() { return settings_; }
    CliLink& link() { return link_; }
    const CliOptions& options() const { return options_; }
    QIODevice& out() { return out_; }
    void say(const QString& message) { print(err_, message + QLatin1Char('\n')); }

    // Measurements: every checked answer goes to onLive. The configuration checksum of
    // the first one is the reference; an answer that names another says so once and
    // becomes the reference.
    std::function<void(const protocol::LiveValues&)> onLive;

private:
    void handleReport(const protocol::HidReport& report);
    void startTrace(const QString& path);
    int awaitAnswer(const protocol::HidReport& request, const std::function<bool()>& done);

    // protocol::AnswerSink
    void logLine(const QString&) override {}
    void diagnosticLine(const QString&) override {}
    void clearDiagnostics() override {}
    void failProgress(const QString& message) override;
    void finishProgress() override { finished_ = true; }
    void loadConfigFrame(const protocol::HidReport& answer) override;
    bool takeConfigForComparison(const protocol::HidReport& answer) override;
    void updatePanel(const QString& tag) override { settings_.updatePanel(tag); }
    void setAutoGetActive(bool) override {}
    std::optional<protocol::HidReport> referenceFrame() override;
    void showMismatchWarning() override;
    void showLiveValues(const protocol::LiveValues& values) override;
    void drawLiveMarkers() override {}

    const CliOptions& options_;
    QIODevice& out_;
    QIODevice& err_;
    CliLink link_;
    protocol::AnswerHandler answers_;
    config::SettingsModel settings_;

    std::optional<QString> failure_;
    bool finished_ = false;
    bool loaded_ = false;
    bool keepAnswer_ = false;
    std::optional<protocol::HidReport> keptAnswer_;
    std::optional<quint16> referenceChecksum_;
    quint16 lastChecksum_ = 0;
};

}  // namespace cli
