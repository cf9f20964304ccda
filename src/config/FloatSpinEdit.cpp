#include "config/FloatSpinEdit.h"

#include "app/NumberFormat.h"

namespace config {

FloatSpinEdit::FloatSpinEdit(const char* name, double minimum, double maximum, double value,
                             QWidget* parent)
    : QDoubleSpinBox(parent)
{
    setObjectName(QString::fromLatin1(name));
    // The process format is normally in force already; setting it here keeps the comma
    // even when a spin edit is created before it (or the default is changed later).
    QLocale locale = numfmt::numberLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    setLocale(locale);
    setGroupSeparatorShown(false);
    // A typed value beyond a limit becomes the limit rather than the previous value.
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setDecimals(1);
    setRange(minimum, maximum);
    setValue(value);
}

}  // namespace config
