// The settings model's side of the transfers: a configuration answer or file loaded as
// "Lesen" and "Öffnen" load them, and the settings read out for frames, files and readers.

#include "settings/SettingsModel.h"

#include "text/MessageCatalogue.h"

namespace config {

void SettingsModel::loadConfigFrame(const protocol::HidReport& answer)
{
    const Chain chain(*this);
    const protocol::DecodedConfigFrame frame = protocol::decodeConfigFrame(answer);

    check(frame.ohm ? Ohm : LF);
    if (frame.cellConstantCode >= 0 && frame.cellConstantCode < 3)
        check(cellConstantChoice(frame.cellConstantCode));
    check(frame.linearCompensation ? TK_LIN : TK_NAT);
    check(frame.reference25 ? RT_25 : RT_20);
    selectRange(frame.rangeIndex);
    applyMeasuringRange();

    tkLin_.loadValue(frame.tkLinTenths / 10.0);
    zk_.loadValue(frame.zkTenths / 10.0);

    // Range and cell constant afresh for every point: handlers on the way may apply the
    // range again. Sounder and relay points come as the whole units the frame carries them in.
    const auto fromDevice = [this](qint32 n, bool wholeUnits = false) {
        const auto convert = wholeUnits ? protocol::FromDeviceWholeValue : protocol::FromDeviceValue;
        return convert(n, range_.nanoSiemensPerUnit, protocol::cellFactor(cellConstantSelection()));
    };
    // The communication log names each point in the device's units as it is loaded.
    const auto logValue = [this](const char* text, qint32 n) {
        log(QString::fromUtf8(text) + QString::number(n));
    };
    point(RedMin).loadValue(fromDevice(frame.redMin));
    logValue("LED rot min in 1/10 µS: ", frame.redMin);
    point(RedMax).loadValue(fromDevice(frame.redMax));
    logValue("LED rot max in 1/10 µS: ", frame.redMax);
    point(GreenMin).loadValue(fromDevice(frame.greenMin));
    logValue("LED gruen min in 1/10 µS: ", frame.greenMin);
    point(GreenMax).loadValue(fromDevice(frame.greenMax));
    logValue("LED gruen max in 1/10 µS: ", frame.greenMax);

    setPiezoActive(frame.piezoActive);
    setFlag(piezoAlarm_, frame.piezoAlarm);
    logValue("Piezo min in 1/10 µS: ", frame.piezoMin);
    point(PiezoMin).loadValue(fromDevice(frame.piezoMin, true));
    logValue("Piezo max in 1/10 µS: ", frame.piezoMax);
    point(PiezoMax).loadValue(fromDevice(frame.piezoMax, true));
    setDelay(PiezoOn, QString::number(frame.piezoDelayOn));
    setDelay(PiezoOff, QString::number(frame.piezoDelayOff));

    selectRelaySource(frame.relaySource);
    // The relay points arrive in the limits of the source just selected.
    applyRelayLimits();
    selectItem(List::RelayFunction, frame.relayFunctionCode);
    setRelayInvert(frame.relayInvert);
    logValue("Relais min in 1/10 µS: ", frame.relayMin);
    point(RelayMin).loadValue(fromDevice(frame.relayMin, true));
    logValue("Relais max in 1/10 µS: ", frame.relayMax);
    point(RelayMax).loadValue(fromDevice(frame.relayMax, true));
    setDelay(RelayOn, QString::number(frame.relayDelayOn));
    setDelay(RelayOff, QString::number(frame.relayDelayOff));

    selectItem(List::AnalogSource, frame.analogSource);
    selectItem(List::AnalogOut, frame.analogOutCode);
}

void SettingsModel::loadConfigFileValues(const ConfigFileValues& v)
{
    const Chain chain(*this);
    check(cellConstantChoice(v.cellConstant == 1 || v.cellConstant == 2 ? v.cellConstant : 0));
    // A range the list does not hold leaves it as it is, and the log says so.
    if (v.rangeIndex >= 0 && v.rangeIndex < kRangeCount)
        selectRange(v.rangeIndex);
    else
        log(msg::rs(msg::rsmessbereichdatei).arg(v.rangeIndex));
    applyMeasuringRange();

    zk_.loadValue(v.cellConstantTrim);
    tkLin_.loadValue(v.linearCoefficient);
    setPairButton(RT_20, v.reference20);
    setPairButton(RT_25, v.reference25);
    setPairButton(TK_NAT, v.naturalCompensation);
    setPairButton(TK_LIN, v.linearCompensation);

    point(RedMin).loadValue(v.redLower);
    point(RedMax).loadValue(v.redUpper);
    point(GreenMin).loadValue(v.greenLower);
    point(GreenMax).loadValue(v.greenUpper);

    // The two-item lists take 0 for anything they do not hold.
    const auto ofTwo = [](int index) { return index == 0 || index == 1 ? index : 0; };
    selectRelaySource(ofTwo(v.relaySource));
    applyRelayLimits();
    selectItem(List::RelayFunction, ofTwo(v.relayFunction));
    point(RelayMin).loadValue(v.relayLower);
    point(RelayMax).loadValue(v.relayUpper);
    setDelay(RelayOn, QString::number(v.relayDelayOn));
    setDelay(RelayOff, QString::number(v.relayDelayOff));
    setRelayInvert(v.relayInverted);

    setPiezoActive(v.piezoActive);
    point(PiezoMin).loadValue(v.piezoLower);
    point(PiezoMax).loadValue(v.piezoUpper);
    setDelay(PiezoOn, QString::number(v.piezoDelayOn));
    setDelay(PiezoOff, QString::number(v.piezoDelayOff));
    setFlag(piezoAlarm_, v.piezoAlarm);

    selectItem(List::AnalogSource, ofTwo(v.analogSource));
    selectItem(List::AnalogOut, ofTwo(v.analogScale));
}

DeviceSettings SettingsModel::settings() const
{
    DeviceSettings s;
    s.CB_Messbereich = rangeIndex_;
    s.cellConstant = cellConstantSelection();
    s.FSE_ZK = zk_.settingValue();
    s.RB_TK_LIN = isChecked(TK_LIN);
    s.SE_TK_LIN = tkLin_.settingValue();
    s.RB_RT_25 = isChecked(RT_25);
    s.RB_Ohm = !isChecked(LF);

    s.FloatSpinEdit_r_min = point(RedMin).settingValue();
    s.FloatSpinEdit_r_max = point(RedMax).settingValue();
    s.FloatSpinEdit_g_min = point(GreenMin).settingValue();
    s.FloatSpinEdit_g_max = point(GreenMax).settingValue();

    s.CB_relias_quelle = relaySource_;
    s.CB_relais_funktion = relayFunction_;
    s.FloatSpinEdit_relais_min = point(RelayMin).settingValue();
    s.FloatSpinEdit_relais_max = point(RelayMax).settingValue();
    s.CB_Relais_Invert = relayInvert_;
    s.edit_relais_verz_ein = delayText(RelayOn);
    s.edit_relais_verz_aus = delayText(RelayOff);

    s.cbPiezoAktiv = piezoActive_;
    s.cb_piezo_alarm = piezoAlarm_;
    s.FloatSpinEdit_piezo_min = point(PiezoMin).settingValue();
    s.FloatSpinEdit_piezo_max = point(PiezoMax).settingValue();
    s.edit_piezo_verz_ein = delayText(PiezoOn);
    s.edit_piezo_verz_aus = delayText(PiezoOff);

    s.CB_analog_quelle = analogSource_;
    s.CB_AnalogOut = analogOut_;
    return s;
}

FileValuesBuild SettingsModel::fileValues(const QString& programVersion)
{
    const Chain chain(*this);
    updatePanel(QStringLiteral("SaveAs"));
    FileValuesBuild build = fileValuesOf(settings(), programVersion);
    if (build.values) {
        // After opening a file neither button of a pair may be selected.
        build.values->naturalCompensation = isChecked(TK_NAT);
        build.values->reference20 = isChecked(RT_20);
    }
    return build;
}

protocol::FrameBuild SettingsModel::configFrame() const
{
    return protocol::BuildConfigFrame(settings(), range_);
}

}  // namespace config
