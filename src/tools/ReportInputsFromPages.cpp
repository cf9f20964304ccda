/*
 * Takes a snapshot of the settings pages' widgets as the plain values a report is filled from.
 * Numbers with decimals are mostly taken as displayed text, so the report shows the same rounding
 * and separators as the page, while lists are passed as indexes and switches as booleans. Nothing
 * is written back to the pages, and later edits do not reach the returned copy.
 */
#include "tools/ReportInputsFromPages.h"

#include "config/FloatSpinEdit.h"
#include "config/SettingsPages.h"
#include "device/MeasuringRange.h"
#include "text/ProgramVersion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace reporting {

ReportInputs inputsFrom(const config::SettingsPages& p, const QString& currentConfigFile)
{
    ReportInputs in;
    in.currentConfigFile = currentConfigFile;
    in.programVersion = GetProgramVersion();
    in.unit = p.activeRange.unit;
    in.fullScale = p.activeRange.fullScale;
    // Codes the radio buttons as one number: RB_ZK_001 gives 2, RB_ZK_01 gives 1, and anything
    // else, including no button checked, gives 0.
    in.cellConstant = p.RB_ZK_001->isChecked() ? 2 : p.RB_ZK_01->isChecked() ? 1 : 0;
    in.zkTrim = p.FSE_ZK->settingValue();
    in.natural = p.RB_TK_NAT->isChecked();
    // cleanText() leaves out a prefix or suffix of the edit, so only the number itself reaches the
    // report.
    in.linearText = p.SE_TK_LIN->cleanText();
    in.reference20 = p.RB_RT_20->isChecked();
    in.redMin = p.FloatSpinEdit_r_min->cleanText();
    in.redMax = p.FloatSpinEdit_r_max->cleanText();
    in.greenMin = p.FloatSpinEdit_g_min->cleanText();
    in.greenMax = p.FloatSpinEdit_g_max->cleanText();
    // The index depends on the order of the list's items and is -1 when none is selected.
    in.relaySource = p.CB_relias_quelle->currentIndex();
    in.relayFunction = p.CB_relais_funktion->currentIndex();
    in.relayMin = p.FloatSpinEdit_relais_min->cleanText();
    in.relayMax = p.FloatSpinEdit_relais_max->cleanText();
    in.relayDelayOn = p.edit_relais_verz_ein->text();
    in.relayDelayOff = p.edit_relais_verz_aus->text();
    in.relayInverted = p.CB_Relais_Invert->isChecked();
    in.analogSource = p.CB_analog_quelle->currentIndex();
    in.analogSignal = p.CB_AnalogOut->currentIndex();
    in.piezoActive = p.cbPiezoAktiv->isChecked();
    in.piezoAlarm = p.cb_piezo_alarm->isChecked();
    in.piezoMin = p.FloatSpinEdit_piezo_min->cleanText();
    in.piezoMax = p.FloatSpinEdit_piezo_max->cleanText();
    in.piezoDelayOn = p.edit_piezo_verz_ein->text();
    in.piezoDelayOff = p.edit_piezo_verz_aus->text();
    return in;
}

}  // namespace reporting
