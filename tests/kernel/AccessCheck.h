#pragma once
// The transmitter as an ordinary user meets it before the udev rule has given access:
// its hidraw node is listed but belongs to root. korvax-link-probe --access NODE runs
// this as a user other than root while korvax-sim-uhid, started by root, presents the
// device at NODE. When the refusal has been checked the probe prints "GRANT NODE";
// whoever started it then opens the node to the user, as the rule's uaccess tag does at
// the seat, and the link must connect without being restarted.

#include <QString>

class LinkProbe;

namespace hid {
class TEasyHID;
}

// False when a step failed so that the rest makes no sense.
bool runAccessSequence(LinkProbe& probe, hid::TEasyHID& link, const QString& node);
