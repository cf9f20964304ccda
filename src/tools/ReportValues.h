#pragma once
// The values a settings report prints, by variable name. A template names variables;
// the report asks valueOf() for each. Everything is read from what the settings pages
// show at that moment, gathered into ReportInputs, so the rules here need no widgets.

#include <QString>

namespace reporting {

// The settings as the pages show them. Texts are the controls' shown texts (a spin edit's
// value with its decimals and ","); indices are the lists' item indices.
struct ReportInputs {
    QString currentConfigFile;
    QString programVersion;
    QString unit;        // of the selected range: "mS", "µS" or "nS"
    int fullScale = 0;   // of the selected range, in unit
    int cellConstant = 0;  // 0, 1, 2 for "ZK 1", "ZK 01", "ZK 001"
    double zkTrim = 0;     // FSE_ZK
    bool natural = true;   // RB_TK_NAT
    QString linearText;    // SE_TK_LIN
    bool reference20 = false;  // RB_RT_20
    QString redMin, redMax, greenMin, greenMax;
    int relaySource = 0;    // 0 "LF", 1 "Temperatur"
    int relayFunction = 0;  // 0 switch points, 1 pulses
    QString relayMin, relayMax, relayDelayOn, relayDelayOff;
    bool relayInverted = false;
    int analogSource = 0;
    int analogSignal = 0;  // 0 "0..20mA", 1 "4..20mA"
    bool piezoActive = true;
    bool piezoAlarm = false;
    QString piezoMin, piezoMax, piezoDelayOn, piezoDelayOff;
};

// The value of one variable; names are compared exactly. An unknown name gives
// Var n/f:"<name>", so the printed page shows which name is missing.
QString valueOf(const QString& name, const ReportInputs& inputs);

}  // namespace reporting
