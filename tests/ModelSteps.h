#pragma once
// Steps an operator takes on the settings pages, written as text, for the settings model:
//   "pick LIST INDEX"      an item of a list (a control name such as CB_Messbereich)
//   "choose BUTTON"        a radio button (RB_ZK_01, RB_TK_LIN…)
//   "enter EDIT TEXT"      a number into a switch-point edit, FSE_ZK or SE_TK_LIN
//   "box NAME on|off"      a check box (CB_Relais_Invert, cbPiezoAktiv, cb_piezo_alarm)
//   "type FIELD KEYS"      keys typed at the end of a delay field, "<" for backspace
//   "leave NAME"           the operator leaves a control that refreshes on exit
// The names are the controls' own, so a test can take the same steps on the window.

#include "settings/SettingsModel.h"
#include "settings/SettingsRules.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTest>

namespace modelsteps {

using Model = config::SettingsModel;

inline Model::List listNamed(const QString& name)
{
    static const QMap<QString, Model::List> lists{
        {"CB_Messbereich", Model::List::Range},
        {"CB_relias_quelle", Model::List::RelaySource},
        {"CB_relais_funktion", Model::List::RelayFunction},
        {"CB_analog_quelle", Model::List::AnalogSource},
        {"CB_AnalogOut", Model::List::AnalogOut}};
    return lists.value(name);
}

inline Model::Choice choiceNamed(const QString& name)
{
    static const QStringList buttons{"RB_ZK_1",  "RB_ZK_01", "RB_ZK_001", "RB_TK_NAT", "RB_TK_LIN",
                                     "RB_RT_20", "RB_RT_25", "RB_LF",     "RB_Ohm"};
    return Model::Choice(buttons.indexOf(name));
}

inline config::SwitchPointEdit pointNamed(const QString& name)
{
    static const QStringList edits{
        "FloatSpinEdit_r_min",      "FloatSpinEdit_r_max",      "FloatSpinEdit_g_min",
        "FloatSpinEdit_g_max",      "FloatSpinEdit_relais_min", "FloatSpinEdit_relais_max",
        "FloatSpinEdit_piezo_min",  "FloatSpinEdit_piezo_max"};
    return config::SwitchPointEdit(edits.indexOf(name));
}

inline Model::Box boxNamed(const QString& name)
{
    static const QStringList boxes{"CB_Relais_Invert", "cbPiezoAktiv", "cb_piezo_alarm"};
    return Model::Box(boxes.indexOf(name));
}

inline Model::DelayField delayNamed(const QString& name)
{
    static const QStringList fields{"edit_relais_verz_ein", "edit_relais_verz_aus",
                                    "edit_piezo_verz_ein", "edit_piezo_verz_aus"};
    return Model::DelayField(fields.indexOf(name));
}

inline Model::Exit exitNamed(const QString& name)
{
    static const QMap<QString, Model::Exit> exits{
        {"CB_relias_quelle", Model::Exit::RelaySource},
        {"CB_relais_funktion", Model::Exit::RelayFunction},
        {"CB_Relais_Invert", Model::Exit::RelayInvert},
        {"edit_relais_verz_ein", Model::Exit::RelayOn},
        {"edit_relais_verz_aus", Model::Exit::RelayOff},
        {"edit_piezo_verz_ein", Model::Exit::PiezoOn},
        {"edit_piezo_verz_aus", Model::Exit::PiezoOff}};
    return exits.value(name);
}

// Takes `step` on `model`; for "type" the keys the filter took, for others "".
inline QString run(Model& model, const QString& step)
{
    const QStringList word = step.split(QLatin1Char(' '));
    const QString& verb = word.at(0);
    const QString& name = word.at(1);
    if (verb == QLatin1String("pick")) {
        model.pick(listNamed(name), word.at(2).toInt());
    } else if (verb == QLatin1String("choose")) {
        model.choose(choiceNamed(name));
    } else if (verb == QLatin1String("enter")) {
        const double value = config::readCommaNumber(word.at(2)).value_or(0);
        if (name == QLatin1String("FSE_ZK"))
            model.enterCellConstantTrim(value);
        else if (name == QLatin1String("SE_TK_LIN"))
            model.enterLinearCoefficient(value);
        else
            model.enterPoint(pointNamed(name), value);
    } else if (verb == QLatin1String("box")) {
        model.setBox(boxNamed(name), word.at(2) == QLatin1String("on"));
    } else if (verb == QLatin1String("type")) {
        QString taken;
        for (const QChar key : word.at(2)) {
            const QChar typed = key == QLatin1Char('<') ? config::kBackspace : key;
            if (model.typeIntoDelay(delayNamed(name), typed))
                taken += key;
        }
        return taken;
    } else if (verb == QLatin1String("leave")) {
        model.leave(exitNamed(name));
    } else {
        qFatal("unknown step %s", qPrintable(step));
    }
    return {};
}

}  // namespace modelsteps
