#pragma once
// A number edit of the settings pages without its widget, as the settings model holds it:
// value, limits and decimals. The page's FloatSpinEdit shows it.
//
// The rules are the spin box's own, so what the edit shows is what the model holds: a value is rounded to the decimals shown, then held
// within the limits; limits are rounded to the decimals too; changing the decimals rounds
// limits and value again; tightening a limit brings the value along. Every change of the
// value calls `changed` at once, as the window's change handlers run, so a handler may
// change this or another edit again before the first call returns. loadValue() and
// settingValue() keep a value from a device or a file exactly, as FloatSpinEdit does.

#include "settings/LoadedValue.h"

#include <functional>

namespace config {

class SpinEditValue {
public:
    // Created with one decimal, as every number edit of the pages.
    SpinEditValue(double minimum, double maximum, double value);

    // Runs after every change of value(), with the new value in place.
    std::function<void()> changed;

    double value() const { return value_; }
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    int decimals() const { return decimals_; }

    void setValue(double value);
    void setDecimals(int decimals);
    void setMinimum(double minimum);
    void setMaximum(double maximum);

    // A value from the device or a file, or set by a rule of the pages: shown rounded, kept
    // as it is (within the limits) while nothing changes what is shown.
    void loadValue(double value);
    // The operator enters a number: what is shown counts from now on, rounded to the
    // decimals and held within the limits.
    void enter(double value);
    // The value the settings carry: the loaded one while it is still what is shown,
    // otherwise the value shown.
    double settingValue() const;

private:
    double rounded(double value) const;
    double bounded(double value) const;
    // Holds `value` within the limits (no rounding) and reports a change.
    void assign(double value);
    void setRoundedRange(double minimum, double maximum);
    void setRange(double minimum, double maximum);

    double value_;
    double minimum_;
    double maximum_;
    // The limits as given; they are rounded again when the decimals change.
    double givenMinimum_;
    double givenMaximum_;
    int decimals_;
    LoadedValue loaded_;
};

}  // namespace config
