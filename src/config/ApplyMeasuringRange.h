#pragma once
// Brings the settings pages into line with the measuring range selected in
// CB_Messbereich: ActiveRange, the allowed cell constants (with their caption colours and
// a forced choice where the range demands one), the unit and scale labels, and the
// decimals and limits of every switch-point edit. Controls that change here (a forced
// cell constant, a clamped switch point) signal it as for an operator's edit.

namespace config {

class SettingsPages;

void applyMeasuringRange(SettingsPages& pages);

}  // namespace config
