/*
 * Keeps the table of measuring ranges and derives from a row what depends on it: the active range,
 * the permitted cell constants and the limits of the switch-point edits. A list index picks the
 * row, activeRangeFor() copies its figures and adds the step, and switchPointLimits() works from
 * that result. The cell constants follow from the row's rule letter and the present selection.
 * Apart from the table, built once on first use, nothing is kept between calls.
 */
#include "device/MeasuringRange.h"

namespace config {

const std::array<MeasuringRange, kRangeCount>& measuringRanges()
{
    using R = CellConstantRule;
    const QString mS = QStringLiteral("mS");
    const QString uS = QStringLiteral("µS");
    const QString nS = QStringLiteral("nS");
    // The row order is the item order of CB_Messbereich, so moving a row changes what an index
    // means; the default index 5 has to stay "5.000µS".
    static const std::array<MeasuringRange, kRangeCount> table{{
        {QStringLiteral("200mS"), mS, 200, 1, 1000000, R::A},
        {QStringLiteral("100mS"), mS, 100, 1, 1000000, R::A},
        {QStringLiteral("50mS"), mS, 50, 2, 1000000, R::A},
        {QStringLiteral("20mS"), mS, 20, 2, 1000000, R::A},
        {QStringLiteral("10mS"), mS, 10, 2, 1000000, R::A},
        {QStringLiteral("5.000µS"), uS, 5000, 0, 1000, R::A},
        {QStringLiteral("2.000µS"), uS, 2000, 0, 1000, R::A},
        {QStringLiteral("1.000µS"), uS, 1000, 0, 1000, R::B},
        {QStringLiteral("500µS"), uS, 500, 1, 1000, R::C},
        {QStringLiteral("200µS"), uS, 200, 1, 1000, R::C},
        {QStringLiteral("100µS"), uS, 100, 1, 1000, R::D},
        {QStringLiteral("50µS"), uS, 50, 2, 1000, R::E},
        {QStringLiteral("20µS"), uS, 20, 2, 1000, R::E},
        {QStringLiteral("10µS"), uS, 10, 2, 1000, R::E},
        {QStringLiteral("5.000nS"), nS, 5000, 0, 1, R::F},
        {QStringLiteral("2.000nS"), nS, 2000, 0, 1, R::F},
        {QStringLiteral("1.000nS"), nS, 1000, 0, 1, R::F},
        {QStringLiteral("500nS"), nS, 500, 0, 1, R::F},
        {QStringLiteral("200nS"), nS, 200, 0, 1, R::F},
        {QStringLiteral("100nS"), nS, 100, 0, 1, R::F},
    }};
    return table;
}

double stepForDecimals(int decimals)
{
    if (decimals == 0)
        return 5;
    if (decimals == 1)
        return 0.5;
    return 0.05;
}

TActiveRange activeRangeFor(int index)
{
    // An index of -1, no item selected, also ends here and gives a full scale of 0 and an empty
    // unit.
    if (index < 0 || index >= kRangeCount)
        return {};
    const MeasuringRange& row = measuringRanges()[static_cast<size_t>(index)];
    TActiveRange range;
    range.fullScale = row.fullScale;
    range.decimals = row.decimals;
    range.nanoSiemensPerUnit = row.nanoSiemensPerUnit;
    range.unit = row.unit;
    range.step = stepForDecimals(row.decimals);
    return range;
}

// Buttons are listed as ZK 1, ZK 01, ZK 001. A and F leave one button enabled and force its
// selection, even from -1. B, C and E move the selection only when it sits on the button they
// disable, so -1 stays -1. Red captions mark buttons that can still be chosen.
CellRuleOutcome applyCellConstantRule(CellConstantRule rule, int currentSelection)
{
    constexpr CellButtonState on{true, CaptionColour::Default};
    constexpr CellButtonState off{false, CaptionColour::Default};
    constexpr CellButtonState onRed{true, CaptionColour::Red};
    constexpr CellButtonState offBlue{false, CaptionColour::Blue};
    constexpr int zk1 = 0;
    constexpr int zk001 = 2;

    switch (rule) {
    case CellConstantRule::A:
        return {{on, off, off}, zk1};
    case CellConstantRule::B:
        return {{on, onRed, off}, currentSelection == zk001 ? zk1 : currentSelection};
    case CellConstantRule::C:
        return {{onRed, on, off}, currentSelection == zk001 ? zk1 : currentSelection};
    case CellConstantRule::D:
        // All three buttons are enabled, so no selection has to move.
        return {{onRed, on, on}, currentSelection};
    case CellConstantRule::E:
        // A cell of constant 1 is far too coarse here; the finest cell is the safe choice.
        return {{offBlue, onRed, on}, currentSelection == zk1 ? zk001 : currentSelection};
    case CellConstantRule::F:
        return {{offBlue, offBlue, on}, zk001};
    }
    // Reached only by a value that is none of the enumerators.
    return {{on, on, on}, currentSelection};
}

std::array<EditLimits, 8> switchPointLimits(const TActiveRange& range,
                                            bool relayFollowsTemperature)
{
    const int d = range.decimals;
    const double f = range.fullScale;
    // The least span: 10, 1 or 0.1 for zero, one or two decimals. At full scale 5000 RedMin
    // therefore ends at 4990, and the upper edits start at 10.
    const double m = 2 * range.step;

    std::array<EditLimits, 8> limits{};
    limits[RedMin] = {d, 0, f - m};
    limits[RedMax] = {d, m, f};
    limits[GreenMin] = {d, 0, f};
    limits[GreenMax] = {d, m, f};
    // Temperature limits ignore the range, so a change of source needs the limits computed again.
    if (relayFollowsTemperature) {
        limits[RelayMin] = {0, 0, 100};
        limits[RelayMax] = {0, 5, 100};
    } else {
        limits[RelayMin] = {d, 0, f};
        limits[RelayMax] = {d, m, f};
    }
    limits[PiezoMin] = {d, 0, f};
    limits[PiezoMax] = {d, m, f};
    return limits;
}

}  // namespace config
