// korvax-sim-uhid: the simulated transmitter as a kernel HID device, so the program's
// real hidapi path (hidraw, udev, hid_open by vendor and product id) can be used and
// tested without the hardware. Needs write access to /dev/uhid.
//
// It runs until SIGINT, SIGTERM or SIGHUP and then removes the device, which every
// program that has it open sees as an unplug.

#include "sim/SimulatedTransmitter.h"
#include "sim/uhid/SimLog.h"
#include "sim/uhid/TransmitterBridge.h"

#include <QByteArray>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/signalfd.h>
#include <unistd.h>

namespace {

constexpr const char* kUsage =
    "Usage: korvax-sim-uhid [--echo] [--uhid <path>]\n"
    "Presents the simulated KORVAX-LED transmitter as a USB HID device (E2B7:0009)\n"
    "through /dev/uhid until it is stopped with Ctrl+C, SIGTERM or SIGHUP.\n"
    "Needs root, or write access to /dev/uhid through a udev rule such as\n"
    "  KERNEL==\"uhid\", MODE=\"0660\", GROUP=\"plugdev\"\n"
    "Written reports and answers are logged as hexadecimal lines on standard output.\n"
    "\n"
    "  --echo         test aid: answer every written report with an echo of it (below)\n"
    "  --uhid <path>  the uhid device (default /dev/uhid)\n"
    "  --help         show this text\n"
    "\n"
    "Echo answer: the written report's 63 bytes after the report number, then EC.\n";

struct Options {
    bool echo = false;
    std::string uhidPath = "/dev/uhid";
};

// Returns an exit code when the program should end right away.
int parseArguments(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--echo") {
            options->echo = true;
        } else if (argument == "--uhid" && i + 1 < argc) {
            options->uhidPath = argv[++i];
        } else if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "korvax-sim-uhid: unknown argument '%s'\n%s", argv[i], kUsage);
            return 2;
        }
    }
    return -1;
}

// Test aid, not device behaviour: the answer to --echo. It lets a test see a report
// travel the whole way (program -> hidraw -> uhid -> model, then model -> uhid ->
// hidraw -> program) before the model speaks the protocol, and its layout shows where
// the report number went: the answer is bytes 1..63 of the written report followed by
// EC, without any number byte in front.
QByteArray echoAnswer(const QByteArray& written)
{
    QByteArray answer = written.mid(1, sim::uhid::TransmitterBridge::kReportLength - 1);
    answer.append(sim::uhid::TransmitterBridge::kReportLength - 1 - answer.size(), '\0');
    answer.append(static_cast<char>(0xEC));
    return answer;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const int exitCode = parseArguments(argc, argv, &options); exitCode >= 0)
        return exitCode;

    // The stop signals are taken from a signalfd in the event loop, so they are blocked
    // here before any thread exists (threads inherit the mask).
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    if (sigprocmask(SIG_BLOCK, &stopSignals, nullptr) != 0) {
        sim::uhid::errorLine(std::string("cannot block the stop signals: ") + std::strerror(errno));
        return 1;
    }
    const int stopFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);
    if (stopFd < 0) {
        sim::uhid::errorLine(std::string("cannot watch the stop signals: ") + std::strerror(errno));
        return 1;
    }
    // A reader of our log that went away must not kill us before the device is removed.
    std::signal(SIGPIPE, SIG_IGN);

    sim::SimulatedTransmitter model;
    sim::uhid::TransmitterBridge bridge(model);
    if (options.echo) {
        sim::uhid::logLine("--echo: every written report is answered with its echo (test aid)");
        bridge.setReportWrittenHook(
            [&model](const QByteArray& written) { model.queueInputReport(echoAnswer(written)); });
    }
    const int exitCode = bridge.run(options.uhidPath, stopFd);
    ::close(stopFd);
    return exitCode;
}
