// The settings model's rules and the operator's entry points; its loads and reads are in
// SettingsModelTransfers.cpp.

#include "settings/SettingsModel.h"

namespace config {

namespace {

// The list items the loaders may select; anything else leaves a list as it is.
constexpr int kTwoItems = 2;

// The tags the handlers hand to the refresh, as the window's do. The function list
// refreshes under the source list's exit tag.
const QString kFunctionTag = QStringLiteral("CB_relias_quelleExit");
const QString kAnalogSourceTag = QStringLiteral("CB_analog_quelleChange");
const QString kAnalogOutTag = QStringLiteral("CB_AnalogOutChange");
// Row n serves points_[2n] and points_[2n + 1], so the rows must follow the order of the edits
// there. The green pair reports under Exit tags, the other three under Change tags.
constexpr struct {
    const char* lower;
    const char* upper;
} kPairTags[] = {
    {"edit_r_minChange", "edit_r_maxChange"},
    {"edit_g_minExit", "edit_g_maxExit"},
    {"edit_relais_minChange", "edit_relais_maxChange"},
    {"edit_piezo_minChange", "edit_piezo_maxChange"},
};

}  // namespace

// Entry points and refreshes nest their chains, so settled runs once, when the outermost one ends
// and the values have stopped moving. The depth is already 0 by then: a callback that calls an
// entry point opens a new outermost chain.
SettingsModel::Chain::~Chain()
{
    if (--model_.chainDepth_ == 0 && model_.settled)
        model_.settled();
}

SettingsModel::SettingsModel()
{
    radio(ZK_1) = radio(TK_NAT) = radio(RT_25) = radio(LF) = true;
    delays_.fill(QStringLiteral("0"));
    // Connected before the range is applied, so that a value clamped by the first limits already
    // pushes its partner through lowerChanged() or upperChanged().
    connectHandlers();
    // Start-up: the form's range applied, then the first refresh.
    applyMeasuringRange();
    updatePanel(QStringLiteral("FormCreate"));
}

void SettingsModel::connectHandlers()
{
    zk_.changed = [this] { changed(); };
    tkLin_.changed = [this] { changed(); };
    // Even elements of points_ are the lower points, odd ones the upper: pair 2 is elements 4 and
    // 5. The handlers capture this, so they stay bound to this very object.
    for (size_t pair = 0; pair < 4; ++pair) {
        points_[2 * pair].changed = [this, pair] { lowerChanged(pair); };
        points_[2 * pair + 1].changed = [this, pair] { upperChanged(pair); };
    }
}

// --- the controls ------------------------------------------------------------------

void SettingsModel::check(Choice button)
{
    // A group is every Choice from first to last, so the enumerators of a group must stay next to
    // each other and in this order.
    static constexpr std::array<std::pair<Choice, Choice>, 4> groups{
        {{ZK_1, ZK_001}, {TK_NAT, TK_LIN}, {RT_20, RT_25}, {LF, Ohm}}};
    for (const auto& [first, last] : groups) {
        if (button < first || button > last)
            continue;
        // Buttons switch one by one in enumerator order: going from TK_NAT to TK_LIN reports two
        // changes, and at the first of them neither button is on.
        for (int other = int(first); other <= int(last); ++other)
            setRadio(Choice(other), Choice(other) == button);
    }
}

void SettingsModel::setRadio(Choice button, bool on)
{
    if (radio(button) == on)
        return;
    radio(button) = on;
    // Measuring conductivity or resistance changes no setting of the pages' own.
    if (button != LF && button != Ohm)
        changed();
}

void SettingsModel::setPairButton(Choice button, bool on)
{
    // The checked button of a pair refuses to go off by itself; the window's loader makes
    // it, and the partner stays as it was.
    if (on)
        check(button);
    else
        setRadio(button, false);
}

// Gives 0 to 2, or -1 when no cell constant is checked, which the loader can bring about by
// switching a button off.
int SettingsModel::cellConstantSelection() const
{
    int selection = -1;
    for (int number = 0; number < 3; ++number)
        if (isChecked(cellConstantChoice(number)))
            selection = number;
    return selection;
}

// False tells the caller to skip limits and refresh, either because the index is outside 0 to
// count - 1 or because that item is selected already.
bool SettingsModel::takeItem(int& item, int index, int count)
{
    if (index < 0 || index >= count || index == item)
        return false;
    item = index;
    return true;
}

void SettingsModel::selectRange(int index)
{
    // Code may leave the range list without an item: the range and the limits then stay
    // as they are, and every cell constant may be chosen.
    if (index == -1 && rangeIndex_ != -1)
        rangeIndex_ = -1;
    else if (!takeItem(rangeIndex_, index, kRangeCount))
        return;
    // The range comes before the refresh, because updateDaten() clamps the relay's upper point
    // against range_.fullScale.
    applyMeasuringRange();
    updatePanel(QStringLiteral("CB_MessbereichChange"));
}

void SettingsModel::selectListItem(int& item, int index, const QString& tag)
{
    if (takeItem(item, index, kTwoItems))
        updatePanel(tag);
}

void SettingsModel::selectRelaySource(int index)
{
    if (!takeItem(relaySource_, index, kTwoItems))
        return;
    // New limits and decimals first, so that the relay rules in the refresh work on values that
    // already fit them.
    applyRelayLimits();
    updatePanel(QStringLiteral("CB_relias_quelleChange"));
}

void SettingsModel::setRelayInvert(bool on)
{
    // This test also ends a recursion: under the pulse function updateDaten() calls here with
    // false, the refresh below runs updateDaten() again, and that second call returns at this
    // point. The new state must therefore be stored before updatePanel().
    if (on == relayInvert_)
        return;
    relayInvert_ = on;
    changed();
    updatePanel(QStringLiteral("CB_Relais_InvertChange"));
}

// The sounder's controls follow "Aktiv" on the page; the conductivity graph shows its band
// only while it is active.
void SettingsModel::setPiezoActive(bool on)
{
    if (on == piezoActive_)
        return;
    piezoActive_ = on;
    changed();
    if (repaintConductivityGraph)
        repaintConductivityGraph();
}

// --- the change handling that decides values ---------------------------------------

void SettingsModel::applyMeasuringRange()
{
    const Chain chain(*this);
    if (rangeIndex_ >= 0 && rangeIndex_ < kRangeCount) {
        range_ = activeRangeFor(rangeIndex_);
        const CellRuleOutcome outcome = applyCellConstantRule(
            measuringRanges()[size_t(rangeIndex_)].rule, cellConstantSelection());
        if (outcome.selection >= 0 && outcome.selection != cellConstantSelection())
            check(cellConstantChoice(outcome.selection));
    }
    // The step must be in place before applyLimits(): a clamped value runs lowerChanged() or
    // upperChanged(), which use 2 * range_.step as the distance within a pair.
    range_.step = stepForDecimals(range_.decimals);
    applyLimits({RedMin, RedMax, GreenMin, GreenMax, RelayMin, RelayMax, PiezoMin, PiezoMax});
}

void SettingsModel::applyRelayLimits()
{
    applyLimits({RelayMin, RelayMax});
}

void SettingsModel::applyLimits(std::initializer_list<SwitchPointEdit> edits)
{
    const std::array<EditLimits, 8> limits = switchPointLimits(range_, relayFollowsTemperature());
    // All decimals before any limit, as the window does: a clamped value pushes its
    // partner, which must already carry the new range's decimals. The maximum before the
    // minimum: the order decides where a value the new limits exclude ends up.
    for (const SwitchPointEdit edit : edits)
        point(edit).setDecimals(limits[edit].decimals);
    // Both callers list the lower edit of a pair first, so its clamp can push the upper one while
    // that still has its old limits; the upper edit's own turn then brings it within the new ones.
    for (const SwitchPointEdit edit : edits) {
        point(edit).setMaximum(limits[edit].maximum);
        point(edit).setMinimum(limits[edit].minimum);
    }
}

void SettingsModel::lowerChanged(size_t pair)
{
    changed();
    SpinEditValue& lower = points_[2 * pair];
    SpinEditValue& upper = points_[2 * pair + 1];
    if (const auto raised = raisedUpper(lower.settingValue(), upper.settingValue(), 2 * range_.step))
        upper.loadValue(*raised);
    updatePanel(QString::fromLatin1(kPairTags[pair].lower));
}

// The mirror of lowerChanged(): here the upper edit holds and the lower one is moved down.
void SettingsModel::upperChanged(size_t pair)
{
    changed();
    SpinEditValue& lower = points_[2 * pair];
    SpinEditValue& upper = points_[2 * pair + 1];
    if (const auto lowered = loweredLower(lower.settingValue(), upper.settingValue(), 2 * range_.step))
        lower.loadValue(*lowered);
    updatePanel(QString::fromLatin1(kPairTags[pair].upper));
}

void SettingsModel::log(const QString& line) const
{
    if (logLine)
        logLine(line);
}

void SettingsModel::changed() const
{
    if (settingsChanged)
        settingsChanged();
}

void SettingsModel::setFlag(bool& flag, bool on)
{
    if (flag == on)
        return;
    flag = on;
    changed();
}

// The text is stored unchecked, so it can be empty or no number. No refresh follows, only the
// report of a change.
void SettingsModel::setDelay(DelayField delay, const QString& text)
{
    QString& field = delays_[size_t(delay)];
    if (field == text)
        return;
    field = text;
    changed();
}

// Callers finish their own change first, then the relay rules run between the two callbacks.
// Refreshes nest when a rule moves a value, so a second refreshing can arrive before the first
// refreshed.
void SettingsModel::updatePanel(const QString& tag)
{
    const Chain chain(*this);
    if (refreshing)
        refreshing(tag);
    updateDaten();
    if (refreshed)
        refreshed();
}

void SettingsModel::updateDaten()
{
    log(QStringLiteral("UpdateDaten aufruf"));
    SpinEditValue& lower = point(RelayMin);
    SpinEditValue& upper = point(RelayMax);
    const bool temperature = relayFollowsTemperature();
    if (const auto clamped = clampedRelayUpper(temperature, upper.settingValue(), range_.fullScale))
        upper.loadValue(*clamped);
    // Reads the upper value again, after the clamp above, so the lower point is measured against
    // what the upper one has become.
    if (const auto below = relayLowerBelowUpper(lower.settingValue(), upper.settingValue()))
        lower.loadValue(*below);
    // The pulse function fixes the relay's settings, and every refresh restores them. A delay
    // typed meanwhile stays until the next refresh, such as the one leave() starts. Loads that
    // change an edit come back here through its handler; this ends once the edits already show the
    // values loaded.
    if (relayFunction_ == kPulseFunction) {
        setRelayInvert(false);
        lower.loadValue(0);
        upper.loadValue(pulseRelayUpper(temperature, range_.fullScale));
        setDelay(RelayOn, QStringLiteral("0"));
        setDelay(RelayOff, QStringLiteral("0"));
    }
}

// --- the operator's entry points ----------------------------------------------------

void SettingsModel::pick(List list, int index)
{
    const Chain chain(*this);
    // A list offers only the items it holds.
    if (index < 0 || index >= (list == List::Range ? kRangeCount : kTwoItems))
        return;
    selectItem(list, index);
    // Runs even when the item was selected already: takeItem() then stops the refresh, but the
    // pick still counts as a change.
    click(list);
}

void SettingsModel::click(List)
{
    const Chain chain(*this);
    // The click after the change: picking an item is a change of the settings.
    changed();
}

// Selection without the click, so the new index by itself is not reported through changed().
// Unlike pick(), it lets -1 through to selectRange(), which leaves the range list without an item.
void SettingsModel::selectItem(List list, int index)
{
    const Chain chain(*this);
    switch (list) {
    case List::Range:
        selectRange(index);
        break;
    case List::RelaySource:
        selectRelaySource(index);
        break;
    case List::RelayFunction:
        selectListItem(relayFunction_, index, kFunctionTag);
        break;
    case List::AnalogSource:
        selectListItem(analogSource_, index, kAnalogSourceTag);
        break;
    case List::AnalogOut:
        selectListItem(analogOut_, index, kAnalogOutTag);
        break;
    }
}

int SettingsModel::item(List list) const
{
    switch (list) {
    case List::Range:
        return rangeIndex_;
    case List::RelaySource:
        return relaySource_;
    case List::RelayFunction:
        return relayFunction_;
    case List::AnalogSource:
        return analogSource_;
    case List::AnalogOut:
        return analogOut_;
    }
    return -1;
}

bool SettingsModel::isOn(Box box) const
{
    switch (box) {
    case Box::RelayInvert:
        return relayInvert_;
    case Box::PiezoActive:
        return piezoActive_;
    case Box::PiezoAlarm:
        return piezoAlarm_;
    }
    return false;
}

void SettingsModel::choose(Choice button)
{
    const Chain chain(*this);
    // Gives 0 to 2 for the cell constants, such as 2 for ZK_001. Buttons of the other groups fall
    // outside and skip the test, as the measuring range blocks cell constants only.
    const int cell = int(button) - int(ZK_1);
    if (cell >= 0 && cell <= 2 && !cellConstantEnabled(cell))
        return;
    check(button);
}

void SettingsModel::enterPoint(SwitchPointEdit edit, double value)
{
    // Held open over the edit's handlers, so settled waits until a pushed partner and the refresh
    // are done.
    const Chain chain(*this);
    point(edit).enter(value);
}

void SettingsModel::enterCellConstantTrim(double value)
{
    const Chain chain(*this);
    zk_.enter(value);
}

void SettingsModel::enterLinearCoefficient(double value)
{
    const Chain chain(*this);
    tkLin_.enter(value);
}

void SettingsModel::setBox(Box box, bool on)
{
    const Chain chain(*this);
    // Only the invert box refreshes the panel; the sounder asks for a repaint of the graph, and
    // its alarm merely reports the change.
    switch (box) {
    case Box::RelayInvert:
        setRelayInvert(on);
        break;
    case Box::PiezoActive:
        setPiezoActive(on);
        break;
    case Box::PiezoAlarm:
        setFlag(piezoAlarm_, on);
        break;
    }
}

std::optional<QChar> SettingsModel::filterDelayKey(DelayField field, QChar key)
{
    const Chain chain(*this);
    // The key press alone sets the mark, even when the filter then refuses the key and the text
    // stays.
    if (modifiedMark)
        modifiedMark();
    return filterNumberKey(delays_[size_t(field)], kDelayDecimals, kDelayMaximum, key);
}

bool SettingsModel::typeIntoDelay(DelayField field, QChar key)
{
    const Chain chain(*this);
    const std::optional<QChar> taken = filterDelayKey(field, key);
    if (!taken)
        return false;
    const QString& text = delays_[size_t(field)];
    // Keys act at the end of the text: with "12", a taken 5 gives "125" and a Backspace "1". The
    // key the filter returned is used, not the one typed.
    setDelay(field, *taken == kBackspace ? text.chopped(1) : text + *taken);
    return true;
}

// Goes round the key filter and sets no modified mark; setDelay() reports a change if the text
// differs.
void SettingsModel::setDelayText(DelayField field, const QString& text)
{
    const Chain chain(*this);
    setDelay(field, text);
}

void SettingsModel::leave(Exit control)
{
    const Chain chain(*this);
    static constexpr std::pair<Exit, const char*> tags[] = {
        {Exit::RelaySource, "CB_relias_quelleExit"},
        {Exit::RelayFunction, "CB_relais_funktionExit"},
        {Exit::RelayInvert, "CB_Relais_InvertExit"},
        {Exit::RelayOn, "edit_relais_verz_einExit"},
        {Exit::RelayOff, "edit_relais_verz_ausExit"},
        {Exit::PiezoOn, "edit_piezo_verz_einExit"},
        {Exit::PiezoOff, "edit_piezo_verz_ausExit"},
    };
    // A control without a row starts no refresh. Leaving a delay field matters under the pulse
    // function, as this refresh puts its delay back to "0".
    for (const auto& [exit, tag] : tags)
        if (exit == control)
            updatePanel(QString::fromLatin1(tag));
}

// The number is used as an index without a check, so it must be 0 to 2; choose() tests that before
// calling.
bool SettingsModel::cellConstantEnabled(int button) const
{
    return cellConstantButtons()[size_t(button)].enabled;
}

std::array<CellButtonState, 3> SettingsModel::cellConstantButtons() const
{
    if (rangeIndex_ < 0)
        return {{{true, CaptionColour::Default}, {true, CaptionColour::Default},
                 {true, CaptionColour::Default}}};
    // Worked out afresh from the current range and selection at each call, so no stored button
    // state has to be kept in step.
    return applyCellConstantRule(measuringRanges()[size_t(rangeIndex_)].rule,
                                 cellConstantSelection())
        .buttons;
}

// Reports what the edit itself carries now, not a new calculation from range_.
EditLimits SettingsModel::pointLimits(SwitchPointEdit edit) const
{
    const SpinEditValue& p = point(edit);
    return {p.decimals(), p.minimum(), p.maximum()};
}

}  // namespace config
