/*
 * Turns two raw configuration frames into one table of settings, with the text of both sides and a
 * mark where they differ. Each frame is decoded once into a FrameView, which adds the range and
 * cell factor named by that same frame. A fixed list of rules then takes both views and yields one
 * row per setting. A rule compares the shown texts unless it brings its own test, as the switch
 * points do. The two full-scale values are not among the decoded fields and so get no row.
 */
#include "protocol/ConfigComparison.h"

#include "device/MeasuringRange.h"
#include "protocol/ConfigFrame.h"
#include "text/MessageCatalogue.h"
#include "text/NumberFormat.h"

#include <functional>

namespace protocol {

namespace {

// One frame as the pages would show it: its fields with the range and cell constant
// that the frame itself names.
struct FrameView {
    DecodedConfigFrame fields;
    const config::MeasuringRange* range = nullptr;  // null for an index that names no range
    int factor = 1;

    // The fields are decoded in the initialiser list because the body picks the range and the
    // factor from them. The index comes from an unsigned byte, so the upper bound alone guards the
    // table access.
    explicit FrameView(const HidReport& frame) : fields(decodeConfigFrame(frame))
    {
        if (fields.rangeIndex < config::kRangeCount)
            range = &config::measuringRanges()[static_cast<size_t>(fields.rangeIndex)];
        // Code 3 means no cell constant and counts as factor 1, so points still get a value and
        // can be compared; with a factor of 0 FromDeviceValue would return 0 for each of them.
        factor = fields.cellConstantCode < 3 ? cellFactor(fields.cellConstantCode) : 1;
    }

    // A switch point of the range, with the decimals and unit of its edit. Without a range
    // the raw device value is all there is to show.
    QString conductivity(qint32 n) const
    {
        if (!range)
            return QString::number(n);
        // For n = 1500, 1000 nS per unit and factor 10 the value is 1500 * 1000 / 1000 / 10 / 10 =
        // 15 before formatting.
        return numfmt::formatFixed(FromDeviceValue(n, range->nanoSiemensPerUnit, factor),
                                   range->decimals)
            + range->unit;
    }

    // The relay's points are whole degrees while it follows the temperature; the frame
    // carries them through the same conversion as conductivities.
    QString relayPoint(qint32 n) const
    {
        if (fields.relaySource == 0)
            return conductivity(n);
        if (!range)
            return QString::number(n);
        // The decimals and unit of the range do not apply to a temperature, but its
        // nanoSiemensPerUnit and the factor still do: 250 at 1000 per unit and factor 1 shows as
        // 25°C.
        return numfmt::formatFixed(FromDeviceValue(n, range->nanoSiemensPerUnit, factor), 0)
            + QStringLiteral("°C");
    }
};

QString yesNo(bool value)
{
    return msg::rs(value ? msg::rsvgja : msg::rsvgnein);
}

// A two-bit code from a frame can be larger than its list, for instance 3 for the three cell
// constants; it then gets the rsvgkeine text instead of a read past the end.
QString listItem(int code, std::initializer_list<QString> items)
{
    if (code >= 0 && code < int(items.size()))
        return *(items.begin() + code);
    return msg::rs(msg::rsvgkeine);
}

QString seconds(int value)
{
    return QString::number(value) + msg::rs(msg::rsvgsekunden);
}

// One row of the table as data: where it belongs, how to write it for one frame and, where texts
// are not enough, how to compare two frames. An empty same leaves the decision to the texts.
struct RowRule {
    const msg::Message* page;
    const msg::Message* caption;
    std::function<QString(const FrameView&)> text;
    // Set for switch points: the value per cm, so two ranges compare in their own units.
    std::function<bool(const FrameView&, const FrameView&)> same;
};

// Two switch points are the same when they name the same conductivity per cm. A device
// value is K times the cell's conductance in tenths of a microsiemens whatever the range,
// so n1 / K1 == n2 / K2 compares them exactly.
std::function<bool(const FrameView&, const FrameView&)> sameConductivity(
    qint32 DecodedConfigFrame::*field)
{
    // The cross-multiplied form avoids division and its rounding: 500 with factor 1 and 5000 with
    // factor 10 match, as 500 * 10 == 5000 * 1. The products need 64 bits because a 32-bit value
    // times 100 can exceed 32 bits.
    return [field](const FrameView& a, const FrameView& b) {
        return qint64(a.fields.*field) * b.factor == qint64(b.fields.*field) * a.factor;
    };
}

std::function<QString(const FrameView&)> point(qint32 DecodedConfigFrame::*field)
{
    // The member pointer is captured by value, so the function stays valid after point() has
    // returned.
    return [field](const FrameView& v) { return v.conductivity(v.fields.*field); };
}

std::function<QString(const FrameView&)> relayPoint(qint32 DecodedConfigFrame::*field)
{
    return [field](const FrameView& v) { return v.relayPoint(v.fields.*field); };
}

// Relay points follow the conductivity rule only while both frames read conductivities.
std::function<bool(const FrameView&, const FrameView&)> sameRelayPoint(
    qint32 DecodedConfigFrame::*field)
{
    return [field](const FrameView& a, const FrameView& b) {
        if (a.fields.relaySource == 0 && b.fields.relaySource == 0)
            return sameConductivity(field)(a, b);
        // If at least one frame follows the temperature, the texts decide, so two temperatures
        // that show the same whole degree count as equal even when their raw values differ.
        return a.relayPoint(a.fields.*field) == b.relayPoint(b.fields.*field);
    };
}

// The list is built on the first call and kept, and its order is the order of the rows within each
// group. It stores message pointers and functions, not finished catalogue texts, so those are
// looked up anew at each comparison.
const QList<RowRule>& rowRules()
{
    using F = DecodedConfigFrame;
    static const QList<RowRule> rules{
        {&msg::rsvgseiteeinstellungen, &msg::rsvgmessbereich,
         [](const FrameView& v) {
             return v.range ? v.range->caption
                            : msg::rs(msg::rsvgungueltig) + QString::number(v.fields.rangeIndex);
         },
         {}},
        {&msg::rsvgseiteeinstellungen, &msg::rsvgzellkonstante,
         [](const FrameView& v) {
             return listItem(v.fields.cellConstantCode, {QStringLiteral("ZK 1"),
                                                         QStringLiteral("ZK 01"),
                                                         QStringLiteral("ZK 001")});
         },
         {}},
        {&msg::rsvgseiteeinstellungen, &msg::rsvgzkabgleich,
         [](const FrameView& v) {
             // Dividing by 10.0 keeps the tenth: -25 gives -2.5, where integer division would give
             // -2.
             return numfmt::formatFixed(v.fields.zkTenths / 10.0, 1) + QStringLiteral(" %");
         },
         {}},
        {&msg::rsvgseiteeinstellungen, &msg::rsvgkompensation,
         [](const FrameView& v) {
             return msg::rs(v.fields.linearCompensation ? msg::rsvgtklin : msg::rsvgtknat);
         },
         {}},
        {&msg::rsvgseiteeinstellungen, &msg::rsvgtklin,
         [](const FrameView& v) {
             return numfmt::formatFixed(v.fields.tkLinTenths / 10.0, 1) + QStringLiteral(" %");
         },
         {}},
        {&msg::rsvgseiteeinstellungen, &msg::rsvgreferenz,
         [](const FrameView& v) {
             return v.fields.reference25 ? QStringLiteral("25°") : QStringLiteral("20°");
         },
         {}},
        {&msg::rsvgseiteeinstellungen, &msg::rsvgmessart,
         [](const FrameView& v) {
             return msg::rs(v.fields.ohm ? msg::rsvgwiderstand : msg::rsvgleitfaehigkeit);
         },
         {}},
        {&msg::rsvgseiteleds, &msg::rsvgrotvon, point(&F::redMin), sameConductivity(&F::redMin)},
        {&msg::rsvgseiteleds, &msg::rsvgrotbis, point(&F::redMax), sameConductivity(&F::redMax)},
        {&msg::rsvgseiteleds, &msg::rsvggruenvon, point(&F::greenMin),
         sameConductivity(&F::greenMin)},
        {&msg::rsvgseiteleds, &msg::rsvggruenbis, point(&F::greenMax),
         sameConductivity(&F::greenMax)},
        {&msg::rsvgseiterelais, &msg::rsvgquelle,
         [](const FrameView& v) {
             return msg::rs(v.fields.relaySource == 0 ? msg::rsquellelf : msg::rsquelletemp);
         },
         {}},
        {&msg::rsvgseiterelais, &msg::rsvgfunktion,
         [](const FrameView& v) {
             return listItem(v.fields.relayFunctionCode,
                             {msg::rs(msg::rsfunktionsp), msg::rs(msg::rsfunktionpf)});
         },
         {}},
        {&msg::rsvgseiterelais, &msg::rsvgvon, relayPoint(&F::relayMin),
         sameRelayPoint(&F::relayMin)},
        {&msg::rsvgseiterelais, &msg::rsvgbis, relayPoint(&F::relayMax),
         sameRelayPoint(&F::relayMax)},
        {&msg::rsvgseiterelais, &msg::rsvginvertiert,
         [](const FrameView& v) { return yesNo(v.fields.relayInvert); }, {}},
        {&msg::rsvgseiterelais, &msg::rsvgeinverz,
         [](const FrameView& v) { return seconds(v.fields.relayDelayOn); }, {}},
        {&msg::rsvgseiterelais, &msg::rsvgausverz,
         [](const FrameView& v) { return seconds(v.fields.relayDelayOff); }, {}},
        {&msg::rsvgseitepiezo, &msg::rsvgaktiv,
         [](const FrameView& v) { return yesNo(v.fields.piezoActive); }, {}},
        {&msg::rsvgseitepiezo, &msg::rsvgalarm,
         [](const FrameView& v) { return yesNo(v.fields.piezoAlarm); }, {}},
        {&msg::rsvgseitepiezo, &msg::rsvgvon, point(&F::piezoMin), sameConductivity(&F::piezoMin)},
        {&msg::rsvgseitepiezo, &msg::rsvgbis, point(&F::piezoMax), sameConductivity(&F::piezoMax)},
        {&msg::rsvgseitepiezo, &msg::rsvgeinverz,
         [](const FrameView& v) { return seconds(v.fields.piezoDelayOn); }, {}},
        {&msg::rsvgseitepiezo, &msg::rsvgausverz,
         [](const FrameView& v) { return seconds(v.fields.piezoDelayOff); }, {}},
        {&msg::rsvgseiteanalog, &msg::rsvgquelle,
         [](const FrameView& v) {
             return msg::rs(v.fields.analogSource == 0 ? msg::rsquellelf : msg::rsquelletemp);
         },
         {}},
        {&msg::rsvgseiteanalog, &msg::rsvgsignal,
         [](const FrameView& v) {
             return listItem(v.fields.analogOutCode,
                             {QStringLiteral("0..20mA"), QStringLiteral("4..20mA")});
         },
         {}},
    };
    return rules;
}

}  // namespace

FrameComparison compareConfigFrames(const HidReport& device, const HidReport& window)
{
    const FrameView a(device);
    const FrameView b(window);
    QList<ComparisonRow> differing;
    QList<ComparisonRow> same;
    for (const RowRule& rule : rowRules()) {
        ComparisonRow row{msg::rs(*rule.page), msg::rs(*rule.caption), rule.text(a), rule.text(b),
                          false};
        // Texts that look different need not count as a difference: a rule with its own test goes
        // by the value per cm, so the same conductivity shown in two units is equal.
        row.differs = rule.same ? !rule.same(a, b) : row.deviceValue != row.windowValue;
        (row.differs ? differing : same).append(row);
    }
    FrameComparison result;
    // Since the differing rows come first, this count is also the index of the first equal row, if
    // there is one.
    result.differing = int(differing.size());
    result.rows = differing + same;
    return result;
}

}  // namespace protocol
