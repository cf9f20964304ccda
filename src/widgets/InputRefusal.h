#pragma once
// What a number field does with input it cannot take: the platform's beep, and below the
// field a tool tip that names the form and the limits it takes. Nothing typed ever turns
// silently into another number.

#include <QString>

class QWidget;

namespace config {

// "Erlaubt sind ganze Zahlen von 0 bis 250." or, with decimals, the same with the number
// of places after the comma. The limits are given as the field shows them.
QString allowedNumbers(const QString& minimum, const QString& maximum, int decimals);

void refuseInput(QWidget& field, const QString& allowed);
// The same for a field of whole numbers from 0 to `maximum`.
void refuseWholeNumber(QWidget& field, int maximum);

}  // namespace config
