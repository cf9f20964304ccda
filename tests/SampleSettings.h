#pragma once
// Configurations unlike the window's defaults, for tests that write, store or read one
// back.

#include "device/DeviceSettings.h"
#include "device/MeasuringRange.h"
#include "protocol/ConfigFrame.h"
#include "sim/TransmitterModel.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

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

// What a transmitter stores of a configuration frame: the frame from the device type on.
inline sim::TransmitterModel::StoredConfig storedOf(const protocol::HidReport& frame)
{
    sim::TransmitterModel::StoredConfig stored{};
    std::copy_n(frame.begin() + sim::TransmitterModel::kConfigFirst, stored.size(), stored.begin());
    return stored;
}

// What a transmitter stores of `settings`.
inline sim::TransmitterModel::StoredConfig configOf(const config::DeviceSettings& settings)
{
    return storedOf(frameOf(settings));
}

// Settings a device may hold after it was configured elsewhere: a random, sound
// configuration in range `rangeIndex` whose LED switch points lie between the values the
// edits show with their decimals (off the grid) wherever a device count is finer than that.
// The sounder and relay points are whole units, as the frame carries them; every pair keeps
// the least span of its range.
inline config::DeviceSettings offGridSettings(QRandomGenerator& random, int rangeIndex)
{
    const config::MeasuringRange& row = config::measuringRanges()[size_t(rangeIndex)];
    const config::TActiveRange range = config::activeRangeFor(rangeIndex);
    config::DeviceSettings s;
    s.CB_Messbereich = rangeIndex;
    const int wanted = int(random.bounded(3));
    const int forced = config::applyCellConstantRule(row.rule, wanted).selection;
    s.cellConstant = forced >= 0 ? forced : wanted;
    const int k = protocol::cellFactor(s.cellConstant);
    const auto device = [&](double x) { return protocol::ToDeviceValue(x, range.nanoSiemensPerUnit, k); };
    const auto value = [&](qint64 n) {
        return protocol::FromDeviceValue(qint32(n), range.nanoSiemensPerUnit, k);
    };
    const auto between = [&](qint64 low, qint64 high) {
        return low + qint64(random.bounded(quint64(high - low + 1)));
    };

    const double span = 2 * range.step;
    const qint64 full = device(range.fullScale);
    const qint64 least = device(span);
    // Device counts per step of the last decimal shown: a count that is no multiple of it
    // shows rounded.
    const qint64 grid = device(std::pow(10.0, -range.decimals));
    const auto offGrid = [&](qint64 n, qint64 high) {
        return grid > 1 && n % grid == 0 && n < high ? n + 1 : n;
    };
    const auto ledPair = [&](double& lower, double& upper) {
        const qint64 n = offGrid(between(0, full - least), full - least);
        lower = value(n);
        upper = value(offGrid(between(n + least, full), full));
    };
    ledPair(s.FloatSpinEdit_r_min, s.FloatSpinEdit_r_max);
    ledPair(s.FloatSpinEdit_g_min, s.FloatSpinEdit_g_max);

    const int wholeSpan = qMax(1, int(std::ceil(span)));
    const auto wholePair = [&](int top, int least, double& lower, double& upper) {
        const int n = int(between(0, top - least));
        lower = n;
        upper = double(between(n + least, top));
    };
    wholePair(range.fullScale, wholeSpan, s.FloatSpinEdit_piezo_min, s.FloatSpinEdit_piezo_max);
    s.CB_relias_quelle = int(random.bounded(2));
    if (s.CB_relias_quelle == 1)
        wholePair(100, 10, s.FloatSpinEdit_relais_min, s.FloatSpinEdit_relais_max);
    else
        wholePair(range.fullScale, wholeSpan, s.FloatSpinEdit_relais_min, s.FloatSpinEdit_relais_max);

    const auto flag = [&] { return random.bounded(2) == 1; };
    const auto delay = [&] { return QString::number(random.bounded(251)); };
    s.FSE_ZK = (int(random.bounded(241)) - 120) / 10.0;
    s.RB_TK_LIN = flag();
    s.SE_TK_LIN = int(random.bounded(61)) / 10.0;
    s.RB_RT_25 = flag();
    s.RB_Ohm = flag();
    s.CB_relais_funktion = int(random.bounded(2));
    s.CB_Relais_Invert = flag();
    s.edit_relais_verz_ein = delay();
    s.edit_relais_verz_aus = delay();
    s.cbPiezoAktiv = flag();
    s.cb_piezo_alarm = flag();
    s.edit_piezo_verz_ein = delay();
    s.edit_piezo_verz_aus = delay();
    s.CB_analog_quelle = int(random.bounded(2));
    s.CB_AnalogOut = int(random.bounded(2));
    if (s.CB_relais_funktion == 1) {
        // Pulses span the whole source and have nothing to invert or delay: the page rules
        // make every such frame so.
        s.FloatSpinEdit_relais_min = 0;
        s.FloatSpinEdit_relais_max = s.CB_relias_quelle == 1 ? 100 : range.fullScale;
        s.CB_Relais_Invert = false;
        s.edit_relais_verz_ein = s.edit_relais_verz_aus = QStringLiteral("0");
    }
    return s;
}
