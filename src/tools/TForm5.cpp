/*
 * Shows a running text log with a button row below it. The main window's refreshes arrive through
 * appendUpdatePanelTrace(), one call adding one entry, and "Clear" empties the list.
 */
#include "tools/TForm5.h"

#include "view/LogView.h"
#include "view/NamedWidgets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 365;
constexpr int kHeight = 425;
// Handed to LogView as its line limit, which bounds the memory the log can take.
constexpr int kLineLimit = 50000;

using ui::named;

}  // namespace

TForm5::TForm5(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Log"));

    auto* column = new QVBoxLayout(this);
    // With no margins or spacing the log reaches the window's edges and sits directly on the
    // button panel.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Every refresh adds a line; keep the newest ones for a session that runs for days.
    MemoLog = named(new LogView(this, kLineLimit), "MemoLog");
    column->addWidget(MemoLog, 1);

    auto* panel = named(new QFrame(this), "Panel1");
    panel->setFrameShape(QFrame::StyledPanel);
    Panel1 = panel;
    auto* buttonRow = new QHBoxLayout(panel);
    Button1 = named(new QPushButton(QStringLiteral("Clear"), panel), "Button1");
    buttonRow->addWidget(Button1);
    // The stretch after the button keeps it at the left.
    buttonRow->addStretch(1);
    column->addWidget(panel);

    connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);

    resize(kWidth, kHeight);
}

void TForm5::appendUpdatePanelTrace(const QString& tag)
{
    MemoLog->appendPlainText(QStringLiteral("UpdatePanel von: ") + tag);
}

void TForm5::Button1Click()
{
    MemoLog->clear();
}
