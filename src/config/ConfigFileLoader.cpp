#include "config/ConfigFileLoader.h"

#include "config/ApplyMeasuringRange.h"
#include "config/ConfigFile.h"
#include "config/FloatSpinEdit.h"
#include "config/SettingsPages.h"
#include "device/MeasuringRange.h"
#include "text/MessageCatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace config {

namespace {

// Each button of a pair has its own key: on turns the partner off, off leaves the partner
// as it is, so a file can leave both off.
void setRadioButton(QRadioButton* button, bool on)
{
    if (on || !button->isChecked()) {
        button->setChecked(on);
        return;
    }
    // The checked button of an exclusive pair refuses to be turned off by itself.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

// The two-item lists take 0 for anything they do not hold.
void selectOfTwo(QComboBox* box, int index)
{
    box->setCurrentIndex(index == 0 || index == 1 ? index : 0);
}

}  // namespace

void loadConfigFileValues(SettingsPages& pages, const ConfigFileValues& v,
                          const std::function<void()>& applyMeasuringRange,
                          const std::function<void(const QString&)>& log)
{
    const std::array<QRadioButton*, 3> cellButtons = pages.cellConstantButtons();
    cellButtons[v.cellConstant == 1 || v.cellConstant == 2 ? size_t(v.cellConstant) : 0]
        ->setChecked(true);
    if (v.rangeIndex >= 0 && v.rangeIndex < kRangeCount)
        pages.CB_Messbereich->setCurrentIndex(v.rangeIndex);
    else
        log(msg::rs(msg::rsmessbereichdatei).arg(v.rangeIndex));
    applyMeasuringRange();

    pages.FSE_ZK->loadValue(v.cellConstantTrim);
    pages.SE_TK_LIN->loadValue(v.linearCoefficient);
    setRadioButton(pages.RB_RT_20, v.reference20);
    setRadioButton(pages.RB_RT_25, v.reference25);
    setRadioButton(pages.RB_TK_NAT, v.naturalCompensation);
    setRadioButton(pages.RB_TK_LIN, v.linearCompensation);

    pages.FloatSpinEdit_r_min->loadValue(v.redLower);
    pages.FloatSpinEdit_r_max->loadValue(v.redUpper);
    pages.FloatSpinEdit_g_min->loadValue(v.greenLower);
    pages.FloatSpinEdit_g_max->loadValue(v.greenUpper);

    // The source first: it decides the limits of the relay's switch points. The operator's
    // change of the source leaves the limits to the next range change; a load must not clip
    // the temperatures it is about to set to a small conductivity range ("10µS": 50 °C
    // would become 10).
    selectOfTwo(pages.CB_relias_quelle, v.relaySource);
    applyRelayLimits(pages);
    selectOfTwo(pages.CB_relais_funktion, v.relayFunction);
    pages.FloatSpinEdit_relais_min->loadValue(v.relayLower);
    pages.FloatSpinEdit_relais_max->loadValue(v.relayUpper);
    pages.edit_relais_verz_ein->setText(QString::number(v.relayDelayOn));
    pages.edit_relais_verz_aus->setText(QString::number(v.relayDelayOff));
    pages.CB_Relais_Invert->setChecked(v.relayInverted);

    pages.cbPiezoAktiv->setChecked(v.piezoActive);
    pages.FloatSpinEdit_piezo_min->loadValue(v.piezoLower);
    pages.FloatSpinEdit_piezo_max->loadValue(v.piezoUpper);
    pages.edit_piezo_verz_ein->setText(QString::number(v.piezoDelayOn));
    pages.edit_piezo_verz_aus->setText(QString::number(v.piezoDelayOff));
    pages.cb_piezo_alarm->setChecked(v.piezoAlarm);

    selectOfTwo(pages.CB_analog_quelle, v.analogSource);
    selectOfTwo(pages.CB_AnalogOut, v.analogScale);
}

}  // namespace config
