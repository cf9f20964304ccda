#include "pages/SettingsBinding.h"

#include "device/MeasuringRange.h"
#include "pages/SettingsPages.h"
#include "settings/SettingsRules.h"
#include "text/MessageCatalogue.h"
#include "widgets/FloatSpinEdit.h"
#include "widgets/InputRefusal.h"
#include "widgets/PastedNumbers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>

#include <optional>

namespace config {

namespace {

using Model = SettingsModel;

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

void setCaptionColour(QRadioButton* button, CaptionColour colour)
{
    if (colour == CaptionColour::Default) {
        // A palette without resolved roles hands the button back to its parent's colours.
        if (button->palette().resolveMask() != 0)
            button->setPalette(QPalette());
        return;
    }
    QPalette palette = button->palette();
    const QColor text = colour == CaptionColour::Red ? QColor(Qt::red) : QColor(Qt::blue);
    // Disabled buttons keep the colour too: blue marks exactly the constants the range
    // rules out.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, text);
    button->setPalette(palette);
}

// Decimals first, then the limits, then the value: each as the model holds it.
void showEdit(FloatSpinEdit* edit, const SpinEditValue& value)
{
    if (edit->decimals() != value.decimals())
        edit->setDecimals(value.decimals());
    if (edit->minimum() != value.minimum() || edit->maximum() != value.maximum())
        edit->setRange(value.minimum(), value.maximum());
    if (edit->value() != value.value())
        edit->setValue(value.value());
}

void showText(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

void showShown(QWidget* control, bool shown)
{
    if (control->isHidden() == shown)
        control->setVisible(shown);
}

void showEnabled(QWidget* control, bool enabled)
{
    if (control->isEnabled() != enabled)
        control->setEnabled(enabled);
}

}  // namespace

SettingsBinding::SettingsBinding(SettingsPages& pages, SettingsModel& model, QObject* parent)
    : QObject(parent), pages_(pages), model_(model)
{
    SettingsPages& p = pages_;
    using C = Model::Choice;
    lists_ = {{p.CB_Messbereich, Model::List::Range},
              {p.CB_relias_quelle, Model::List::RelaySource},
              {p.CB_relais_funktion, Model::List::RelayFunction},
              {p.CB_analog_quelle, Model::List::AnalogSource},
              {p.CB_AnalogOut, Model::List::AnalogOut}};
    radioGroups_ = {{{p.RB_ZK_1, C::ZK_1}, {p.RB_ZK_01, C::ZK_01}, {p.RB_ZK_001, C::ZK_001}},
                    {{p.RB_TK_NAT, C::TK_NAT}, {p.RB_TK_LIN, C::TK_LIN}},
                    {{p.RB_RT_20, C::RT_20}, {p.RB_RT_25, C::RT_25}},
                    {{p.RB_LF, C::LF}, {p.RB_Ohm, C::Ohm}}};
    boxes_ = {{p.CB_Relais_Invert, Model::Box::RelayInvert},
              {p.cbPiezoAktiv, Model::Box::PiezoActive},
              {p.cb_piezo_alarm, Model::Box::PiezoAlarm}};
    delays_ = {{p.edit_relais_verz_ein, Model::DelayField::RelayOn},
               {p.edit_relais_verz_aus, Model::DelayField::RelayOff},
               {p.edit_piezo_verz_ein, Model::DelayField::PiezoOn},
               {p.edit_piezo_verz_aus, Model::DelayField::PiezoOff}};
    exits_ = {{p.CB_relias_quelle, Model::Exit::RelaySource},
              {p.CB_relais_funktion, Model::Exit::RelayFunction},
              {p.CB_Relais_Invert, Model::Exit::RelayInvert},
              {p.edit_relais_verz_ein, Model::Exit::RelayOn},
              {p.edit_relais_verz_aus, Model::Exit::RelayOff},
              {p.edit_piezo_verz_ein, Model::Exit::PiezoOn},
              {p.edit_piezo_verz_aus, Model::Exit::PiezoOff}};
    connectControls();
    model_.settled = [this] { show(); };
    show();
}

SettingsBinding::~SettingsBinding()
{
    model_.settled = nullptr;
}

// What the controls report while the binding shows the model is the binding's own doing,
// so every handler below passes on only what comes while it is not showing.
void SettingsBinding::connectControls()
{
    SettingsPages& p = pages_;
    for (const auto& [box, list] : lists_) {
        // Any change of the item is the list's change; the operator's pick is also its click.
        connect(box, &QComboBox::currentIndexChanged, this, [this, list = list](int index) {
            if (!showing_)
                model_.selectItem(list, index);
        });
        connect(box, &QComboBox::activated, this, [this, list = list] {
            if (!showing_)
                model_.click(list);
        });
    }
    for (const auto& group : radioGroups_)
        for (const auto& [button, choice] : group)
            connect(button, &QAbstractButton::toggled, this, [this, choice = choice](bool on) {
                if (on && !showing_)
                    model_.choose(choice);
            });
    for (const auto& [box, which] : boxes_)
        connect(box, &QAbstractButton::toggled, this, [this, which = which](bool on) {
            if (!showing_)
                model_.setBox(which, on);
        });

    connect(p.FSE_ZK, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!showing_)
            model_.enterCellConstantTrim(value);
    });
    connect(p.SE_TK_LIN, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!showing_)
            model_.enterLinearCoefficient(value);
    });
    const std::array<FloatSpinEdit*, 8> points = p.switchPointEdits();
    for (size_t i = 0; i < points.size(); ++i) {
        // A typed switch point counts once it is entered (Enter, leaving the field, the
        // arrows), not digit by digit: "1500" typed over 2000 must not push the partner as
        // if 1, 15 and 150 had been meant.
        points[i]->setKeyboardTracking(false);
        connect(points[i], &QDoubleSpinBox::valueChanged, this,
                [this, edit = SwitchPointEdit(i)](double value) {
                    if (!showing_)
                        model_.enterPoint(edit, value);
                });
    }
    for (const auto& [field, which] : delays_)
        connect(field, &QLineEdit::textChanged, this, [this, which = which](const QString& text) {
            if (!showing_)
                model_.setDelayText(which, text);
        });
    for (const auto& [watched, exit] : exits_)
        watched->installEventFilter(this);
}

bool SettingsBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Opening a list's popup or switching to another window keeps the focus on the
        // control as far as this window is concerned: no exit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason
            || QApplication::activePopupWidget())
            return false;
        for (const auto& [control, exit] : exits_) {
            if (control != watched)
                continue;
            if (showing_)
                exitsWhileShowing_.push_back(exit);
            else
                model_.leave(exit);
        }
        return false;
    }
    // The pages are looked at only for events of the operator's: the controls outlive them
    // while the window is taken down.
    if (mayPaste(*event))
        for (const auto& [field, which] : delays_)
            if (field == watched && filterPaste(*field, *event, kDelayMaximum))
                return true;
    if (event->type() == QEvent::KeyPress)
        for (const auto& [field, which] : delays_)
            if (field == watched)
                return keyPress(*field, which, *event);
    return false;
}

// True when the key press is dealt with here: discarded, or replaced by the character the
// filter gives. Otherwise the field takes the character itself and reports its new text.
bool SettingsBinding::keyPress(QLineEdit& field, SettingsModel::DelayField which, QEvent& event)
{
    const std::optional<QChar> typed = typedCharacter(static_cast<QKeyEvent&>(event));
    if (!typed)
        return false;
    const std::optional<QChar> taken = model_.filterDelayKey(which, *typed);
    if (!taken) {
        if (*typed != kBackspace || !field.text().isEmpty())
            refuseWholeNumber(field, kDelayMaximum);
        return true;
    }
    if (*taken != *typed) {
        field.insert(QString(*taken));
        return true;
    }
    return false;
}

// --- the model on the controls -------------------------------------------------------

void SettingsBinding::show()
{
    if (showing_) {
        showAgain_ = true;
        return;
    }
    showing_ = true;
    do {
        showAgain_ = false;
        showOnce();
    } while (showAgain_);
    showing_ = false;
    // A field that gave its focus away while it was hidden was left.
    const std::vector<Model::Exit> exits = std::exchange(exitsWhileShowing_, {});
    for (const Model::Exit exit : exits)
        model_.leave(exit);
}

void SettingsBinding::showOnce()
{
    SettingsPages& p = pages_;
    for (const auto& [box, list] : lists_) {
        const int index = model_.item(list);
        if (box->currentIndex() != index && index < box->count())
            box->setCurrentIndex(index);
    }
    showRadios();
    showEdit(p.FSE_ZK, model_.cellConstantTrimEdit());
    showEdit(p.SE_TK_LIN, model_.linearCoefficientEdit());
    const std::array<FloatSpinEdit*, 8> points = p.switchPointEdits();
    for (size_t i = 0; i < points.size(); ++i)
        showEdit(points[i], model_.pointEdit(SwitchPointEdit(i)));
    for (const auto& [box, which] : boxes_)
        if (box->isChecked() != model_.isOn(which))
            box->setChecked(model_.isOn(which));
    for (const auto& [field, which] : delays_)
        if (field->text() != model_.delayText(which))
            field->setText(model_.delayText(which));
    showLabels();
    showStates();
}

void SettingsBinding::showRadios()
{
    for (const auto& group : radioGroups_) {
        for (const auto& [button, choice] : group)
            if (model_.isChecked(choice) && !button->isChecked())
                button->setChecked(true);
        // A file may leave both buttons of a pair off; an exclusive button refuses to go
        // off by itself.
        for (const auto& [button, choice] : group)
            if (!model_.isChecked(choice) && button->isChecked()) {
                button->setAutoExclusive(false);
                button->setChecked(false);
                button->setAutoExclusive(true);
            }
    }

    const std::array<CellButtonState, 3> cells = model_.cellConstantButtons();
    const std::array<QRadioButton*, 3> buttons = pages_.cellConstantButtons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        showEnabled(buttons[i], cells[i].enabled);
        setCaptionColour(buttons[i], cells[i].colour);
    }
}

void SettingsBinding::showLabels()
{
    SettingsPages& p = pages_;
    const TActiveRange range = model_.range();
    const QString rangeText = p.CB_Messbereich->itemText(model_.item(Model::List::Range));
    for (QLabel* unit : {p.eLabel1, p.eLabel2, p.eLabel3, p.eLabel4, p.eLabel5, p.eLabel6})
        showText(unit, range.unit);
    if (model_.relayFollowsTemperature()) {
        showText(p.LabelKanal1Scale, msg::rs(msg::rsprfcc));
        showText(p.eLabel7, QStringLiteral("°C"));
        showText(p.eLabel8, QStringLiteral("°C"));
    } else {
        showText(p.LabelKanal1Scale, msg::rs(msg::rsprf1) + rangeText + msg::rs(msg::rsprf2));
        showText(p.eLabel7, range.unit);
        showText(p.eLabel8, range.unit);
    }
    if (model_.item(Model::List::AnalogSource) == kTemperatureSource)
        showText(p.LabelAnalogScale, msg::rs(msg::rsprftc));
    else
        showText(p.LabelAnalogScale, msg::rs(msg::rsprf1) + rangeText);
}

void SettingsBinding::showStates()
{
    SettingsPages& p = pages_;
    // The sounder's settings keep their values and states while it is off; they only
    // cannot be edited.
    for (QWidget* control :
         std::initializer_list<QWidget*>{p.FloatSpinEdit_piezo_min, p.FloatSpinEdit_piezo_max,
                                         p.cb_piezo_alarm, p.edit_piezo_verz_ein,
                                         p.edit_piezo_verz_aus})
        showEnabled(control, model_.sounderControlsEnabled());
    // An alarm is not reset, so it has no switch-off delay to show; the value stays and is
    // still stored and sent.
    for (QWidget* control : std::initializer_list<QWidget*>{p.Label13, p.edit_piezo_verz_aus, p.Label23})
        showShown(control, model_.sounderOffDelayShown());

    const bool switchPoints = model_.relaySwitchPointControlsShown();
    showShown(p.LabelKanal1Scale, !switchPoints);
    showShown(p.GroupBoxFrequenz, !switchPoints);
    for (QWidget* control : std::initializer_list<QWidget*>{
             p.Label10, p.FloatSpinEdit_relais_min, p.eLabel7, p.Label11,
             p.FloatSpinEdit_relais_max, p.eLabel8, p.CB_Relais_Invert, p.Label14,
             p.edit_relais_verz_ein, p.Label15, p.edit_relais_verz_aus, p.Label24, p.Label25})
        showShown(control, switchPoints);
}

}  // namespace config
