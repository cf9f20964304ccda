#pragma once
// The controls of the five settings pages of the main window: "Einstellungen", "LEDs",
// "Relais", "Akustischer Signalgeber" and "Analogausgang", each with its documented name
// as object name, laid out as the form has them.
//
// This class only builds the pages. The settings themselves are the settings model's;
// SettingsBinding shows it on these controls and hands it what the operator does.

#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace config {

class FloatSpinEdit;

class SettingsPages {
public:
    // Builds the controls onto the existing pages (TabSheet1 .. TabSheet5). The first
    // page keeps what it already holds below the new controls.
    SettingsPages(QWidget* einstellungen, QWidget* leds, QWidget* relais, QWidget* signalgeber,
                  QWidget* analogausgang);

    std::array<QRadioButton*, 3> cellConstantButtons() const
    {
        return {RB_ZK_1, RB_ZK_01, RB_ZK_001};
    }
    // The eight switch-point edits in the order red, green, relay, sounder (lower, upper).
    std::array<FloatSpinEdit*, 8> switchPointEdits() const;
    // The labels that show the unit of the range: eLabel1 .. eLabel8.
    std::array<QLabel*, 8> unitLabels() const;

    // Page "Einstellungen"
    QComboBox* CB_Messbereich = nullptr;
    QRadioButton* RB_ZK_1 = nullptr;
    QRadioButton* RB_ZK_01 = nullptr;
    QRadioButton* RB_ZK_001 = nullptr;
    FloatSpinEdit* FSE_ZK = nullptr;
    QRadioButton* RB_TK_NAT = nullptr;
    QRadioButton* RB_TK_LIN = nullptr;
    FloatSpinEdit* SE_TK_LIN = nullptr;
    QRadioButton* RB_RT_20 = nullptr;
    QRadioButton* RB_RT_25 = nullptr;
    QGroupBox* GroupBoxMessart = nullptr;  // never shown
    QRadioButton* RB_LF = nullptr;
    QRadioButton* RB_Ohm = nullptr;

    // Page "LEDs"
    FloatSpinEdit* FloatSpinEdit_r_min = nullptr;
    FloatSpinEdit* FloatSpinEdit_r_max = nullptr;
    FloatSpinEdit* FloatSpinEdit_g_min = nullptr;
    FloatSpinEdit* FloatSpinEdit_g_max = nullptr;
    QLabel* eLabel1 = nullptr;  // red lower
    QLabel* eLabel2 = nullptr;  // green lower
    QLabel* eLabel3 = nullptr;  // red upper
    QLabel* eLabel4 = nullptr;  // green upper

    // Page "Relais"
    QComboBox* CB_relias_quelle = nullptr;
    QComboBox* CB_relais_funktion = nullptr;
    QLabel* Label10 = nullptr;  // "von:"
    FloatSpinEdit* FloatSpinEdit_relais_min = nullptr;
    QLabel* eLabel7 = nullptr;
    QLabel* Label11 = nullptr;  // "bis:"
    FloatSpinEdit* FloatSpinEdit_relais_max = nullptr;
    QLabel* eLabel8 = nullptr;
    QCheckBox* CB_Relais_Invert = nullptr;
    QLabel* Label14 = nullptr;  // "Einschaltverzögerung:"
    QLineEdit* edit_relais_verz_ein = nullptr;
    QLabel* Label24 = nullptr;  // "Sekunden"
    QLabel* Label15 = nullptr;  // "Ausschaltverzögerung:"
    QLineEdit* edit_relais_verz_aus = nullptr;
    QLabel* Label25 = nullptr;  // "Sekunden"
    QLabel* LabelKanal1Scale = nullptr;
    QGroupBox* GroupBoxFrequenz = nullptr;
    QSpinBox* SpinEditFreq1 = nullptr;
    QPushButton* BtnSetFrq = nullptr;
    QPushButton* BtnMesswert2 = nullptr;

    // Page "Akustischer Signalgeber"
    QCheckBox* cbPiezoAktiv = nullptr;
    QCheckBox* cb_piezo_alarm = nullptr;
    FloatSpinEdit* FloatSpinEdit_piezo_min = nullptr;
    FloatSpinEdit* FloatSpinEdit_piezo_max = nullptr;
    QLabel* eLabel5 = nullptr;
    QLabel* eLabel6 = nullptr;
    QLineEdit* edit_piezo_verz_ein = nullptr;
    QLabel* Label13 = nullptr;  // "Ausschaltverzögerung:"
    QLineEdit* edit_piezo_verz_aus = nullptr;
    QLabel* Label23 = nullptr;  // "Sekunden"

    // Page "Analogausgang"
    QComboBox* CB_analog_quelle = nullptr;
    QComboBox* CB_AnalogOut = nullptr;
    QLabel* LabelAnalogScale = nullptr;
    QPushButton* Btn0mA = nullptr;
    QPushButton* Btn4mA = nullptr;
    QPushButton* Btn10mA = nullptr;
    QPushButton* Btn20mA = nullptr;
    QPushButton* BtnMesswert = nullptr;

private:
    void buildEinstellungen(QWidget* page);
    void buildLeds(QWidget* page);
    void buildRelais(QWidget* page);
    void buildSignalgeber(QWidget* page);
    void buildAnalogausgang(QWidget* page);
};

}  // namespace config
