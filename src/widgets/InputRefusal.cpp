/*
 * Builds the text for a refused entry from limits already formatted as strings, then beeps and
 * shows it at the field's lower left corner.
 */
#include "widgets/InputRefusal.h"

#include "text/MessageCatalogue.h"

#include <QApplication>
#include <QToolTip>
#include <QWidget>

namespace config {

QString allowedNumbers(const QString& minimum, const QString& maximum, int decimals)
{
    if (decimals <= 0)
        return msg::rs(msg::rseingabeganzzahl).arg(minimum, maximum);
    // The limits fill the two lowest place markers, so the decimals take the next.
    return msg::rs(msg::rseingabezahl).arg(minimum, maximum).arg(decimals);
}

void refuseInput(QWidget& field, const QString& allowed)
{
    QApplication::beep();
    QToolTip::showText(field.mapToGlobal(QPoint(0, field.height())), allowed, &field);
}

void refuseWholeNumber(QWidget& field, int maximum)
{
    refuseInput(field, allowedNumbers(QStringLiteral("0"), QString::number(maximum), 0));
}

}  // namespace config
