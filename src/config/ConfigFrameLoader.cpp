#include "config/ConfigFrameLoader.h"

#include "config/ApplyMeasuringRange.h"
#include "config/FloatSpinEdit.h"
#include "config/SettingsPages.h"
#include "device/MeasuringRange.h"
#include "protocol/ConfigFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>

namespace config {

namespace {

// A code that names no item of the list leaves its selection alone; QComboBox would
// otherwise drop to "no selection".
void selectItem(QComboBox* box, int code)
{
    if (code >= 0 && code < box->count())
        box->setCurrentIndex(code);
}

}  // namespace

void loadConfigFrame(SettingsPages& pages, const protocol::HidReport& answer,
                     const std::function<void()>& applyMeasuringRange,
                     const std::function<void(const QString&)>& log)
{
    const protocol::DecodedConfigFrame frame = protocol::decodeConfigFrame(answer);

    (frame.ohm ? pages.RB_Ohm : pages.RB_LF)->setChecked(true);
    const std::array<QRadioButton*, 3> cellButtons = pages.cellConstantButtons();
    if (frame.cellConstantCode >= 0 && frame.cellConstantCode < 3)
        cellButtons[static_cast<size_t>(frame.cellConstantCode)]->setChecked(true);
    (frame.linearCompensation ? pages.RB_TK_LIN : pages.RB_TK_NAT)->setChecked(true);
    (frame.reference25 ? pages.RB_RT_25 : pages.RB_RT_20)->setChecked(true);
    if (frame.rangeIndex < kRangeCount)
        selectItem(pages.CB_Messbereich, frame.rangeIndex);
    applyMeasuringRange();

    pages.SE_TK_LIN->loadValue(frame.tkLinTenths / 10.0);
    pages.FSE_ZK->loadValue(frame.zkTenths / 10.0);

    // Read range and cell constant afresh for every point: change handlers that run on
    // the way may apply the range again. Sounder and relay points come as the whole units
    // the frame carries them in.
    const auto fromDevice = [&pages](qint32 n, bool wholeUnits = false) {
        const auto convert = wholeUnits ? protocol::FromDeviceWholeValue : protocol::FromDeviceValue;
        return convert(n, pages.activeRange.nanoSiemensPerUnit,
                       protocol::cellFactor(pages.cellConstantSelection()));
    };
    const auto logValue = [&log](const char* text, qint32 n) {
        log(QString::fromUtf8(text) + QString::number(n));
    };

    pages.FloatSpinEdit_r_min->loadValue(fromDevice(frame.redMin));
    logValue("LED rot min in 1/10 µS: ", frame.redMin);
    pages.FloatSpinEdit_r_max->loadValue(fromDevice(frame.redMax));
    logValue("LED rot max in 1/10 µS: ", frame.redMax);
    pages.FloatSpinEdit_g_min->loadValue(fromDevice(frame.greenMin));
    logValue("LED gruen min in 1/10 µS: ", frame.greenMin);
    pages.FloatSpinEdit_g_max->loadValue(fromDevice(frame.greenMax));
    logValue("LED gruen max in 1/10 µS: ", frame.greenMax);

    pages.cbPiezoAktiv->setChecked(frame.piezoActive);
    pages.cb_piezo_alarm->setChecked(frame.piezoAlarm);
    logValue("Piezo min in 1/10 µS: ", frame.piezoMin);
    pages.FloatSpinEdit_piezo_min->loadValue(fromDevice(frame.piezoMin, true));
    logValue("Piezo max in 1/10 µS: ", frame.piezoMax);
    pages.FloatSpinEdit_piezo_max->loadValue(fromDevice(frame.piezoMax, true));
    pages.edit_piezo_verz_ein->setText(QString::number(frame.piezoDelayOn));
    pages.edit_piezo_verz_aus->setText(QString::number(frame.piezoDelayOff));

    selectItem(pages.CB_relias_quelle, frame.relaySource);
    // The operator's change of the source leaves the relay limits to the next range
    // change; a load must not clip the points it is about to set to the other source's
    // limits (a temperature of 50 to a "10µS" range, say).
    applyRelayLimits(pages);
    selectItem(pages.CB_relais_funktion, frame.relayFunctionCode);
    pages.CB_Relais_Invert->setChecked(frame.relayInvert);
    logValue("Relais min in 1/10 µS: ", frame.relayMin);
    pages.FloatSpinEdit_relais_min->loadValue(fromDevice(frame.relayMin, true));
    logValue("Relais max in 1/10 µS: ", frame.relayMax);
    pages.FloatSpinEdit_relais_max->loadValue(fromDevice(frame.relayMax, true));
    pages.edit_relais_verz_ein->setText(QString::number(frame.relayDelayOn));
    pages.edit_relais_verz_aus->setText(QString::number(frame.relayDelayOff));

    selectItem(pages.CB_analog_quelle, frame.analogSource);
    selectItem(pages.CB_AnalogOut, frame.analogOutCode);
}

}  // namespace config
