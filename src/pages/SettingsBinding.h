#pragma once
// The five settings pages as the view of the settings model. The binding puts what the
// model holds on the controls (values with their decimals and limits, checks, items,
// delay texts, the cell constants the range allows with their caption colours, the unit
// and scale labels, what is enabled and shown) each time a change chain of the model has
// run to its end, and turns what the controls report into the model's entry points:
//
//   control                        reports                      model
//   CB_Messbereich and the lists   item set / item clicked      selectItem / click
//   RB_ZK_*, RB_TK_*, RB_RT_*, ... checked                      choose
//   FSE_ZK, SE_TK_LIN              value changed                enterCellConstantTrim / ...
//   the eight switch points        value entered                enterPoint
//   the three check boxes          toggled                      setBox
//   the four delay fields          key typed / text changed     filterDelayKey / setDelayText
//   the relay's lists and fields   left (focus to elsewhere)    leave
//
// A control set by code (a test, say) reports as the operator's edit does; what the binding
// itself sets while showing the model reports nothing. Leaving a control while the model is
// being shown (a hidden field gives its focus away) is passed on once showing has ended.

#include "settings/SettingsModel.h"

#include <QObject>

#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace config {

class FloatSpinEdit;
class SettingsPages;

class SettingsBinding : public QObject {
    Q_OBJECT
public:
    // Connects the controls and shows the model on them. Both must outlive the binding;
    // the binding takes the model's `settled`.
    SettingsBinding(SettingsPages& pages, SettingsModel& model, QObject* parent = nullptr);
    // The model tells nobody any more.
    ~SettingsBinding() override;

    // Puts the model on the controls; the labels in the language in force.
    void show();

protected:
    // Exits, key presses and pastes, which Qt delivers as events rather than signals.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectControls();
    void showOnce();
    void showRadios();
    void showLabels();
    void showStates();
    bool keyPress(QLineEdit& field, SettingsModel::DelayField which, QEvent& event);

    SettingsPages& pages_;
    SettingsModel& model_;
    // Which control is which of the model's.
    std::vector<std::pair<QComboBox*, SettingsModel::List>> lists_;
    std::vector<std::vector<std::pair<QRadioButton*, SettingsModel::Choice>>> radioGroups_;
    std::vector<std::pair<QCheckBox*, SettingsModel::Box>> boxes_;
    std::vector<std::pair<QLineEdit*, SettingsModel::DelayField>> delays_;
    std::vector<std::pair<QWidget*, SettingsModel::Exit>> exits_;
    bool showing_ = false;
    bool showAgain_ = false;
    std::vector<SettingsModel::Exit> exitsWhileShowing_;
};

}  // namespace config
