#pragma once
// A configuration unlike the window's defaults in every page, for tests that write,
// store or read one back.

#include "config/DeviceSettings.h"
#include "config/MeasuringRange.h"
#include "protocol/ConfigFrame.h"

inline config::DeviceSettings sampleSettings()
{
    config::DeviceSettings s;
    s.CB_Messbereich = 12;  // "20µS", where "ZK 001" is allowed
    s.cellConstant = 2;
    s.FSE_ZK = -1.5;
    s.RB_TK_LIN = true;
    s.SE_TK_LIN = 2.1;
    s.RB_RT_25 = false;
    s.FloatSpinEdit_r_min = 5;
    s.FloatSpinEdit_r_max = 15;
    s.FloatSpinEdit_g_min = 1;
    s.FloatSpinEdit_g_max = 10;
    s.FloatSpinEdit_piezo_min = 12;
    s.FloatSpinEdit_piezo_max = 18;
    s.edit_piezo_verz_ein = QStringLiteral("12");
    s.CB_relias_quelle = 0;
    s.FloatSpinEdit_relais_min = 4;
    s.FloatSpinEdit_relais_max = 16;
    s.CB_Relais_Invert = true;
    s.edit_relais_verz_aus = QStringLiteral("250");
    s.CB_analog_quelle = 0;
    s.CB_AnalogOut = 1;
    return s;
}

// The configuration frame of `settings` in their own measuring range.
inline protocol::HidReport frameOf(const config::DeviceSettings& settings)
{
    return *protocol::BuildConfigFrame(settings, config::activeRangeFor(settings.CB_Messbereich))
                .report;
}
