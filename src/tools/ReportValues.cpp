/*
 * Looks up the text of a report variable in a table that pairs each name with a small function of
 * ReportInputs. valueOf() finds the rule by name and runs it on the inputs of that call, so the
 * table itself holds no settings and needs building just once. Rules fetch catalogue texts through
 * msg::rs() when they run, not when the table is built. Small helpers shared by several rules
 * choose the relay's unit, name the measured source and blank the sounder's details while it is
 * off.
 */
#include "tools/ReportValues.h"

#include "text/MessageCatalogue.h"
#include "text/NumberFormat.h"

#include <QHash>

#include <functional>

namespace reporting {

namespace {

using Rule = std::function<QString(const ReportInputs&)>;

// The leading space belongs to the suffix: a delay shown as "5" prints as "5 sec.".
const QString kSeconds = QStringLiteral(" sec.");

// Relay switch points carry the unit of the quantity the relay watches. With unit "mS" and
// relayMin "12", relaySource 0 prints "12mS" and relaySource 1 prints "12°C"; an index of -1 also
// counts as temperature.
QString relayUnit(const ReportInputs& in)
{
    return in.relaySource == 0 ? in.unit : QStringLiteral("°C");
}

// Serves both the relay and the analogue output. Its test for 0 must match the one in relayUnit(),
// or the printed source and unit would disagree.
QString source(int index)
{
    return msg::rs(index == 0 ? msg::rsquellelf : msg::rsquelletemp);
}

// The sounder's values exist on the page only while the sounder is on.
Rule whilePiezo(Rule rule)
{
    // The inner rule is captured by value because the returned function lives on in the table
    // after the parameter is gone. While the sounder is off the inner rule is not run at all.
    return [rule](const ReportInputs& in) { return in.piezoActive ? rule(in) : QString(); };
}

// The table is a local static, built on the first call and constant afterwards, so iterators into
// it stay valid between calls.
const QHash<QString, Rule>& rules()
{
    static const QHash<QString, Rule> table{
        {QStringLiteral("Gereat"), [](const ReportInputs&) { return msg::rs(msg::rsname); }},
        {QStringLiteral("Caption"), [](const ReportInputs&) { return msg::rs(msg::rsname); }},
        {QStringLiteral("Filename"), [](const ReportInputs& in) { return in.currentConfigFile; }},
        {QStringLiteral("Version"), [](const ReportInputs& in) { return in.programVersion; }},
        {QStringLiteral("MBAW"),
         [](const ReportInputs& in) {
             // No blank goes before the unit: fullScale 200 with "mS" gives "0..200mS".
             return QStringLiteral("0..") + QString::number(in.fullScale) + in.unit;
         }},
        {QStringLiteral("ZK"),
         [](const ReportInputs& in) {
             // Indices 1 and 2 are tested by name; 0 and any unexpected index fall through to "1".
             return in.cellConstant == 1   ? QStringLiteral("01")
                    : in.cellConstant == 2 ? QStringLiteral("001")
                                           : QStringLiteral("1");
         }},
        {QStringLiteral("ZK Abgl"),
         [](const ReportInputs& in) { return numfmt::formatGeneral(in.zkTrim) + QLatin1Char('%'); }},
        {QStringLiteral("TkNatLin"),
         [](const ReportInputs& in) {
             // linearText is used just in the linear case and printed as the control shows it, so
             // "2,10" gives "Lin 2,10%".
             return in.natural ? QStringLiteral("Nat")
                               : QStringLiteral("Lin ") + in.linearText + QLatin1Char('%');
         }},
        {QStringLiteral("RefTemp"),
         [](const ReportInputs& in) {
             return in.reference20 ? QStringLiteral("20°") : QStringLiteral("25°");
         }},
        // The names of the LED variables are swapped against their values: the "gruen"
        // variables carry the red LED's switch points. Templates label them accordingly.
        {QStringLiteral("LED_gruen_min"), [](const ReportInputs& in) { return in.redMin + in.unit; }},
        {QStringLiteral("LED_gruen_max"), [](const ReportInputs& in) { return in.redMax + in.unit; }},
        {QStringLiteral("LED_rot_min"), [](const ReportInputs& in) { return in.greenMin + in.unit; }},
        {QStringLiteral("LED_rot_max"), [](const ReportInputs& in) { return in.greenMax + in.unit; }},
        {QStringLiteral("REL1_Quelle"), [](const ReportInputs& in) { return source(in.relaySource); }},
        {QStringLiteral("REL1_Funktion"),
         [](const ReportInputs& in) {
             return msg::rs(in.relayFunction == 0 ? msg::rsfunktionsp : msg::rsfunktionpf);
         }},
        {QStringLiteral("REL1_Ein"), [](const ReportInputs& in) { return in.relayMin + relayUnit(in); }},
        {QStringLiteral("REL1_Aus"), [](const ReportInputs& in) { return in.relayMax + relayUnit(in); }},
        {QStringLiteral("REL1_VerzEin"), [](const ReportInputs& in) { return in.relayDelayOn + kSeconds; }},
        {QStringLiteral("REL1_VerzAus"), [](const ReportInputs& in) { return in.relayDelayOff + kSeconds; }},
        {QStringLiteral("REL1_NC"),
         [](const ReportInputs& in) {
             return msg::rs(in.relayInverted ? msg::rsinvertiert : msg::rsnormal);
         }},
        {QStringLiteral("ANALQuelle"), [](const ReportInputs& in) { return source(in.analogSource); }},
        {QStringLiteral("ANALSignal"),
         [](const ReportInputs& in) {
             return in.analogSignal == 0 ? QStringLiteral("0..20mA") : QStringLiteral("4..20mA");
         }},
        {QStringLiteral("PIEZO_Enable"),
         [](const ReportInputs& in) {
             // Not wrapped in whilePiezo(), so the page still says that the sounder is off when
             // its other values are blank.
             return msg::rs(in.piezoActive ? msg::rsaktiviert : msg::rsdeaktiviert);
         }},
        {QStringLiteral("PIEZO_Funktion"), whilePiezo([](const ReportInputs& in) {
             return msg::rs(in.piezoAlarm ? msg::rsalarm : msg::rsnormal);
         })},
        {QStringLiteral("PIEZO_Ein"), whilePiezo([](const ReportInputs& in) { return in.piezoMin + in.unit; })},
        {QStringLiteral("PIEZO_Aus"), whilePiezo([](const ReportInputs& in) { return in.piezoMax + in.unit; })},
        {QStringLiteral("PIEZO_VerzEin"),
         whilePiezo([](const ReportInputs& in) { return in.piezoDelayOn + kSeconds; })},
        {QStringLiteral("PIEZO_VerzAus"),
         whilePiezo([](const ReportInputs& in) { return in.piezoDelayOff + kSeconds; })},
    };
    return table;
}

}  // namespace

QString valueOf(const QString& name, const ReportInputs& inputs)
{
    // A lookup with constFind() tells a missing name from a rule that returns an empty text, as
    // the sounder's rules do while it is off.
    const auto rule = rules().constFind(name);
    if (rule == rules().constEnd())
        return QStringLiteral("Var n/f:\"") + name + QLatin1Char('"');
    return (*rule)(inputs);
}

}  // namespace reporting
