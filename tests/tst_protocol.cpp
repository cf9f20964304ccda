// The protocol primitives: checksum, hex dump, command reports and the conversions between
// switch points and device values.

#include "FrameBytes.h"
#include "protocol/ConfigFrame.h"
#include "protocol/Crc16.h"
#include "protocol/HexDump.h"
#include "protocol/HidReport.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace frametest;
using protocol::HidReport;

// Checks the byte-level and arithmetic building blocks against fixed expected results and, for the
// checksum, against a second implementation. Tables drive the regular cases: a _data slot fills
// one, Qt Test calls the slot of the same name once per row, and QFETCH takes the values by column
// name and type. Cases that do not fit a table stand in plain slots. The class keeps no state, so
// no test depends on another having run. Registering HidReport as a metatype lets whole reports be
// table columns.
Q_DECLARE_METATYPE(HidReport)

class TestProtocol : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs the two slots by name alone, so renaming crc without crc_data would leave
    // QFETCH with no table to read.
    void crc_data();
    void crc();
    void crcOfBlockFollowedByItsChecksumIsZero();

    void hexDump_data();
    void hexDump();
    void hexDumpTextReplacesUnprintableBytes();
    void hexsLine();

    void commandReports_data();
    void commandReports();

    void roundHalfEven_data();
    void roundHalfEven();
    void deviceValues_data();
    void deviceValues();
    void deviceValuesOutsideAnyRangeDoNotBreak();
};

// ---- checksum ----

void TestProtocol::crc_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("expected");
    QTest::newRow("check value") << QByteArray("123456789") << 0x4B37;
    QTest::newRow("abc") << QByteArray("abc") << 0x5749;
    // With no bytes to process, the start value comes back unchanged, so an empty block gives
    // 0xFFFF and not 0.
    QTest::newRow("empty") << QByteArray() << 0xFFFF;
    QTest::newRow("one zero byte") << bytes({0x00}) << 0x40BF;
    // The table index is the byte XORed with the low byte of the running value: 0xFE ^ 0xFF = 1.
    // Entry 1, 0xC0C1, is then XORed with the start value shifted right by eight: 0xC0C1 ^ 0x00FF
    // = 0xC03E.
    QTest::newRow("0xFE meets table entry 1") << bytes({0xFE}) << 0xC03E;
}

void TestProtocol::crc()
{
    QFETCH(QByteArray, data);
    QFETCH(int, expected);
    // Both overloads have to agree. The column is an int so that plain literals can be streamed
    // into it; the value is narrowed to 16 bits here.
    QCOMPARE(protocol::ComputeCrc16(data), quint16(expected));
    QCOMPARE(protocol::ComputeCrc16(reinterpret_cast<const unsigned char*>(data.constData()),
                                    size_t(data.size())),
             quint16(expected));
}

void TestProtocol::crcOfBlockFollowedByItsChecksumIsZero()
{
    QByteArray block("123456789");
    // The checksum 0x4B37 is appended low byte first. Only in that order does each byte cancel the
    // part of the running value it meets and leave zero; 0x4B before 0x37 would not.
    block += bytes({0x37, 0x4B});
    QCOMPARE(protocol::ComputeCrc16(block), quint16(0));

    // Every byte value through the table, checked against the bitwise form.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    const quint16 crc = protocol::ComputeCrc16(all);
    QCOMPARE(crc, referenceCrc(reinterpret_cast<const unsigned char*>(all.constData()), 256));
    all += bytes({crc & 0xFF, crc >> 8});
    QCOMPARE(protocol::ComputeCrc16(all), quint16(0));
}

// ---- hex dump ----

void TestProtocol::hexDump_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty") << QByteArray() << QStringList();
    // A line holds eight bytes of three characters each, a three-character separator and eight
    // text characters. Two bytes on the last line leave six places free, hence 6 * 3 = 18 spaces
    // in the hex part and 6 in the text.
    QTest::newRow("ten bytes")
        << bytes({0x43, 0x1D, 0x00, 0x4D, 0x01, 0x01, 0x12, 0x34, 0x02, 0x05})
        << QStringList{" 43 1D 00 4D 01 01 12 34 : C..M...4",
                       " 02 05" + QString(18, ' ') + " : .." + QString(6, ' ')};
    QTest::newRow("nine bytes")
        << QByteArray("ABCDEFGHI")
        << QStringList{" 41 42 43 44 45 46 47 48 : ABCDEFGH",
                       " 49" + QString(21, ' ') + " : I" + QString(7, ' ')};
    // A full line gets no padding and no empty line after it. 0x20 and 0x7E are the two ends of
    // the range shown as text; 0x7F, one further, is already a dot.
    QTest::newRow("exactly eight")
        << bytes({0xFF, 0xAB, 0x20, 0x7E, 0x7F, 0x80, 0x0A, 0x30})
        << QStringList{QStringLiteral(" FF AB 20 7E 7F 80 0A 30 : .. ~.€.0")};
    QTest::newRow("euro sign among the high bytes")
        << bytes({0x7F, 0x80, 0x81, 0x9F, 0xA0, 0xA4, 0xE4, 0x80})
        << QStringList{QStringLiteral(" 7F 80 81 9F A0 A4 E4 80 : .€.....€")};
}

void TestProtocol::hexDump()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, expected);
    // The entry put in beforehand shows that the dump appends and keeps what the caller has
    // already collected.
    QStringList lines{"earlier line"};
    protocol::LogHexDump(data, lines);
    QCOMPARE(lines, QStringList{"earlier line"} + expected);
}

void TestProtocol::hexDumpTextReplacesUnprintableBytes()
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    QStringList lines;
    protocol::LogHexDump(all, lines);
    QCOMPARE(lines.size(), 32);

    for (int i = 0; i < 256; ++i) {
        const QString& line = lines[i / 8];
        QCOMPARE(line.size(), 8 * 3 + 3 + 8);
        QCOMPARE(line.mid(i % 8 * 3, 3), QStringLiteral(" %1").arg(i, 2, 16, QChar('0')).toUpper());
        const QChar shown = line.at(27 + i % 8);
        // 0x80 is the euro sign of the Windows code page 1252; the other high bytes are dots.
        const QChar expected = i == 0x80                ? QChar(0x20AC)
                               : i >= 0x20 && i <= 0x7E ? QChar(i)
                                                        : QChar('.');
        QCOMPARE(shown, expected);
    }

    QStringList frameLines;
    protocol::LogHexDump(QByteArray(64, 'x'), frameLines);
    QCOMPARE(frameLines.size(), 8);
}

void TestProtocol::hexsLine()
{
    // Each byte takes two digits with its leading zero kept and no separator, so the length of the
    // text still tells the number of bytes.
    QCOMPARE(protocol::hexsLine(bytes({0x00, 0x3A, 0xab, 0xFF})), QStringLiteral("HEXS:003AABFF"));
    QCOMPARE(protocol::hexsLine(QByteArray()), QStringLiteral("HEXS:"));
}

// ---- command reports ----

void TestProtocol::commandReports_data()
{
    QTest::addColumn<HidReport>("report");
    QTest::addColumn<HidReport>("expected");

    QTest::newRow("measurement") << protocol::measurementRequest() << reportOf({0, 'B', 1, 'M'});
    QTest::newRow("version") << protocol::versionRequest() << reportOf({0x00, 0x42, 0x01, 0x76});
    QTest::newRow("read config")
        << protocol::readConfigRequest() << reportOf({0, 'B', 1, 'R', 'R'});
    // The argument counts tenths of a milliampere: 20 mA is 200, sent as the single byte 0xC8.
    QTest::newRow("20mA") << protocol::analogueTestRequest(200)
                          << reportOf({0x00, 0x42, 0x07, 0x5A, 0x45, 0x56, 0x54, 0x41, 0xC8, 0x00});
    QTest::newRow("0mA") << protocol::analogueTestRequest(0)
                         << reportOf({0x00, 0x42, 0x07, 0x5A, 0x45, 0x56, 0x54, 0x41, 0x00});
    QTest::newRow("4mA") << protocol::analogueTestRequest(40)
                         << reportOf({0, 'B', 7, 'Z', 'E', 'V', 'T', 'A', 0x28});
    QTest::newRow("10mA") << protocol::analogueTestRequest(100)
                          << reportOf({0, 'B', 7, 'Z', 'E', 'V', 'T', 'A', 0x64});
    QTest::newRow("back to measured value")
        << protocol::backToMeasuredValueRequest() << reportOf({0, 'B', 7, 'Z', 'E', 'V', 'M'});
    // The frequency is sent in tenths of a hertz, high byte first: 100 Hz becomes 1000 = 0x03E8.
    QTest::newRow("frequency 100 Hz")
        << protocol::frequencyTestRequest(100)
        << reportOf({0, 'B', 8, 'Z', 'E', 'V', 'T', 'f', 0x03, 0xE8, 0x00});
    QTest::newRow("frequency 3 Hz") << protocol::frequencyTestRequest(3)
                                    << reportOf({0, 'B', 8, 'Z', 'E', 'V', 'T', 'f', 0x00, 0x1E});
    QTest::newRow("frequency 6553 Hz, largest that fits")
        << protocol::frequencyTestRequest(6553)
        << reportOf({0, 'B', 8, 'Z', 'E', 'V', 'T', 'f', 0xFF, 0xFA});
    // 6554 * 10 = 65540 = 0x10004 needs 17 bits, and dropping the top one leaves 0x0004. The
    // request neither clamps nor refuses, so a caller has to stay at 6553 or below to get the
    // frequency it asked for.
    QTest::newRow("frequency 6554 Hz keeps the low 16 bits")
        << protocol::frequencyTestRequest(6554)
        << reportOf({0, 'B', 8, 'Z', 'E', 'V', 'T', 'f', 0x00, 0x04});
}

void TestProtocol::commandReports()
{
    QFETCH(HidReport, report);
    QFETCH(HidReport, expected);
    // Comparing spaced hex text makes a failure show both reports byte by byte.
    QCOMPARE(asBytes(report).toHex(' '), asBytes(expected).toHex(' '));
}

// ---- conversions ----

void TestProtocol::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    // Ties go to the even neighbour, so 2.5 falls while 3.5 rises; std::round would give 3 and 4.
    // Negative ties follow the same rule, which takes both -1.5 and -2.5 to -2.
    QTest::newRow("2.5") << 2.5 << 2.0;
    QTest::newRow("3.5") << 3.5 << 4.0;
    QTest::newRow("0.5") << 0.5 << 0.0;
    QTest::newRow("450.5") << 450.5 << 450.0;
    QTest::newRow("451.5") << 451.5 << 452.0;
    QTest::newRow("-1.5") << -1.5 << -2.0;
    QTest::newRow("-2.5") << -2.5 << -2.0;
    QTest::newRow("2.4999") << 2.4999 << 2.0;
    QTest::newRow("2.5001") << 2.5001 << 3.0;
    QTest::newRow("-15") << -15.0 << -15.0;
}

void TestProtocol::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(protocol::roundHalfEven(value), expected);
}

void TestProtocol::deviceValues_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("nanoSiemensPerUnit");
    QTest::addColumn<int>("cellConstant");
    QTest::addColumn<qint64>("device");
    QTest::addColumn<double>("readBack");

    // The device value is value * nanoSiemensPerUnit * k / 100, where k is 1, 10 or 100 for cell
    // constant 0, 1 or 2. For 45.5 µS with ZK 01 this is 45.5 * 1000 * 10 / 100 = 4550. Reading
    // back undoes the same factors.
    QTest::newRow("2000 µS, ZK 1") << 2000.0 << 1000 << 0 << qint64(20000) << 2000.0;
    QTest::newRow("12.5 mS, ZK 1") << 12.5 << 1000000 << 0 << qint64(125000) << 12.5;
    QTest::newRow("500 nS, ZK 001") << 500.0 << 1 << 2 << qint64(500) << 500.0;
    QTest::newRow("200 mS full scale") << 200.0 << 1000000 << 0 << qint64(2000000) << 200.0;
    QTest::newRow("9.87 µS, ZK 001") << 9.87 << 1000 << 2 << qint64(9870) << 9.87;
    QTest::newRow("45.5 µS, ZK 01") << 45.5 << 1000 << 1 << qint64(4550) << 45.5;
    QTest::newRow("450.5 µS, ZK 1") << 450.5 << 1000 << 0 << qint64(4505) << 450.5;
    // nS values with ZK 1 land on halves of the device's tenths of a µS.
    QTest::newRow("50 nS, ZK 1, half down to 0") << 50.0 << 1 << 0 << qint64(0) << 0.0;
    // 150 / 100 = 1.5 rounds to 2, which reads back as 200 nS: the way back yields what was
    // stored, not what was entered.
    QTest::newRow("150 nS, ZK 1, half up to 2") << 150.0 << 1 << 0 << qint64(2) << 200.0;
    QTest::newRow("250 nS, ZK 1, half down to 2") << 250.0 << 1 << 0 << qint64(2) << 200.0;
    QTest::newRow("350 nS, ZK 1, half up to 4") << 350.0 << 1 << 0 << qint64(4) << 400.0;
    QTest::newRow("no cell selected counts as ZK 1") << 2000.0 << 1000 << -1 << qint64(20000)
                                                     << 2000.0;
}

void TestProtocol::deviceValues()
{
    QFETCH(double, value);
    QFETCH(int, nanoSiemensPerUnit);
    QFETCH(int, cellConstant);
    QFETCH(qint64, device);
    QFETCH(double, readBack);

    const int k = protocol::cellFactor(cellConstant);
    QCOMPARE(protocol::ToDeviceValue(value, nanoSiemensPerUnit, k), device);
    // The largest device value in the table, 2000000, fits 32 bits, so the cast loses nothing.
    // QCOMPARE allows doubles a tiny relative error, but an expected 0.0 must be met exactly.
    QCOMPARE(protocol::FromDeviceValue(qint32(device), nanoSiemensPerUnit, k), readBack);
}

void TestProtocol::deviceValuesOutsideAnyRangeDoNotBreak()
{
    QCOMPARE(protocol::cellFactor(0), 1);
    QCOMPARE(protocol::cellFactor(1), 10);
    QCOMPARE(protocol::cellFactor(2), 100);
    QCOMPARE(protocol::cellFactor(-1), 1);
    QCOMPARE(protocol::cellFactor(3), 1);

    // The product is far beyond 64 bits, and converting such a double to an integer is undefined
    // in C++. The result therefore has to stop at the limits of qint64.
    QCOMPARE(protocol::ToDeviceValue(1e30, 1000000, 100), std::numeric_limits<qint64>::max());
    QCOMPARE(protocol::ToDeviceValue(-1e30, 1000000, 100), std::numeric_limits<qint64>::min());
    // NaN compares false with every bound, so limiting the range alone would not catch it.
    QCOMPARE(protocol::ToDeviceValue(std::nan(""), 1000, 1), qint64(0));
    // Before the first range is applied the range has no unit.
    QCOMPARE(protocol::FromDeviceValue(20000, 0, 1), 0.0);
    // -2147483648 * 100 does not fit 32 bits; the multiplication has to be done in a wider type.
    QCOMPARE(protocol::FromDeviceValue(std::numeric_limits<qint32>::min(), 1, 1),
             -214748364800.0);
}

QTEST_APPLESS_MAIN(TestProtocol)
#include "tst_protocol.moc"
