#pragma once
// The report's inputs as the settings pages show them at this moment.

#include "tools/ReportValues.h"

namespace config {
class SettingsPages;
}

namespace reporting {

ReportInputs inputsFrom(const config::SettingsPages& pages, const QString& currentConfigFile);

}  // namespace reporting
