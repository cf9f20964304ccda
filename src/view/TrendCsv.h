#pragma once
// Recording measurements to a CSV file that a spreadsheet in a German locale opens as it
// is: ";" between fields, "," before decimals, no thousands separators, UTF-8 with a byte
// order mark (without it some spreadsheets read "°C" and "µS" as two strange letters).
// Every row is flushed when written, so a crash or an unplug of the drive loses at most
// the row being written.

#include "protocol/AnswerHandler.h"

#include <QDateTime>
#include <QString>

#include <memory>

class QIODevice;

namespace view {

// The header row, in the language in force, without line end.
QString csvHeader();

// One row for a checked measurement answer received at `time` (written in local time,
// ISO 8601 with milliseconds and the offset from UTC), without line end. The conductivities are in the unit of the
// answer's range, which the range column names; an answer naming a range outside the
// table gets its conductivities in nS and the range column "nS".
QString csvRow(const QDateTime& time, const protocol::LiveValues& values);

// Splits one row written by csvRow() or csvHeader() into its fields (quoted fields
// included); what tests and the benchmark read back with.
QStringList parseCsvLine(const QString& line);

class CsvRecorder {
public:
    // Writes to `device`, which must be open for writing; the recorder owns it.
    explicit CsvRecorder(std::unique_ptr<QIODevice> device);
    ~CsvRecorder();

    // Creates or empties the file at `path` and writes the byte order mark and the header.
    // Null with `error` set when the file cannot be written.
    static std::unique_ptr<CsvRecorder> create(const QString& path, QString* error);

    // Appends one line and flushes it. False once a write has failed; `error()` then says
    // why, and everything written before stays in the file.
    bool writeLine(const QString& line);
    const QString& error() const { return error_; }

private:
    std::unique_ptr<QIODevice> device_;
    QString error_;
};

}  // namespace view
