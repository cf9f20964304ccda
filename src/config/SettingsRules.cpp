/*
 * Corrects switch-point and relay entries and reads numbers typed with a decimal comma. The
 * functions keep no settings of their own: those returning an optional correction give a value
 * only where an entry has to change, and nothing where it may stand. The two span rules compare
 * with a tolerance and then round away from the fixed partner, so putting the result on the grid
 * does not shrink the span. The key filter runs the text a digit would produce through the same
 * parser that reads finished entries.
 */
#include "config/SettingsRules.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace config {

namespace {

// Switch points have at most two decimals and stay below 10^4; a billionth of their size
// is far below any step an operator can enter and far above the error of one addition.
double tolerance(double a, double b)
{
    return 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

// `value` on the grid of `decimals` places, rounded up or down; a value already on the
// grid up to binary rounding stays where it is.
double toGrid(double value, int decimals, bool up)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // In binary 0.07 * 100 comes out just above 7, and a bare ceil would turn 0.07 into 0.08; the
    // slack keeps it at 7.
    const double slack = 1e-6 * std::max(1.0, std::abs(scaled));
    return (up ? std::ceil(scaled - slack) : std::floor(scaled + slack)) / scale;
}

constexpr double kTemperatureLimit = 100;
constexpr double kTemperatureFallback = 90;
constexpr double kRelayLowerGap = 10;

}  // namespace

// Lower 4500, upper 4505 and span 10 give 4510; an upper of 4510 or more gives nothing.
std::optional<double> raisedUpper(double lower, double upper, double span, int partnerDecimals)
{
    const double wanted = lower + span;
    if (upper < wanted - tolerance(wanted, upper))
        return toGrid(wanted, partnerDecimals, true);
    return std::nullopt;
}

// Rounds down: lower 10, upper 10.05 and span 0.1 want 9.95, which becomes 9.9 at one decimal.
std::optional<double> loweredLower(double lower, double upper, double span, int partnerDecimals)
{
    const double wanted = upper - span;
    if (lower > wanted + tolerance(wanted, lower))
        return toGrid(wanted, partnerDecimals, false);
    return std::nullopt;
}

std::optional<double> clampedRelayUpper(bool followsTemperature, double upper, int fullScale)
{
    if (followsTemperature) {
        // Exactly 100 stands; anything above drops to 90, not to the limit.
        if (upper > kTemperatureLimit)
            return kTemperatureFallback;
    } else if (upper > fullScale) {
        return double(fullScale);
    }
    return std::nullopt;
}

std::optional<double> relayLowerBelowUpper(double lower, double upper)
{
    // Equal points pass. Lower 50 with upper 40 gives a new lower of 30.
    if (upper < lower)
        return upper - kRelayLowerGap;
    return std::nullopt;
}

double pulseRelayUpper(bool followsTemperature, int fullScale)
{
    return followsTemperature ? kTemperatureLimit : double(fullScale);
}

std::optional<double> readCommaNumber(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 0x20)
        --last;
    const QString trimmed = text.mid(first, last - first);
    // No point is admitted, so "1.000" is refused instead of being read as 1. "5," and ",5" both
    // match.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+(,[0-9]*)?|,[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    QString plain = trimmed;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = plain.toDouble(&ok);  // QString::toDouble reads the C format
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QChar> filterNumberKey(const QString& text, int decimals, int maximum, QChar key)
{
    const QChar comma(QLatin1Char(','));
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    if (!digit && key != comma && key != kBackspace)
        return std::nullopt;
    if (key == kBackspace && text.isEmpty())
        return std::nullopt;
    const qsizetype commaAt = text.indexOf(comma);
    if (key == comma) {
        if (commaAt >= 0 || decimals == 0)
            return std::nullopt;
        return key;
    }
    // With two decimals "12,34" already has 5 - 2 - 1 = 2 places, so another digit is refused.
    if (digit && decimals > 0 && commaAt >= 0 && text.size() - commaAt - 1 >= decimals)
        return std::nullopt;
    const QString candidate = key == kBackspace ? text : text + key;
    const std::optional<double> value = readCommaNumber(candidate);
    if (!value || *value > maximum)
        return std::nullopt;
    return key;
}

}  // namespace config
