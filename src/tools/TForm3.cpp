/*
 * Builds a small warning window from a fixed text and three buttons. Each button's slot hides the
 * window, and the third then emits showDifferences(), leaving the comparison to whoever is
 * connected. The window keeps no state of its own, so it can be shown again at any time.
 */
#include "tools/TForm3.h"

#include "view/NamedWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 479;
constexpr int kHeight = 240;

using ui::named;

}  // namespace

QStringList TForm3::warningLines()
{
    // The empty entry becomes the blank line before "Abhilfe:" once the constructor joins the list
    // with line feeds.
    return {
        QStringLiteral("Achtung,"),
        QStringLiteral("eine Livedarstellung der Messdaten ist nicht möglich."),
        QStringLiteral("Die Konfig der KORVAX und die Config auf dem PC stimmen nicht überein."),
        QString(),
        QStringLiteral("Abhilfe:"),
        QStringLiteral("Laden sie die Konfig der KORVAX mittels \"Lesen\""),
        QStringLiteral("oder"),
        QStringLiteral("Schreiben sie die Aktuelle konfik vom PC mittels \"Schreiben\""),
    };
}

TForm3::TForm3(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QString());
    // Non-modal, so the main window stays usable while the warning is open.
    setModal(false);

    auto* column = new QVBoxLayout(this);
    Label1 = named(new QLabel(warningLines().join(QLatin1Char('\n')), this), "Label1");
    // Fixed to plain text so that Qt does not guess the format; in rich text the line feeds would
    // collapse into blanks.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(Label1, 1);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    Button1 = named(new QPushButton(QStringLiteral("Verstanden"), this), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("Konfig Lesen"), this), "Button2");
    Button3 = named(new QPushButton(QStringLiteral("Unterschiede anzeigen"), this), "Button3");
    buttonRow->addWidget(Button1);
    buttonRow->addWidget(Button2);
    buttonRow->addWidget(Button3);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);

    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm3::Button3Click);

    resize(kWidth, kHeight);
}

void TForm3::Button1Click()
{
    hide();
}

void TForm3::Button2Click()
{
    // Despite its caption this only closes the warning; polling stays off as well.
    hide();
}

void TForm3::Button3Click()
{
    // Hidden before the signal goes out: directly connected slots run inside the emit, and the
    // warning should be gone by then.
    hide();
    emit showDifferences();
}
