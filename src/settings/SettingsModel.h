#pragma once
// The transmitter's settings as the five settings pages hold them, with every rule that
// ties them together: the one truth of the settings. The main window's pages are its view
// (SettingsBinding puts the model on the controls and turns the operator's input into the
// entry points below); the command-line tool owns a model of its own. Whatever reads a
// setting (frames, files, graphs, bands, the report, comparisons) reads the model.
//
// Each control is a plain value here (SpinEditValue for the number edits), and the change
// handling runs synchronously and re-entrantly, as the pages' handlers are documented to:
// the measuring range applied with its forced cell constant, the decimals and limits of
// the switch-point edits, the minimum span pushed between the points of a pair, the
// relay-page rules of the common refresh. The model tells what the handlers do besides
// values (the refreshes with their tags, the log lines, a change of the settings, the
// change mark) and answers what the pages enable and show; labels, colours and polling
// are the window's.

#include "device/DeviceSettings.h"
#include "device/MeasuringRange.h"
#include "device/SettingsSource.h"
#include "protocol/ConfigFrame.h"
#include "protocol/HidReport.h"
#include "settings/ConfigFile.h"
#include "settings/SettingsRules.h"
#include "settings/SpinEditValue.h"

#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>

namespace config {

class SettingsModel : public SettingsSource {
public:
    // The pages as the window shows them after start-up: the form defaults with the
    // default range applied.
    SettingsModel();
    SettingsModel(const SettingsModel&) = delete;
    SettingsModel& operator=(const SettingsModel&) = delete;

    // ---- what the model tells, synchronously and in order, as the window's handlers do --

    // The common refresh begins, with its caller's tag (the log window's
    // "UpdatePanel von: " line), and has run its rules (the graphs are drawn anew).
    std::function<void(const QString& tag)> refreshing;
    std::function<void()> refreshed;
    // The lines for the communication log, in the window's words and order: each
    // refresh's "UpdateDaten aufruf", the switch points of a loaded answer in the device's
    // units, a file's range index that no range has.
    std::function<void(const QString&)> logLine;
    // A handler that changes the settings ran (SettingsChanged: polling stops, the change
    // mark shows). Loads run them as edits do.
    std::function<void()> settingsChanged;
    // A key was typed into a delay field, taken or not (the change mark alone).
    std::function<void()> modifiedMark;
    // "Aktiv" of the sounder changed: its page repaints the conductivity graph.
    std::function<void()> repaintConductivityGraph;
    // The outermost change that reached the model has run to its end, with every handler
    // it set off: the view shows the settings from here.
    std::function<void()> settled;

    // ---- the operator's entry points, each running what the window's control runs ----

    enum class List { Range, RelaySource, RelayFunction, AnalogSource, AnalogOut };
    enum class Choice { ZK_1, ZK_01, ZK_001, TK_NAT, TK_LIN, RT_20, RT_25, LF, Ohm };
    enum class Box { RelayInvert, PiezoActive, PiezoAlarm };
    enum class DelayField { RelayOn, RelayOff, PiezoOn, PiezoOff };
    // The controls that refresh when the operator leaves them.
    enum class Exit { RelaySource, RelayFunction, RelayInvert, RelayOn, RelayOff, PiezoOn, PiezoOff };

    // Picks an item of a list: a new item runs the list's change handling (the range or
    // the relay source applied, the refresh), then the pick counts as a change.
    void pick(List list, int index);
    // The two halves of a pick: the item set (by code as well), and the operator's click
    // on the list, which counts as a change. Code may leave the range list without an item
    // (-1): the range then stays as it was, and every cell constant may be chosen.
    void selectItem(List list, int index);
    void click(List list);
    // Checks a radio button; the others of its group go off.
    void choose(Choice button);
    // Enters a number into a switch-point edit, the trim of the cell constant or the
    // linear coefficient: rounded to the edit's decimals, held within its limits.
    void enterPoint(SwitchPointEdit edit, double value);
    void enterCellConstantTrim(double value);
    void enterLinearCoefficient(double value);
    void setBox(Box box, bool on);
    // Types a character at the end of a delay field; false when the keystroke filter
    // discards it (only whole numbers up to 250 pass).
    bool typeIntoDelay(DelayField field, QChar key);
    // The keystroke filter alone: the character the field takes at its caret, or nothing
    // when the key is discarded. The change mark shows either way.
    std::optional<QChar> filterDelayKey(DelayField field, QChar key);
    // A delay field's text changed without a keystroke (pasted, deleted).
    void setDelayText(DelayField field, const QString& text);
    void leave(Exit control);
    // Brings the cell constants and the decimals and limits of the switch points into line
    // with the selected range (start-up, a range picked, a load do it themselves).
    void applyMeasuringRange();

    // ---- what the pages show besides the settings ----

    // The cell-constant buttons the range allows (0, 1, 2 for ZK 1, ZK 01, ZK 001), with
    // the colours of their captions; a button it does not allow takes no choice.
    bool cellConstantEnabled(int button) const;
    std::array<CellButtonState, 3> cellConstantButtons() const;
    // What each control holds as it shows it.
    bool isChecked(Choice button) const { return radio_[size_t(button)]; }
    int item(List list) const;
    bool isOn(Box box) const;
    const QString& delayText(DelayField field) const { return delays_[size_t(field)]; }
    const SpinEditValue& pointEdit(SwitchPointEdit edit) const { return point(edit); }
    const SpinEditValue& cellConstantTrimEdit() const { return zk_; }
    const SpinEditValue& linearCoefficientEdit() const { return tkLin_; }
    bool relayFollowsTemperature() const { return relaySource_ == kTemperatureSource; }
    // Decimals and limits of a switch-point edit.
    EditLimits pointLimits(SwitchPointEdit edit) const;
    // The sounder's points, alarm box and delays are enabled while it is active.
    bool sounderControlsEnabled() const { return piezoActive_; }
    // The sounder's switch-off delay is hidden while the alarm box is on.
    bool sounderOffDelayShown() const { return !piezoAlarm_; }
    // The relay's switch-point controls (and not the frequency test) are shown while the
    // function is "Schaltpunkte".
    bool relaySwitchPointControlsShown() const { return relayFunction_ == kSwitchPointFunction; }

    // A configuration answer that has passed every check, loaded as "Lesen" loads it
    // (the common refresh that follows is updatePanel("EasyHID1RecvData")).
    void loadConfigFrame(const protocol::HidReport& answer);
    // The values of a configuration file that passed the checks of opening, loaded as
    // "Öffnen" loads them (the common refresh that follows is updatePanel("ffnen1Click")).
    void loadConfigFileValues(const ConfigFileValues& values);
    // The common refresh with its caller's tag: tells `refreshing`, runs the relay-page
    // rules (updateDaten, which logs "UpdateDaten aufruf"), tells `refreshed`.
    void updatePanel(const QString& tag);

    DeviceSettings settings() const override;
    TActiveRange range() const override { return range_; }

    // What "Speichern" writes: the refresh first, then the settings as file values, each
    // radio pair as its two buttons show it. Empty when a delay is no whole number.
    FileValuesBuild fileValues(const QString& programVersion);
    // What "Schreiben" sends.
    protocol::FrameBuild configFrame() const;

private:
    using enum Choice;
    using enum DelayField;
    static constexpr size_t kChoiceCount = size_t(Ohm) + 1;
    // The cell-constant button of the number 0, 1, 2 (ZK 1, ZK 01, ZK 001).
    static Choice cellConstantChoice(int number) { return Choice(int(ZK_1) + number); }
    bool& radio(Choice button) { return radio_[size_t(button)]; }

    // Counts the entry points under way: the outermost one tells `settled` when it ends.
    class Chain {
    public:
        explicit Chain(SettingsModel& model) : model_(model) { ++model_.chainDepth_; }
        ~Chain();
        Chain(const Chain&) = delete;
        Chain& operator=(const Chain&) = delete;

    private:
        SettingsModel& model_;
    };

    void connectHandlers();
    void applyRelayLimits();
    // The decimals and limits of `edits` for the range and the relay source.
    void applyLimits(std::initializer_list<SwitchPointEdit> edits);
    void lowerChanged(size_t pair);
    void upperChanged(size_t pair);
    void updateDaten();
    void log(const QString& line) const;
    void changed() const;
    // A check box or a delay field set: its change handler runs when the value changes.
    void setFlag(bool& flag, bool on);
    void setDelay(DelayField delay, const QString& text);
    void setRadio(Choice button, bool on);
    int cellConstantSelection() const;

    // A radio button of an exclusive pair or group: on turns the others off.
    void check(Choice button);
    // As the file loader sets one button of a pair: off leaves its partner as it is.
    void setPairButton(Choice button, bool on);
    // The lists take only an item they hold, and run their change handlers only when the
    // item changes: the range list applies the range and refreshes, the two-item lists
    // refresh.
    static bool takeItem(int& item, int index, int count);
    void selectRange(int index);
    void selectListItem(int& item, int index, const QString& tag);
    // The relay source list: the relay points take the source's limits before the refresh.
    void selectRelaySource(int index);
    void setRelayInvert(bool on);
    void setPiezoActive(bool on);
    SpinEditValue& point(SwitchPointEdit edit) { return points_[size_t(edit)]; }
    const SpinEditValue& point(SwitchPointEdit edit) const { return points_[size_t(edit)]; }

    TActiveRange range_;
    int rangeIndex_ = 5;
    std::array<bool, kChoiceCount> radio_{};
    SpinEditValue zk_{-12.0, 12.0, 0.0};
    SpinEditValue tkLin_{0.0, 6.0, 0.0};
    std::array<SpinEditValue, 8> points_{{{0, 5000, 2000}, {0, 5000, 5000}, {0, 5000, 0},
                                          {0, 5000, 3000}, {0, 5000, 4500}, {0, 5000, 5000},
                                          {0, 5000, 4500}, {0, 5000, 5000}}};
    int relaySource_ = 0;
    int relayFunction_ = 0;
    bool relayInvert_ = false;
    std::array<QString, 4> delays_;
    bool piezoActive_ = true;
    bool piezoAlarm_ = false;
    int analogSource_ = 1;
    int analogOut_ = 0;
    int chainDepth_ = 0;
};

}  // namespace config
