#include "config/SettingsModel.h"

namespace config {

namespace {

// The list items the loaders may select; anything else leaves a list as it is.
constexpr int kTwoItems = 2;

// The tags the handlers hand to the refresh, as the window's do. The function list
// refreshes under the source list's exit tag.
const QString kFunctionTag = QStringLiteral("CB_relias_quelleExit");
const QString kAnalogSourceTag = QStringLiteral("CB_analog_quelleChange");
const QString kAnalogOutTag = QStringLiteral("CB_AnalogOutChange");
// Indexed by pair number, so the rows must keep the order of the pairs in points_: row 2 belongs
// to points_[4] and points_[5]. The green pair refreshes under its Exit tags, although its
// handlers run on a change.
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

SettingsModel::SettingsModel()
{
    // Written directly instead of through check(), so the defaults are not reported as changes.
    radio_[ZK_1] = radio_[TK_NAT] = radio_[RT_25] = radio_[LF] = true;
    delays_.fill(QStringLiteral("0"));
    // Must come before the range is applied: limits that move a point then already push its
    // partner and refresh.
    connectHandlers();
    // Start-up: the form's range applied, then the first refresh.
    applyMeasuringRange();
    updatePanel(QStringLiteral("FormCreate"));
}

void SettingsModel::connectHandlers()
{
    for (size_t pair = 0; pair < 4; ++pair) {
        points_[2 * pair].changed = [this, pair] { lowerChanged(pair); };
        points_[2 * pair + 1].changed = [this, pair] { upperChanged(pair); };
    }
}

// --- the controls ------------------------------------------------------------------

void SettingsModel::check(Radio button)
{
    static constexpr std::array<std::pair<Radio, Radio>, 4> groups{
        {{ZK_1, ZK_001}, {TK_NAT, TK_LIN}, {RT_20, RT_25}, {LF, Ohm}}};
    for (const auto& [first, last] : groups) {
        if (button < first || button > last)
            continue;
        for (int other = first; other <= last; ++other)
            radio_[size_t(other)] = other == button;
    }
}

void SettingsModel::setPairButton(Radio button, bool on)
{
    // The checked button of a pair refuses to go off by itself; the window's loader makes
    // it, and the partner stays as it was.
    if (on)
        check(button);
    else
        radio_[size_t(button)] = false;
}

// Returns 0 to 2 counted from ZK_1, or -1 when no button is on. While check() is switching, two
// may be on for a moment, and the later one counts.
int SettingsModel::cellConstantSelection() const
{
    int selection = -1;
    for (int i = ZK_1; i <= ZK_001; ++i)
        if (radio_[size_t(i)])
            selection = i - ZK_1;
    return selection;
}

// True only when the item really moved. Index 2 for a two-item list, a negative index or the
// current item leaves the list alone, and the caller skips its refresh.
bool SettingsModel::takeItem(int& item, int index, int count)
{
    if (index < 0 || index >= count || index == item)
        return false;
    item = index;
    return true;
}

// Does not call changed() itself, though a forced cell constant or a clamped point may. Selecting
// the current range does nothing, which is why the loaders apply the range again themselves.
void SettingsModel::selectRange(int index)
{
    if (!takeItem(rangeIndex_, index, kRangeCount))
        return;
    applyMeasuringRange();
    updatePanel(QStringLiteral("CB_MessbereichChange"));
}

void SettingsModel::selectListItem(int& item, int index, const QString& tag)
{
    if (takeItem(item, index, kTwoItems))
        updatePanel(tag);
}

// The relay points take the new source's decimals and limits before the refresh, since updateDaten
// then checks their values for that source.
void SettingsModel::selectRelaySource(int index)
{
    if (!takeItem(relaySource_, index, kTwoItems))
        return;
    applyRelayLimits();
    updatePanel(QStringLiteral("CB_relias_quelleChange"));
}

void SettingsModel::setRelayInvert(bool on)
{
    if (on == relayInvert_)
        return;
    relayInvert_ = on;
    updatePanel(QStringLiteral("CB_Relais_InvertChange"));
}

// --- the change handling that decides values ---------------------------------------

void SettingsModel::applyMeasuringRange()
{
    // An index outside the table keeps the previous range_ and cell constant; the step and limits
    // below are still worked out from that range.
    if (rangeIndex_ >= 0 && rangeIndex_ < kRangeCount) {
        range_ = activeRangeFor(rangeIndex_);
        const CellRuleOutcome outcome = applyCellConstantRule(
            measuringRanges()[size_t(rangeIndex_)].rule, cellConstantSelection());
        // A negative selection means the rule forces nothing. Checking the forced button counts as
        // a change of the settings.
        if (outcome.selection >= 0 && outcome.selection != cellConstantSelection())
            check(Radio(ZK_1 + outcome.selection));
    }
    range_.step = stepForDecimals(range_.decimals);

    // Worked out once before the loops: setting a limit can run handlers and refreshes in between,
    // and these change neither range_ nor the relay source.
    const std::array<EditLimits, 8> limits = switchPointLimits(range_, relayFollowsTemperature());
    // All decimals before any limit, as the window does: a clamped value pushes its
    // partner, which must already carry the new range's decimals.
    for (size_t i = 0; i < points_.size(); ++i)
        points_[i].setDecimals(limits[i].decimals);
    for (size_t i = 0; i < points_.size(); ++i) {
        points_[i].setMaximum(limits[i].maximum);
        points_[i].setMinimum(limits[i].minimum);
    }
}

// The same steps as for a new range, limited to the relay pair, whose limits depend on the source.
// Again both decimals come before any limit.
void SettingsModel::applyRelayLimits()
{
    const std::array<EditLimits, 8> limits = switchPointLimits(range_, relayFollowsTemperature());
    point(RelayMin).setDecimals(limits[RelayMin].decimals);
    point(RelayMax).setDecimals(limits[RelayMax].decimals);
    for (const SwitchPointEdit edit : {RelayMin, RelayMax}) {
        point(edit).setMaximum(limits[edit].maximum);
        point(edit).setMinimum(limits[edit].minimum);
    }
}

void SettingsModel::lowerChanged(size_t pair)
{
    SpinEditValue& lower = points_[2 * pair];
    SpinEditValue& upper = points_[2 * pair + 1];
    if (const auto raised = raisedUpper(lower.settingValue(), upper.settingValue(), 2 * range_.step))
        upper.loadValue(*raised);
    updatePanel(QString::fromLatin1(kPairTags[pair].lower));
}

void SettingsModel::upperChanged(size_t pair)
{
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

// The tag goes to the log alone; the same rules run whatever it says.
void SettingsModel::updatePanel(const QString& tag)
{
    log(QStringLiteral("UpdatePanel von: ") + tag);
    updateDaten();
}

void SettingsModel::updateDaten()
{
    log(QStringLiteral("UpdateDaten aufruf"));
    SpinEditValue& lower = point(RelayMin);
    SpinEditValue& upper = point(RelayMax);
    const bool temperature = relayFollowsTemperature();
    if (const auto clamped = clampedRelayUpper(temperature, upper.settingValue(), range_.fullScale))
        upper.loadValue(*clamped);
    if (const auto below = relayLowerBelowUpper(lower.settingValue(), upper.settingValue()))
        lower.loadValue(*below);
    if (relayFunction_ == kPulseFunction) {
        setRelayInvert(false);
        lower.loadValue(0);
        upper.loadValue(pulseRelayUpper(temperature, range_.fullScale));
        delays_[RelayOn] = QStringLiteral("0");
        delays_[RelayOff] = QStringLiteral("0");
    }
}

// --- loading -----------------------------------------------------------------------

void SettingsModel::loadConfigFrame(const protocol::HidReport& answer)
{
    const protocol::DecodedConfigFrame frame = protocol::decodeConfigFrame(answer);

    check(frame.ohm ? Ohm : LF);
    if (frame.cellConstantCode >= 0 && frame.cellConstantCode < 3)
        check(Radio(ZK_1 + frame.cellConstantCode));
    check(frame.linearCompensation ? TK_LIN : TK_NAT);
    check(frame.reference25 ? RT_25 : RT_20);
    selectRange(frame.rangeIndex);
    applyMeasuringRange();

    tkLin_.loadValue(frame.tkLinTenths / 10.0);
    zk_.loadValue(frame.zkTenths / 10.0);

    // Range and cell constant afresh for every point: handlers on the way may apply the
    // range again. Sounder and relay points come as the whole units the frame carries them in.
    const auto fromDevice = [this](qint32 n, bool wholeUnits = false) {
        const auto convert = wholeUnits ? protocol::FromDeviceWholeValue : protocol::FromDeviceValue;
        return convert(n, range_.nanoSiemensPerUnit, protocol::cellFactor(cellConstantSelection()));
    };
    point(RedMin).loadValue(fromDevice(frame.redMin));
    point(RedMax).loadValue(fromDevice(frame.redMax));
    point(GreenMin).loadValue(fromDevice(frame.greenMin));
    point(GreenMax).loadValue(fromDevice(frame.greenMax));

    piezoActive_ = frame.piezoActive;
    piezoAlarm_ = frame.piezoAlarm;
    point(PiezoMin).loadValue(fromDevice(frame.piezoMin, true));
    point(PiezoMax).loadValue(fromDevice(frame.piezoMax, true));
    delays_[PiezoOn] = QString::number(frame.piezoDelayOn);
    delays_[PiezoOff] = QString::number(frame.piezoDelayOff);

    selectRelaySource(frame.relaySource);
    // The relay points arrive in the limits of the source just selected.
    applyRelayLimits();
    selectListItem(relayFunction_, frame.relayFunctionCode, kFunctionTag);
    setRelayInvert(frame.relayInvert);
    point(RelayMin).loadValue(fromDevice(frame.relayMin, true));
    point(RelayMax).loadValue(fromDevice(frame.relayMax, true));
    delays_[RelayOn] = QString::number(frame.relayDelayOn);
    delays_[RelayOff] = QString::number(frame.relayDelayOff);

    selectListItem(analogSource_, frame.analogSource, kAnalogSourceTag);
    selectListItem(analogOut_, frame.analogOutCode, kAnalogOutTag);
}

void SettingsModel::loadConfigFileValues(const ConfigFileValues& v)
{
    check(Radio(ZK_1 + (v.cellConstant == 1 || v.cellConstant == 2 ? v.cellConstant : 0)));
    selectRange(v.rangeIndex);
    applyMeasuringRange();

    zk_.loadValue(v.cellConstantTrim);
    tkLin_.loadValue(v.linearCoefficient);
    setPairButton(RT_20, v.reference20);
    setPairButton(RT_25, v.reference25);
    setPairButton(TK_NAT, v.naturalCompensation);
    setPairButton(TK_LIN, v.linearCompensation);

    point(RedMin).loadValue(v.redLower);
    point(RedMax).loadValue(v.redUpper);
    point(GreenMin).loadValue(v.greenLower);
    point(GreenMax).loadValue(v.greenUpper);

    // The two-item lists take 0 for anything they do not hold.
    const auto ofTwo = [](int index) { return index == 0 || index == 1 ? index : 0; };
    selectRelaySource(ofTwo(v.relaySource));
    applyRelayLimits();
    selectListItem(relayFunction_, ofTwo(v.relayFunction), kFunctionTag);
    point(RelayMin).loadValue(v.relayLower);
    point(RelayMax).loadValue(v.relayUpper);
    delays_[RelayOn] = QString::number(v.relayDelayOn);
    delays_[RelayOff] = QString::number(v.relayDelayOff);
    setRelayInvert(v.relayInverted);

    piezoActive_ = v.piezoActive;
    point(PiezoMin).loadValue(v.piezoLower);
    point(PiezoMax).loadValue(v.piezoUpper);
    delays_[PiezoOn] = QString::number(v.piezoDelayOn);
    delays_[PiezoOff] = QString::number(v.piezoDelayOff);
    piezoAlarm_ = v.piezoAlarm;

    selectListItem(analogSource_, ofTwo(v.analogSource), kAnalogSourceTag);
    selectListItem(analogOut_, ofTwo(v.analogScale), kAnalogOutTag);
}

// --- reading -----------------------------------------------------------------------

DeviceSettings SettingsModel::settings() const
{
    DeviceSettings s;
    s.CB_Messbereich = rangeIndex_;
    // Is -1 when no cell constant button is on.
    s.cellConstant = cellConstantSelection();
    s.FSE_ZK = zk_.settingValue();
    // Just one button of the pair is carried, so "neither on" looks the same as TK_NAT here;
    // fileValues adds the difference.
    s.RB_TK_LIN = radio_[TK_LIN];
    s.SE_TK_LIN = tkLin_.settingValue();
    s.RB_RT_25 = radio_[RT_25];
    s.RB_Ohm = !radio_[LF];

    s.FloatSpinEdit_r_min = point(RedMin).settingValue();
    s.FloatSpinEdit_r_max = point(RedMax).settingValue();
    s.FloatSpinEdit_g_min = point(GreenMin).settingValue();
    s.FloatSpinEdit_g_max = point(GreenMax).settingValue();

    s.CB_relias_quelle = relaySource_;
    s.CB_relais_funktion = relayFunction_;
    s.FloatSpinEdit_relais_min = point(RelayMin).settingValue();
    s.FloatSpinEdit_relais_max = point(RelayMax).settingValue();
    s.CB_Relais_Invert = relayInvert_;
    s.edit_relais_verz_ein = delays_[RelayOn];
    s.edit_relais_verz_aus = delays_[RelayOff];

    s.cbPiezoAktiv = piezoActive_;
    s.cb_piezo_alarm = piezoAlarm_;
    s.FloatSpinEdit_piezo_min = point(PiezoMin).settingValue();
    s.FloatSpinEdit_piezo_max = point(PiezoMax).settingValue();
    s.edit_piezo_verz_ein = delays_[PiezoOn];
    s.edit_piezo_verz_aus = delays_[PiezoOff];

    s.CB_analog_quelle = analogSource_;
    s.CB_AnalogOut = analogOut_;
    return s;
}

// Refreshes first, so the saved values have passed the relay rules; the call can therefore change
// settings. When the build yields no values, it is returned as it is.
FileValuesBuild SettingsModel::fileValues(const QString& programVersion)
{
    updatePanel(QStringLiteral("SaveAs"));
    FileValuesBuild build = fileValuesOf(settings(), programVersion);
    if (build.values) {
        // After opening a file neither button of a pair may be selected.
        build.values->naturalCompensation = radio_[TK_NAT];
        build.values->reference20 = radio_[RT_20];
    }
    return build;
}

// Builds from the current state without a refresh and, unlike fileValues, changes nothing in the
// model.
protocol::FrameBuild SettingsModel::configFrame() const
{
    return protocol::BuildConfigFrame(settings(), range_);
}

}  // namespace config
