/*
 * Turns measurement answers into semicolon-separated rows and appends them to a file. The row
 * functions are pure: they scale the raw values, quote where needed and join, while the line
 * reader undoes the quoting. The recorder owns the device, adds the line ends and remembers the
 * first failed write, after which it accepts no more lines. A new file gets its byte order mark
 * and header before the recorder is handed out.
 */
#include "view/TrendCsv.h"

#include "files/WholeWrites.h"

#include "device/MeasuringRange.h"
#include "text/MessageCatalogue.h"
#include "text/NumberFormat.h"

#include <QFile>
#include <QFileDevice>
#include <QStringList>

#include <cstdlib>

namespace view {

namespace {

const QChar kSeparator = QLatin1Char(';');

// Plain decimal with a comma and no grouping, as spreadsheets in German locales read it.
QString number(double value)
{
    return numfmt::formatGeneral(value);
}

// Quotes only text that would break the row: a;b becomes "a;b", and a quote inside is doubled,
// which parseCsvLine() turns back into one.
QString field(const QString& text)
{
    if (!text.contains(kSeparator) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Local time with its offset from UTC, so rows on either side of a change to or from
// summer time stay in order and say when they were taken: 2026-03-09T08:05:03.042+01:00.
QString timeStamp(const QDateTime& time)
{
    const QDateTime local = time.toLocalTime();
    const int offset = local.offsetFromUtc();
    // The sign is taken off before splitting, so hours and minutes both come out positive: an
    // offset of -12600 s gives 210 minutes, written -03:30.
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
           + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
           + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0'))
                 .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString cellConstant(const protocol::LiveValues& values)
{
    // An empty field, not a guessed value, when the answer names no usable constant; a factor of
    // 10 gives 0,1.
    if (!values.namesCellConstant || values.cellFactor <= 0)
        return {};
    return number(1.0 / values.cellFactor);
}

}  // namespace

QString csvHeader()
{
    return msg::rs(msg::rscsvkopf);
}

QString csvRow(const QDateTime& time, const protocol::LiveValues& values)
{
    // A factor of zero or less counts as 1, so the divisions below stay defined.
    const int factor = values.cellFactor > 0 ? values.cellFactor : 1;
    double perUnit = 1;
    QString range = QStringLiteral("nS");
    if (values.rangeIndex >= 0 && values.rangeIndex < config::kRangeCount) {
        const config::MeasuringRange& row =
            config::measuringRanges()[static_cast<size_t>(values.rangeIndex)];
        perUnit = row.nanoSiemensPerUnit;
        range = row.caption;
    }
    // The order must match the columns of the header text. The factor divides conductivities but
    // multiplies the resistance, whose raw value counts tenths: raw 1234 gives 123,4 with factor 1
    // and 1234 with factor 10.
    const QStringList fields{
        timeStamp(time),
        number(values.temperature),
        number(values.conductivityUncompensated / double(factor) / perUnit),
        number(values.conductivityCompensated / double(factor) / perUnit),
        number(values.resistance / 10.0 * factor),
        field(range),
        cellConstant(values),
    };
    return fields.join(kSeparator);
}

QStringList parseCsvLine(const QString& line)
{
    QStringList fields;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    current += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == kSeparator) {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last field has no separator after it, so it is added here; an empty line gives one empty
    // field.
    fields << current;
    return fields;
}

CsvRecorder::CsvRecorder(std::unique_ptr<QIODevice> device) : device_(std::move(device)) {}

// Defined here because the header only declares QIODevice, and unique_ptr needs the full type to
// delete it.
CsvRecorder::~CsvRecorder() = default;

std::unique_ptr<CsvRecorder> CsvRecorder::create(const QString& path, QString* error)
{
    auto file = std::make_unique<QFile>(path);
    // Unbuffered: a row the disk cannot take is found at once and nothing of it waits in a
    // buffer when it is taken back.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        if (error)
            *error = file->errorString();
        return nullptr;
    }
    auto recorder = std::make_unique<CsvRecorder>(std::move(file));
    const QByteArray bom("\xEF\xBB\xBF");
    if (recorder->device_->write(bom) != bom.size() || !recorder->writeLine(csvHeader())) {
        // A failed header leaves its reason in error_; a failed byte order mark leaves it only in
        // the device.
        if (error)
            *error = recorder->error_.isEmpty() ? recorder->device_->errorString() : recorder->error_;
        return nullptr;
    }
    return recorder;
}

bool CsvRecorder::writeLine(const QString& line)
{
    // After a failure nothing more is written, so no later row can follow a missing one.
    if (!error_.isEmpty())
        return false;
    const std::optional<QString> failed =
        files::appendWhole(*device_, (line + QStringLiteral("\r\n")).toUtf8());
    if (failed)
        error_ = *failed;
    return !failed;
}

}  // namespace view
