/*
 * Shows a finished comparison as a read-only table with a count above it and buttons below. The
 * constructor copies the comparison's texts into table items and keeps no reference to it, so the
 * window does not follow later changes. The two transfer buttons only run callbacks that the owner
 * sets on the window after constructing it, and closing the window deletes it.
 */
#include "tools/CompareWindow.h"

#include "text/MessageCatalogue.h"
#include "view/NamedWidgets.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using ui::named;
using ui::namedButton;

const QColor kDifferingBackground(255, 214, 214);

void fillRow(QTableWidget& table, int index, const protocol::ComparisonRow& row)
{
    // Same order as the header labels set in the constructor; the loop's 4 and the table's column
    // count go with it.
    const QString cells[] = {row.page, row.caption, row.deviceValue, row.windowValue};
    for (int column = 0; column < 4; ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        // Leaving out Qt::ItemIsEditable keeps the cell read-only while its row can still be
        // selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (row.differs) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            item->setBackground(kDifferingBackground);
        }
        table.setItem(index, column, item);
    }
}

}  // namespace

CompareWindow::CompareWindow(const protocol::FrameComparison& comparison, Source source,
                             QWidget* parent, const QString& fileName)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CompareWindow"));
    setWindowTitle(fileName.isEmpty() ? msg::rs(msg::rsvgtitel)
                                      : msg::rs(msg::rsvgtitel) + QStringLiteral(" – ")
                                            + QFileInfo(fileName).fileName());
    // The window must be created with new, and pointers to it must not be used once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(this);

    // The first arg fills the lowest-numbered marker with the count of differing rows, the second
    // the next one with the count of all rows, such as 3 and 40.
    LabelAnzahl = ui::namedLabel(
        this, "LabelAnzahl",
        msg::rs(msg::rsvganzahl).arg(comparison.differing).arg(comparison.rows.size()));
    column->addWidget(LabelAnzahl);

    TableUnterschiede = named(new QTableWidget(int(comparison.rows.size()), 4, this),
                              "TableUnterschiede");
    TableUnterschiede->setHorizontalHeaderLabels(
        {msg::rs(msg::rsvgspalteseite), msg::rs(msg::rsvgspalteeinstellung),
         msg::rs(source == Source::Device ? msg::rsvgspaltegeraet : msg::rsvgspaltedatei),
         msg::rs(msg::rsvgspaltefenster)});
    // The header items exist only once the labels are set, so the tool tip has to come after them.
    if (!fileName.isEmpty())
        TableUnterschiede->horizontalHeaderItem(2)->setToolTip(QDir::toNativeSeparators(fileName));
    TableUnterschiede->verticalHeader()->hide();
    TableUnterschiede->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableUnterschiede->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int i = 0; i < comparison.rows.size(); ++i)
        fillRow(*TableUnterschiede, i, comparison.rows[i]);
    TableUnterschiede->resizeColumnsToContents();
    TableUnterschiede->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(TableUnterschiede, 1);

    auto* buttons = new QHBoxLayout;
    BtnVomGeraet = namedButton(this, "BtnVomGeraet", msg::rs(msg::rsvgvomgeraet));
    BtnInsGeraet = namedButton(this, "BtnInsGeraet", msg::rs(msg::rsvginsgeraet));
    BtnSchliessen = namedButton(this, "BtnSchliessen", msg::rs(msg::rsvgschliessen));
    BtnVomGeraet->setVisible(source == Source::Device);
    BtnInsGeraet->setVisible(source == Source::Device);
    buttons->addWidget(BtnVomGeraet);
    buttons->addWidget(BtnInsGeraet);
    buttons->addStretch(1);
    buttons->addWidget(BtnSchliessen);
    column->addLayout(buttons);

    // Each action closes the window first: what it starts reports through the main window.
    connect(BtnVomGeraet, &QPushButton::clicked, this, [this] {
        // The callback is copied out because closing schedules this window's deletion; the copy
        // stays usable whatever becomes of the window, and an unset one is skipped.
        const auto act = onTakeFromDevice;
        close();
        if (act)
            act();
    });
    connect(BtnInsGeraet, &QPushButton::clicked, this, [this] {
        const auto act = onWriteToDevice;
        close();
        if (act)
            act();
    });
    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::close);

    resize(780, 560);
}
