/*
 * Rebuilds three two-item lists from catalogue messages, with each list's signals blocked and its
 * index carried across the clearing.
 */
#include "pages/TranslatedLists.h"

#include "pages/SettingsPages.h"
#include "text/MessageCatalogue.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace config {

namespace {

void refill(QComboBox& list, const msg::Message& first, const msg::Message& second)
{
    const QSignalBlocker quiet(list);
    // Read before clear(), which drops the selection; addItems() then selects item 0, so a chosen
    // item 1 would be lost.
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

}  // namespace config
