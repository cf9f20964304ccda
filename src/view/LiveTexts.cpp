/*
 * Turns the raw numbers of one measurement answer into finished label texts. It keeps no state and
 * touches no widgets, so the same values and caption give the same texts for a given message
 * catalogue.
 */
#include "view/LiveTexts.h"

#include "text/MessageCatalogue.h"
#include "text/NumberFormat.h"

namespace view {

namespace {

std::optional<QString> cellConstantText(const protocol::LiveValues& values)
{
    if (!values.namesCellConstant)
        return std::nullopt;
    switch (values.cellFactor) {
    case 1: return msg::rs(msg::rslivezk) + QStringLiteral("1");
    case 10: return msg::rs(msg::rslivezk) + QStringLiteral("01");
    case 100: return msg::rs(msg::rslivezk) + QStringLiteral("001");
    // An unexpected factor is treated like an unnamed one: no text, so the label keeps its
    // previous one.
    default: return std::nullopt;
    }
}

}  // namespace

LiveTexts liveTexts(const protocol::LiveValues& values, const std::optional<QString>& rangeCaption)
{
    const double factor = values.cellFactor;
    const QString microSiemens = QStringLiteral(" µS");
    LiveTexts texts;
    texts.cellConstant = cellConstantText(values);
    texts.range = rangeCaption
        ? msg::rs(msg::rslivemessbereich) + *rangeCaption
        : msg::rs(msg::rsmessbereichunbekannt) + QString::number(values.rangeIndex);
    // The raw value counts tenths of an ohm: 12345 with factor 10 gives 1234.5 * 10, shown as
    // "12.345,0 Ohm".
    texts.resistance =
        numfmt::formatFixed(values.resistance / 10.0 * factor, 1) + QStringLiteral(" Ohm");
    texts.temperature = numfmt::formatGeneral(values.temperature) + QStringLiteral(" °C");
    // Nanosiemens to microsiemens, then per centimetre: 456789 with factor 10 gives 45.6789, shown
    // as "45,679 µS".
    texts.uncompensated =
        numfmt::formatFixed(values.conductivityUncompensated / 1000.0 / factor, 3) + microSiemens;
    texts.compensated =
        numfmt::formatFixed(values.conductivityCompensated / 1000.0 / factor, 3) + microSiemens;
    texts.shunt = QStringLiteral("Int. Shunt: ") + QString::number(values.shunt);
    return texts;
}

}  // namespace view
