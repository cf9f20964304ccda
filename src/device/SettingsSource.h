#pragma once
// What the readers of the settings ask for: the settings as one value and the measuring
// range they were brought into line with. The graphs, frames and bands read through it, so
// they do not care whether the window's pages or the settings model hold the settings.

#include "device/DeviceSettings.h"
#include "device/MeasuringRange.h"

namespace config {

class SettingsSource {
public:
    virtual ~SettingsSource() = default;

    virtual DeviceSettings settings() const = 0;
    // Empty before the settings were first brought into line with a range.
    virtual TActiveRange range() const = 0;
};

}  // namespace config
