#pragma once
// The numeric spin edits of the settings pages. They show their values with the
// program's number format (decimal comma, no thousands separator) whatever the locale of
// the system, and never hold a value outside their limits: tightening a limit or lowering
// the decimals brings the value along, and valueChanged() fires for such changes exactly as
// for an operator's edit. The settings logic relies on both.
//
// Entry: in the program's format "." separates thousands, but an operator typing "45.5"
// means 45,5. So a typed "." (the keypad's decimal key included) is the decimal comma in
// a real-number edit, and a whole-number edit (a spin edit without decimals too) refuses
// both. None ever reads a separator as grouping, which would multiply the number by ten
// or a thousand.
//
// What cannot be taken is said: a refused key, paste or drop beeps and shows the allowed
// form and limits. A number beyond a limit may be typed and becomes that limit when the
// edit is left; an empty or unreadable entry gets the value back that it replaced.
//
// An edit shows a value; the value the settings hold (a value from the device or a file
// kept exactly while the edit shows it rounded) is the settings model's.

#include <QDoubleSpinBox>
#include <QSpinBox>

namespace config {

class FloatSpinEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    FloatSpinEdit(const char* name, double minimum, double maximum, double value,
                  QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;
};

// A whole-number spin edit in the program's number format.
class WholeSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    WholeSpinEdit(const char* name, int minimum, int maximum, int value,
                  QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;
};

}  // namespace config
