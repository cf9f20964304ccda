#pragma once
// The transmitter's settings as one plain value, read from the settings controls when a
// frame, a file or a report needs them. Each field carries its control's name; the
// initialisers are the defaults of the form.

#include <QString>

namespace config {

struct DeviceSettings {
    // Page "Einstellungen"
    int CB_Messbereich = 5;   // item index, "5.000µS"
    int cellConstant = 0;     // 0, 1, 2 = RB_ZK_1, RB_ZK_01, RB_ZK_001; -1 none selected
    double FSE_ZK = 0;        // trim of the cell constant, -12.0 .. 12.0 %
    bool RB_TK_LIN = false;   // false: RB_TK_NAT
    double SE_TK_LIN = 0;     // 0.0 .. 6.0 %
    bool RB_RT_25 = true;     // false: RB_RT_20
    bool RB_Ohm = false;      // false: RB_LF (conductivity)

    // Page "LEDs"
    double FloatSpinEdit_r_min = 2000;
    double FloatSpinEdit_r_max = 5000;
    double FloatSpinEdit_g_min = 0;
    double FloatSpinEdit_g_max = 3000;

    // Page "Relais"
    int CB_relias_quelle = 0;    // 0 "LF", 1 "Temperatur"
    int CB_relais_funktion = 0;  // 0 "Schaltpunkte", 1 "Impulse prop Messwert"; -1 none
    double FloatSpinEdit_relais_min = 4500;
    double FloatSpinEdit_relais_max = 5000;
    bool CB_Relais_Invert = false;
    QString edit_relais_verz_ein = QStringLiteral("0");  // seconds, as typed
    QString edit_relais_verz_aus = QStringLiteral("0");

    // Page "Akustischer Signalgeber"
    bool cbPiezoAktiv = true;
    bool cb_piezo_alarm = false;
    double FloatSpinEdit_piezo_min = 4500;
    double FloatSpinEdit_piezo_max = 5000;
    QString edit_piezo_verz_ein = QStringLiteral("0");
    QString edit_piezo_verz_aus = QStringLiteral("0");

    // Page "Analogausgang"
    int CB_analog_quelle = 1;  // 0 "LF", 1 "Temperatur"
    int CB_AnalogOut = 0;      // 0 "0..20mA", 1 "4..20mA"; -1 none

    bool operator==(const DeviceSettings&) const = default;
};

}  // namespace config
