#pragma once
// The command line of korvax-led-cli: one command with its options, and the options
// common to all, in any order.
//
//   korvax-led-cli [--simulate] [--timeout SECONDS] [--trace FILE] info
//   korvax-led-cli [...] read [-o FILE.zev] [--json]
//   korvax-led-cli [...] write FILE.zev
//   korvax-led-cli [...] monitor [--count N] [--csv FILE]
//   korvax-led-cli --help | --version

#include <QString>
#include <QStringList>

namespace cli {

// What the program returns; --help and the README list them.
enum ExitCode {
    kDone = 0,
    kUsage = 2,             // the command line is wrong
    kNoTransmitter = 3,     // none found in time, or it cannot be opened (and why)
    kAnswerFailed = 4,      // an answer refused by its checks, an error answer, or none in time
    kFileRefused = 5,       // a configuration file that cannot be used, or an output file
                            // that cannot be written
    kVerifyFailed = 6,      // what the transmitter holds after a write differs from the file
};

enum class Command { None, Info, Read, Write, Monitor };

struct CliOptions {
    Command command = Command::None;
    bool help = false;
    bool version = false;
    bool simulate = false;
    // Waiting for an answer, and for the transmitter to turn up. --timeout sets both.
    int answerTimeoutMs = 3100;
    int findTimeoutMs = 10000;
    QString outputFile;  // read -o
    bool json = false;   // read --json
    QString inputFile;   // write FILE
    int count = 0;       // monitor --count; 0 until stopped
    QString csvFile;     // monitor --csv
    QString traceFile;   // --trace: the communication trace, appended to
    QString usageError;  // set when the command line cannot be used
};

// `arguments` without the program name.
CliOptions parseCliArguments(const QStringList& arguments);

QString cliHelpText();

}  // namespace cli
