#pragma once
// The texts of the page "Live" for one measurement answer, in the program's number format
// (decimal comma, "." between thousands) whatever the system's locale. The labels always
// show ohms and microsiemens per centimetre, whatever range is selected: the resistance
// is multiplied by the cell factor and the conductivities divided by it, both turning the
// cell's raw value into a value per centimetre.

#include "protocol/AnswerHandler.h"

#include <QString>

#include <optional>

namespace view {

struct LiveTexts {
    std::optional<QString> cellConstant;  // "ZK: 1", "ZK: 01", "ZK: 001"; none when the
                                          // answer names no cell constant
    QString range;                        // "Messbereich: 0.." and the range caption
    QString resistance;                   // "12.345,0 Ohm"
    QString temperature;                  // "23,5 °C"
    QString uncompensated;                // "456,789 µS"
    QString compensated;
    QString shunt;                        // "Int. Shunt: 3"
};

// rangeCaption: item `values.rangeIndex` of the range list as it is shown; none when the
// list has no such item, and the range text then says the index is unknown.
LiveTexts liveTexts(const protocol::LiveValues& values, const std::optional<QString>& rangeCaption);

}  // namespace view
