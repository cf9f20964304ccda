/*
 * Turns one 64-byte report into calls on the sink. Each report is copied and logged as a hex dump,
 * then byte 3 selects the branch. Configuration answers and acknowledgements share one chain of
 * checks that fails the progress on the first error, while measurements have their own chain that
 * only logs a wrong header. A measurement is decoded and shown only if its configuration checksum
 * equals that of a frame built from the settings on screen, so a loaded configuration must be on
 * display before live values can appear.
 */
#include "protocol/AnswerHandler.h"

#include "protocol/ConfigFrame.h"
#include "protocol/Crc16.h"
#include "protocol/HexDump.h"
#include "text/MessageCatalogue.h"
#include "text/NumberFormat.h"

#include <QStringList>

namespace protocol {

namespace {

constexpr char kAnswerStart = 'C';
constexpr int kConfigAnswerLength = 57;
constexpr int kMeasurementAnswerLength = 29;
const QChar kCarriageReturn(0x0D);

QString joined(const msg::Message& first, const msg::Message& second)
{
    return msg::rs(first) + kCarriageReturn + msg::rs(second);
}

}  // namespace

// Four is a minimum width, not a limit: 0x1A gives "001A", while 0x12345 keeps its five digits.
QString hex4(quint32 value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

LiveValues decodeMeasurement(const HidReport& r)
{
    LiveValues v;
    // The cell code sits in bits 1 and 2. For example, r[8] = 0x04 shifted right by one is 2,
    // which selects factor 100; bit 0 and the upper bits are ignored. Code 3 falls back to factor
    // 1, so that conductivity() never divides by zero.
    switch ((r[8] >> 1) & 0x03) {
    case 0: v.cellFactor = 1; break;
    case 1: v.cellFactor = 10; break;
    case 2: v.cellFactor = 100; break;
    default:
        v.cellFactor = 1;
        v.namesCellConstant = false;
        break;
    }
    v.rangeIndex = r[9];
    v.resistance = readLittleEndian(r, 10, 4);
    // Sent in tenths of a degree, low byte first: the bytes FA 00 read as 250 and become 25.0.
    v.temperature = readLittleEndian(r, 14, 2) / 10.0;
    v.conductivityUncompensated = readLittleEndian(r, 16, 4);
    v.conductivityCompensated = readLittleEndian(r, 20, 4);
    v.shunt = r[25];
    return v;
}

void AnswerHandler::handle(const unsigned char* data, AnswerSink& sink)
{
    // The explicit length keeps zero bytes, which would otherwise end the text early.
    receivedFrame_ = QByteArray(reinterpret_cast<const char*>(data), 64);
    HidReport r;
    std::copy_n(data, r.size(), r.begin());

    QStringList dump;
    LogHexDump(receivedFrame_, dump);
    for (const QString& line : dump)
        sink.logLine(line);

    // Tested after the dump, so a report with another start byte still shows up in the log before
    // it is dropped.
    if (r[0] != kAnswerStart)
        return;

    // The letter's case matters: 's' acknowledges a write, 'S' carries a configuration.
    switch (r[3]) {
    case 'E':
        sink.logLine(msg::rs(msg::rskommunikationsfehler));
        sink.failProgress(joined(msg::rskommunikationsfehler, msg::rserneutsenden));
        break;
    case 'C':
        if (r[4] == 'R' && r[5] == 'C') {
            sink.logLine(QStringLiteral("Übertragungsproblem / CRC Fehler auf der Empfängerseite"));
            sink.failProgress(joined(msg::rscrc, msg::rserneutsenden));
        } else {
            sink.logLine(QStringLiteral("Fehler unbekannt"));
            sink.failProgress(joined(msg::rskommunikationsfehler, msg::rserneutsenden));
        }
        break;
    case 's':
        sink.logLine(QStringLiteral("Config Senden empfangen"));
        if (commonChecksPass(r, sink))
            sink.finishProgress();
        break;
    case 'S':
        sink.logLine(QStringLiteral("Config lesen empfangen"));
        if (commonChecksPass(r, sink)) {
            sink.logLine(QStringLiteral("CRC OK:"));
            sink.finishProgress();
            // The progress is already finished here, so a comparison read closes its dialog too,
            // yet leaves the settings and polling alone.
            if (sink.takeConfigForComparison(r))
                break;
            // Loading precedes the switch to polling because measurements are compared with the
            // settings shown; polling against the old ones could end in a mismatch warning.
            sink.loadConfigFrame(r);
            sink.updatePanel(QStringLiteral("EasyHID1RecvData"));
            sink.setAutoGetActive(true);
        }
        break;
    case 'M':
        handleMeasurement(r, sink);
        break;
    default:
        break;
    }
}

// Checks run in the order length, device type, version, checksum, and the first failure ends them.
// Every failure both logs a line and fails the progress, so the caller has nothing left to do on
// false.
bool AnswerHandler::commonChecksPass(const HidReport& r, AnswerSink& sink) const
{
    if (r[1] != kConfigAnswerLength) {
        sink.logLine(QStringLiteral("Länge NOK: Erwartet 57, empfangen: ") + QString::number(r[1]));
        sink.failProgress(msg::rs(msg::rslangenotok) + QString::number(r[1]));
        return false;
    }
    sink.logLine(QStringLiteral("Länge OK"));
    if (r[4] != kDeviceType) {
        sink.logLine(QStringLiteral("Gerätetyp NOK"));
        sink.failProgress(msg::rs(msg::rsfalschemesszelle));
        return false;
    }
    sink.logLine(QStringLiteral("Gerätetyp OK"));
    if (r[5] != kProtocolVersion) {
        sink.logLine(QStringLiteral("Version NOK"));
        sink.failProgress(msg::rs(msg::rsversionskonflikt));
        return false;
    }
    sink.logLine(QStringLiteral("Version OK"));

    // The configuration bytes followed by their checksum give 0.
    if (ComputeCrc16(r.data() + kChecksumFirst, kChecksumLength + 2) == 0)
        return true;
    // Both values are worked out separately only for the message; the decision has already been
    // made by the zero test above.
    const quint16 expected = ComputeCrc16(r.data() + kChecksumFirst, kChecksumLength);
    const quint16 received = storedChecksum(r);
    sink.logLine(QStringLiteral("!!! CRC Fehler !!!"));
    sink.logLine(QStringLiteral("CRC Soll: ") + hex4(expected));
    sink.logLine(QStringLiteral("CRC Empfangen: ") + hex4(received));
    sink.failProgress(msg::rs(msg::rscrc1) + kCarriageReturn + msg::rs(msg::rscrc2) + hex4(expected)
                      + kCarriageReturn + msg::rs(msg::rscrc3) + hex4(received));
    sink.logLine(hexsLine(QByteArrayView(r.data() + kChecksumFirst, kChecksumLength + 1)));
    return false;
}

// Failures in the header are only logged and leave the progress untouched, unlike in
// commonChecksPass(), since no dialog is failed from a measurement.
void AnswerHandler::handleMeasurement(const HidReport& r, AnswerSink& sink) const
{
    sink.logLine(QStringLiteral("Messdaten empfangen"));
    if (r[1] != kMeasurementAnswerLength) {
        sink.logLine(QStringLiteral("Länge NOK: Erwartet 29, empfangen: ") + QString::number(r[1]));
        return;
    }
    if (r[4] != kDeviceType) {
        sink.logLine(QStringLiteral("Gerätetyp NOK"));
        return;
    }
    if (r[5] != kProtocolVersion) {
        sink.logLine(QStringLiteral("Version NOK"));
        return;
    }
    // Cleared only once the header is accepted, so a malformed answer leaves the previous
    // diagnostics standing.
    sink.clearDiagnostics();

    const std::optional<HidReport> reference = sink.referenceFrame();
    if (!reference)
        return;  // the settings shown cannot be encoded: nothing to compare against
    // Bytes 6 and 7 carry the low and high half of the configuration checksum. If either differs,
    // the values are not decoded or shown, as they may belong to other settings than those on
    // screen, and polling stops before the warning is raised.
    if ((*reference)[kChecksumLow] != r[6] || (*reference)[kChecksumHigh] != r[7]) {
        sink.diagnosticLine(QStringLiteral("CRC Stimmt NICHT mit Konfig überein"));
        sink.setAutoGetActive(false);
        sink.showMismatchWarning();
        return;
    }
    sink.diagnosticLine(QStringLiteral("CRC Stimmt mit Konfig überein"));

    const LiveValues values = decodeMeasurement(r);
    // The diagnostic lines show the numbers as sent, apart from the temperature; the cell factor
    // is not applied here. With factor 10, a compensated value of 5000 is listed as 5000, although
    // conductivity() returns 500.
    sink.diagnosticLine(QStringLiteral("Ohm: ") + QString::number(values.resistance));
    sink.diagnosticLine(QStringLiteral("Temp: ") + numfmt::formatGeneral(values.temperature));
    sink.diagnosticLine(QStringLiteral("LF UK: ") + QString::number(values.conductivityUncompensated));
    sink.diagnosticLine(QStringLiteral("LF Komp.: ") + QString::number(values.conductivityCompensated));
    sink.showLiveValues(values);
    sink.logLine(QStringLiteral("CRC Empfangen: ") + hex4(readLittleEndian(r, 30, 2)));
    sink.drawLiveMarkers();
}

}  // namespace protocol
