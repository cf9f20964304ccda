#pragma once
// Brings the settings pages into line with the measuring range selected in
// CB_Messbereich: their activeRange, the allowed cell constants (with their caption
// colours and a forced choice where the range demands one), the unit and scale labels, and the
// decimals and limits of every switch-point edit. Controls that change here (a forced
// cell constant, a clamped switch point) signal it as for an operator's edit.

namespace config {

class SettingsPages;

void applyMeasuringRange(SettingsPages& pages);

// The scale label and the unit labels of the relay for its source, and the scale label of
// the analogue output for its source; the common refresh shows them as well.
void showRelayScaleLabels(SettingsPages& pages);
void showAnalogScaleLabel(SettingsPages& pages);

// Decimals and limits of the two relay edits for the relay source now selected, with the
// pages' range as it stands. A load gives the relay edits these before their points
// arrive, so that temperatures are not clipped to a conductivity range or the other way
// round.
void applyRelayLimits(SettingsPages& pages);

}  // namespace config
