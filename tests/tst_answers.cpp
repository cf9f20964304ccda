// Answer handling: every kind of answer, the checks in their order, and what reaches the
// windows, recorded through a sink.

#include "protocol/AnswerHandler.h"
#include "protocol/Crc16.h"
#include "sim/TransmitterModel.h"

#include <QTest>

using protocol::HidReport;

namespace {

// Turns every callback into one line of a single ordered list, so a test compares the content and
// the order of the calls in one step, and an unexpected extra call shows up as a difference.
class RecordingSink : public protocol::AnswerSink {
public:
    QStringList events;
    std::optional<HidReport> reference;  // what referenceFrame() gives
    protocol::LiveValues live;

    void logLine(const QString& line) override { events << "log: " + line; }
    void diagnosticLine(const QString& line) override { events << "diag: " + line; }
    void clearDiagnostics() override { events << "clear diag"; }
    void failProgress(const QString& message) override { events << "fail: " + message; }
    void finishProgress() override { events << "finish"; }
    void loadConfigFrame(const HidReport&) override { events << "load"; }
    void updatePanel(const QString& tag) override { events << "panel: " + tag; }
    // The bool is formatted as a number, so the expected lists hold "autoget: 1" for on and
    // "autoget: 0" for off.
    void setAutoGetActive(bool active) override { events << QString("autoget: %1").arg(active); }
    std::optional<HidReport> referenceFrame() override
    {
        // Asking for the reference is itself recorded, so the tests can tell an answer dropped
        // before the comparison from one dropped because no reference came back.
        events << "reference";
        return reference;
    }
    void showMismatchWarning() override { events << "warning"; }
    void showLiveValues(const protocol::LiveValues& values) override
    {
        // The event says only "live"; the numbers are kept here so that a test can compare them
        // exactly instead of through formatted text.
        live = values;
        events << "live";
    }
    void drawLiveMarkers() override { events << "markers"; }

    // Everything after the eight dump lines.
    QStringList afterDump() const { return events.mid(8); }
};

// Each call uses a new handler, so nothing carries over from an earlier answer. The result leaves
// out the dump lines, while the sink keeps the full list and the live values for further checks.
QStringList handled(const HidReport& answer, RecordingSink& sink)
{
    protocol::AnswerHandler handler;
    handler.handle(answer.data(), sink);
    return sink.afterDump();
}

// The kind is the letter the handler finds in byte 3: 'S' brings a configuration that was read,
// 's' acknowledges one that was written. The answer comes from a freshly built model, so a test
// may damage it without affecting others.
HidReport configAnswer(unsigned char kind)
{
    return sim::TransmitterModel().configurationAnswer(kind);
}

// Overwrites only bytes 10 to 15 of the model's answer, low byte first: 0x39 + 256 * 0x30 = 12345,
// and 0x2C + 256 * 0x01 = 300, which is 30.0 in tenths of a degree. The configuration checksum in
// bytes 30 and 31 stays as the model wrote it.
HidReport measurementAnswer(const sim::TransmitterModel& model)
{
    HidReport a = model.measurementAnswer(0);
    a[10] = 0x39;  // resistance 12345
    a[11] = 0x30;
    a[12] = 0;
    a[13] = 0;
    a[14] = 0x2C;  // 30.0 °C
    a[15] = 0x01;
    return a;
}

// A frame whose checksum bytes 58/59 equal the model's stored configuration checksum.
HidReport referenceFor(const sim::TransmitterModel& model)
{
    // All other bytes stay zero, because the comparison with a measurement answer needs only the
    // checksum, low byte in 58 and high byte in 59.
    HidReport frame{};
    const quint16 crc = protocol::ComputeCrc16(model.storedConfig().data(), model.storedConfig().size());
    frame[58] = crc & 0xFF;
    frame[59] = crc >> 8;
    return frame;
}

// The messages separate their lines with a bare carriage return, without a line feed, and the
// comparisons are exact.
const QString kCr(QChar(0x0D));

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is not a test but fills the
// table for the slot of the same name, which then runs once per row.
class TestAnswers : public QObject {
    Q_OBJECT
private slots:
    void everyReportIsDumpedFirst()
    {
        RecordingSink sink;
        // Calls the handler directly instead of through handled(), because the dump lines
        // themselves and the frame kept by the handler are checked here.
        protocol::AnswerHandler handler;
        const HidReport zeros{};
        handler.handle(zeros.data(), sink);
        // A zero report does not start with 'C', so nothing may follow the dump: 64 bytes at eight
        // per line give exactly eight events.
        QCOMPARE(sink.events.size(), 8);
        QCOMPARE(sink.events.constFirst(), QStringLiteral("log:  00 00 00 00 00 00 00 00 : ........"));
        QCOMPARE(handler.ReceivedFrame(), QByteArray(64, '\0'));
    }

    // Each head holds the first bytes of an answer: 'C', a length byte, a zero and then the kind
    // in byte 3. An 'E' there is a communication error; a 'C' is a checksum error only when "RC"
    // follows.
    void errorAnswers_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QStringList>("expected");
        // The literal is split because E and C are hex digits and would otherwise be read as part
        // of the \x00 escape. The explicit length is needed because the zero byte would end the
        // string early.
        QTest::newRow("E") << QByteArray("C\x03\x00" "E", 4)
                           << QStringList{"log: Kommunikationsfehler",
                                          "fail: Kommunikationsfehler" + kCr + "Bitte die Konfiguration erneut senden."};
        QTest::newRow("C RC") << QByteArray("C\x03\x00" "CRC", 6)
                              << QStringList{"log: Übertragungsproblem / CRC Fehler auf der Empfängerseite",
                                             "fail: CRC Fehler bei der KORVAX." + kCr + "Bitte die Konfiguration erneut senden."};
        QTest::newRow("C R, not C") << QByteArray("C\x03\x00" "CRX", 6)
                                    << QStringList{"log: Fehler unbekannt",
                                                   "fail: Kommunikationsfehler" + kCr + "Bitte die Konfiguration erneut senden."};
        QTest::newRow("C X") << QByteArray("C\x03\x00" "CXC", 6)
                             << QStringList{"log: Fehler unbekannt",
                                            "fail: Kommunikationsfehler" + kCr + "Bitte die Konfiguration erneut senden."};
        QTest::newRow("not C") << QByteArray("V KORVAX") << QStringList{};
        // A well-formed start with a kind the handler does not know gives nothing beyond the dump,
        // just like a wrong first byte.
        QTest::newRow("unknown kind") << QByteArray("C\x39\x00X\x01\x01", 6) << QStringList{};
    }

    void errorAnswers()
    {
        QFETCH(QByteArray, head);
        QFETCH(QStringList, expected);
        // The report starts zeroed, so the bytes after the short head have a defined value.
        HidReport answer{};
        std::copy(head.begin(), head.end(), answer.begin());
        RecordingSink sink;
        QCOMPARE(handled(answer, sink), expected);
    }

    void configurationAnswerThatPassesIsLoaded()
    {
        RecordingSink sink;
        // The order matters here: the progress ends before the frame is loaded, and automatic
        // polling is switched on last, once the configuration is in place.
        QCOMPARE(handled(configAnswer('S'), sink),
                 QStringList({"log: Config lesen empfangen", "log: Länge OK", "log: Gerätetyp OK",
                              "log: Version OK", "log: CRC OK:", "finish", "load",
                              "panel: EasyHID1RecvData", "autoget: 1"}));
    }

    void acknowledgementFinishesWithoutLoading()
    {
        RecordingSink sink;
        // Unlike a configuration that was read, a good acknowledgement logs no checksum line and
        // neither loads a frame nor touches polling. Its checksum is still checked, as
        // swappedChecksumIsReported shows with kind 's'.
        QCOMPARE(handled(configAnswer('s'), sink),
                 QStringList({"log: Config Senden empfangen", "log: Länge OK", "log: Gerätetyp OK",
                              "log: Version OK", "finish"}));
    }

    void failedChecksStopAtTheFirst_data()
    {
        // Every row changes one byte of a good answer: byte 1 is the length, byte 4 the device
        // type and byte 5 the version.
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("expectedTail");
        QTest::newRow("length 56") << 1 << 56
                                   << QStringList{"log: Länge NOK: Erwartet 57, empfangen: 56",
                                                  "fail: Die Länge der Antwort stimmt nicht. Erwartet: 57, empfangen: 56"};
        QTest::newRow("device type 2") << 4 << 2 << QStringList{"log: Länge OK", "log: Gerätetyp NOK",
                                                                 "fail: Falsche Messzelle."};
        QTest::newRow("version 2") << 5 << 2 << QStringList{"log: Gerätetyp OK", "log: Version NOK",
                                                             "fail: Versionskonflikt."};
    }

    void failedChecksStopAtTheFirst()
    {
        QFETCH(int, byte);
        QFETCH(int, value);
        QFETCH(QStringList, expectedTail);
        for (unsigned char kind : {'S', 's'}) {
            HidReport answer = configAnswer(kind);
            // Bytes 4 and 5 lie within the checksummed range, so changing them spoils the checksum
            // as well. As the expected tails end without a checksum message, type and version must
            // be checked before it.
            answer[byte] = static_cast<unsigned char>(value);
            if (byte == 4)
                answer[5] = 7;  // a bad version too: it must not be looked at
            RecordingSink sink;
            const QStringList events = handled(answer, sink);
            // Only the end of the list is compared, because the first line differs between the two
            // kinds.
            QCOMPARE(events.mid(events.size() - expectedTail.size()), expectedTail);
            QVERIFY(!events.contains("load"));
            QVERIFY(!events.contains("finish"));
        }
    }

    void swappedChecksumIsReported_data()
    {
        QTest::addColumn<char>("kind");
        QTest::newRow("configuration") << 'S';
        QTest::newRow("write acknowledgement") << 's';
    }

    void swappedChecksumIsReported()
    {
        QFETCH(char, kind);
        HidReport answer = configAnswer(static_cast<unsigned char>(kind));
        // The checksum covers the 54 bytes 4 to 57 and is taken before the swap, which touches
        // only bytes 58 and 59 and so leaves the expected value valid.
        const quint16 crc = protocol::ComputeCrc16(answer.data() + 4, 54);
        std::swap(answer[58], answer[59]);
        // For a checksum of 0x12AB the handler now reads 0xAB12: 0x12 | 0x12AB00 is 0x12AB12, and
        // the cast to 16 bits drops the upper part. The test needs a checksum whose two bytes
        // differ, otherwise the swap would change nothing.
        const quint16 swapped = quint16((crc >> 8) | (crc << 8));
        RecordingSink sink;
        const QStringList events = handled(answer, sink);
        const QString expected = protocol::hex4(crc);
        const QString received = protocol::hex4(swapped);
        QCOMPARE(expected.size(), 4);
        QCOMPARE(expected, expected.toUpper());
        // Skips the kind line and the three passed checks. The last entry is compared with itself
        // to fill its place; its prefix and length are checked separately below.
        QCOMPARE(events.mid(4, 5),
                 QStringList({"log: !!! CRC Fehler !!!", "log: CRC Soll: " + expected,
                              "log: CRC Empfangen: " + received,
                              "fail: CRC Fehler. " + kCr + "Erwartet: " + expected + kCr + "Empfangen: " + received,
                              events.at(8)}));
        QVERIFY(events.at(8).startsWith("log: HEXS:"));
        QCOMPARE(events.at(8).size(), int(QString("log: HEXS:").size()) + 110);
        // Nothing follows the hex line, so a bad checksum neither finishes the progress nor loads
        // the frame.
        QCOMPARE(events.size(), 9);
    }

    void matchingMeasurementIsDecodedAndShown_data()
    {
        // The 14 bytes are resistance (4), temperature in tenths (2), uncompensated (4) and
        // compensated conductivity (4), each low byte first. In the first row 0x2710 gives 10000
        // and 0x270F gives 9999.
        QTest::addColumn<QByteArray>("values");  // bytes R10 to R23
        QTest::addColumn<bool>("english");       // an English default locale in force
        QTest::addColumn<quint32>("resistance");
        QTest::addColumn<double>("temperature");
        QTest::addColumn<QString>("temperatureText");
        QTest::addColumn<quint32>("uncompensated");
        QTest::addColumn<quint32>("compensated");
        QTest::newRow("30 °C")
            << QByteArray("\x39\x30\x00\x00" "\x2C\x01" "\x10\x27\x00\x00" "\x0F\x27\x00\x00", 14)
            << false << quint32(12345) << 30.0 << "30" << quint32(10000) << quint32(9999);
        // 0x00FB is 251, so 25.1 degrees. The text must keep its decimal comma even when the
        // default locale would write a point.
        QTest::newRow("25,1 °C under an English locale")
            << QByteArray("\x01\x00\x00\x00" "\xFB\x00" "\x00\x00\x00\x00" "\x01\x00\x00\x00", 14)
            << true << quint32(1) << 25.1 << "25,1" << quint32(0) << quint32(1);
        // The highest bits are set, so signed arithmetic anywhere in the decoding would give
        // negative numbers here. The temperature 0xFFFF is 65535 tenths, or 6553.5.
        QTest::newRow("upper bytes set")
            << QByteArray("\x98\xBA\xDC\xFE" "\xFF\xFF" "\x01\x00\x00\x80" "\xFF\xFF\xFF\xFF", 14)
            << false << quint32(0xFEDCBA98) << 6553.5 << "6553,5" << quint32(0x80000001)
            << quint32(0xFFFFFFFF);
    }

    void matchingMeasurementIsDecodedAndShown()
    {
        QFETCH(QByteArray, values);
        QFETCH(bool, english);
        QFETCH(quint32, resistance);
        QFETCH(double, temperature);
        QFETCH(QString, temperatureText);
        QFETCH(quint32, uncompensated);
        QFETCH(quint32, compensated);
        // A default-constructed QLocale takes the default in force at this moment, which makes it
        // the value to restore.
        const QLocale before;
        if (english)
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

        sim::TransmitterModel model;
        RecordingSink sink;
        sink.reference = referenceFor(model);
        HidReport answer = measurementAnswer(model);
        std::copy(values.begin(), values.end(), answer.begin() + 10);
        const QStringList events = handled(answer, sink);
        // Restored before the first comparison, because a failing QCOMPARE leaves the function at
        // once and the English locale would stay in force for the tests after it.
        QLocale::setDefault(before);

        QCOMPARE(events.mid(0, 9),
                 QStringList({"log: Messdaten empfangen", "clear diag", "reference",
                              "diag: CRC Stimmt mit Konfig überein",
                              "diag: Ohm: " + QString::number(resistance),
                              "diag: Temp: " + temperatureText,
                              "diag: LF UK: " + QString::number(uncompensated),
                              "diag: LF Komp.: " + QString::number(compensated), "live"}));
        QCOMPARE(events.at(9), "log: CRC Empfangen: " + protocol::hex4(answer[30] + 256 * answer[31]));
        QCOMPARE(events.at(10), QStringLiteral("markers"));
        QCOMPARE(sink.live.temperature, temperature);
        QCOMPARE(sink.live.resistance, resistance);
        QCOMPARE(sink.live.conductivityUncompensated, uncompensated);
        QCOMPARE(sink.live.conductivityCompensated, compensated);
        QCOMPARE(sink.live.conductivity(), double(compensated));
        // The factor comes from status byte 8, which the rows leave as the model set it; with
        // factor 1 the conductivity above equals the compensated raw value.
        QCOMPARE(sink.live.cellFactor, 1);
        QCOMPARE(sink.live.rangeIndex, 5);
    }

    // Bits 1 and 2 of the status byte select the factor, and the row names give these two bits.
    // 0xF9 has both clear and so counts as code 00. Code 11 names no cell constant and falls back
    // to factor 1.
    void cellConstantCodes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("factor");
        QTest::addColumn<bool>("names");
        QTest::newRow("00") << 0x00 << 1 << true;
        QTest::newRow("01") << 0x02 << 10 << true;
        QTest::newRow("10") << 0x04 << 100 << true;
        QTest::newRow("11") << 0x06 << 1 << false;
        QTest::newRow("other bits ignored") << 0xF9 << 1 << true;
    }

    void cellConstantCodes()
    {
        QFETCH(int, status);
        QFETCH(int, factor);
        QFETCH(bool, names);
        HidReport answer{};
        answer[8] = static_cast<unsigned char>(status);
        // Byte 20 is the low byte of the compensated conductivity, so the raw value is 100 and the
        // factors 10 and 100 must give 10.0 and 1.0.
        answer[20] = 100;
        // Decodes directly, without the handler's checks, so the otherwise empty report needs no
        // valid head.
        const protocol::LiveValues values = protocol::decodeMeasurement(answer);
        QCOMPARE(values.cellFactor, factor);
        QCOMPARE(values.namesCellConstant, names);
        QCOMPARE(values.conductivity(), 100.0 / factor);
    }

    void differingConfigurationStopsPolling()
    {
        sim::TransmitterModel model;
        RecordingSink sink;
        sink.reference = referenceFor(model);
        (*sink.reference)[58] ^= 0xFF;
        // A mismatch stops before any value is decoded or shown, and polling is switched off
        // before the warning is raised.
        QCOMPARE(handled(measurementAnswer(model), sink),
                 QStringList({"log: Messdaten empfangen", "clear diag", "reference",
                              "diag: CRC Stimmt NICHT mit Konfig überein", "autoget: 0", "warning"}));
    }

    // A measurement answer logs only the check that fails, without the "OK" lines of a
    // configuration answer, and raises no failure message. The diagnostics are not cleared and the
    // reference is not asked for.
    void damagedMeasurementHeadChangesNothingButTheLog_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("line");
        QTest::newRow("length 28") << 1 << 28 << "log: Länge NOK: Erwartet 29, empfangen: 28";
        QTest::newRow("device type") << 4 << 2 << "log: Gerätetyp NOK";
        QTest::newRow("version") << 5 << 0 << "log: Version NOK";
    }

    void damagedMeasurementHeadChangesNothingButTheLog()
    {
        QFETCH(int, byte);
        QFETCH(int, value);
        QFETCH(QString, line);
        sim::TransmitterModel model;
        HidReport answer = measurementAnswer(model);
        answer[byte] = static_cast<unsigned char>(value);
        RecordingSink sink;
        // A matching reference is supplied so that the damaged byte is the only possible reason
        // for stopping.
        sink.reference = referenceFor(model);
        QCOMPARE(handled(answer, sink), QStringList({"log: Messdaten empfangen", line}));
    }

    void measurementWithoutReferenceFrameIsDropped()
    {
        sim::TransmitterModel model;
        RecordingSink sink;  // no reference: a delay field is not a whole number
        // Without a reference there is no verdict: neither match nor mismatch is reported, no
        // values are shown and polling is left as it was.
        QCOMPARE(handled(measurementAnswer(model), sink),
                 QStringList({"log: Messdaten empfangen", "clear diag", "reference"}));
    }
};

// The guiless main creates only a QCoreApplication, which is enough because the sink stands in for
// the windows.
QTEST_GUILESS_MAIN(TestAnswers)
#include "tst_answers.moc"
