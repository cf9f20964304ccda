// The configuration frame in both directions: the bytes BuildConfigFrame makes from the
// settings, its log lines and refusals, and the fields a frame decodes into. Loading a
// frame into the controls is the settings window's, tested there.

#include "FrameBytes.h"
#include "device/DeviceSettings.h"
#include "device/MeasuringRange.h"
#include "protocol/ConfigFrame.h"
#include "protocol/Crc16.h"

#include <QTest>

#include <limits>

using namespace frametest;
using config::DeviceSettings;
using protocol::HidReport;

namespace {

HidReport build(const DeviceSettings& settings)
{
    // The range comes from the settings' own index, so a helper frame can't mix one range's index
    // with another's scaling. Tests that need such a mix call BuildConfigFrame directly.
    const protocol::FrameBuild frame =
        protocol::BuildConfigFrame(settings, config::activeRangeFor(settings.CB_Messbereich));
    // QVERIFY returns without a value and can't be used in a function that returns a report, so a
    // refusal ends the whole test program here, naming the field.
    if (!frame.report)
        qFatal("frame build failed at %s", qPrintable(frame.invalidField));
    return *frame.report;
}

// Sets the two choices and leaves the rest at the defaults, so the switch points are still those
// of the 5000 µS range unless the test sets them.
DeviceSettings inRange(int rangeIndex, int cellConstant = 0)
{
    DeviceSettings s;
    s.CB_Messbereich = rangeIndex;
    s.cellConstant = cellConstant;
    return s;
}

// Range indices used below.
constexpr int k200mS = 0;
// The default range: byte 7 of the default frame carries this 5.
constexpr int k5000uS = 5;
constexpr int k500uS = 8;
constexpr int k100uS = 10;
constexpr int k10uS = 13;

}  // namespace

// Qt Test runs the private slots in order of declaration. A slot ending in _data fills the table
// for the test of the same name, which then runs once for each row.
class TestConfigFrame : public QObject {
    Q_OBJECT

private slots:
    void defaultFrame();
    void defaultFrameLog();
    void zkTrim_data();
    void zkTrim();
    void sounderAndRelayPointsTravelAsWholeUnits();
    void relayTemperaturePoint();
    void analogueSpanInMilliSiemensRange();
    void checksumCoversExactlyBytes4To57();
    void invalidFieldsStopTheBuild_data();
    void invalidFieldsStopTheBuild();
    void delayTexts_data();
    void delayTexts();

    void theCacheFollowsEveryChange();
    void codesThatNameNoItemDecodeAsSuch();
    void decodeAnyBytes();
};

// ---- building the frame ----

// The cache gives exactly what a build gives, whatever changed since the last ask: a
// setting, the range alone, a setting the frame cannot carry and back.
void TestConfigFrame::theCacheFollowsEveryChange()
{
    using config::DeviceSettings;
    const config::TActiveRange range = config::activeRangeFor(5);
    DeviceSettings trimmed;
    trimmed.FSE_ZK = 1.5;
    DeviceSettings unsendable;
    // A delay has one byte, so 300 makes the build refuse. The cache has to hand out that refusal
    // and then a whole frame again on the next ask.
    unsendable.edit_relais_verz_ein = QStringLiteral("300");
    const DeviceSettings defaults;
    // The order matters: the second ask repeats the first, and each later one differs from the ask
    // before it. The fifth changes the range argument alone while the settings keep their own
    // index.
    const std::pair<DeviceSettings, config::TActiveRange> asks[] = {
        {defaults, range}, {defaults, range}, {trimmed, range}, {defaults, range},
        {defaults, config::activeRangeFor(13)}, {unsendable, range}, {defaults, range}};

    // One cache serves all the asks, so a result kept too long shows up as a difference in the
    // next round.
    protocol::ConfigFrameCache cache;
    for (const auto& [settings, r] : asks) {
        const protocol::FrameBuild& cached = cache.build(settings, r);
        const protocol::FrameBuild built = protocol::BuildConfigFrame(settings, r);
        // A mismatch leaves the test here, before the cached report is dereferenced below.
        QCOMPARE(cached.report.has_value(), built.report.has_value());
        if (built.report)
            QCOMPARE(frametest::asBytes(*cached.report), frametest::asBytes(*built.report));
        QCOMPARE(cached.logLines, built.logLines);
        QCOMPARE(cached.invalidField, built.invalidField);
    }
}

void TestConfigFrame::defaultFrame()
{
    // Starts from zeros, so the bytes not set below, such as the trim at 9 and the delays at 40,
    // 41, 51 and 52, are expected to be 0.
    HidReport expected{};
    const int head[] = {0x00, 0x42, 0x3A, 0x57, 0x01, 0x01, 0x10, 0x05, 0x00, 0x00};
    for (size_t i = 0; i < std::size(head); ++i)
        expected[i] = static_cast<unsigned char>(head[i]);
    // Conductivities travel as tenths of a microsiemens, lowest byte first: 5000 µS is 50000, or
    // 0xC350, and gives 50 C3 00 00.
    putLe32(expected, 10, 50000);  // full scale 5000 µS
    putLe32(expected, 15, 20000);  // red 2000 .. 5000
    putLe32(expected, 19, 50000);
    putLe32(expected, 23, 0);      // green 0 .. 3000
    putLe32(expected, 27, 30000);
    expected[31] = 0x02;           // sounder active
    putLe32(expected, 32, 45000);  // sounder 4500 .. 5000
    putLe32(expected, 36, 50000);
    putLe32(expected, 43, 45000);  // relay 4500 .. 5000
    putLe32(expected, 47, 50000);
    expected[53] = 0x01;           // analogue follows the temperature
    // The span goes with the source in byte 53: 1000 for temperature, but the range's full scale
    // when the output follows conductivity.
    putLe32(expected, 54, 1000);
    expected[58] = 0xAA;           // CRC-16/MODBUS of bytes 4..57: 0xF8AA
    expected[59] = 0xF8;

    QCOMPARE(asBytes(build(DeviceSettings{})).toHex(' '), asBytes(expected).toHex(' '));
    // Checks the hand-written checksum against the hand-written bytes, independently of the
    // builder. Bytes 4 to 57 are 54 bytes.
    QCOMPARE(quint16(0xF8AA), referenceCrc(expected.data() + 4, 54));
}

void TestConfigFrame::defaultFrameLog()
{
    const protocol::FrameBuild frame =
        protocol::BuildConfigFrame(DeviceSettings{}, config::activeRangeFor(k5000uS));
    QVERIFY(frame.report);
    QVERIFY(frame.invalidField.isEmpty());

    const QStringList& log = frame.logLines;
    // A heading, eight rows of eight bytes and the HEXS line. The rows hold 64 bytes: the 62 from
    // report byte 2 on and two of padding.
    QCOMPARE(log.size(), 1 + 8 + 1);
    QCOMPARE(log.first(), QStringLiteral("Sende Config:"));
    // From the size byte on: the start byte "B" is not shown.
    QCOMPARE(log[1], QStringLiteral(" 3A 57 01 01 10 05 00 00 : :W......"));
    // Row n starts at report byte 2 + 8 * (n - 1), so this one shows bytes 10 to 17. In the text
    // column 0x20 appears as a blank and 0x4E as N, while unprintable bytes become dots.
    QCOMPARE(log[2], QStringLiteral(" 50 C3 00 00 00 20 4E 00 : P.... N."));
    // Report bytes 58..63 and the two padding bytes.
    QCOMPARE(log[8], QStringLiteral(" AA F8 00 00 00 00 00 00 : ........"));
    QByteArray shown = asBytes(*frame.report).mid(2);
    shown.append(2, '\0');
    QCOMPARE(log[9], "HEXS:" + QString::fromLatin1(shown.toHex().toUpper()));
    // Five characters for "HEXS:" and two hex digits for each of the 64 bytes.
    QCOMPARE(log[9].size(), 5 + 128);
}

// The trim is sent in tenths as a signed byte: -1.5 becomes -15, and 256 - 15 = 241 = 0xF1.
void TestConfigFrame::zkTrim_data()
{
    QTest::addColumn<double>("trim");
    QTest::addColumn<int>("byte");
    QTest::newRow("-1.5") << -1.5 << 0xF1;
    QTest::newRow("12.0") << 12.0 << 120;
    QTest::newRow("-12.0") << -12.0 << 0x88;
    QTest::newRow("-0.1") << -0.1 << 0xFF;
    QTest::newRow("0.0") << 0.0 << 0;
    QTest::newRow("3.3") << 3.3 << 33;
}

void TestConfigFrame::zkTrim()
{
    QFETCH(double, trim);
    QFETCH(int, byte);
    DeviceSettings s;
    s.FSE_ZK = trim;
    const HidReport frame = build(s);
    QCOMPARE(int(frame[9]), byte);

    // Dividing by 10.0 keeps the fraction; an integer division would turn 33 into 3 instead of
    // 3.3.
    QCOMPARE(protocol::decodeConfigFrame(frame).zkTenths / 10.0, trim);
}

void TestConfigFrame::sounderAndRelayPointsTravelAsWholeUnits()
{
    DeviceSettings s = inRange(k500uS);
    // The same 450.5 goes to an LED, the sounder and the relay, so the differing counts below come
    // from the field and not from the value.
    s.FloatSpinEdit_r_min = 450.5;
    s.FloatSpinEdit_piezo_min = 450.5;
    s.FloatSpinEdit_relais_min = 450.5;
    s.FloatSpinEdit_relais_max = 451.5;
    const HidReport frame = build(s);
    QCOMPARE(le32(frame, 15), 4505);  // the LED keeps its decimal
    QCOMPARE(le32(frame, 32), 4500);  // 450.5 -> 450 first
    QCOMPARE(le32(frame, 43), 4500);
    // Together with 450.5 giving 450, this pins rounding of halves to the even unit; rounding them
    // down would give 4510 here.
    QCOMPARE(le32(frame, 47), 4520);  // 451.5 -> 452

    const protocol::DecodedConfigFrame back = protocol::decodeConfigFrame(frame);
    // The decoder leaves raw counts, as their unit depends on range and cell constant. With 1000
    // nS per unit and factor 1, 4505 tenths of a µS are 450.5.
    QCOMPARE(protocol::FromDeviceValue(back.redMin, 1000, 1), 450.5);
    QCOMPARE(protocol::FromDeviceValue(back.piezoMin, 1000, 1), 450.0);
}

void TestConfigFrame::relayTemperaturePoint()
{
    DeviceSettings s = inRange(k100uS);
    s.CB_relias_quelle = 1;
    s.FloatSpinEdit_relais_min = 50;
    s.FloatSpinEdit_relais_max = 80;
    const HidReport frame = build(s);
    // Bit 0 is the relay source. Bits 1 and 2 hold the function, which is 0 here.
    QCOMPARE(int(frame[42]), 0x01);
    QCOMPARE(le32(frame, 43), 500);
    QCOMPARE(le32(frame, 47), 800);
}

void TestConfigFrame::analogueSpanInMilliSiemensRange()
{
    DeviceSettings s = inRange(k200mS);
    s.CB_analog_quelle = 0;
    s.CB_AnalogOut = 1;
    s.FloatSpinEdit_r_min = 12.5;
    const HidReport frame = build(s);
    QCOMPARE(int(frame[7]), 0);
    // Bit 0 is clear for the conductivity source, and output choice 1 sits in bits 1 and 2, giving
    // 0x02.
    QCOMPARE(int(frame[53]), 0x02);
    // 200 mS are 200000 µS, so 2000000 tenths, the same number as the full scale at byte 10.
    QCOMPARE(le32(frame, 54), 2000000);
    QCOMPARE(le32(frame, 10), 2000000);
    QCOMPARE(le32(frame, 15), 125000);
}

void TestConfigFrame::checksumCoversExactlyBytes4To57()
{
    DeviceSettings s = inRange(k10uS, 2);
    s.FloatSpinEdit_g_max = 9.87;
    s.CB_Relais_Invert = true;
    const HidReport frame = build(s);
    QCOMPARE(protocol::storedChecksum(frame), referenceCrc(frame.data() + 4, 54));
    // As the receiving side checks it: the block with its checksum gives 0.
    QCOMPARE(protocol::ComputeCrc16(frame.data() + 4, 56), quint16(0));

    // An answer carries another head, but the same checksum.
    HidReport answer = frame;
    answer[0] = 'C';
    answer[1] = 57;
    answer[2] = 0x99;
    answer[3] = 'S';
    // Bytes 0 to 3 lie outside the checksum, which is why a frame read from the device can be
    // compared with a built one by checksum alone.
    QCOMPARE(protocol::ComputeCrc16(answer.data() + 4, 54), protocol::storedChecksum(frame));

    // Flips each of the 432 covered bits in turn. Bytes 58 and 59 are left out because they hold
    // the checksum itself.
    for (int k = 4; k <= 57; ++k) {
        for (int bit = 0; bit < 8; ++bit) {
            // A fresh copy for each flip keeps the difference at exactly one bit.
            HidReport changed = frame;
            changed[size_t(k)] ^= static_cast<unsigned char>(1 << bit);
            QVERIFY2(protocol::ComputeCrc16(changed.data() + 4, 54)
                         != protocol::storedChecksum(frame),
                     qPrintable(QStringLiteral("byte %1 bit %2").arg(k).arg(bit)));
        }
    }

    // A settings change that reaches the frame changes its checksum.
    DeviceSettings other = s;
    other.edit_relais_verz_aus = QStringLiteral("1");
    QVERIFY(protocol::storedChecksum(build(other)) != protocol::storedChecksum(frame));
}

void TestConfigFrame::invalidFieldsStopTheBuild_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "edit_piezo_verz_ein" << "";
    QTest::newRow("too large") << "edit_piezo_verz_aus" << "300";
    QTest::newRow("letters") << "edit_relais_verz_ein" << "abc";
    QTest::newRow("256") << "edit_relais_verz_aus" << "256";
    QTest::newRow("negative") << "edit_relais_verz_ein" << "-1";
    // QString::toInt would accept this as 5, which fits the byte, so the row shows that digits
    // alone are allowed.
    QTest::newRow("sign") << "edit_piezo_verz_ein" << "+5";
    QTest::newRow("blank only") << "edit_piezo_verz_ein" << "   ";
    QTest::newRow("digit then letter") << "edit_piezo_verz_aus" << "5a";
    QTest::newRow("hex") << "edit_relais_verz_aus" << "0x10";
    // QChar::isDigit is true for this character, so the rule has to be '0' to '9' and not any
    // Unicode digit.
    QTest::newRow("non-ASCII digit") << "edit_relais_verz_aus" << QString(QChar(0x0663));
    // Beyond even a 64-bit integer, so the overflow itself must lead to a refusal and not to a
    // wrapped value.
    QTest::newRow("huge") << "edit_relais_verz_ein" << "99999999999999999999";
    QTest::newRow("range index") << "CB_Messbereich" << "-1";
}

void TestConfigFrame::invalidFieldsStopTheBuild()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    DeviceSettings s;
    // A new field name in the table needs its own branch here; otherwise it falls through to the
    // range index.
    if (field == "edit_piezo_verz_ein")
        s.edit_piezo_verz_ein = text;
    else if (field == "edit_piezo_verz_aus")
        s.edit_piezo_verz_aus = text;
    else if (field == "edit_relais_verz_ein")
        s.edit_relais_verz_ein = text;
    else if (field == "edit_relais_verz_aus")
        s.edit_relais_verz_aus = text;
    else
        s.CB_Messbereich = text.toInt();

    // Not through build(), which would end the program on a refusal. The range is fixed, so the
    // row with index -1 tests the check on the settings and not the range lookup.
    const protocol::FrameBuild frame =
        protocol::BuildConfigFrame(s, config::activeRangeFor(k5000uS));
    QVERIFY(!frame.report);
    // A refusal leaves no partial log, so a caller has nothing to show for a frame that was not
    // made.
    QVERIFY(frame.logLines.isEmpty());
    QCOMPARE(frame.invalidField, field);
}

void TestConfigFrame::delayTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("byte");
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("250") << "250" << 250;
    QTest::newRow("255 fits the byte") << "255" << 255;
    // Read as decimal, whatever the leading zeros.
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("blanks around") << " 12 " << 12;
}

void TestConfigFrame::delayTexts()
{
    QFETCH(QString, text);
    QFETCH(int, byte);
    DeviceSettings s;
    // All four fields take the same text, so they must share one parsing rule; which delay belongs
    // to which byte plays no part here.
    s.edit_piezo_verz_ein = text;
    s.edit_piezo_verz_aus = text;
    s.edit_relais_verz_ein = text;
    s.edit_relais_verz_aus = text;
    const HidReport frame = build(s);
    for (int k : {40, 41, 51, 52})
        QCOMPARE(int(frame[size_t(k)]), byte);
}

// ---- reading the frame back ----

void TestConfigFrame::codesThatNameNoItemDecodeAsSuch()
{
    DeviceSettings current = inRange(k100uS, 1);
    current.CB_relais_funktion = 1;
    current.CB_AnalogOut = 1;
    HidReport frame = build(current);

    // The code sits in bits 1 and 2, so 0x06 shifted down by one is 3. The other bits of the byte
    // stay as built.
    frame[6] |= 0x06;  // cell constant code 11
    frame[42] |= 0x06; // relay function code 3
    frame[53] |= 0x06; // analogue span code 3
    protocol::DecodedConfigFrame decoded = protocol::decodeConfigFrame(frame);
    // The decoder passes the code on unchanged instead of replacing it with a valid one, so its
    // caller can see that no item is named and keep its own choice.
    QCOMPARE(decoded.cellConstantCode, 3);
    QCOMPARE(decoded.relayFunctionCode, 3);
    QCOMPARE(decoded.analogOutCode, 3);

    // Clears both code bits before setting the upper one, as the frame was built with code 1 and a
    // plain OR would leave 3. For these two fields 2 names no item either, while for the cell
    // constant it does.
    frame[42] = static_cast<unsigned char>((frame[42] & ~0x06) | 0x04);
    frame[53] = static_cast<unsigned char>((frame[53] & ~0x06) | 0x04);
    decoded = protocol::decodeConfigFrame(frame);
    QCOMPARE(decoded.relayFunctionCode, 2);
    QCOMPARE(decoded.analogOutCode, 2);
}

void TestConfigFrame::decodeAnyBytes()
{
    HidReport ff;
    ff.fill(0xFF);
    // Decoding has no refusal: any bytes give a result, whether or not the stored checksum fits
    // them. Checking that is up to the caller.
    const protocol::DecodedConfigFrame d = protocol::decodeConfigFrame(ff);
    QVERIFY(d.ohm && d.linearCompensation && d.reference25);
    QCOMPARE(d.cellConstantCode, 3);
    // Passed on raw, although the ranges end at index 19.
    QCOMPARE(d.rangeIndex, 255);
    QCOMPARE(d.tkLinTenths, 255);
    QCOMPARE(d.zkTenths, -1);
    // Counts are signed 32-bit values, so four 0xFF bytes read as -1.
    QCOMPARE(d.redMin, -1);
    QCOMPARE(d.relayMax, -1);
    QCOMPARE(d.piezoDelayOn, 255);
    QCOMPARE(d.relayDelayOff, 255);
    QCOMPARE(d.relayFunctionCode, 3);
    QCOMPARE(d.analogOutCode, 3);
    QVERIFY(d.piezoActive && d.piezoAlarm && d.relayInvert);
    QCOMPARE(d.relaySource, 1);
    QCOMPARE(d.analogSource, 1);

    // The edge of the trim rule: 120 reads as 120, 121 as -135.
    HidReport zk{};
    zk[9] = 120;
    QCOMPARE(protocol::decodeConfigFrame(zk).zkTenths, 120);
    zk[9] = 121;
    // 121 - 256 = -135. Bytes above 120 count as negative, so 121 to 135 decode below -12.0, the
    // lowest trim in zkTrim_data.
    QCOMPARE(protocol::decodeConfigFrame(zk).zkTenths, -135);

    HidReport big{};
    // The bytes 00 00 00 80 put the top byte into the sign bit, the extreme case for joining four
    // bytes into a signed number.
    putLe32(big, 19, std::numeric_limits<qint32>::min());
    QCOMPARE(protocol::decodeConfigFrame(big).redMax, std::numeric_limits<qint32>::min());
}

// Runs without an application object, so tests here can't use widgets or an event loop.
QTEST_APPLESS_MAIN(TestConfigFrame)
#include "tst_configframe.moc"
