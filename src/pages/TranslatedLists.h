#pragma once
// The lists of the settings pages whose items come from the message catalogue and so
// change with the language.

namespace config {

class SettingsPages;

// Refills CB_relias_quelle, CB_relais_funktion and CB_analog_quelle with the current
// catalogue texts, each keeping its item index; their change handlers do not run.
void refillTranslatedLists(SettingsPages& pages);

}  // namespace config
