#pragma once
// Where the operator learns why a plugged-in transmitter stays "USB Getrennt": the
// product panel of the status bar shows the gist, its tool tip and a line of the log the
// whole explanation.

#include "hid/HidApi.h"

#include <QString>

class QLabel;
class LogView;

namespace app {

inline constexpr qsizetype kToolTipColumns = 72;

// The panel is narrow: a node path too long for it loses its middle, never the reason.
// The tool tip breaks its lines between words, at most kToolTipColumns characters long
// unless a single word is longer, instead of running across the screen.
// OpenRefusal::None (the node has gone) clears panel and tool tip and logs nothing.
void showOpenRefusal(QLabel& panel, LogView& log, const QString& node, hid::OpenRefusal refusal,
                     const QString& detail);

}  // namespace app
