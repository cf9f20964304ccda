#pragma once
// The 20 measuring ranges, the selected one as the rest of the program reads it
// (TActiveRange), and the pure rules that follow from a range: the allowed cell constants
// and the limits of the switch-point edits. The settings pages and the settings model each
// hold the range they were last brought into line with.

#include <QString>

#include <array>

namespace config {

// Which cell constants a range allows; see applyCellConstantRule().
enum class CellConstantRule { A, B, C, D, E, F };

struct MeasuringRange {
    QString caption;         // item text of CB_Messbereich, "." groups thousands
    QString unit;            // "mS", "µS" or "nS"
    int fullScale;           // in unit
    int decimals;            // of the switch-point values: 0, 1 or 2
    int nanoSiemensPerUnit;  // 1000000, 1000 or 1
    CellConstantRule rule;
};

inline constexpr int kRangeCount = 20;

// Indexed by the item index of CB_Messbereich.
const std::array<MeasuringRange, kRangeCount>& measuringRanges();

struct TActiveRange {
    int fullScale = 0;
    int decimals = 0;
    int nanoSiemensPerUnit = 0;
    QString unit;
    double step = 0;  // twice the step is the least span between a lower and an upper point

    bool operator==(const TActiveRange&) const = default;
};

// 5 for no decimals, 0.5 for one, 0.05 for anything else.
double stepForDecimals(int decimals);

// The range that row `index` gives; an empty one for an index outside the table.
TActiveRange activeRangeFor(int index);

// ---- cell constants ----

enum class CaptionColour { Default, Red, Blue };

struct CellButtonState {
    bool enabled;
    CaptionColour colour;
};

struct CellRuleOutcome {
    std::array<CellButtonState, 3> buttons;  // "ZK 1", "ZK 01", "ZK 001"
    int selection;                           // after the forced choice; -1 none
};

// The buttons' state under `rule`, and the selection that results from `currentSelection`
// (0, 1, 2 for ZK 1, ZK 01, ZK 001; -1 for none).
CellRuleOutcome applyCellConstantRule(CellConstantRule rule, int currentSelection);

// ---- switch-point edits ----

// The eight switch-point edits in the order their limits are applied.
enum SwitchPointEdit { RedMin, RedMax, GreenMin, GreenMax, RelayMin, RelayMax, PiezoMin, PiezoMax };

struct EditLimits {
    int decimals;
    double minimum;
    double maximum;
};

// Limits of every switch-point edit for `range`, indexed by SwitchPointEdit. With the relay
// following the temperature its edits take whole degrees from 0 to 100.
std::array<EditLimits, 8> switchPointLimits(const TActiveRange& range,
                                            bool relayFollowsTemperature);

}  // namespace config
