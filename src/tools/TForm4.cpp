/*
 * A keypad calculator in which mouse and keyboard share one path. Key presses are translated to a
 * button's object name and clicked, so the button slots do the work in both cases. Digits and the
 * multiplier keys all end in append(), which extends the entry in Edit1 and recalculates Label1
 * from the whole entry. The object names given in the constructor are therefore part of the logic
 * and must match those in keyPressEvent().
 */
#include "tools/TForm4.h"

#include "tools/Conductance.h"
#include "view/NamedWidgets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using ui::named;
using ui::namedButton;

// One key of the window, placed where the operator finds it.
QPushButton* key(QWidget* parent, const char* name, const QString& caption, QRect where)
{
    auto* button = namedButton(parent, name, caption);
    button->setGeometry(where);
    // Without focus on the buttons, key presses reach the window's own keyPressEvent(), and the
    // space bar cannot press whichever key was clicked last.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

// Qt::Window makes this a window of its own even when it has a parent.
TForm4::TForm4(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Rechner"));
    // The size is fixed because the controls sit at absolute positions with no layout to move
    // them.
    setFixedSize(240, 235);

    Label1 = ui::namedLabel(this, "Label1", QStringLiteral("Label1"));
    Label1->setGeometry(16, 8, 208, 20);
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit1->setGeometry(16, 32, 96, 27);
    // Disabled, so nothing can be typed into it directly and the entry changes just through the
    // keys.
    Edit1->setEnabled(false);

    // Digit keys 1..9 in three rows of three, "0" below the middle column.
    static const char* const kDigitNames[] = {"Button1", "Button2", "Button3", "Button4",
                                              "Button5", "Button6", "Button7", "Button8",
                                              "Button9"};
    for (int digit = 1; digit <= 9; ++digit) {
        // Digit 6, for example, gives row 1 and column 2, which places it at x 96, y 112.
        const int row = (digit - 1) / 3, column = (digit - 1) % 3;
        auto* button = key(this, kDigitNames[digit - 1], QString::number(digit),
                           QRect(16 + 40 * column, 72 + 40 * row, 30, 30));
        connect(button, &QPushButton::clicked, this, &TForm4::ButtonClick);
    }
    // "0" stands outside the loop because its name, Button10, does not follow its digit.
    auto* zero = key(this, "Button10", QStringLiteral("0"), QRect(56, 192, 30, 30));
    connect(zero, &QPushButton::clicked, this, &TForm4::ButtonClick);

    Button15 = key(this, "Button15", QStringLiteral("C"), QRect(16, 192, 30, 30));
    Button11 = key(this, "Button11", QStringLiteral("Ohm"), QRect(144, 72, 60, 30));
    Button12 = key(this, "Button12", QStringLiteral("Killo"), QRect(144, 112, 60, 30));
    Button13 = key(this, "Button13", QStringLiteral("Mega"), QRect(144, 152, 60, 30));
    Button14 = key(this, "Button14", QStringLiteral("Schließen"), QRect(149, 192, 75, 30));
    connect(Button11, &QPushButton::clicked, this, &TForm4::Button11Click);
    connect(Button12, &QPushButton::clicked, this, &TForm4::Button12Click);
    connect(Button13, &QPushButton::clicked, this, &TForm4::Button13Click);
    connect(Button14, &QPushButton::clicked, this, &TForm4::Button14Click);
    connect(Button15, &QPushButton::clicked, this, &TForm4::Button15Click);
}

void TForm4::keyPressEvent(QKeyEvent* event)
{
    QString name;
    const int key = event->key();
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        name = QStringLiteral("Button%1").arg(key - Qt::Key_0);
    else if (key == Qt::Key_0)
        name = QStringLiteral("Button10");
    else if (key == Qt::Key_O)
        name = QStringLiteral("Button11");
    else if (key == Qt::Key_K)
        name = QStringLiteral("Button12");
    else if (key == Qt::Key_M)
        name = QStringLiteral("Button13");
    else if (key == Qt::Key_Escape)
        name = QStringLiteral("Button14");
    else if (key == Qt::Key_C || key == Qt::Key_Delete || key == Qt::Key_Backspace)
        name = QStringLiteral("Button15");
    // An unmapped key leaves the name empty and so yields no button.
    auto* button = name.isEmpty() ? nullptr : findChild<QPushButton*>(name);
    // The keypad modifier is allowed so that number pad digits count. With any other modifier the
    // event goes to the base class, so Ctrl+C does not clear the entry.
    if (!button || (event->modifiers() & ~Qt::KeypadModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    button->click();
}

void TForm4::ButtonClick()
{
    // The pressed button is known just from sender(), and its caption is the digit to enter. A
    // direct call has no sender and appends nothing.
    if (auto* button = qobject_cast<QPushButton*>(sender()))
        append(button->text());
}

void TForm4::Button11Click()
{
    // "Ohm" is the unit the entry already has.
}

void TForm4::Button12Click()
{
    // Multiplies by appending zeros to the text: "47" becomes "47000", and a second press makes it
    // "47000000".
    append(QStringLiteral("000"));
}

void TForm4::Button13Click()
{
    append(QStringLiteral("000000"));
}

void TForm4::Button14Click()
{
    hide();
}

void TForm4::Button15Click()
{
    Edit1->clear();
}

void TForm4::append(const QString& digits)
{
    Edit1->setText(Edit1->text() + digits);
    // Reads the entry back after it was extended, so the line above must come first.
    Label1->setText(tools::conductanceText(Edit1->text()));
}
