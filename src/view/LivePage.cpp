#include "view/LivePage.h"

#include "view/LogView.h"
#include "view/NamedWidgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// The live values and their captions use a 16-pixel "Sans" font.
QLabel* makeLargeLabel(QWidget* parent, const char* name, const QString& text,
                       Qt::Alignment alignment)
{
    QLabel* label = ui::namedLabel(parent, name, text);
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(16);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

}  // namespace

LivePage::LivePage(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);

    grid->addWidget(ui::namedLabel(this, "Label41", QStringLiteral("Messen")), 0, 0);
    SB_Autoget = new QToolButton(this);
    SB_Autoget->setObjectName(QStringLiteral("SB_Autoget"));
    SB_Autoget->setFixedSize(32, 32);
    SB_Autoget->setIconSize(QSize(24, 24));
    grid->addWidget(SB_Autoget, 0, 1, Qt::AlignLeft);

    const auto right = Qt::AlignRight;
    const auto left = Qt::AlignLeft;
    const QString na = QStringLiteral("n/a");
    grid->addWidget(makeLargeLabel(this, "Label32", QStringLiteral("Temperatur:"), right), 1, 0);
    TempLabel = makeLargeLabel(this, "TempLabel", na, left);
    grid->addWidget(TempLabel, 1, 1);
    grid->addWidget(makeLargeLabel(this, "Label33", QStringLiteral("Ohm Unkompensiert:"), right), 2, 0);
    OhmLabel = makeLargeLabel(this, "OhmLabel", na, left);
    grid->addWidget(OhmLabel, 2, 1);
    grid->addWidget(makeLargeLabel(this, "Label35", QStringLiteral("LF-UnKompensiert:"), right), 3, 0);
    LFLabelUnKomp = makeLargeLabel(this, "LFLabelUnKomp", na, left);
    grid->addWidget(LFLabelUnKomp, 3, 1);
    grid->addWidget(makeLargeLabel(this, "Label36", QStringLiteral("LF-Kompensiert:"), right), 4, 0);
    LFLabelKomp = makeLargeLabel(this, "LFLabelKomp", na, left);
    grid->addWidget(LFLabelKomp, 4, 1);

    grid->addWidget(ui::namedLabel(this, "Label21", QStringLiteral("alle Leitwertangaben pro cm")), 5, 0, 1, 2);
    LabelZKLive = ui::namedLabel(this, "LabelZKLive", QStringLiteral("ZK: ?"));
    grid->addWidget(LabelZKLive, 6, 0, 1, 2);
    LabelMWLive = ui::namedLabel(this, "LabelMWLive", QStringLiteral("LabelMWLive"));
    grid->addWidget(LabelMWLive, 7, 0, 1, 2);
    Label43 = ui::namedLabel(this, "Label43", QStringLiteral("Label43"));
    grid->addWidget(Label43, 8, 0, 1, 2);

    BtnGetMesswert = new QPushButton(QStringLiteral("Get"), this);
    BtnGetMesswert->setObjectName(QStringLiteral("BtnGetMesswert"));
    BtnGetMesswert->hide();

    // Cleared and refilled by every measurement answer, also while it is hidden.
    Memo3 = new LogView(this);
    Memo3->setObjectName(QStringLiteral("Memo3"));
    Memo3->hide();
    grid->addWidget(Memo3, 0, 2, 9, 1);

    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(9, 1);
}
