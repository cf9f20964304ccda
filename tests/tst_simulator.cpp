// The simulated transmitter: what it stores, what it answers, and the faults it can be
// told to make, seen through the same HidApi seam the program uses.

#include "FrameBytes.h"
#include "SampleSettings.h"
#include "device/DeviceSettings.h"
#include "device/MeasuringRange.h"
#include "protocol/ConfigFrame.h"
#include "protocol/Crc16.h"
#include "protocol/HidReport.h"
#include "sim/SimulatedTransmitter.h"

#include <QTest>

using protocol::HidReport;
using sim::SimulatedTransmitter;

namespace {

// Reads up to four bytes as an unsigned number, lowest byte first. The bytes 2C 01 give 1 after
// the first round and 1 * 256 + 44 = 300 after the second.
quint32 littleEndian(const QByteArray& a, int at, int count)
{
    quint32 value = 0;
    // The loop runs from the highest byte down. The cast matters where char is signed: without it
    // a byte from 0x80 up would be subtracted instead of added.
    for (int i = count - 1; i >= 0; --i)
        value = value * 256 + static_cast<unsigned char>(a[at + i]);
    return value;
}

// One open simulated device and a blocking exchange with it.
struct Link {
    // Declared before the device because members are initialised in this order and destroyed in
    // reverse: the device is opened from the transmitter and goes before it.
    SimulatedTransmitter transmitter;
    std::unique_ptr<hid::HidDevice> device =
        transmitter.open(SimulatedTransmitter::kVendorId, SimulatedTransmitter::kProductId);

    // Sends a command and returns what the next read brings (empty on time-out).
    QByteArray exchange(const HidReport& command)
    {
        // A refused write returns a text of its own, so a failing comparison shows it apart from a
        // time-out, which gives an empty array.
        if (device->write(command.data(), command.size()) != 64)
            return "write failed";
        return read();
    }
    // A time-out and a broken device both come back empty here; a test that must tell 0 from -1
    // calls readTimeout itself.
    QByteArray read(int milliseconds = 2000)
    {
        unsigned char buffer[64] = {};
        const int count = device->readTimeout(buffer, sizeof buffer, milliseconds);
        // Copies just the bytes that arrived, so a short read keeps its true length instead of
        // being filled up to 64.
        return count > 0 ? QByteArray(reinterpret_cast<const char*>(buffer), count) : QByteArray();
    }
};

}  // namespace

// Each test builds its own Link and so starts with a fresh transmitter in its factory state.
// Stored configurations, faults and records do not carry over from one test to the next.
class TestSimulator : public QObject {
    Q_OBJECT
private slots:
    void factoryConfigurationIsTheDefaultFrame()
    {
        Link link;
        const QByteArray answer = link.exchange(protocol::readConfigRequest());
        const QByteArray expected = frametest::asBytes(frameOf(config::DeviceSettings{}));
        QCOMPARE(answer.size(), 64);
        // Byte 0 is 'C', bytes 1 and 2 hold the length, byte 3 the kind, bytes 4 and 5 device type
        // and version. 0x39 is 57, the bytes 3 to 59. The explicit size 6 is needed because the
        // literal contains a zero byte.
        QCOMPARE(answer.left(6), QByteArray("C\x39\x00S\x01\x01", 6));
        // The comparison starts at byte 4, since the first four bytes of a request and of an
        // answer differ.
        QCOMPARE(answer.mid(4, 56), expected.mid(4, 56));
        // The 56 bytes are 54 of data and the two of their checksum. Running the CRC over both
        // together gives 0 exactly when the checksum fits.
        QCOMPARE(protocol::ComputeCrc16(answer.mid(4, 56)), quint16(0));
    }

    void writtenConfigurationIsReadBackByteForByte()
    {
        Link link;
        const HidReport frame = frameOf(sampleSettings());
        const QByteArray acknowledgement = link.exchange(frame);
        // The small 's' acknowledges a write; the capital 'S' below marks the answer to a read.
        QCOMPARE(acknowledgement.left(6), QByteArray("C\x39\x00s\x01\x01", 6));
        QCOMPARE(protocol::ComputeCrc16(acknowledgement.mid(4, 56)), quint16(0));

        // The acknowledgement alone would not show what was stored, so the configuration is
        // fetched again and compared with the frame sent.
        const QByteArray answer = link.exchange(protocol::readConfigRequest());
        QCOMPARE(answer.at(3), 'S');
        QCOMPARE(answer.mid(4, 56), frametest::asBytes(frame).mid(4, 56));
    }

    // A frame naming another device or protocol is stored, but the transmitter goes on
    // answering as itself, so the next read still passes the program's checks.
    void writtenTypeAndVersionDoNotChangeTheTransmitter_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("version");
        QTest::newRow("another device") << 0x07 << 0x01;
        QTest::newRow("another protocol") << 0x01 << 0x09;
        QTest::newRow("both") << 0xFF << 0x00;
    }

    void writtenTypeAndVersionDoNotChangeTheTransmitter()
    {
        QFETCH(int, type);
        QFETCH(int, version);
        Link link;
        HidReport frame = frameOf(sampleSettings());
        frame[4] = static_cast<unsigned char>(type);
        frame[5] = static_cast<unsigned char>(version);
        // Bytes 4 and 5 lie inside the checksummed bytes 4 to 57, so the checksum is made anew.
        // Otherwise the frame would be refused for its checksum and the test would not reach its
        // subject.
        protocol::writeLittleEndian(frame, protocol::kChecksumLow,
                                    protocol::ComputeCrc16(frame.data() + 4, 54), 2);
        QCOMPARE(link.exchange(frame).left(6), QByteArray("C\x39\x00s\x01\x01", 6));

        const QByteArray answer = link.exchange(protocol::readConfigRequest());
        QCOMPARE(answer.left(6), QByteArray("C\x39\x00S\x01\x01", 6));
        // Leaves out type and version, which the transmitter answers as its own, and the checksum,
        // which therefore differs from the one sent.
        QCOMPARE(answer.mid(6, 52), frametest::asBytes(frame).mid(6, 52));
        QCOMPARE(protocol::ComputeCrc16(answer.mid(4, 56)), quint16(0));
        const QByteArray measurement = link.exchange(protocol::measurementRequest());
        QCOMPARE(measurement.mid(3, 3), QByteArray("M\x01\x01", 3));
    }

    void badChecksumIsRefusedAndNothingIsStored()
    {
        Link link;
        // The auto makes a copy, so the comparison at the end is with the state before the refused
        // write.
        const auto before = link.transmitter.storedConfig();
        HidReport frame = frameOf(sampleSettings());
        // Flips one bit within the checksummed bytes and leaves the checksum as it was.
        frame[20] ^= 0x01;
        const QByteArray answer = link.exchange(frame);
        // The refusal is the kind 'C' followed by the two detail letters "RC".
        QCOMPARE(answer.mid(3, 3), QByteArray("CRC"));
        QCOMPARE(answer.at(0), 'C');
        QVERIFY(link.transmitter.storedConfig() == before);
    }

    void measurementAnswerFollowsTheStoredConfiguration_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("cellConstant");
        QTest::newRow("5.000µS, ZK 1") << 5 << 0;
        QTest::newRow("200mS, ZK 1") << 0 << 0;
        QTest::newRow("100µS, ZK 01") << 10 << 1;
        QTest::newRow("100nS, ZK 001") << 19 << 2;
    }

    void measurementAnswerFollowsTheStoredConfiguration()
    {
        QFETCH(int, range);
        QFETCH(int, cellConstant);
        Link link;
        config::DeviceSettings settings;
        settings.CB_Messbereich = range;
        settings.cellConstant = cellConstant;
        const HidReport frame = frameOf(settings);
        QVERIFY(!link.exchange(frame).isEmpty());

        const QByteArray a = link.exchange(protocol::measurementRequest());
        // 0x1D is 29: the bytes 3 to 31, of which the last two are the checksum.
        QCOMPARE(a.left(6), QByteArray("C\x1d\x00M\x01\x01", 6));
        // Bytes 6 and 7 repeat the checksum of the stored configuration, so a reading can be
        // matched to the configuration it was made with.
        QCOMPARE(static_cast<unsigned char>(a[6]), frame[58]);
        QCOMPARE(static_cast<unsigned char>(a[7]), frame[59]);
        // The cell constant sits in bits 1 and 2: constant 2 is held as binary 100, and 4 >> 1
        // gives 2 again.
        QCOMPARE((static_cast<unsigned char>(a[8]) >> 1) & 3, cellConstant);
        QCOMPARE(int(a[9]), range);
        // Unlike in a configuration answer, the checksum here starts at the kind byte: 27 bytes
        // from 3 to 29, with the result in bytes 30 and 31.
        QCOMPARE(littleEndian(a, 30, 2), quint32(protocol::ComputeCrc16(a.mid(3, 27))));

        const double temperature = littleEndian(a, 14, 2) / 10.0;
        QVERIFY2(temperature > 22.0 && temperature < 28.0, qPrintable(QString::number(temperature)));
        const int factor = protocol::cellFactor(cellConstant);
        const config::MeasuringRange& row = config::measuringRanges()[range];
        const double fullScale = double(row.fullScale) * row.nanoSiemensPerUnit;
        const double compensated = double(littleEndian(a, 20, 4)) / factor;
        // The reading moves with the clock, so a band is checked. In the range of 5,000 µS, which
        // is 5,000,000 nS, the compensated value must lie between 3,000,000 and 3,600,000 nS.
        QVERIFY2(compensated > 0.6 * fullScale && compensated < 0.72 * fullScale,
                 qPrintable(QString::number(compensated)));
        // Resistance and uncompensated conductance belong to the same cell.
        const double uncompensatedRaw = littleEndian(a, 16, 4);
        const double resistanceTenths = littleEndian(a, 10, 4);
        // 4294967295 is the most four bytes can hold, and a resistance at that limit is left out.
        // Below it, tenths of an ohm times nanosiemens give 1e10: 1,000 ohms are 10,000 tenths,
        // and 1 mS is 1,000,000 nS.
        if (resistanceTenths < 4294967295.0)
            QVERIFY(qAbs(resistanceTenths * uncompensatedRaw / 1e10 - 1.0) < 0.01);
    }

    // A benchmark that asks at once moves the clock on to get the readings of polling: a
    // minute on, a quarter of its four-minute swing, the temperature has risen 1.5 °C.
    void theClockMovedOnGivesLaterReadings()
    {
        Link link;
        const auto temperature = [&link] {
            return littleEndian(link.exchange(protocol::measurementRequest()), 14, 2) / 10.0;
        };
        // A slow machine may take a second or two to the first answer: a tenth of a degree.
        const double first = temperature();
        QVERIFY2(qAbs(first - 25.0) <= 0.1, qPrintable(QString::number(first)));
        link.transmitter.advanceClock(60);
        const double later = temperature();
        QVERIFY2(qAbs(later - 26.5) <= 0.1, qPrintable(QString::number(later)));
    }

    void linearCompensationMovesTheUncompensatedValue()
    {
        // Works on the model itself, so the test sets the time of each reading and compares values
        // not yet rounded into report bytes.
        sim::TransmitterModel model;
        config::DeviceSettings settings;
        settings.RB_TK_LIN = true;
        settings.SE_TK_LIN = 2.0;
        const HidReport frame = frameOf(settings);
        model.handle(frame, 0);
        // At 25 °C the factor is 1 whatever the coefficient, so times with other temperatures are
        // needed as well. At 26.5 °C it is 1 + 0.02 * 1.5 = 1.03.
        for (double t : {0.0, 30.0, 60.0, 100.0}) {
            const auto m = model.measure(t);
            const double expected =
                m.compensatedNanoSiemensPerCm * (1 + 0.02 * (m.temperatureCelsius - 25.0));
            QVERIFY(qAbs(m.uncompensatedNanoSiemensPerCm - expected) < 1e-6 * expected);
        }
    }

    void versionAnswerIsNoConfigurationAnswer()
    {
        Link link;
        const QByteArray answer = link.exchange(protocol::versionRequest());
        QCOMPARE(answer.size(), 64);
        QVERIFY(answer.at(0) != 'C');
    }

    void testOutputsAreRecorded()
    {
        Link link;
        link.device->write(protocol::analogueTestRequest(200).data(), 64);
        // The request takes whole hertz and the record holds tenths, so 100 becomes 1000. The
        // current is in tenths of a milliampere on both sides.
        link.device->write(protocol::frequencyTestRequest(100).data(), 64);
        QCOMPARE(link.transmitter.testCurrentTenthsMilliampere(), std::optional<int>(200));
        QCOMPARE(link.transmitter.testFrequencyTenthsHertz(), std::optional<int>(1000));
        link.device->write(protocol::backToMeasuredValueRequest().data(), 64);
        QCOMPARE(link.transmitter.testCurrentTenthsMilliampere(), std::nullopt);
        QCOMPARE(link.transmitter.testFrequencyTenthsHertz(), std::nullopt);
        // Read after all three writes, so an answer to one of them would still be waiting. The
        // short time-out keeps the expected silence from costing two seconds.
        QCOMPARE(link.read(200), QByteArray());  // none of them is answered
    }

    void faultsChangeOnlyTheNextAnswer_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("detail");
        QTest::addColumn<QByteArray>("expectedHead");  // bytes 0..5, or the whole short read
        using F = SimulatedTransmitter::Fault;
        QTest::newRow("length") << int(F::Length) << 56 << QByteArray() << QByteArray("C\x38\x00S\x01\x01", 6);
        QTest::newRow("device type") << int(F::DeviceType) << 2 << QByteArray() << QByteArray("C\x39\x00S\x02\x01", 6);
        QTest::newRow("version") << int(F::Version) << 3 << QByteArray() << QByteArray("C\x39\x00S\x01\x03", 6);
        // The literal is split because E is a hex digit and would otherwise be taken into the \x00
        // escape; the row below does the same before its C. Length 3 covers the kind and two
        // detail bytes.
        QTest::newRow("E answer") << int(F::ErrorAnswer) << 0 << QByteArray() << QByteArray("C\x03\x00" "E\x00\x00", 6);
        QTest::newRow("C answer") << int(F::DetailError) << 0 << QByteArray("RC") << QByteArray("C\x03\x00" "CRC", 6);
        QTest::newRow("short read") << int(F::ShortRead) << 3 << QByteArray() << QByteArray("C\x39\x00", 3);
    }

    void faultsChangeOnlyTheNextAnswer()
    {
        QFETCH(int, kind);
        QFETCH(int, value);
        QFETCH(QByteArray, detail);
        QFETCH(QByteArray, expectedHead);
        Link link;
        // The table carries the kind as an int, so it is cast back here. Rows without a two-byte
        // detail leave the fault's detail fields at their defaults.
        SimulatedTransmitter::Fault fault{static_cast<SimulatedTransmitter::Fault::Kind>(kind), value};
        if (detail.size() == 2) {
            fault.detail1 = detail[0];
            fault.detail2 = detail[1];
        }
        link.transmitter.injectFault(fault);
        const QByteArray faulty = link.exchange(protocol::readConfigRequest());
        QCOMPARE(faulty.left(expectedHead.size()), expectedHead);
        // The comparison of the head cuts the answer to three bytes and would also pass for a full
        // report, so the length is checked on its own.
        if (kind == SimulatedTransmitter::Fault::ShortRead)
            QCOMPARE(faulty.size(), value);
        // One fault spoils one answer; the second request must be answered normally without any
        // reset.
        const QByteArray next = link.exchange(protocol::readConfigRequest());
        QCOMPARE(next.left(6), QByteArray("C\x39\x00S\x01\x01", 6));
    }

    void swappedChecksumAndDroppedAnswer()
    {
        Link link;
        link.transmitter.injectFault({SimulatedTransmitter::Fault::SwapChecksum});
        const QByteArray swapped = link.exchange(protocol::readConfigRequest());
        const quint16 expected = protocol::ComputeCrc16(swapped.mid(4, 54));
        // With a checksum of 0x1234 the answer must carry 0x3412. The shift is done in int and
        // gives 0x123412, so the cast to quint16 cuts off the upper part.
        QCOMPARE(littleEndian(swapped, 58, 2), quint32(quint16((expected >> 8) | (expected << 8))));

        link.transmitter.injectFault({SimulatedTransmitter::Fault::DropAnswer});
        QCOMPARE(link.exchange(protocol::readConfigRequest()), QByteArray());
    }

    // A day of polling writes 86,400 requests; the record of written reports keeps only
    // the newest, in the order they came.
    void writtenRecordKeepsTheNewest()
    {
        Link link;
        // 300 more than the record keeps, so requests 0 to 299 must have dropped out and number
        // 300 is the oldest left. Frequency tests bring no answers, so none pile up unread.
        const int count = SimulatedTransmitter::kWrittenKept + 300;
        for (int i = 0; i < count; ++i)
            link.device->write(protocol::frequencyTestRequest(i).data(), 64);
        const QList<QByteArray> written = link.transmitter.writtenReports();
        QCOMPARE(written.size(), SimulatedTransmitter::kWrittenKept);
        QCOMPARE(written.constFirst(), QByteArray(reinterpret_cast<const char*>(
                                                      protocol::frequencyTestRequest(300).data()), 64));
        QCOMPARE(written.constLast(), QByteArray(reinterpret_cast<const char*>(
                                                     protocol::frequencyTestRequest(count - 1).data()), 64));
        link.transmitter.clearWrittenReports();
        QVERIFY(link.transmitter.writtenReports().isEmpty());
    }

    void unplugBreaksTheOpenDevice()
    {
        Link link;
        link.transmitter.unplug();
        unsigned char buffer[64];
        // A broken device reports -1 at once, where a mere time-out would give 0.
        QCOMPARE(link.device->readTimeout(buffer, 64, 10), -1);
        QCOMPARE(link.device->write(protocol::measurementRequest().data(), 64), -1);
        QVERIFY(link.transmitter.open(SimulatedTransmitter::kVendorId, SimulatedTransmitter::kProductId) == nullptr);
        link.transmitter.plug();
        // After plugging in, the test opens a new device in place of the one that was unplugged.
        link.device = link.transmitter.open(SimulatedTransmitter::kVendorId, SimulatedTransmitter::kProductId);
        QVERIFY(link.device != nullptr);
        QCOMPARE(link.exchange(protocol::measurementRequest()).at(3), 'M');
        QVERIFY(link.transmitter.open(0x1234, 9) == nullptr);
    }
};

// The simulated device needs no windows, so a core application is enough.
QTEST_GUILESS_MAIN(TestSimulator)
#include "tst_simulator.moc"
