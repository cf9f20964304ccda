#include "config/FloatSpinEdit.h"

#include "app/NumberFormat.h"

#include <QLineEdit>

namespace config {

namespace {

// The process format is normally in force already; setting it on each edit keeps the
// comma even when an edit is created before it (or the default is changed later).
void useProgramFormat(QAbstractSpinBox& edit)
{
    QLocale locale = numfmt::numberLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    edit.setLocale(locale);
    edit.setGroupSeparatorShown(false);
    // A typed value beyond a limit becomes the limit rather than the previous value.
    edit.setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

}  // namespace

FloatSpinEdit::FloatSpinEdit(const char* name, double minimum, double maximum, double value,
                             QWidget* parent)
    : QDoubleSpinBox(parent)
{
    setObjectName(QString::fromLatin1(name));
    useProgramFormat(*this);
    setDecimals(1);
    setRange(minimum, maximum);
    setValue(value);
    // Connected before anybody else: the first change a load makes is what it shows.
    connect(this, &QDoubleSpinBox::valueChanged, this,
            [this](double shown) { loaded_.shownChanged(shown); });
    // Whatever the operator types is taken as shown.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { loaded_.forget(); });
}

void FloatSpinEdit::loadValue(double value)
{
    const double kept = qBound(minimum(), value, maximum());
    // In place before setValue(), so change handlers that read the setting see it already.
    loaded_.begin(kept, this->value(), decimals());
    setValue(kept);
    loaded_.end();
}

double FloatSpinEdit::settingValue() const
{
    return loaded_.setting(value(), decimals(), minimum(), maximum());
}

QValidator::State FloatSpinEdit::validate(QString& input, int& position) const
{
    const QString comma = locale().decimalPoint();
    input.replace(QLatin1Char('.'), comma);
    // Without decimals this is a whole-number edit.
    if (decimals() == 0 && input.contains(comma))
        return QValidator::Invalid;
    return QDoubleSpinBox::validate(input, position);
}

void FloatSpinEdit::stepBy(int steps)
{
    loaded_.forget();
    QDoubleSpinBox::stepBy(steps);
}

WholeSpinEdit::WholeSpinEdit(const char* name, int minimum, int maximum, int value,
                             QWidget* parent)
    : QSpinBox(parent)
{
    setObjectName(QString::fromLatin1(name));
    useProgramFormat(*this);
    setRange(minimum, maximum);
    setValue(value);
}

QValidator::State WholeSpinEdit::validate(QString& input, int& position) const
{
    if (input.contains(QLatin1Char('.')) || input.contains(QLatin1Char(',')))
        return QValidator::Invalid;
    return QSpinBox::validate(input, position);
}

}  // namespace config
