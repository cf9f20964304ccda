/*
 * Builds the controls of five settings pages once, in code, and keeps pointers to those that other
 * code has to reach. The constructor runs one builder per page; each builder creates its controls
 * through the small helpers above it, which set object names, widths and start values, and then
 * places them in layouts. The page widgets own controls and layouts through Qt's parent links, so
 * the pointers are valid only while the pages live. No signal is connected here: start values and
 * limits stand until SettingsBinding shows the model on the controls.
 */
#include "pages/SettingsPages.h"

#include "device/MeasuringRange.h"
#include "view/NamedWidgets.h"
#include "widgets/FloatSpinEdit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace config {

namespace {

// Spin edits and delay fields share widths, so the columns of every page line up.
constexpr int kSpinWidth = 90;
constexpr int kDelayWidth = 50;
// A minimum, not a fixed width: the unit text changes with the range, and a longer text than "µS"
// can still widen its column.
constexpr int kUnitWidth = 28;
constexpr int kComboWidth = 190;

// Frequencies whose tenfold value no longer fits the 16 bits of the command are refused
// at the entry instead of travelling truncated.
constexpr int kFrequencyMinimum = 3;
// 6553 * 10 = 65530 still fits below 65535; 6554 * 10 = 65540 would not.
constexpr int kFrequencyMaximum = 6553;
constexpr int kFrequencyDefault = 100;

using ui::named;

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    return ui::namedLabel(parent, name, text);
}

QLabel* unitLabel(QWidget* parent, const char* name)
{
    QLabel* unit = label(parent, name, QStringLiteral("µS"));
    unit->setMinimumWidth(kUnitWidth);
    return unit;
}

QLabel* hint(QWidget* parent, const char* name)
{
    return label(parent, name, QStringLiteral("alle Leitwertangaben pro cm"));
}

QGroupBox* group(QWidget* parent, const char* name, const QString& title)
{
    return named(new QGroupBox(title, parent), name);
}

// The parent decides which buttons exclude each other: Qt treats radio buttons under one parent as
// one group. Each choice therefore needs its own group box; with the page as common parent,
// checking RB_TK_NAT would uncheck RB_ZK_1.
QRadioButton* radio(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    QRadioButton* button = named(new QRadioButton(caption, parent), name);
    button->setChecked(checked);
    return button;
}

QComboBox* comboBox(QWidget* parent, const char* name, const QStringList& items, int index)
{
    QComboBox* box = named(new QComboBox(parent), name);
    // Items come before the index, since an index set on an empty list selects nothing.
    box->addItems(items);
    box->setCurrentIndex(index);
    box->setMinimumWidth(kComboWidth);
    return box;
}

// Accepts any text by itself, as no validator is set. Which keys and texts count is decided by the
// model, to which the binding hands key presses and text changes.
QLineEdit* delayEdit(QWidget* parent, const char* name)
{
    QLineEdit* edit = named(new QLineEdit(QStringLiteral("0"), parent), name);
    edit->setFixedWidth(kDelayWidth);
    return edit;
}

// The name goes to the widget's constructor instead of through named(). Pass a start value that
// lies within minimum and maximum.
FloatSpinEdit* spinEdit(QWidget* parent, const char* name, double minimum, double maximum,
                        double value)
{
    auto* edit = new FloatSpinEdit(name, minimum, maximum, value, parent);
    edit->setFixedWidth(kSpinWidth);
    return edit;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    return ui::namedButton(parent, name, caption);
}

// A new page column, or the page's own one when the page already has content.
QBoxLayout* pageColumn(QWidget* page)
{
    // A page without a layout yields null here and gets a new column below. A page that does have
    // a layout must have a box layout, because Qt installs only one layout per widget.
    if (auto* existing = qobject_cast<QBoxLayout*>(page->layout()))
        return existing;
    return new QVBoxLayout(page);
}

}  // namespace

SettingsPages::SettingsPages(QWidget* einstellungen, QWidget* leds, QWidget* relais,
                             QWidget* signalgeber, QWidget* analogausgang)
{
    buildEinstellungen(einstellungen);
    buildLeds(leds);
    buildRelais(relais);
    buildSignalgeber(signalgeber);
    buildAnalogausgang(analogausgang);
}

void SettingsPages::buildEinstellungen(QWidget* page)
{
    // Created without a parent, because insertLayout() at the end hands it to the page's column;
    // the group boxes have the page as parent already.
    auto* grid = new QGridLayout;

    QGroupBox* messbereich =
        group(page, "GroupBoxMessbereich", QStringLiteral("Mesbereich Auswahl"));
    auto* messbereichColumn = new QVBoxLayout(messbereich);
    // The captions follow the order of measuringRanges(), so an item's index is also the index of
    // its range in that table.
    QStringList captions;
    for (const MeasuringRange& range : measuringRanges())
        captions << range.caption;
    // Start index 5 picks the sixth range, so the table must hold at least six; with fewer the
    // list would start with nothing selected.
    CB_Messbereich = comboBox(messbereich, "CB_Messbereich", captions, 5);
    CB_Messbereich->setMaxVisibleItems(captions.size());
    // Left alignment keeps the list at its own width; without it the column would stretch it
    // across the box.
    messbereichColumn->addWidget(CB_Messbereich, 0, Qt::AlignLeft);
    messbereichColumn->addWidget(hint(messbereich, "LabelProCmEinstellungen"));
    messbereichColumn->addStretch(1);
    grid->addWidget(messbereich, 0, 0, 1, 2);

    QGroupBox* zellkonstante =
        group(page, "GroupBoxZellkonstante", QStringLiteral("Zellkonstante"));
    auto* zkColumn = new QVBoxLayout(zellkonstante);
    RB_ZK_1 = radio(zellkonstante, "RB_ZK_1", QStringLiteral("ZK 1"), true);
    RB_ZK_01 = radio(zellkonstante, "RB_ZK_01", QStringLiteral("ZK 01"), false);
    RB_ZK_001 = radio(zellkonstante, "RB_ZK_001", QStringLiteral("ZK 001"), false);
    for (QRadioButton* rb : {RB_ZK_1, RB_ZK_01, RB_ZK_001})
        zkColumn->addWidget(rb);
    grid->addWidget(zellkonstante, 0, 2);

    QGroupBox* abgleich = group(page, "GroupBoxZKAbgleich", QStringLiteral("ZK Abgleich"));
    auto* abgleichRow = new QHBoxLayout(abgleich);
    FSE_ZK = spinEdit(abgleich, "FSE_ZK", -12.0, 12.0, 0.0);
    abgleichRow->addWidget(FSE_ZK);
    abgleichRow->addWidget(label(abgleich, "LabelZKProzent", QStringLiteral("%")));
    abgleichRow->addStretch(1);
    grid->addWidget(abgleich, 1, 0);

    QGroupBox* kompensation =
        group(page, "GroupBoxTK", QStringLiteral("Temperaturkompensation"));
    auto* tkGrid = new QGridLayout(kompensation);
    RB_TK_NAT = radio(kompensation, "RB_TK_NAT", QStringLiteral("TK-Nat "), true);
    RB_TK_LIN = radio(kompensation, "RB_TK_LIN", QStringLiteral("TK-Lin"), false);
    SE_TK_LIN = spinEdit(kompensation, "SE_TK_LIN", 0.0, 6.0, 0.0);
    // Replaces the 90 that spinEdit() has just fixed, so this line has to follow the call.
    SE_TK_LIN->setFixedWidth(70);
    tkGrid->addWidget(RB_TK_NAT, 0, 0);
    tkGrid->addWidget(RB_TK_LIN, 1, 0);
    tkGrid->addWidget(SE_TK_LIN, 1, 1);
    tkGrid->addWidget(label(kompensation, "LabelTKProzent", QStringLiteral("%")), 1, 2);
    // Column 3 stays empty and takes the spare width, which keeps the controls together at the
    // left. The switch-point grids and list grids of the other pages use an empty last column the
    // same way.
    tkGrid->setColumnStretch(3, 1);
    grid->addWidget(kompensation, 1, 1);

    QGroupBox* referenz = group(page, "GroupBoxRT", QStringLiteral("Referenz Temperatur"));
    auto* rtColumn = new QVBoxLayout(referenz);
    RB_RT_20 = radio(referenz, "RB_RT_20", QStringLiteral("20°"), false);
    RB_RT_25 = radio(referenz, "RB_RT_25", QStringLiteral("25°"), true);
    rtColumn->addWidget(RB_RT_20);
    rtColumn->addWidget(RB_RT_25);
    grid->addWidget(referenz, 1, 2);

    // The measuring mode travels with the device but is not offered to the operator.
    GroupBoxMessart = group(page, "GroupBoxMessart", QStringLiteral("Messart"));
    auto* messartColumn = new QVBoxLayout(GroupBoxMessart);
    RB_LF = radio(GroupBoxMessart, "RB_LF", QStringLiteral("Leitfähigkeit (Siemens)"), true);
    RB_Ohm = radio(GroupBoxMessart, "RB_Ohm", QStringLiteral("Widerstand (Ohm)"), false);
    messartColumn->addWidget(RB_LF);
    messartColumn->addWidget(RB_Ohm);
    // A child widget appears together with its parent unless it is hidden explicitly. This box is
    // in no layout, so if shown it would lie over the page's top left corner.
    GroupBoxMessart->hide();

    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    // Position 0 puts the grid above whatever the page already holds; the other builders append
    // below instead.
    pageColumn(page)->insertLayout(0, grid);
}

void SettingsPages::buildLeds(QWidget* page)
{
    QBoxLayout* column = pageColumn(page);
    QGroupBox* schaltpunkte = group(page, "GroupBoxLEDs", QStringLiteral("Schaltpunkte"));
    auto* grid = new QGridLayout(schaltpunkte);
    grid->addWidget(label(schaltpunkte, "LabelLEDVon", QStringLiteral("von:")), 0, 1);
    grid->addWidget(label(schaltpunkte, "LabelLEDBis", QStringLiteral("bis:")), 0, 3);
    grid->addWidget(label(schaltpunkte, "LabelLEDRot", QStringLiteral("rot")), 1, 0);
    grid->addWidget(label(schaltpunkte, "LabelLEDGruen", QStringLiteral("grün")), 2, 0);

    FloatSpinEdit_r_min = spinEdit(schaltpunkte, "FloatSpinEdit_r_min", 0, 5000, 2000);
    FloatSpinEdit_r_max = spinEdit(schaltpunkte, "FloatSpinEdit_r_max", 0, 5000, 5000);
    FloatSpinEdit_g_min = spinEdit(schaltpunkte, "FloatSpinEdit_g_min", 0, 5000, 0);
    FloatSpinEdit_g_max = spinEdit(schaltpunkte, "FloatSpinEdit_g_max", 0, 5000, 3000);
    // The numbers run down the columns, not along the rows: eLabel1 and eLabel2 stand beside the
    // lower values of red and green, eLabel3 and eLabel4 beside the upper ones.
    eLabel1 = unitLabel(schaltpunkte, "eLabel1");
    eLabel2 = unitLabel(schaltpunkte, "eLabel2");
    eLabel3 = unitLabel(schaltpunkte, "eLabel3");
    eLabel4 = unitLabel(schaltpunkte, "eLabel4");
    grid->addWidget(FloatSpinEdit_r_min, 1, 1);
    grid->addWidget(eLabel1, 1, 2);
    grid->addWidget(FloatSpinEdit_r_max, 1, 3);
    grid->addWidget(eLabel3, 1, 4);
    grid->addWidget(FloatSpinEdit_g_min, 2, 1);
    grid->addWidget(eLabel2, 2, 2);
    grid->addWidget(FloatSpinEdit_g_max, 2, 3);
    grid->addWidget(eLabel4, 2, 4);
    grid->setColumnMinimumWidth(0, 50);
    grid->setColumnMinimumWidth(2, 40);
    grid->setColumnStretch(5, 1);

    column->addWidget(schaltpunkte);
    column->addWidget(hint(page, "LabelProCmLEDs"));
    // Takes up the height left over, so the controls stay at the top instead of spreading down the
    // page.
    column->addStretch(1);
}

// Builds both faces of the page at once: the switch points, and the scale text with the frequency
// test. The page starts as function index 0, "Schaltpunkte", needs it, with the second set hidden,
// so the start index and the hide() calls below have to agree.
void SettingsPages::buildRelais(QWidget* page)
{
    QBoxLayout* column = pageColumn(page);

    auto* lists = new QGridLayout;
    lists->addWidget(label(page, "LabelRelaisQuelle", QStringLiteral("Quelle")), 0, 0);
    // The position of an item carries its meaning, as refillTranslatedLists() later replaces the
    // texts and restores only the index. Both lists here must therefore keep two items in the same
    // order as the messages there.
    CB_relias_quelle = comboBox(page, "CB_relias_quelle",
                                {QStringLiteral("LF"), QStringLiteral("Temperatur")}, 0);
    lists->addWidget(CB_relias_quelle, 0, 1);
    lists->addWidget(label(page, "LabelRelaisFunktion", QStringLiteral("Funktion:")), 1, 0);
    CB_relais_funktion =
        comboBox(page, "CB_relais_funktion",
                 {QStringLiteral("Schaltpunkte"), QStringLiteral("Impulse prop Messwert")}, 0);
    lists->addWidget(CB_relais_funktion, 1, 1);
    lists->setColumnMinimumWidth(0, 140);
    lists->setColumnStretch(2, 1);
    column->addLayout(lists);

    // No frame around the switch points: with the function "Impulse prop Messwert" the
    // page rules hide every one of them, and an empty frame would stay behind.
    QWidget* schaltpunkte = page;
    auto* grid = new QGridLayout;
    Label10 = label(schaltpunkte, "Label10", QStringLiteral("von:"));
    FloatSpinEdit_relais_min = spinEdit(schaltpunkte, "FloatSpinEdit_relais_min", 0, 5000, 4500);
    eLabel7 = unitLabel(schaltpunkte, "eLabel7");
    Label11 = label(schaltpunkte, "Label11", QStringLiteral("bis:"));
    FloatSpinEdit_relais_max = spinEdit(schaltpunkte, "FloatSpinEdit_relais_max", 0, 5000, 5000);
    eLabel8 = unitLabel(schaltpunkte, "eLabel8");
    grid->addWidget(Label10, 0, 0);
    grid->addWidget(FloatSpinEdit_relais_min, 0, 1);
    grid->addWidget(eLabel7, 0, 2);
    grid->addWidget(Label11, 0, 3);
    grid->addWidget(FloatSpinEdit_relais_max, 0, 4);
    grid->addWidget(eLabel8, 0, 5);

    CB_Relais_Invert = named(new QCheckBox(QStringLiteral("Invertiert"), schaltpunkte),
                             "CB_Relais_Invert");
    grid->addWidget(CB_Relais_Invert, 1, 0, 1, 3);

    Label14 = label(schaltpunkte, "Label14", QStringLiteral("Einschaltverzögerung:"));
    edit_relais_verz_ein = delayEdit(schaltpunkte, "edit_relais_verz_ein");
    Label24 = label(schaltpunkte, "Label24", QStringLiteral("Sekunden"));
    Label15 = label(schaltpunkte, "Label15", QStringLiteral("Ausschaltverzögerung:"));
    edit_relais_verz_aus = delayEdit(schaltpunkte, "edit_relais_verz_aus");
    Label25 = label(schaltpunkte, "Label25", QStringLiteral("Sekunden"));
    // The caption spans columns 0 and 1 and the field columns 2 and 3, so the long delay captions
    // use the room of "von:" and its edit instead of widening the first column.
    grid->addWidget(Label14, 2, 0, 1, 2);
    grid->addWidget(edit_relais_verz_ein, 2, 2, 1, 2);
    grid->addWidget(Label24, 2, 4);
    grid->addWidget(Label15, 3, 0, 1, 2);
    grid->addWidget(edit_relais_verz_aus, 3, 2, 1, 2);
    grid->addWidget(Label25, 3, 4);
    grid->setColumnStretch(6, 1);
    column->addLayout(grid);

    // Shown with the function "Impulse prop Messwert" only; the page rules switch them.
    LabelKanal1Scale = label(page, "LabelKanal1Scale", QString());
    // While hidden it takes no room in the column, and the controls below move up; the layout
    // makes place again when it is shown.
    LabelKanal1Scale->hide();
    column->addWidget(LabelKanal1Scale);

    GroupBoxFrequenz = group(page, "GroupBoxFrequenz", QStringLiteral("Frequenz Test"));
    auto* frequenzRow = new QHBoxLayout(GroupBoxFrequenz);
    SpinEditFreq1 = new WholeSpinEdit("SpinEditFreq1", kFrequencyMinimum, kFrequencyMaximum,
                                      kFrequencyDefault, GroupBoxFrequenz);
    SpinEditFreq1->setFixedWidth(kSpinWidth);
    BtnSetFrq = button(GroupBoxFrequenz, "BtnSetFrq", QStringLiteral("Set Freq."));
    BtnMesswert2 = button(GroupBoxFrequenz, "BtnMesswert2", QStringLiteral("Messwert"));
    frequenzRow->addWidget(SpinEditFreq1);
    frequenzRow->addWidget(label(GroupBoxFrequenz, "LabelFreqHz", QStringLiteral("Hz")));
    frequenzRow->addWidget(BtnSetFrq);
    frequenzRow->addWidget(BtnMesswert2);
    frequenzRow->addStretch(1);
    GroupBoxFrequenz->hide();
    column->addWidget(GroupBoxFrequenz);

    column->addWidget(hint(page, "LabelProCmRelais"));
    column->addStretch(1);
}

void SettingsPages::buildSignalgeber(QWidget* page)
{
    QBoxLayout* column = pageColumn(page);
    cbPiezoAktiv = named(new QCheckBox(QStringLiteral("Aktiv"), page), "cbPiezoAktiv");
    cbPiezoAktiv->setChecked(true);
    column->addWidget(cbPiezoAktiv);

    QGroupBox* schaltpunkte = group(page, "GroupBoxPiezo", QStringLiteral("Schaltpunkte"));
    auto* grid = new QGridLayout(schaltpunkte);
    cb_piezo_alarm = named(new QCheckBox(QStringLiteral("Alarm (wird nicht zurückgesetzt)"),
                                         schaltpunkte),
                           "cb_piezo_alarm");
    grid->addWidget(cb_piezo_alarm, 0, 0, 1, 6);

    FloatSpinEdit_piezo_min = spinEdit(schaltpunkte, "FloatSpinEdit_piezo_min", 0, 5000, 4500);
    FloatSpinEdit_piezo_max = spinEdit(schaltpunkte, "FloatSpinEdit_piezo_max", 0, 5000, 5000);
    eLabel5 = unitLabel(schaltpunkte, "eLabel5");
    eLabel6 = unitLabel(schaltpunkte, "eLabel6");
    grid->addWidget(label(schaltpunkte, "LabelPiezoVon", QStringLiteral("von:")), 1, 0);
    grid->addWidget(FloatSpinEdit_piezo_min, 1, 1);
    grid->addWidget(eLabel5, 1, 2);
    grid->addWidget(label(schaltpunkte, "LabelPiezoBis", QStringLiteral("bis:")), 1, 3);
    grid->addWidget(FloatSpinEdit_piezo_max, 1, 4);
    grid->addWidget(eLabel6, 1, 5);

    edit_piezo_verz_ein = delayEdit(schaltpunkte, "edit_piezo_verz_ein");
    // This row is held in members because it comes and goes with the alarm box; the captions of
    // the switch-on delay are created in place, without a pointer.
    Label13 = label(schaltpunkte, "Label13", QStringLiteral("Ausschaltverzögerung:"));
    edit_piezo_verz_aus = delayEdit(schaltpunkte, "edit_piezo_verz_aus");
    Label23 = label(schaltpunkte, "Label23", QStringLiteral("Sekunden"));
    grid->addWidget(label(schaltpunkte, "LabelPiezoEin", QStringLiteral("Einschaltverzögerung:")),
                    2, 0, 1, 2);
    grid->addWidget(edit_piezo_verz_ein, 2, 2, 1, 2);
    grid->addWidget(label(schaltpunkte, "LabelPiezoEinSekunden", QStringLiteral("Sekunden")), 2, 4);
    grid->addWidget(Label13, 3, 0, 1, 2);
    grid->addWidget(edit_piezo_verz_aus, 3, 2, 1, 2);
    grid->addWidget(Label23, 3, 4);
    // "Alarm" hides the switch-off delay; the rows keep their places.
    for (QWidget* control : std::initializer_list<QWidget*>{Label13, edit_piezo_verz_aus, Label23})
        ui::keepPlaceWhenHidden(control);
    grid->setColumnStretch(6, 1);
    column->addWidget(schaltpunkte);

    column->addWidget(hint(page, "LabelProCmPiezo"));
    column->addStretch(1);
}

void SettingsPages::buildAnalogausgang(QWidget* page)
{
    QBoxLayout* column = pageColumn(page);

    auto* lists = new QGridLayout;
    lists->addWidget(label(page, "LabelAnalogQuelle", QStringLiteral("Quelle")), 0, 0);
    // Starts with index 1, unlike the relay's source list. The same two items in the same order
    // are needed, because refillTranslatedLists() gives both source lists the same messages.
    CB_analog_quelle = comboBox(page, "CB_analog_quelle",
                                {QStringLiteral("LF"), QStringLiteral("Temperatur")}, 1);
    lists->addWidget(CB_analog_quelle, 0, 1);
    CB_AnalogOut = comboBox(page, "CB_AnalogOut",
                            {QStringLiteral("0..20mA"), QStringLiteral("4..20mA")}, 0);
    lists->addWidget(CB_AnalogOut, 0, 2);
    LabelAnalogScale = label(page, "LabelAnalogScale", QString());
    lists->addWidget(LabelAnalogScale, 1, 1, 1, 2);
    lists->setColumnStretch(3, 1);
    column->addLayout(lists);

    QGroupBox* ausgangstest = group(page, "GroupBoxAusgangstest", QStringLiteral("Ausgangstest"));
    auto* testRow = new QHBoxLayout(ausgangstest);
    Btn0mA = button(ausgangstest, "Btn0mA", QStringLiteral("0mA"));
    Btn4mA = button(ausgangstest, "Btn4mA", QStringLiteral("4mA"));
    Btn10mA = button(ausgangstest, "Btn10mA", QStringLiteral("10mA"));
    Btn20mA = button(ausgangstest, "Btn20mA", QStringLiteral("20mA"));
    BtnMesswert = button(ausgangstest, "BtnMesswert", QStringLiteral("Messwert"));
    for (QPushButton* b : {Btn0mA, Btn4mA, Btn10mA, Btn20mA, BtnMesswert})
        testRow->addWidget(b);
    testRow->addStretch(1);
    column->addWidget(ausgangstest);

    column->addWidget(hint(page, "LabelProCmAnalog"));
    column->addStretch(1);
}

// --- reading ------------------------------------------------------------------------

std::array<FloatSpinEdit*, 8> SettingsPages::switchPointEdits() const
{
    // The position identifies the point: the lower value of pair p is at 2 * p, the upper at 2 * p
    // + 1. The relay is pair 2, so its upper edit is at 2 * 2 + 1 = 5.
    return {FloatSpinEdit_r_min,      FloatSpinEdit_r_max,      FloatSpinEdit_g_min,
            FloatSpinEdit_g_max,      FloatSpinEdit_relais_min, FloatSpinEdit_relais_max,
            FloatSpinEdit_piezo_min,  FloatSpinEdit_piezo_max};
}

std::array<QLabel*, 8> SettingsPages::unitLabels() const
{
    // Ordered by the number in the name, which is not the order of switchPointEdits(): index 4 is
    // eLabel5, beside the sounder's lower edit, while edit 4 is the relay's lower one. Do not pair
    // the two arrays by index.
    return {eLabel1, eLabel2, eLabel3, eLabel4, eLabel5, eLabel6, eLabel7, eLabel8};
}

}  // namespace config
