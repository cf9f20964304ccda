#pragma once
// What the operator reads when the transmitter is plugged in but cannot be opened: the
// node and the reason, in the language in force (German by default).

#include "hid/HidApi.h"

#include <QString>

namespace app {

// The whole explanation, for the log and the tool tip. Empty for OpenRefusal::None
// (nothing to say).
QString openRefusalText(const QString& node, hid::OpenRefusal refusal, const QString& detail);

// The gist for the narrow status-bar panel: the node and the kind of refusal, without
// the advice and the system's words. Empty for OpenRefusal::None.
QString openRefusalShortText(const QString& node, hid::OpenRefusal refusal);

}  // namespace app
