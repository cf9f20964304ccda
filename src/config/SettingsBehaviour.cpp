#include "config/SettingsBehaviour.h"

#include "config/ApplyMeasuringRange.h"
#include "config/FloatSpinEdit.h"
#include "config/InputRefusal.h"
#include "config/PastedNumbers.h"
#include "config/SettingsPages.h"
#include "config/SettingsRules.h"
#include "device/MeasuringRange.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <optional>

namespace config {

namespace {


// The character a key press types into a field, as the keystroke filter sees it. Shortcuts
// (Ctrl+V and the like), the Delete key and focus keys type none: they change the field,
// if at all, without passing the filter (a paste passes filterPaste's rule instead).
std::optional<QChar> typedCharacter(const QKeyEvent& event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Backspace:
        return kBackspace;
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return std::nullopt;
    default:
        break;
    }
    const QString text = event.text();
    if (text.size() != 1)
        return std::nullopt;
    return text.at(0);
}

}  // namespace

SettingsBehaviour::SettingsBehaviour(SettingsPages& pages, SettingsHost& host, QObject* parent)
    : QObject(parent), pages_(pages), host_(host)
{
    connectSignals();
}

void SettingsBehaviour::connectSignals()
{
    SettingsPages& p = pages_;
    using B = SettingsBehaviour;
    const auto onIndex = [this](QComboBox* list, void (B::*change)(), void (B::*click)()) {
        connect(list, &QComboBox::currentIndexChanged, this, change);
        connect(list, &QComboBox::activated, this, click);
    };
    onIndex(p.CB_Messbereich, &B::CB_MessbereichChange, &B::CB_MessbereichClick);
    onIndex(p.CB_relias_quelle, &B::CB_relias_quelleChange, &B::CB_relias_quelleClick);
    onIndex(p.CB_relais_funktion, &B::CB_relais_funktionChange, &B::CB_relais_funktionClick);
    onIndex(p.CB_analog_quelle, &B::CB_analog_quelleChange, &B::CB_analog_quelleClick);
    onIndex(p.CB_AnalogOut, &B::CB_AnalogOutChange, &B::CB_AnalogOutClick);

    const auto onToggle = [this](QAbstractButton* button, void (B::*handler)()) {
        connect(button, &QAbstractButton::toggled, this, handler);
    };
    onToggle(p.RB_ZK_1, &B::RB_ZK_1Change);
    onToggle(p.RB_ZK_01, &B::RB_ZK_01Change);
    onToggle(p.RB_ZK_001, &B::RB_ZK_001Change);
    onToggle(p.RB_TK_NAT, &B::RB_TK_NATChange);
    onToggle(p.RB_TK_LIN, &B::RB_TK_LINChange);
    onToggle(p.RB_RT_20, &B::RB_RT_20Change);
    onToggle(p.RB_RT_25, &B::RB_RT_25Change);
    onToggle(p.CB_Relais_Invert, &B::CB_Relais_InvertChange);
    onToggle(p.cbPiezoAktiv, &B::cbPiezoAktivChange);
    onToggle(p.cb_piezo_alarm, &B::cb_piezo_alarmChange);

    connect(p.FSE_ZK, &QDoubleSpinBox::valueChanged, this, &B::FSE_ZKChange);
    connect(p.SE_TK_LIN, &QDoubleSpinBox::valueChanged, this, &B::FSE_ZKChange);

    void (B::*const pointHandlers[8])() = {
        &B::FloatSpinEdit_r_minChange,      &B::FloatSpinEdit_r_maxChange,
        &B::FloatSpinEdit_g_minChange,      &B::FloatSpinEdit_g_maxChange,
        &B::FloatSpinEdit_relais_minChange, &B::FloatSpinEdit_relais_maxChange,
        &B::FloatSpinEdit_piezo_minChange,  &B::FloatSpinEdit_piezo_maxChange,
    };
    const std::array<FloatSpinEdit*, 8> points = p.switchPointEdits();
    for (size_t i = 0; i < points.size(); ++i) {
        // A typed switch point counts once it is entered (Enter, leaving the field, the
        // arrows), not digit by digit: "1500" typed over 2000 must not push the partner as
        // if 1, 15 and 150 had been meant.
        points[i]->setKeyboardTracking(false);
        connect(points[i], &QDoubleSpinBox::valueChanged, this, pointHandlers[i]);
    }

    connect(p.edit_relais_verz_ein, &QLineEdit::textChanged, this, &B::edit_relais_verz_einChange);
    connect(p.edit_relais_verz_aus, &QLineEdit::textChanged, this, &B::edit_relais_verz_ausChange);
    connect(p.edit_piezo_verz_ein, &QLineEdit::textChanged, this, &B::edit_piezo_verz_einChange);
    connect(p.edit_piezo_verz_aus, &QLineEdit::textChanged, this, &B::edit_piezo_verz_ausChange);

    for (QWidget* watched :
         std::initializer_list<QWidget*>{p.CB_relias_quelle, p.CB_relais_funktion,
                                         p.CB_Relais_Invert, p.edit_relais_verz_ein,
                                         p.edit_relais_verz_aus, p.edit_piezo_verz_ein,
                                         p.edit_piezo_verz_aus})
        watched->installEventFilter(this);
}

bool SettingsBehaviour::eventFilter(QObject* watched, QEvent* event)
{
    using B = SettingsBehaviour;
    SettingsPages& p = pages_;
    if (event->type() == QEvent::FocusOut) {
        // Opening a list's popup or switching to another window keeps the focus on the
        // control as far as this window is concerned: no exit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason
            || QApplication::activePopupWidget())
            return false;
        const std::pair<QObject*, void (B::*)()> exits[] = {
            {p.CB_relias_quelle, &B::CB_relias_quelleExit},
            {p.CB_relais_funktion, &B::CB_relais_funktionExit},
            {p.CB_Relais_Invert, &B::CB_Relais_InvertExit},
            {p.edit_relais_verz_ein, &B::edit_relais_verz_einExit},
            {p.edit_relais_verz_aus, &B::edit_relais_verz_ausExit},
            {p.edit_piezo_verz_ein, &B::edit_piezo_verz_einExit},
            {p.edit_piezo_verz_aus, &B::edit_piezo_verz_ausExit},
        };
        for (const auto& [control, handler] : exits)
            if (control == watched)
                (this->*handler)();
        return false;
    }
    // The pages are looked at only for events of the operator's: the controls outlive them
    // while the window is taken down.
    if (mayPaste(*event))
        for (QLineEdit* delay : {p.edit_relais_verz_ein, p.edit_relais_verz_aus,
                                 p.edit_piezo_verz_ein, p.edit_piezo_verz_aus})
            if (delay == watched && filterPaste(*delay, *event, kDelayMaximum))
                return true;
    if (event->type() == QEvent::KeyPress) {
        const std::pair<QObject*, void (B::*)(QChar&)> keyPresses[] = {
            {p.edit_relais_verz_ein, &B::edit_relais_verz_einKeyPress},
            {p.edit_relais_verz_aus, &B::edit_relais_verz_ausKeyPress},
            {p.edit_piezo_verz_ein, &B::edit_piezo_verz_einKeyPress},
            {p.edit_piezo_verz_aus, &B::edit_piezo_verz_ausKeyPress},
        };
        for (const auto& [control, handler] : keyPresses) {
            if (control != watched)
                continue;
            const std::optional<QChar> typed = typedCharacter(*static_cast<QKeyEvent*>(event));
            if (!typed)
                return false;
            QChar key = *typed;
            (this->*handler)(key);
            if (key.isNull()) {  // discarded
                auto* edit = static_cast<QLineEdit*>(watched);
                if (*typed != kBackspace || !edit->text().isEmpty())
                    refuseWholeNumber(*edit, kDelayMaximum);
                return true;
            }
            if (key != *typed) {
                static_cast<QLineEdit*>(watched)->insert(QString(key));
                return true;
            }
            return false;  // the field takes the character itself
        }
    }
    return false;
}

// --- page "Einstellungen" -----------------------------------------------------------

void SettingsBehaviour::CB_MessbereichChange()
{
    host_.ApplyMeasuringRange();
    host_.UpdatePanel(QStringLiteral("CB_MessbereichChange"));
}

void SettingsBehaviour::CB_MessbereichClick() { host_.SettingsChanged(); }
void SettingsBehaviour::RB_ZK_1Change() { host_.SettingsChanged(); }
void SettingsBehaviour::RB_ZK_01Change() { host_.SettingsChanged(); }
void SettingsBehaviour::RB_ZK_001Change() { host_.SettingsChanged(); }
void SettingsBehaviour::FSE_ZKChange() { host_.SettingsChanged(); }
void SettingsBehaviour::RB_TK_NATChange() { host_.SettingsChanged(); }
void SettingsBehaviour::RB_TK_LINChange() { host_.SettingsChanged(); }
void SettingsBehaviour::RB_RT_20Change() { host_.SettingsChanged(); }
void SettingsBehaviour::RB_RT_25Change() { host_.SettingsChanged(); }

// --- switch-point pairs -------------------------------------------------------------

SettingsBehaviour::SwitchPair SettingsBehaviour::pair(int index) const
{
    const SettingsPages& p = pages_;
    const SwitchPair pairs[] = {
        {p.FloatSpinEdit_r_min, p.FloatSpinEdit_r_max, "edit_r_minChange", "edit_r_maxChange"},
        {p.FloatSpinEdit_g_min, p.FloatSpinEdit_g_max, "edit_g_minExit", "edit_g_maxExit"},
        {p.FloatSpinEdit_relais_min, p.FloatSpinEdit_relais_max, "edit_relais_minChange",
         "edit_relais_maxChange"},
        {p.FloatSpinEdit_piezo_min, p.FloatSpinEdit_piezo_max, "edit_piezo_minChange",
         "edit_piezo_maxChange"},
    };
    return pairs[index];
}

// The rules compare the values the settings hold and give the partner its new value
// exactly (it shows it rounded). The value set on the partner runs the partner's handler
// in turn; the edit's limits stop a push at the limit, and a pair that is far enough apart
// pushes no further.
void SettingsBehaviour::lowerChanged(const SwitchPair& pair)
{
    host_.SettingsChanged();
    const double span = 2 * pages_.activeRange.step;
    if (const auto upper = raisedUpper(pair.lower->settingValue(), pair.upper->settingValue(), span))
        pair.upper->loadValue(*upper);
    host_.UpdatePanel(QString::fromLatin1(pair.lowerTag));
}

void SettingsBehaviour::upperChanged(const SwitchPair& pair)
{
    host_.SettingsChanged();
    const double span = 2 * pages_.activeRange.step;
    if (const auto lower = loweredLower(pair.lower->settingValue(), pair.upper->settingValue(), span))
        pair.lower->loadValue(*lower);
    host_.UpdatePanel(QString::fromLatin1(pair.upperTag));
}

void SettingsBehaviour::FloatSpinEdit_r_minChange() { lowerChanged(pair(0)); }
void SettingsBehaviour::FloatSpinEdit_r_maxChange() { upperChanged(pair(0)); }
void SettingsBehaviour::FloatSpinEdit_g_minChange() { lowerChanged(pair(1)); }
void SettingsBehaviour::FloatSpinEdit_g_maxChange() { upperChanged(pair(1)); }
void SettingsBehaviour::FloatSpinEdit_relais_minChange() { lowerChanged(pair(2)); }
void SettingsBehaviour::FloatSpinEdit_relais_maxChange() { upperChanged(pair(2)); }
void SettingsBehaviour::FloatSpinEdit_piezo_minChange() { lowerChanged(pair(3)); }
void SettingsBehaviour::FloatSpinEdit_piezo_maxChange() { upperChanged(pair(3)); }

// --- page "Relais" ------------------------------------------------------------------

// The relay edits take the new source's decimals and limits at once: switched from
// "Temperatur" back to "LF", pulses must reach the full scale, not stop at 100.
void SettingsBehaviour::CB_relias_quelleChange()
{
    applyRelayLimits(pages_);
    host_.UpdatePanel(QStringLiteral("CB_relias_quelleChange"));
}

void SettingsBehaviour::CB_relias_quelleClick() { host_.SettingsChanged(); }

void SettingsBehaviour::CB_relias_quelleExit()
{
    host_.UpdatePanel(QStringLiteral("CB_relias_quelleExit"));
}

// The change of the function refreshes under the source list's exit tag, as it always has;
// the tag is only traced.
void SettingsBehaviour::CB_relais_funktionChange()
{
    host_.UpdatePanel(QStringLiteral("CB_relias_quelleExit"));
}

void SettingsBehaviour::CB_relais_funktionClick() { host_.SettingsChanged(); }

void SettingsBehaviour::CB_relais_funktionExit()
{
    host_.UpdatePanel(QStringLiteral("CB_relais_funktionExit"));
}

void SettingsBehaviour::CB_Relais_InvertChange()
{
    host_.SettingsChanged();
    host_.UpdatePanel(QStringLiteral("CB_Relais_InvertChange"));
}

void SettingsBehaviour::CB_Relais_InvertExit()
{
    host_.UpdatePanel(QStringLiteral("CB_Relais_InvertExit"));
}

void SettingsBehaviour::edit_relais_verz_einChange() { host_.SettingsChanged(); }
void SettingsBehaviour::edit_relais_verz_ausChange() { host_.SettingsChanged(); }

void SettingsBehaviour::edit_relais_verz_einExit()
{
    host_.UpdatePanel(QStringLiteral("edit_relais_verz_einExit"));
}

void SettingsBehaviour::edit_relais_verz_ausExit()
{
    host_.UpdatePanel(QStringLiteral("edit_relais_verz_ausExit"));
}

// --- page "Akustischer Signalgeber" -------------------------------------------------

// The sounder's settings keep their values and states while it is off; they only cannot
// be edited.
void SettingsBehaviour::cbPiezoAktivChange()
{
    host_.SettingsChanged();
    SettingsPages& p = pages_;
    const bool active = p.cbPiezoAktiv->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{p.FloatSpinEdit_piezo_min, p.FloatSpinEdit_piezo_max,
                                         p.cb_piezo_alarm, p.edit_piezo_verz_ein,
                                         p.edit_piezo_verz_aus})
        control->setEnabled(active);
    host_.RepaintConductivityGraph();
}

// An alarm is not reset, so it has no switch-off delay to show; the value stays and is
// still stored and sent.
void SettingsBehaviour::cb_piezo_alarmChange()
{
    host_.SettingsChanged();
    SettingsPages& p = pages_;
    const bool alarm = p.cb_piezo_alarm->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{p.Label13, p.edit_piezo_verz_aus, p.Label23})
        control->setVisible(!alarm);
}

void SettingsBehaviour::edit_piezo_verz_einChange() { host_.SettingsChanged(); }
void SettingsBehaviour::edit_piezo_verz_ausChange() { host_.SettingsChanged(); }

void SettingsBehaviour::edit_piezo_verz_einExit()
{
    host_.UpdatePanel(QStringLiteral("edit_piezo_verz_einExit"));
}

void SettingsBehaviour::edit_piezo_verz_ausExit()
{
    host_.UpdatePanel(QStringLiteral("edit_piezo_verz_ausExit"));
}

// --- page "Analogausgang" -----------------------------------------------------------

void SettingsBehaviour::CB_analog_quelleChange()
{
    host_.UpdatePanel(QStringLiteral("CB_analog_quelleChange"));
}

void SettingsBehaviour::CB_analog_quelleClick() { host_.SettingsChanged(); }

void SettingsBehaviour::CB_AnalogOutChange()
{
    host_.UpdatePanel(QStringLiteral("CB_AnalogOutChange"));
}

void SettingsBehaviour::CB_AnalogOutClick() { host_.SettingsChanged(); }

// --- delay fields -------------------------------------------------------------------

void SettingsBehaviour::FilterNumberKey(QLineEdit* edit, int decimals, int maximum, QChar& key)
{
    host_.ShowModifiedMark();
    key = filterNumberKey(edit->text(), decimals, maximum, key).value_or(QChar());
}

void SettingsBehaviour::edit_relais_verz_einKeyPress(QChar& key)
{
    FilterNumberKey(pages_.edit_relais_verz_ein, kDelayDecimals, kDelayMaximum, key);
}

void SettingsBehaviour::edit_relais_verz_ausKeyPress(QChar& key)
{
    FilterNumberKey(pages_.edit_relais_verz_aus, kDelayDecimals, kDelayMaximum, key);
}

void SettingsBehaviour::edit_piezo_verz_einKeyPress(QChar& key)
{
    FilterNumberKey(pages_.edit_piezo_verz_ein, kDelayDecimals, kDelayMaximum, key);
}

void SettingsBehaviour::edit_piezo_verz_ausKeyPress(QChar& key)
{
    FilterNumberKey(pages_.edit_piezo_verz_aus, kDelayDecimals, kDelayMaximum, key);
}

// --- the relay-page rules of the refresh --------------------------------------------

void SettingsBehaviour::UpdateDaten()
{
    host_.logLine(QStringLiteral("UpdateDaten aufruf"));
    SettingsPages& p = pages_;
    FloatSpinEdit* lower = p.FloatSpinEdit_relais_min;
    FloatSpinEdit* upper = p.FloatSpinEdit_relais_max;

    // The source's labels and points; the limits of the relay edits follow the source
    // when it changes.
    const bool temperature = p.CB_relias_quelle->currentIndex() == kTemperatureSource;
    showRelayScaleLabels(p);
    if (const auto clamped =
            clampedRelayUpper(temperature, upper->settingValue(), pages_.activeRange.fullScale))
        upper->loadValue(*clamped);
    if (const auto below = relayLowerBelowUpper(lower->settingValue(), upper->settingValue()))
        lower->loadValue(*below);

    switch (p.CB_relais_funktion->currentIndex()) {
    case kSwitchPointFunction:
        showSwitchPointControls(true);
        break;
    case kPulseFunction:
        // Pulses follow the whole source; there is nothing to invert or to delay.
        p.CB_Relais_Invert->setChecked(false);
        lower->loadValue(0);
        upper->loadValue(pulseRelayUpper(temperature, pages_.activeRange.fullScale));
        p.edit_relais_verz_ein->setText(QStringLiteral("0"));
        p.edit_relais_verz_aus->setText(QStringLiteral("0"));
        showSwitchPointControls(false);
        break;
    default:
        break;
    }

    showAnalogScaleLabel(p);
}

void SettingsBehaviour::showSwitchPointControls(bool switchPoints)
{
    SettingsPages& p = pages_;
    p.LabelKanal1Scale->setVisible(!switchPoints);
    p.GroupBoxFrequenz->setVisible(!switchPoints);
    for (QWidget* control : std::initializer_list<QWidget*>{
             p.Label10, p.FloatSpinEdit_relais_min, p.eLabel7, p.Label11,
             p.FloatSpinEdit_relais_max, p.eLabel8, p.CB_Relais_Invert, p.Label14,
             p.edit_relais_verz_ein, p.Label15, p.edit_relais_verz_aus, p.Label24, p.Label25})
        control->setVisible(switchPoints);
}

}  // namespace config
