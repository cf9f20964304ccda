/*
 * Holds a number edit's value, limits and decimals and keeps them consistent without a widget.
 * Every later change of the value ends in assign(), which reports it only when the number held
 * really differs. Loaded values pass through the same path, but loaded_ is told about them first,
 * so that settingValue() can return the unrounded number.
 */
#include "settings/SpinEditValue.h"

#include <QString>

#include <algorithm>

namespace config {

SpinEditValue::SpinEditValue(double minimum, double maximum, double value)
    : value_(0), minimum_(0), maximum_(0), givenMinimum_(minimum), givenMaximum_(maximum),
      decimals_(1)
{
    // rounded() reads decimals_, which the initializer list has therefore set already.
    setRoundedRange(rounded(minimum), rounded(maximum));
    value_ = bounded(rounded(value));
}

// The spin box rounds through its text: the decimal digits shown, read back.
double SpinEditValue::rounded(double value) const
{
    return QString::number(value, 'f', decimals_).toDouble();
}

double SpinEditValue::bounded(double value) const
{
    if (value < minimum_)
        value = minimum_;
    if (value > maximum_)
        value = maximum_;
    return value;
}

void SpinEditValue::assign(double value)
{
    const double old = value_;
    value_ = bounded(value);
    if (old == value_)
        return;
    // The first listener of the window's edit.
    loaded_.shownChanged(value_);
    if (changed)
        changed();
}

void SpinEditValue::setRoundedRange(double minimum, double maximum)
{
    minimum_ = minimum;
    // Keeps minimum_ <= maximum_, which std::clamp in loadValue() requires.
    maximum_ = minimum < maximum ? maximum : minimum;
}

void SpinEditValue::setRange(double minimum, double maximum)
{
    setRoundedRange(minimum, maximum);
    if (bounded(value_) != value_)
        assign(bounded(value_));
}

void SpinEditValue::setValue(double value)
{
    assign(rounded(value));
}

void SpinEditValue::setDecimals(int decimals)
{
    decimals_ = std::clamp(decimals, 0, 323);
    // Starts from the limits as given, so no precision is lost: 12.34 becomes 12.3 at one decimal
    // and 12.34 again at two.
    setRange(rounded(givenMinimum_), rounded(givenMaximum_));
    setValue(value_);
}

void SpinEditValue::setMinimum(double minimum)
{
    givenMinimum_ = minimum;
    const double m = rounded(minimum);
    setRange(m, maximum_ > m ? maximum_ : m);
}

void SpinEditValue::setMaximum(double maximum)
{
    givenMaximum_ = maximum;
    const double m = rounded(maximum);
    setRange(minimum_ < m ? minimum_ : m, m);
}

void SpinEditValue::loadValue(double value)
{
    const double kept = std::clamp(value, minimum_, maximum_);
    loaded_.begin(kept, value_, decimals_);
    setValue(kept);
    loaded_.end();
}

void SpinEditValue::enter(double value)
{
    // Needed before setValue(), because entering the number already shown makes assign() return
    // early, without telling loaded_.
    loaded_.forget();
    setValue(value);
}

double SpinEditValue::settingValue() const
{
    return loaded_.setting(value_, decimals_, minimum_, maximum_);
}

}  // namespace config
