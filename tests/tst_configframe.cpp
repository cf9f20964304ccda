// The configuration frame in both directions: the bytes BuildConfigFrame makes from the
// settings, its log lines and refusals, and what reading a frame back restores.

#include "FrameBytes.h"
#include "config/DeviceSettings.h"
#include "config/MeasuringRange.h"
#include "protocol/ConfigFrame.h"
#include "protocol/Crc16.h"

#include <QTest>

#include <limits>

using namespace frametest;
using config::DeviceSettings;
using protocol::HidReport;

Q_DECLARE_METATYPE(config::DeviceSettings)

namespace {

HidReport build(const DeviceSettings& settings)
{
    const protocol::FrameBuild frame =
        protocol::BuildConfigFrame(settings, config::activeRangeFor(settings.CB_Messbereich));
    if (!frame.report)
        qFatal("frame build failed at %s", qPrintable(frame.invalidField));
    return *frame.report;
}

DeviceSettings inRange(int rangeIndex, int cellConstant = 0)
{
    DeviceSettings s;
    s.CB_Messbereich = rangeIndex;
    s.cellConstant = cellConstant;
    return s;
}

// Range indices used below.
constexpr int k200mS = 0;
constexpr int k10mS = 4;
constexpr int k5000uS = 5;
constexpr int k500uS = 8;
constexpr int k100uS = 10;
constexpr int k10uS = 13;
constexpr int k500nS = 17;

// Field by field, so a failure names the field; doubles compare with Qt's fuzzy equality.
void compareSettings(const DeviceSettings& actual, const DeviceSettings& expected)
{
#define KORVAX_FIELD(name) QCOMPARE(actual.name, expected.name)
    KORVAX_FIELD(CB_Messbereich);
    KORVAX_FIELD(cellConstant);
    KORVAX_FIELD(FSE_ZK);
    KORVAX_FIELD(RB_TK_LIN);
    KORVAX_FIELD(SE_TK_LIN);
    KORVAX_FIELD(RB_RT_25);
    KORVAX_FIELD(RB_Ohm);
    KORVAX_FIELD(FloatSpinEdit_r_min);
    KORVAX_FIELD(FloatSpinEdit_r_max);
    KORVAX_FIELD(FloatSpinEdit_g_min);
    KORVAX_FIELD(FloatSpinEdit_g_max);
    KORVAX_FIELD(CB_relias_quelle);
    KORVAX_FIELD(CB_relais_funktion);
    KORVAX_FIELD(FloatSpinEdit_relais_min);
    KORVAX_FIELD(FloatSpinEdit_relais_max);
    KORVAX_FIELD(CB_Relais_Invert);
    KORVAX_FIELD(edit_relais_verz_ein);
    KORVAX_FIELD(edit_relais_verz_aus);
    KORVAX_FIELD(cbPiezoAktiv);
    KORVAX_FIELD(cb_piezo_alarm);
    KORVAX_FIELD(FloatSpinEdit_piezo_min);
    KORVAX_FIELD(FloatSpinEdit_piezo_max);
    KORVAX_FIELD(edit_piezo_verz_ein);
    KORVAX_FIELD(edit_piezo_verz_aus);
    KORVAX_FIELD(CB_analog_quelle);
    KORVAX_FIELD(CB_AnalogOut);
#undef KORVAX_FIELD
}
}  // namespace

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

    void roundTrip_data();
    void roundTrip();
    void codesThatNameNoItemLeaveTheControls();
    void rangeIndexOutsideTableKeepsRange();
    void decodeAnyBytes();
};

// ---- building the frame ----

void TestConfigFrame::defaultFrame()
{
    HidReport expected{};
    const int head[] = {0x00, 0x42, 0x3A, 0x57, 0x01, 0x01, 0x10, 0x05, 0x00, 0x00};
    for (size_t i = 0; i < std::size(head); ++i)
        expected[i] = static_cast<unsigned char>(head[i]);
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
    putLe32(expected, 54, 1000);
    expected[58] = 0xAA;           // CRC-16/MODBUS of bytes 4..57: 0xF8AA
    expected[59] = 0xF8;

    QCOMPARE(asBytes(build(DeviceSettings{})).toHex(' '), asBytes(expected).toHex(' '));
    QCOMPARE(quint16(0xF8AA), referenceCrc(expected.data() + 4, 54));
}

void TestConfigFrame::defaultFrameLog()
{
    const protocol::FrameBuild frame =
        protocol::BuildConfigFrame(DeviceSettings{}, config::activeRangeFor(k5000uS));
    QVERIFY(frame.report);
    QVERIFY(frame.invalidField.isEmpty());

    const QStringList& log = frame.logLines;
    QCOMPARE(log.size(), 1 + 8 + 1);
    QCOMPARE(log.first(), QStringLiteral("Sende Config:"));
    // From the size byte on: the start byte "B" is not shown.
    QCOMPARE(log[1], QStringLiteral(" 3A 57 01 01 10 05 00 00 : :W......"));
    QCOMPARE(log[2], QStringLiteral(" 50 C3 00 00 00 20 4E 00 : P.... N."));
    // Report bytes 58..63 and the two padding bytes.
    QCOMPARE(log[8], QStringLiteral(" AA F8 00 00 00 00 00 00 : ........"));
    QByteArray shown = asBytes(*frame.report).mid(2);
    shown.append(2, '\0');
    QCOMPARE(log[9], "HEXS:" + QString::fromLatin1(shown.toHex().toUpper()));
    QCOMPARE(log[9].size(), 5 + 128);
}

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

    const protocol::DecodedConfigFrame decoded = protocol::decodeConfigFrame(frame);
    QCOMPARE(protocol::settingsFromConfigFrame(decoded, DeviceSettings{}).FSE_ZK, trim);
}

void TestConfigFrame::sounderAndRelayPointsTravelAsWholeUnits()
{
    DeviceSettings s = inRange(k500uS);
    s.FloatSpinEdit_r_min = 450.5;
    s.FloatSpinEdit_piezo_min = 450.5;
    s.FloatSpinEdit_relais_min = 450.5;
    s.FloatSpinEdit_relais_max = 451.5;
    const HidReport frame = build(s);
    QCOMPARE(le32(frame, 15), 4505);  // the LED keeps its decimal
    QCOMPARE(le32(frame, 32), 4500);  // 450.5 -> 450 first
    QCOMPARE(le32(frame, 43), 4500);
    QCOMPARE(le32(frame, 47), 4520);  // 451.5 -> 452

    const DeviceSettings back =
        protocol::settingsFromConfigFrame(protocol::decodeConfigFrame(frame), DeviceSettings{});
    QCOMPARE(back.FloatSpinEdit_r_min, 450.5);
    QCOMPARE(back.FloatSpinEdit_piezo_min, 450.0);
}

void TestConfigFrame::relayTemperaturePoint()
{
    DeviceSettings s = inRange(k100uS);
    s.CB_relias_quelle = 1;
    s.FloatSpinEdit_relais_min = 50;
    s.FloatSpinEdit_relais_max = 80;
    const HidReport frame = build(s);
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
    QCOMPARE(int(frame[53]), 0x02);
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
    QCOMPARE(protocol::ComputeCrc16(answer.data() + 4, 54), protocol::storedChecksum(frame));

    for (int k = 4; k <= 57; ++k) {
        for (int bit = 0; bit < 8; ++bit) {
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
    QTest::newRow("sign") << "edit_piezo_verz_ein" << "+5";
    QTest::newRow("blank only") << "edit_piezo_verz_ein" << "   ";
    QTest::newRow("digit then letter") << "edit_piezo_verz_aus" << "5a";
    QTest::newRow("hex") << "edit_relais_verz_aus" << "0x10";
    QTest::newRow("non-ASCII digit") << "edit_relais_verz_aus" << QString(QChar(0x0663));
    QTest::newRow("huge") << "edit_relais_verz_ein" << "99999999999999999999";
    QTest::newRow("range index") << "CB_Messbereich" << "-1";
}

void TestConfigFrame::invalidFieldsStopTheBuild()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    DeviceSettings s;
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

    const protocol::FrameBuild frame =
        protocol::BuildConfigFrame(s, config::activeRangeFor(k5000uS));
    QVERIFY(!frame.report);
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
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("blanks around") << " 12 " << 12;
}

void TestConfigFrame::delayTexts()
{
    QFETCH(QString, text);
    QFETCH(int, byte);
    DeviceSettings s;
    s.edit_piezo_verz_ein = text;
    s.edit_piezo_verz_aus = text;
    s.edit_relais_verz_ein = text;
    s.edit_relais_verz_aus = text;
    const HidReport frame = build(s);
    for (int k : {40, 41, 51, 52})
        QCOMPARE(int(frame[size_t(k)]), byte);
}

// ---- reading the frame back ----

void TestConfigFrame::roundTrip_data()
{
    QTest::addColumn<DeviceSettings>("settings");

    QTest::newRow("defaults") << DeviceSettings{};

    DeviceSettings a = inRange(k10uS, 1);  // rule E keeps ZK 01
    a.FSE_ZK = -12.0;
    a.RB_TK_LIN = true;
    a.SE_TK_LIN = 6.0;
    a.RB_RT_25 = false;
    a.RB_Ohm = true;
    a.FloatSpinEdit_r_min = 0.05;
    a.FloatSpinEdit_r_max = 9.95;
    a.FloatSpinEdit_g_min = 1.23;
    a.FloatSpinEdit_g_max = 10;
    a.CB_relias_quelle = 1;
    a.CB_relais_funktion = 1;
    a.FloatSpinEdit_relais_min = 5;
    a.FloatSpinEdit_relais_max = 100;
    a.CB_Relais_Invert = true;
    a.edit_relais_verz_ein = "250";
    a.edit_relais_verz_aus = "1";
    a.cbPiezoAktiv = false;
    a.cb_piezo_alarm = true;
    a.FloatSpinEdit_piezo_min = 3;
    a.FloatSpinEdit_piezo_max = 10;
    a.edit_piezo_verz_ein = "17";
    a.edit_piezo_verz_aus = "255";
    a.CB_analog_quelle = 0;
    a.CB_AnalogOut = 1;
    QTest::newRow("everything changed, 10 µS, ZK 01") << a;

    DeviceSettings b = inRange(k500nS, 2);
    b.FSE_ZK = 7.7;
    b.FloatSpinEdit_r_min = 100;
    b.FloatSpinEdit_r_max = 490;
    b.FloatSpinEdit_g_min = 500;
    b.FloatSpinEdit_g_max = 500;
    b.FloatSpinEdit_relais_min = 0;
    b.FloatSpinEdit_relais_max = 10;
    b.FloatSpinEdit_piezo_min = 250;
    b.FloatSpinEdit_piezo_max = 260;
    QTest::newRow("500 nS, ZK 001") << b;

    DeviceSettings c = inRange(k10mS);
    c.FloatSpinEdit_r_min = 9.9;
    c.FloatSpinEdit_r_max = 10;
    c.FloatSpinEdit_g_min = 0.05;
    c.FloatSpinEdit_g_max = 0.1;
    c.FloatSpinEdit_relais_min = 3;
    c.FloatSpinEdit_relais_max = 10;
    c.FloatSpinEdit_piezo_min = 1;
    c.FloatSpinEdit_piezo_max = 2;
    c.SE_TK_LIN = 2.3;
    QTest::newRow("10 mS") << c;
}

void TestConfigFrame::roundTrip()
{
    QFETCH(DeviceSettings, settings);
    const HidReport frame = build(settings);

    // Start from settings that differ in every field, so each one must be restored.
    DeviceSettings other = inRange(k100uS, 1);
    other.FSE_ZK = 1.1;
    other.RB_TK_LIN = !settings.RB_TK_LIN;
    other.SE_TK_LIN = 4.4;
    other.RB_RT_25 = !settings.RB_RT_25;
    other.RB_Ohm = !settings.RB_Ohm;
    other.FloatSpinEdit_r_min = other.FloatSpinEdit_r_max = 77;
    other.FloatSpinEdit_g_min = other.FloatSpinEdit_g_max = 77;
    other.FloatSpinEdit_relais_min = other.FloatSpinEdit_relais_max = 77;
    other.FloatSpinEdit_piezo_min = other.FloatSpinEdit_piezo_max = 77;
    other.CB_relias_quelle = 1 - settings.CB_relias_quelle;
    other.CB_relais_funktion = 1 - settings.CB_relais_funktion;
    other.CB_Relais_Invert = !settings.CB_Relais_Invert;
    other.edit_relais_verz_ein = other.edit_relais_verz_aus = "99";
    other.edit_piezo_verz_ein = other.edit_piezo_verz_aus = "99";
    other.cbPiezoAktiv = !settings.cbPiezoAktiv;
    other.cb_piezo_alarm = !settings.cb_piezo_alarm;
    other.CB_analog_quelle = 1 - settings.CB_analog_quelle;
    other.CB_AnalogOut = 1 - settings.CB_AnalogOut;

    const protocol::DecodedConfigFrame decoded = protocol::decodeConfigFrame(frame);
    const DeviceSettings back = protocol::settingsFromConfigFrame(decoded, other);
    compareSettings(back, settings);
    if (QTest::currentTestFailed())
        return;

    // Encoding what was read gives the same frame again.
    QCOMPARE(asBytes(build(back)), asBytes(frame));
}

void TestConfigFrame::codesThatNameNoItemLeaveTheControls()
{
    DeviceSettings current = inRange(k100uS, 1);  // rule D forces nothing
    current.CB_relais_funktion = 1;
    current.CB_AnalogOut = 1;
    HidReport frame = build(current);

    frame[6] |= 0x06;  // cell constant code 11
    frame[42] |= 0x06; // relay function code 3
    frame[53] |= 0x06; // analogue span code 3
    protocol::DecodedConfigFrame decoded = protocol::decodeConfigFrame(frame);
    QCOMPARE(decoded.cellConstantCode, 3);
    QCOMPARE(decoded.relayFunctionCode, 3);
    QCOMPARE(decoded.analogOutCode, 3);

    DeviceSettings before = current;
    before.cellConstant = 2;
    before.CB_relais_funktion = 0;
    before.CB_AnalogOut = 0;
    DeviceSettings back = protocol::settingsFromConfigFrame(decoded, before);
    QCOMPARE(back.cellConstant, 2);
    QCOMPARE(back.CB_relais_funktion, 0);
    QCOMPARE(back.CB_AnalogOut, 0);
    // With ZK 001 kept instead of ZK 01, the switch points read back tenfold smaller.
    QCOMPARE(back.FloatSpinEdit_r_min, current.FloatSpinEdit_r_min / 10);

    // Code 2 names no item of the two-item lists either.
    frame[42] = static_cast<unsigned char>((frame[42] & ~0x06) | 0x04);
    frame[53] = static_cast<unsigned char>((frame[53] & ~0x06) | 0x04);
    decoded = protocol::decodeConfigFrame(frame);
    QCOMPARE(decoded.relayFunctionCode, 2);
    QCOMPARE(decoded.analogOutCode, 2);
    back = protocol::settingsFromConfigFrame(decoded, before);
    QCOMPARE(back.CB_relais_funktion, 0);
    QCOMPARE(back.CB_AnalogOut, 0);

    // The forced choice of the answer's range wins over the kept selection: a 50 µS
    // answer with code 11 moves ZK 1 to ZK 001 before any switch point is converted.
    frame[7] = 11;
    putLe32(frame, 15, 4500);
    before.cellConstant = 0;
    back = protocol::settingsFromConfigFrame(protocol::decodeConfigFrame(frame), before);
    QCOMPARE(back.cellConstant, 2);
    QCOMPARE(back.FloatSpinEdit_r_min, 4.5);
}

void TestConfigFrame::rangeIndexOutsideTableKeepsRange()
{
    HidReport frame = build(inRange(k500uS));
    frame[7] = 20;
    DeviceSettings current = inRange(k10mS);
    const DeviceSettings back =
        protocol::settingsFromConfigFrame(protocol::decodeConfigFrame(frame), current);
    QCOMPARE(back.CB_Messbereich, k10mS);
    // Read with the range kept: 20000 tenths of a µS are 2 mS.
    QCOMPARE(back.FloatSpinEdit_r_min, 2.0);
}

void TestConfigFrame::decodeAnyBytes()
{
    HidReport ff;
    ff.fill(0xFF);
    const protocol::DecodedConfigFrame d = protocol::decodeConfigFrame(ff);
    QVERIFY(d.ohm && d.linearCompensation && d.reference25);
    QCOMPARE(d.cellConstantCode, 3);
    QCOMPARE(d.rangeIndex, 255);
    QCOMPARE(d.tkLinTenths, 255);
    QCOMPARE(d.zkTenths, -1);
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
    QCOMPARE(protocol::decodeConfigFrame(zk).zkTenths, -135);

    HidReport big{};
    putLe32(big, 19, std::numeric_limits<qint32>::min());
    QCOMPARE(protocol::decodeConfigFrame(big).redMax, std::numeric_limits<qint32>::min());
}

QTEST_APPLESS_MAIN(TestConfigFrame)
#include "tst_configframe.moc"
