/*
 * Puts the two-item source and function lists into the current language and builds the analogue
 * scale label from the chosen source.
 */
#include "config/TranslatedLists.h"

#include "app/MessageCatalogue.h"
#include "config/SettingsPages.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace config {

namespace {

constexpr int kTemperatureItem = 1;

void refill(QComboBox& list, const msg::Message& first, const msg::Message& second)
{
    const QSignalBlocker quiet(list);
    // clear() loses the selection, so the index is read before it and restored after the new items
    // are in, all while signals are blocked.
    const int index = list.currentIndex();
    list.clear();
    list.addItems({msg::rs(first), msg::rs(second)});
    list.setCurrentIndex(index);
}

}  // namespace

void refillTranslatedLists(SettingsPages& pages)
{
    refill(*pages.CB_relias_quelle, msg::rsquellelf, msg::rsquelletemp);
    refill(*pages.CB_relais_funktion, msg::rsfunktionsp, msg::rsfunktionpf);
    refill(*pages.CB_analog_quelle, msg::rsquellelf, msg::rsquelletemp);
}

QString analogScaleText(const SettingsPages& pages)
{
    // With no item selected the range caption is used too.
    if (pages.CB_analog_quelle->currentIndex() == kTemperatureItem)
        return msg::rs(msg::rsprftc);
    return msg::rs(msg::rsprf1) + pages.CB_Messbereich->currentText();
}

}  // namespace config
