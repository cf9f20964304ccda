// Answer handling: every kind of answer, the checks in their order, and what reaches the
// windows, recorded through a sink.

#include "protocol/AnswerHandler.h"
#include "protocol/Crc16.h"
#include "sim/TransmitterModel.h"

#include <QTest>

using protocol::HidReport;

namespace {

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
    void setAutoGetActive(bool active) override { events << QString("autoget: %1").arg(active); }
    std::optional<HidReport> referenceFrame() override
    {
        events << "reference";
        return reference;
    }
    void showMismatchWarning() override { events << "warning"; }
    void showLiveValues(const protocol::LiveValues& values) override
    {
        live = values;
        events << "live";
    }
    void drawLiveMarkers() override { events << "markers"; }

    // Everything after the eight dump lines.
    QStringList afterDump() const { return events.mid(8); }
};

QStringList handled(const HidReport& answer, RecordingSink& sink)
{
    protocol::AnswerHandler handler;
    handler.handle(answer.data(), sink);
    return sink.afterDump();
}

HidReport configAnswer(unsigned char kind)
{
    return sim::TransmitterModel().configurationAnswer(kind);
}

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
    HidReport frame{};
    const quint16 crc = protocol::ComputeCrc16(model.storedConfig().data(), model.storedConfig().size());
    frame[58] = crc & 0xFF;
    frame[59] = crc >> 8;
    return frame;
}

const QString kCr(QChar(0x0D));

}  // namespace

class TestAnswers : public QObject {
    Q_OBJECT
private slots:
    void everyReportIsDumpedFirst()
    {
        RecordingSink sink;
        protocol::AnswerHandler handler;
        const HidReport zeros{};
        handler.handle(zeros.data(), sink);
        QCOMPARE(sink.events.size(), 8);
        QCOMPARE(sink.events.constFirst(), QStringLiteral("log:  00 00 00 00 00 00 00 00 : ........"));
        QCOMPARE(handler.ReceivedFrame(), QByteArray(64, '\0'));
    }

    void errorAnswers_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("E") << QByteArray("C\x03\x00" "E", 4)
                           << QStringList{"log: Kommunikationsfehler",
                                          "fail: Kommunikationsfehler" + kCr + "Bitte die Konfiguration erneut senden."};
        QTest::newRow("C RC") << QByteArray("C\x03\x00" "CRC", 6)
                              << QStringList{"log: Übertragungsproblem / CRC Fehler auf der Empfängerseite",
                                             "fail: CRC Fehler bei der KORVAX." + kCr + "Bitte die Konfiguration erneut senden."};
        QTest::newRow("C X") << QByteArray("C\x03\x00" "CXC", 6)
                             << QStringList{"log: Fehler unbekannt",
                                            "fail: Kommunikationsfehler" + kCr + "Bitte die Konfiguration erneut senden."};
        QTest::newRow("not C") << QByteArray("V KORVAX") << QStringList{};
        QTest::newRow("unknown kind") << QByteArray("C\x39\x00X\x01\x01", 6) << QStringList{};
    }

    void errorAnswers()
    {
        QFETCH(QByteArray, head);
        QFETCH(QStringList, expected);
        HidReport answer{};
        std::copy(head.begin(), head.end(), answer.begin());
        RecordingSink sink;
        QCOMPARE(handled(answer, sink), expected);
    }

    void configurationAnswerThatPassesIsLoaded()
    {
        RecordingSink sink;
        QCOMPARE(handled(configAnswer('S'), sink),
                 QStringList({"log: Config lesen empfangen", "log: Länge OK", "log: Gerätetyp OK",
                              "log: Version OK", "log: CRC OK:", "finish", "load",
                              "panel: EasyHID1RecvData", "autoget: 1"}));
    }

    void acknowledgementFinishesWithoutLoading()
    {
        RecordingSink sink;
        QCOMPARE(handled(configAnswer('s'), sink),
                 QStringList({"log: Config Senden empfangen", "log: Länge OK", "log: Gerätetyp OK",
                              "log: Version OK", "finish"}));
    }

    void failedChecksStopAtTheFirst_data()
    {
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
            answer[byte] = static_cast<unsigned char>(value);
            if (byte == 4)
                answer[5] = 7;  // a bad version too: it must not be looked at
            RecordingSink sink;
            const QStringList events = handled(answer, sink);
            QCOMPARE(events.mid(events.size() - expectedTail.size()), expectedTail);
            QVERIFY(!events.contains("load"));
            QVERIFY(!events.contains("finish"));
        }
    }

    void swappedChecksumIsReported()
    {
        HidReport answer = configAnswer('S');
        const quint16 crc = protocol::ComputeCrc16(answer.data() + 4, 54);
        std::swap(answer[58], answer[59]);
        const quint16 swapped = quint16((crc >> 8) | (crc << 8));
        RecordingSink sink;
        const QStringList events = handled(answer, sink);
        const QString expected = protocol::hex4(crc);
        const QString received = protocol::hex4(swapped);
        QCOMPARE(expected.size(), 4);
        QCOMPARE(expected, expected.toUpper());
        QCOMPARE(events.mid(4, 5),
                 QStringList({"log: !!! CRC Fehler !!!", "log: CRC Soll: " + expected,
                              "log: CRC Empfangen: " + received,
                              "fail: CRC Fehler. " + kCr + "Erwartet: " + expected + kCr + "Empfangen: " + received,
                              events.at(8)}));
        QVERIFY(events.at(8).startsWith("log: HEXS:"));
        QCOMPARE(events.at(8).size(), int(QString("log: HEXS:").size()) + 110);
        QCOMPARE(events.size(), 9);
    }

    void matchingMeasurementIsDecodedAndShown()
    {
        sim::TransmitterModel model;
        RecordingSink sink;
        sink.reference = referenceFor(model);
        const HidReport answer = measurementAnswer(model);
        const QStringList events = handled(answer, sink);
        QCOMPARE(events.mid(0, 9),
                 QStringList({"log: Messdaten empfangen", "clear diag", "reference",
                              "diag: CRC Stimmt mit Konfig überein", "diag: Ohm: 12345",
                              "diag: Temp: 30", "diag: LF UK: " + QString::number(sink.live.conductivityUncompensated),
                              "diag: LF Komp.: " + QString::number(sink.live.conductivityCompensated), "live"}));
        QCOMPARE(events.at(9), "log: CRC Empfangen: " + protocol::hex4(answer[30] + 256 * answer[31]));
        QCOMPARE(events.at(10), QStringLiteral("markers"));
        QCOMPARE(sink.live.temperature, 30.0);
        QCOMPARE(sink.live.resistance, quint32(12345));
        QCOMPARE(sink.live.cellFactor, 1);
        QCOMPARE(sink.live.rangeIndex, 5);
    }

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
        answer[20] = 100;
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
        QCOMPARE(handled(measurementAnswer(model), sink),
                 QStringList({"log: Messdaten empfangen", "clear diag", "reference",
                              "diag: CRC Stimmt NICHT mit Konfig überein", "autoget: 0", "warning"}));
    }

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
        sink.reference = referenceFor(model);
        QCOMPARE(handled(answer, sink), QStringList({"log: Messdaten empfangen", line}));
    }

    void measurementWithoutReferenceFrameIsDropped()
    {
        sim::TransmitterModel model;
        RecordingSink sink;  // no reference: a delay field is not a whole number
        QCOMPARE(handled(measurementAnswer(model), sink),
                 QStringList({"log: Messdaten empfangen", "clear diag", "reference"}));
    }
};

QTEST_GUILESS_MAIN(TestAnswers)
#include "tst_answers.moc"
