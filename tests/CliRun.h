#pragma once
// Runs korvax-led-cli in-process against a transmitter of the test's choosing and keeps
// what it wrote to each stream; and the files the command-line tests hand it and get back.

#include "cli/CliRunner.h"

#include <QBuffer>
#include <QFile>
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

inline bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
