#pragma once
// What the operator reads when the transmitter is plugged in but cannot be opened: the
// node and the reason, in the language in force (German by default).

#include "hid/HidApi.h"

#include <QString>

namespace app {

// Empty for OpenRefusal::None (nothing to say).
QString openRefusalText(const QString& node, hid::OpenRefusal refusal, const QString& detail);

}  // namespace app
