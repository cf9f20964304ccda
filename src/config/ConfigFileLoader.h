#pragma once
// Loads the values of a configuration file into the settings controls, in the order that
// opening a file takes: cell constant and measuring range first, then the range applied,
// so that the switch-point edits carry the file's limits before its points arrive. Every
// value goes to its control as an operator's edit would, so the control's limits apply
// and its change handling runs.

#include <functional>

class QString;

namespace config {

class SettingsPages;
struct ConfigFileValues;

// applyMeasuringRange is the main window's own; log receives the line that reports a
// range index the list does not hold (the list then keeps its selection).
void loadConfigFileValues(SettingsPages& pages, const ConfigFileValues& values,
                          const std::function<void()>& applyMeasuringRange,
                          const std::function<void(const QString&)>& log);

}  // namespace config
