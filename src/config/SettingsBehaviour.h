#pragma once
// How the settings pages react while they are edited. Every handler runs for a change of
// its control whoever made it: the operator, a loader, the forced choices of the measuring
// range, or another handler's push. So loading marks the settings as changed and stops
// polling exactly as editing does, and each chain of handlers ends once no value changes.
//
//   control                       event      changed  further steps          refresh tag
//   CB_Messbereich                change     -        ApplyMeasuringRange    CB_MessbereichChange
//                                 click      yes
//   RB_ZK_*, RB_TK_*, RB_RT_*     change     yes
//   FSE_ZK, SE_TK_LIN             change     yes
//   the eight switch points       change     yes      push the partner       see pairs()
//   CB_relias_quelle              change     -                               CB_relias_quelleChange
//                                 click/exit yes / -                         - / CB_relias_quelleExit
//   CB_relais_funktion            change     -                               CB_relias_quelleExit
//                                 click/exit yes / -                         - / CB_relais_funktionExit
//   CB_Relais_Invert              change     yes                             CB_Relais_InvertChange
//                                 exit       -                               CB_Relais_InvertExit
//   the four delay fields         change     yes
//                                 exit       -                               <name>Exit
//                                 key press  -        FilterNumberKey 0, 250
//   cbPiezoAktiv                  change     yes      sounder controls, repaint
//   cb_piezo_alarm                change     yes      switch-off delay shown
//   CB_analog_quelle, CB_AnalogOut change    -                               <name>Change
//                                 click      yes
//
// A drop-down list's change (any change of its item) only refreshes; picking an item
// counts as a change of the settings through its click (QComboBox::activated). An exit is
// focus passing to another control of the window.

#include <QObject>
#include <QString>

class QLineEdit;

namespace config {

class FloatSpinEdit;
class SettingsPages;

// What the settings behaviour needs from the main window.
class SettingsHost {
public:
    virtual ~SettingsHost() = default;
    // Stops polling and sets the change mark.
    virtual void SettingsChanged() = 0;
    virtual void ShowModifiedMark() = 0;
    // The common refresh; it runs UpdateDaten.
    virtual void UpdatePanel(const QString& tag) = 0;
    virtual void ApplyMeasuringRange() = 0;
    virtual void RepaintConductivityGraph() = 0;
    // A line for Memo_Log.
    virtual void logLine(const QString& line) = 0;
};

class SettingsBehaviour : public QObject {
    Q_OBJECT
public:
    // Connects every handler to its control.
    SettingsBehaviour(SettingsPages& pages, SettingsHost& host, QObject* parent = nullptr);

    // The relay-page rules of the common refresh: relay labels and the clamping of the
    // relay points for their source, the controls of the relay function, the analogue
    // scale label. The values it sets run their handlers in turn.
    void UpdateDaten();

    // The keystroke filter of the delay fields: runs ShowModifiedMark, then replaces `key`
    // by the character to insert, or by a null QChar when the keystroke is discarded.
    void FilterNumberKey(QLineEdit* edit, int decimals, int maximum, QChar& key);

    // One output's switch points and the tags their handlers refresh with.
    struct SwitchPair {
        FloatSpinEdit* lower;
        FloatSpinEdit* upper;
        const char* lowerTag;
        const char* upperTag;
    };

public slots:
    void CB_MessbereichChange();
    void CB_MessbereichClick();
    void RB_ZK_1Change();
    void RB_ZK_01Change();
    void RB_ZK_001Change();
    void FSE_ZKChange();
    void RB_TK_NATChange();
    void RB_TK_LINChange();
    void RB_RT_20Change();
    void RB_RT_25Change();

    void FloatSpinEdit_r_minChange();
    void FloatSpinEdit_r_maxChange();
    void FloatSpinEdit_g_minChange();
    void FloatSpinEdit_g_maxChange();
    void FloatSpinEdit_relais_minChange();
    void FloatSpinEdit_relais_maxChange();
    void FloatSpinEdit_piezo_minChange();
    void FloatSpinEdit_piezo_maxChange();

    void CB_relias_quelleChange();
    void CB_relias_quelleClick();
    void CB_relias_quelleExit();
    void CB_relais_funktionChange();
    void CB_relais_funktionClick();
    void CB_relais_funktionExit();
    void CB_Relais_InvertChange();
    void CB_Relais_InvertExit();
    void edit_relais_verz_einChange();
    void edit_relais_verz_einExit();
    void edit_relais_verz_ausChange();
    void edit_relais_verz_ausExit();

    void cbPiezoAktivChange();
    void cb_piezo_alarmChange();
    void edit_piezo_verz_einChange();
    void edit_piezo_verz_einExit();
    void edit_piezo_verz_ausChange();
    void edit_piezo_verz_ausExit();

    void CB_analog_quelleChange();
    void CB_analog_quelleClick();
    void CB_AnalogOutChange();
    void CB_AnalogOutClick();

    void edit_relais_verz_einKeyPress(QChar& key);
    void edit_relais_verz_ausKeyPress(QChar& key);
    void edit_piezo_verz_einKeyPress(QChar& key);
    void edit_piezo_verz_ausKeyPress(QChar& key);

protected:
    // Exits and key presses, which Qt delivers as events rather than signals.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectSignals();
    void lowerChanged(const SwitchPair& pair);
    void upperChanged(const SwitchPair& pair);
    void showSwitchPointControls(bool switchPoints);
    SwitchPair pair(int index) const;

    SettingsPages& pages_;
    SettingsHost& host_;
};

}  // namespace config
