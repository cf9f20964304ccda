#include "widgets/FloatSpinEdit.h"

#include "text/NumberFormat.h"
#include "widgets/InputRefusal.h"

#include <QLineEdit>

#include <functional>
#include <optional>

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

// A refused key, paste or drop says what the edit takes.
void sayWhatIsRefused(QAbstractSpinBox& edit, QLineEdit& line, std::function<QString()> allowed)
{
    QObject::connect(&line, &QLineEdit::inputRejected, &edit,
                     [&edit, allowed = std::move(allowed)] { refuseInput(edit, allowed()); });
}

// The number an entry holds when it is a number of the edit's form, whatever its limits.
std::optional<double> enteredNumber(const QAbstractSpinBox& edit, const QString& input,
                                   int decimals)
{
    const QString comma = edit.locale().decimalPoint();
    const qsizetype commaAt = input.indexOf(comma);
    if (commaAt >= 0 && (decimals == 0 || input.size() - commaAt - 1 > decimals))
        return std::nullopt;
    for (qsizetype i = 0; i < input.size(); ++i)
        if (!input.at(i).isDigit() && i != commaAt && !(i == 0 && input.at(i) == QLatin1Char('-')))
            return std::nullopt;
    bool ok = false;
    const double value = edit.locale().toDouble(input, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Beyond the maximum is a number the operator may type on: leaving the edit makes it the
// maximum (fixupEntry). Other entries Qt refuses stay refused.
QValidator::State allowBeyondMaximum(QValidator::State state, const QAbstractSpinBox& edit,
                                     const QString& input, int decimals, double maximum)
{
    if (state != QValidator::Invalid)
        return state;
    const std::optional<double> value = enteredNumber(edit, input, decimals);
    return value && *value > maximum ? QValidator::Intermediate : state;
}

// The entry an edit is left with: a number beyond a limit becomes the limit, anything
// else that is not a number the value it replaced. `text` gives a value as the edit shows it.
void fixupEntry(const QAbstractSpinBox& edit, QString& input, int decimals, double minimum,
                double maximum, double value, const std::function<QString(double)>& text)
{
    const std::optional<double> entered = enteredNumber(edit, input.trimmed(), decimals);
    if (!entered)
        input = text(value);
    else if (*entered > maximum)
        input = text(maximum);
    else if (*entered < minimum)
        input = text(minimum);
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
    sayWhatIsRefused(*this, *lineEdit(), [this] {
        return allowedNumbers(textFromValue(this->minimum()), textFromValue(this->maximum()),
                              decimals());
    });
}

QValidator::State FloatSpinEdit::validate(QString& input, int& position) const
{
    const QString comma = locale().decimalPoint();
    input.replace(QLatin1Char('.'), comma);
    // Without decimals this is a whole-number edit.
    if (decimals() == 0 && input.contains(comma))
        return QValidator::Invalid;
    return allowBeyondMaximum(QDoubleSpinBox::validate(input, position), *this, input,
                              decimals(), maximum());
}

void FloatSpinEdit::fixup(QString& input) const
{
    fixupEntry(*this, input, decimals(), minimum(), maximum(), value(),
               [this](double v) { return textFromValue(v); });
}

WholeSpinEdit::WholeSpinEdit(const char* name, int minimum, int maximum, int value,
                             QWidget* parent)
    : QSpinBox(parent)
{
    setObjectName(QString::fromLatin1(name));
    useProgramFormat(*this);
    setRange(minimum, maximum);
    setValue(value);
    sayWhatIsRefused(*this, *lineEdit(), [this] {
        return allowedNumbers(textFromValue(this->minimum()), textFromValue(this->maximum()), 0);
    });
}

QValidator::State WholeSpinEdit::validate(QString& input, int& position) const
{
    if (input.contains(QLatin1Char('.')) || input.contains(QLatin1Char(',')))
        return QValidator::Invalid;
    return allowBeyondMaximum(QSpinBox::validate(input, position), *this, input, 0, maximum());
}

void WholeSpinEdit::fixup(QString& input) const
{
    fixupEntry(*this, input, 0, minimum(), maximum(), value(),
               [this](double v) { return textFromValue(qRound(v)); });
}

}  // namespace config
