#pragma once
// What to tell the operator when a setting holds a value that the configuration frame or
// a configuration file cannot carry: one sentence naming the field.

#include <QString>

namespace config {

// What the value was refused for: the frame carries a delay as a byte (0 to 255), a file
// takes any whole number.
enum class FieldUse { Sending, Saving };

// `controlName` is the control's documented name (edit_relais_verz_ein, CB_Messbereich…).
QString invalidFieldProblem(const QString& controlName, FieldUse use = FieldUse::Sending);
// The same, and that the configuration was not sent.
QString invalidFieldMessage(const QString& controlName);

}  // namespace config
