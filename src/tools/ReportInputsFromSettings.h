#pragma once
// The report's inputs from the settings at this moment, the numbers as the pages show them.

#include "tools/ReportValues.h"

namespace config {
class SettingsModel;
}

namespace reporting {

ReportInputs inputsFrom(const config::SettingsModel& settings, const QString& currentConfigFile);

}  // namespace reporting
