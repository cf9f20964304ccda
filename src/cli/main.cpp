// korvax-led-cli: reads, writes and verifies the transmitter's configuration and watches
// its measurements from a terminal or a script. QtCore only; no display needed.

#include "app/StandardStreams.h"
#include "cli/CliOptions.h"
#include "cli/CliRunner.h"
#include "hid/HidApi.h"
#include "sim/SimulatedTransmitter.h"

#include <QCoreApplication>
#include <QFile>

#include <hidapi.h>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// Only a flag: the monitor's event loop looks at it and ends cleanly.
void requestStop(int)
{
    cli::stopRequested() = true;
}

}  // namespace

int main(int argc, char** argv)
{
    app::useBinaryStandardStreams();
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);

    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly);

    const cli::CliOptions options = cli::parseCliArguments(arguments);
    hid_init();
    int result = 0;
    {
        std::unique_ptr<hid::HidApi> api;
        if (options.simulate)
            api = std::make_unique<sim::SimulatedTransmitter>();
        else
            api = hid::makeHidapi();
        result = cli::runCli(arguments, *api, out, err);
    }  // the device goes before the USB library
    hid_exit();
    return result;
}
