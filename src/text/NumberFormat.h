#pragma once
// The process-wide number format: decimal separator "," and thousands separator "."
// for every conversion between numbers and text, whatever the system locale says.

#include <QLocale>
#include <QString>

namespace numfmt {

// The locale that carries the format.
QLocale numberLocale();

// Makes numberLocale() the default locale, so spin boxes and every QLocale() created
// afterwards use it. Widgets take their locale when they are created: call this before.
void installProcessNumberFormat();

// Fixed point with exactly `decimals` digits and thousands separators: 1234.5, 1 -> "1.234,5".
QString formatFixed(double value, int decimals);

// As a number edit of the pages shows a value: fixed point with exactly `decimals` digits,
// no thousands separators: 4500.5, 1 -> "4500,5".
QString formatShown(double value, int decimals);

// Shortest form with up to 15 significant digits, no thousands separators: 23.5 -> "23,5".
QString formatGeneral(double value);

}  // namespace numfmt
