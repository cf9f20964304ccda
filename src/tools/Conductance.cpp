#include "tools/Conductance.h"

#include "text/NumberFormat.h"

namespace tools {

QString conductanceText(const QString& ohmDigits)
{
    // Digits only, so the C locale reads them; more digits than a double holds become
    // infinity, whose conductance is 0.
    const double ohms = ohmDigits.toDouble();
    if (ohms == 0.0)
        return QStringLiteral("∞ S");  // no resistance: the conductance is unbounded

    double g = 1.0 / ohms * 1000.0;
    QString unit = QStringLiteral("mS");
    if (g <= 0.9) {
        g *= 1000.0;
        unit = QStringLiteral("µS");
    }
    if (g <= 0.1) {
        g *= 1000.0;
        unit = QStringLiteral("nS");
    }
    return numfmt::formatGeneral(g) + QLatin1Char(' ') + unit;
}

}  // namespace tools
