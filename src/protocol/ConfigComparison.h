#pragma once
// Which settings differ between two configuration frames: the one the transmitter holds
// and the one built from the window (or from a file). Each frame is decoded with its own
// measuring range and cell constant, so a switch point is shown in the unit its frame's
// range uses; two points are the same setting when they name the same conductivity per cm,
// whatever the range or cell constant that carries them.

#include "protocol/HidReport.h"

#include <QList>
#include <QString>

namespace protocol {

struct ComparisonRow {
    QString page;         // the tab the setting lives on
    QString caption;      // as the page labels it
    QString deviceValue;  // in the units and number format of the pages
    QString windowValue;
    bool differs = false;

    bool operator==(const ComparisonRow&) const = default;
};

struct FrameComparison {
    QList<ComparisonRow> rows;  // the differing rows first, each group in page order
    int differing = 0;
};

// Compares the settings of two configuration frames (or answers); checking heads and
// checksums is the caller's business. Texts come from the message catalogue in force.
FrameComparison compareConfigFrames(const HidReport& device, const HidReport& window);

}  // namespace protocol
