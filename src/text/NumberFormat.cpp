#include "text/NumberFormat.h"

namespace numfmt {

QLocale numberLocale()
{
    // German uses exactly these separators; the format is the program's, not the user's.
    return QLocale(QLocale::German, QLocale::Germany);
}

void installProcessNumberFormat()
{
    QLocale::setDefault(numberLocale());
}

QString formatFixed(double value, int decimals)
{
    return numberLocale().toString(value, 'f', decimals);
}

QString formatShown(double value, int decimals)
{
    QLocale locale = numberLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

QString formatGeneral(double value)
{
    QLocale locale = numberLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

}  // namespace numfmt
