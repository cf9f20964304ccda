#include "config/ApplyMeasuringRange.h"

#include "config/FloatSpinEdit.h"
#include "config/SettingsPages.h"
#include "config/SettingsRules.h"
#include "device/MeasuringRange.h"
#include "text/MessageCatalogue.h"

#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>

namespace config {

namespace {

void setCaptionColour(QRadioButton* button, CaptionColour colour)
{
    if (colour == CaptionColour::Default) {
        // A palette without resolved roles hands the button back to its parent's colours.
        button->setPalette(QPalette());
        return;
    }
    QPalette palette = button->palette();
    const QColor text = colour == CaptionColour::Red ? QColor(Qt::red) : QColor(Qt::blue);
    // Disabled buttons keep the colour too: blue marks exactly the constants the range
    // rules out.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, text);
    button->setPalette(palette);
}

bool relayFollowsTemperature(const SettingsPages& pages)
{
    return pages.CB_relias_quelle->currentIndex() == kTemperatureSource;
}

// The maximum first, then the minimum: the order decides where a value that the new
// limits exclude ends up.
void applyLimits(FloatSpinEdit* edit, const EditLimits& limits)
{
    edit->setMaximum(limits.maximum);
    edit->setMinimum(limits.minimum);
}

}  // namespace

void showRelayScaleLabels(SettingsPages& pages)
{
    if (relayFollowsTemperature(pages)) {
        pages.LabelKanal1Scale->setText(msg::rs(msg::rsprfcc));
        pages.eLabel7->setText(QStringLiteral("°C"));
        pages.eLabel8->setText(QStringLiteral("°C"));
    } else {
        pages.LabelKanal1Scale->setText(msg::rs(msg::rsprf1) + pages.CB_Messbereich->currentText()
                                        + msg::rs(msg::rsprf2));
        pages.eLabel7->setText(pages.activeRange.unit);
        pages.eLabel8->setText(pages.activeRange.unit);
    }
}

void showAnalogScaleLabel(SettingsPages& pages)
{
    if (pages.CB_analog_quelle->currentIndex() == kTemperatureSource)
        pages.LabelAnalogScale->setText(msg::rs(msg::rsprftc));
    else
        pages.LabelAnalogScale->setText(msg::rs(msg::rsprf1) + pages.CB_Messbereich->currentText());
}

void applyRelayLimits(SettingsPages& pages)
{
    const std::array<EditLimits, 8> limits =
        switchPointLimits(pages.activeRange, relayFollowsTemperature(pages));
    pages.FloatSpinEdit_relais_min->setDecimals(limits[RelayMin].decimals);
    pages.FloatSpinEdit_relais_max->setDecimals(limits[RelayMax].decimals);
    applyLimits(pages.FloatSpinEdit_relais_min, limits[RelayMin]);
    applyLimits(pages.FloatSpinEdit_relais_max, limits[RelayMax]);
}

void applyMeasuringRange(SettingsPages& pages)
{
    const std::array<QRadioButton*, 3> cellButtons = pages.cellConstantButtons();
    for (QRadioButton* button : cellButtons) {
        button->setEnabled(true);
        setCaptionColour(button, CaptionColour::Default);
    }

    const int index = pages.CB_Messbereich->currentIndex();
    if (index >= 0 && index < kRangeCount) {
        pages.activeRange = activeRangeFor(index);
        const CellRuleOutcome outcome = applyCellConstantRule(
            measuringRanges()[static_cast<size_t>(index)].rule, pages.cellConstantSelection());
        for (size_t i = 0; i < cellButtons.size(); ++i) {
            cellButtons[i]->setEnabled(outcome.buttons[i].enabled);
            setCaptionColour(cellButtons[i], outcome.buttons[i].colour);
        }
        if (outcome.selection >= 0 && outcome.selection != pages.cellConstantSelection())
            cellButtons[static_cast<size_t>(outcome.selection)]->setChecked(true);
    }

    showRelayScaleLabels(pages);
    showAnalogScaleLabel(pages);

    for (QLabel* unit : {pages.eLabel1, pages.eLabel2, pages.eLabel3, pages.eLabel4,
                         pages.eLabel5, pages.eLabel6})
        unit->setText(pages.activeRange.unit);

    pages.activeRange.step = stepForDecimals(pages.activeRange.decimals);

    const std::array<EditLimits, 8> limits =
        switchPointLimits(pages.activeRange, relayFollowsTemperature(pages));
    const std::array<FloatSpinEdit*, 8> edits = pages.switchPointEdits();
    // Every edit takes its decimals before any limit moves a value: a clamped value runs
    // its handlers, whose pushes and relay rules set values on the other edits, and those
    // must not be rounded to the old range's decimals (9.9 to 10 when coming from
    // "5.000µS" to "10µS", leaving the relay pair at 10..10).
    for (size_t i = 0; i < edits.size(); ++i)
        edits[i]->setDecimals(limits[i].decimals);
    for (size_t i = 0; i < edits.size(); ++i)
        applyLimits(edits[i], limits[i]);
}

}  // namespace config
