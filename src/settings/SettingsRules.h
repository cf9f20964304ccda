#pragma once
// The rules of the settings pages that need no widgets: the minimum span kept between
// the lower and the upper switch point of an output, the relay-page rules of the common
// refresh, and the keystroke filter of the delay fields. The settings model applies them
// to the values it holds.

#include <QChar>
#include <QString>

#include <optional>

namespace config {

// The item "Temperatur" of the two source lists.
inline constexpr int kTemperatureSource = 1;
// The items of CB_relais_funktion.
inline constexpr int kSwitchPointFunction = 0;
inline constexpr int kPulseFunction = 1;

// ---- switch-point pairs ----
// A lower point L and an upper point U stay at least `span` apart. Each returns the value
// the partner has to take, or nothing when the pair is far enough apart. L and U are the
// values the settings hold (a value loaded from a file or the device as it came, not as
// the edit rounds it for showing), and the partner takes the pushed value exactly; the
// edit shows it rounded. Comparisons allow for the rounding of decimal fractions in
// binary, so a pair exactly `span` apart never pushes, and a push followed by the
// partner's own check ends there.

// After L changed: U := L + span when U < L + span.
std::optional<double> raisedUpper(double lower, double upper, double span);
// After U changed: L := U - span when L > U - span.
std::optional<double> loweredLower(double lower, double upper, double span);

// ---- relay page ----

// The relay upper point that the source allows: with the temperature an upper point above
// 100 °C becomes 90 (not 100); otherwise one above the full scale becomes the full scale.
// Nothing when the point may stay.
std::optional<double> clampedRelayUpper(bool followsTemperature, double upper, int fullScale);
// The relay lower point when the upper point lies below it: 10 below the upper point.
std::optional<double> relayLowerBelowUpper(double lower, double upper);
// With the function "Impulse prop Messwert" the relay points span the whole source: 0 to
// 100 °C, or 0 to the full scale.
double pulseRelayUpper(bool followsTemperature, int fullScale);

// ---- keystroke filter of the delay fields ----

inline constexpr QChar kBackspace{0x08};
// The four delay fields take whole numbers up to 250.
inline constexpr int kDelayDecimals = 0;
inline constexpr int kDelayMaximum = 250;

// The character that a field holding `text` takes when `key` is typed, or nothing when
// the keystroke is discarded. Only digits, the comma (with decimals above 0) and
// backspace pass; a digit beyond `decimals` places after the comma is discarded; and the
// text with the character appended at its end, wherever the caret is (for backspace the
// text as it stands), must read as a number no greater than `maximum`. A text that does not
// read as a number discards the keystroke.
std::optional<QChar> filterNumberKey(const QString& text, int decimals, int maximum, QChar key);

// A number written with the decimal comma ("12", "12,5", ",5", "1,5E2"), blanks and
// control characters at either end ignored; nothing for anything else.
std::optional<double> readCommaNumber(const QString& text);

}  // namespace config
