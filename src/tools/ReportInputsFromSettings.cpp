/*
 * Builds the same ReportInputs as the overload for the settings pages, but from a SettingsModel.
 * Values the pages hold as numeric edits are formatted here with the decimals of their edit, so
 * both sources give the same kind of text. A field added to one overload needs its counterpart in
 * the other, or the report would depend on where its inputs came from.
 */
#include "tools/ReportInputsFromSettings.h"

#include "settings/SettingsModel.h"
#include "text/NumberFormat.h"
#include "text/ProgramVersion.h"

namespace reporting {

namespace {

// The edit supplies both value and precision: 4500.5 with one decimal becomes "4500,5", without a
// thousands separator.
QString shown(const config::SpinEditValue& edit)
{
    return numfmt::formatShown(edit.value(), edit.decimals());
}

}  // namespace

ReportInputs inputsFrom(const config::SettingsModel& m, const QString& currentConfigFile)
{
    using Model = config::SettingsModel;
    // One local copy serves all the plain fields below; the switch points, range and choices are
    // asked of the model itself.
    const config::DeviceSettings s = m.settings();
    const auto point = [&m](config::SwitchPointEdit edit) { return shown(m.pointEdit(edit)); };
    ReportInputs in;
    in.currentConfigFile = currentConfigFile;
    in.programVersion = GetProgramVersion();
    in.unit = m.range().unit;
    in.fullScale = m.range().fullScale;
    // A negative value, which no index can be, becomes 0, the same result as the pages give with
    // no button checked.
    in.cellConstant = s.cellConstant < 0 ? 0 : s.cellConstant;
    in.zkTrim = s.FSE_ZK;
    in.natural = m.isChecked(Model::Choice::TK_NAT);
    in.linearText = shown(m.linearCoefficientEdit());
    in.reference20 = m.isChecked(Model::Choice::RT_20);
    in.redMin = point(config::RedMin);
    in.redMax = point(config::RedMax);
    in.greenMin = point(config::GreenMin);
    in.greenMax = point(config::GreenMax);
    in.relaySource = s.CB_relias_quelle;
    in.relayFunction = s.CB_relais_funktion;
    in.relayMin = point(config::RelayMin);
    in.relayMax = point(config::RelayMax);
    in.relayDelayOn = s.edit_relais_verz_ein;
    in.relayDelayOff = s.edit_relais_verz_aus;
    in.relayInverted = s.CB_Relais_Invert;
    in.analogSource = s.CB_analog_quelle;
    in.analogSignal = s.CB_AnalogOut;
    in.piezoActive = s.cbPiezoAktiv;
    in.piezoAlarm = s.cb_piezo_alarm;
    in.piezoMin = point(config::PiezoMin);
    in.piezoMax = point(config::PiezoMax);
    in.piezoDelayOn = s.edit_piezo_verz_ein;
    in.piezoDelayOff = s.edit_piezo_verz_aus;
    return in;
}

}  // namespace reporting
