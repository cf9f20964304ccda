#pragma once
// The numeric spin edit of the settings pages. It shows its value with the program's
// number format (decimal comma, no thousands separator) whatever the locale of the
// system, and never holds a value outside its limits: tightening a limit or lowering the
// decimals brings the value along, and valueChanged() fires for such changes exactly as
// for an operator's edit. The settings logic relies on both.

#include <QDoubleSpinBox>

namespace config {

class FloatSpinEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    FloatSpinEdit(const char* name, double minimum, double maximum, double value,
                  QWidget* parent = nullptr);
};

}  // namespace config
