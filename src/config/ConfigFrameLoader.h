#pragma once
// Loads a configuration answer of the device into the settings controls. Every value goes
// to its control as an operator's edit would (setChecked, setCurrentIndex, loadValue,
// setText), so the control's own limits apply and its change signals fire; a number edit
// keeps the loaded number itself, so the answer builds again into the same frame. The answer's
// measuring range is applied before any switch point is converted, because the
// conversion depends on the range and on the cell constant the range may force.

#include "protocol/HidReport.h"

#include <functional>

class QString;

namespace config {

class SettingsPages;

// `answer` must have passed the answer checks (head, device type, version, checksum).
// applyMeasuringRange is the main window's own; log receives the trace lines of the switch
// points in the order they are loaded.
void loadConfigFrame(SettingsPages& pages, const protocol::HidReport& answer,
                     const std::function<void()>& applyMeasuringRange,
                     const std::function<void(const QString&)>& log);

}  // namespace config
