#pragma once
// What to tell the operator when a setting holds a value that the configuration frame or
// a configuration file cannot carry: one sentence naming the field.

#include <QString>

namespace config {

// `controlName` is the control's documented name (edit_relais_verz_ein, CB_Messbereich…).
QString invalidFieldProblem(const QString& controlName);
// The same, and that the configuration was not sent.
QString invalidFieldMessage(const QString& controlName);

}  // namespace config
