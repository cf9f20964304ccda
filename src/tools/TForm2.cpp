#include "tools/TForm2.h"

#include "view/NamedWidgets.h"

#include "text/MessageCatalogue.h"
#include "tools/ProgressHost.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 393;
constexpr int kHeight = 234;

using ui::named;

}  // namespace

TForm2::TForm2(ProgressHost* host, QWidget* parent) : QDialog(parent), host_(host)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Kommunikation"));
    setModal(false);

    auto* column = new QVBoxLayout(this);

    Label1 = named(new QLabel(this), "Label1");
    Label1->setWordWrap(true);
    QFont stepFont = Label1->font();
    stepFont.setBold(true);
    Label1->setFont(stepFont);
    column->addWidget(Label1);

    Log = named(new QPlainTextEdit(this), "Log");
    Log->setReadOnly(true);
    // Every error answer lists its text, also when no exchange is open; like the other
    // logs the list keeps only its newest lines.
    Log->setMaximumBlockCount(kErrorLineLimit);
    Log->hide();
    column->addWidget(Log, 1);
    // Takes the room of the memo while it is hidden, so the bar stays at the bottom.
    column->addStretch(0);

    Label2 = named(new QLabel(QStringLiteral("Fortschritt"), this), "Label2");
    column->addWidget(Label2);

    ProgressBar1 = named(new QProgressBar(this), "ProgressBar1");
    ProgressBar1->setRange(0, kFullBarTicks);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    column->addWidget(ProgressBar1);

    auto* panel = named(new QFrame(this), "Panel1");
    panel->setFrameShape(QFrame::StyledPanel);
    Panel1 = panel;
    auto* buttonRow = new QHBoxLayout(panel);
    buttonRow->addStretch(1);
    Button1 = named(new QPushButton(QStringLiteral("Schließen"), panel), "Button1");
    buttonRow->addWidget(Button1);
    buttonRow->addStretch(1);
    column->addWidget(panel);

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(kTimerIntervalMs);

    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);

    resize(kWidth, kHeight);
}

void TForm2::OpenProgress(const QString& message)
{
    if (host_)
        host_->setAutoGetActive(false);
    tickCount_ = 0;
    ProgressBar1->setValue(0);
    Timer1->start();
    Label1->setText(message);
    Log->clear();
    Log->hide();
}

void TForm2::FinishProgress()
{
    Timer1->stop();
    hide();
    if (host_ && host_->InternValue() == 0)
        host_->setAutoGetActive(true);
}

void TForm2::FailProgress(const QString& message)
{
    Timer1->stop();
    if (message.isEmpty())
        return;
    // The answer handling joins catalogue texts with a single carriage return; each part
    // is a line of its own in the memo.
    QString lines = message;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Log->show();
    Log->appendPlainText(lines);
}

void TForm2::Button1Click()
{
    // Only hides: a dialog closed while waiting keeps counting and times out unseen.
    hide();
}

void TForm2::Timer1Timer()
{
    if (tickCount_ < kFullBarTicks) {
        ++tickCount_;
        ProgressBar1->setValue(tickCount_);
    } else {
        Label1->setText(msg::rs(msg::rstimeout));
        Timer1->stop();
    }
}
