#pragma once
// korvax-led-cli as a function: the program's main() is a thin shell around runCli(), and
// tests run it in-process against a simulated or scripted transmitter.

#include "hid/HidApi.h"

#include <QIODevice>
#include <QStringList>

#include <atomic>

namespace cli {

// Runs the command line `arguments` (without the program name) against `api`, whichever
// transmitter it stands for (--simulate is the caller's to honour). Data goes to `out`,
// messages to `err`; returns the exit code (CliOptions.h). Needs a QCoreApplication.
int runCli(const QStringList& arguments, hid::HidApi& api, QIODevice& out, QIODevice& err);

// Set by the Ctrl+C handler of main(): a running monitor ends at its next look (a tenth
// of a second), closing what it wrote, and returns 0.
std::atomic<bool>& stopRequested();

}  // namespace cli
