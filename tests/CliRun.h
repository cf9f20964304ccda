#pragma once
// Runs korvax-led-cli in-process against a transmitter of the test's choosing and keeps
// what it wrote to each stream.

#include "cli/CliRunner.h"

#include <QBuffer>
#include <QStringList>

struct CliResult {
    int exitCode;
    QByteArray out;
    QByteArray err;
};

inline CliResult runCli(hid::HidApi& api, const QStringList& arguments)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int code = cli::runCli(arguments, api, out, err);
    return {code, out.data(), err.data()};
}
