#include "settings/SettingsRules.h"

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

// A sum or difference of switch points without the noise of binary fractions: values
// stay below 10^5 and carry at most a few decimals, so a billionth is far below anything
// they hold and far above the error of one addition (2,55 + 0,1 is 2,65, not 2,6500000000000004).
double withoutBinaryNoise(double value)
{
    return std::round(value * 1e9) / 1e9;
}

constexpr double kTemperatureLimit = 100;
constexpr double kTemperatureFallback = 90;
constexpr double kRelayLowerGap = 10;

}  // namespace

std::optional<double> raisedUpper(double lower, double upper, double span)
{
    const double wanted = withoutBinaryNoise(lower + span);
    if (upper < wanted - tolerance(wanted, upper))
        return wanted;
    return std::nullopt;
}

std::optional<double> loweredLower(double lower, double upper, double span)
{
    const double wanted = withoutBinaryNoise(upper - span);
    if (lower > wanted + tolerance(wanted, lower))
        return wanted;
    return std::nullopt;
}

std::optional<double> clampedRelayUpper(bool followsTemperature, double upper, int fullScale)
{
    if (followsTemperature) {
        if (upper > kTemperatureLimit)
            return kTemperatureFallback;
    } else if (upper > fullScale) {
        return double(fullScale);
    }
    return std::nullopt;
}

std::optional<double> relayLowerBelowUpper(double lower, double upper)
{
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
    if (digit && decimals > 0 && commaAt >= 0 && text.size() - commaAt - 1 >= decimals)
        return std::nullopt;
    const QString candidate = key == kBackspace ? text : text + key;
    const std::optional<double> value = readCommaNumber(candidate);
    if (!value || *value > maximum)
        return std::nullopt;
    return key;
}

}  // namespace config
