#pragma once
// The arithmetic of the resistance calculator: a resistance in ohms, keyed in as a string
// of digits, as the conductance 1/R in millisiemens, microsiemens or nanosiemens.

#include <QString>

namespace tools {

// "1000" -> "1 mS", "2000" -> "500 µS", "10000000" -> "100 nS"; the number in the
// process-wide general format. Only zeros: "∞ S". Digits beyond any whole-number type
// are still read (as a double), so a long entry never fails.
QString conductanceText(const QString& ohmDigits);

}  // namespace tools
