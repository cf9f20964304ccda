#include "config/ApplyMeasuringRange.h"

#include "app/MessageCatalogue.h"
#include "config/FloatSpinEdit.h"
#include "config/MeasuringRange.h"
#include "config/SettingsPages.h"
#include "config/TranslatedLists.h"

#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>

namespace config {

namespace {

constexpr int kTemperatureItem = 1;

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

}  // namespace

void applyMeasuringRange(SettingsPages& pages)
{
    const std::array<QRadioButton*, 3> cellButtons = pages.cellConstantButtons();
    for (QRadioButton* button : cellButtons) {
        button->setEnabled(true);
        setCaptionColour(button, CaptionColour::Default);
    }

    const int index = pages.CB_Messbereich->currentIndex();
    if (index >= 0 && index < kRangeCount) {
        ActiveRange = activeRangeFor(index);
        const CellRuleOutcome outcome = applyCellConstantRule(
            measuringRanges()[static_cast<size_t>(index)].rule, pages.cellConstantSelection());
        for (size_t i = 0; i < cellButtons.size(); ++i) {
            cellButtons[i]->setEnabled(outcome.buttons[i].enabled);
            setCaptionColour(cellButtons[i], outcome.buttons[i].colour);
        }
        if (outcome.selection >= 0 && outcome.selection != pages.cellConstantSelection())
            cellButtons[static_cast<size_t>(outcome.selection)]->setChecked(true);
    }

    const QString rangeText = pages.CB_Messbereich->currentText();
    const bool relayFollowsTemperature = pages.CB_relias_quelle->currentIndex() == kTemperatureItem;
    if (relayFollowsTemperature) {
        pages.LabelKanal1Scale->setText(msg::rs(msg::rsprfcc));
        pages.eLabel7->setText(QStringLiteral("°C"));
        pages.eLabel8->setText(QStringLiteral("°C"));
    } else {
        pages.LabelKanal1Scale->setText(msg::rs(msg::rsprf1) + rangeText + msg::rs(msg::rsprf2));
        pages.eLabel7->setText(ActiveRange.unit);
        pages.eLabel8->setText(ActiveRange.unit);
    }

    pages.LabelAnalogScale->setText(analogScaleText(pages));

    for (QLabel* unit : {pages.eLabel1, pages.eLabel2, pages.eLabel3, pages.eLabel4,
                         pages.eLabel5, pages.eLabel6})
        unit->setText(ActiveRange.unit);

    ActiveRange.step = stepForDecimals(ActiveRange.decimals);

    const std::array<EditLimits, 8> limits =
        switchPointLimits(ActiveRange, relayFollowsTemperature);
    const std::array<FloatSpinEdit*, 8> edits = pages.switchPointEdits();
    for (size_t i = 0; i < edits.size(); ++i) {
        edits[i]->setDecimals(limits[i].decimals);
        edits[i]->setMaximum(limits[i].maximum);
        edits[i]->setMinimum(limits[i].minimum);
    }
}

}  // namespace config
