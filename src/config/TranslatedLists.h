#pragma once
// The texts of the settings pages that come from the message catalogue and so change
// with the language: the items of the source and function lists, and the analogue
// scale label.

#include <QString>

namespace config {

class SettingsPages;

// Refills CB_relias_quelle, CB_relais_funktion and CB_analog_quelle with the current
// catalogue texts, each keeping its item index; their change handlers do not run.
void refillTranslatedLists(SettingsPages& pages);

// "0 bis 100°C" for the source "Temperatur", else "0 bis " and the range's caption.
QString analogScaleText(const SettingsPages& pages);

}  // namespace config
