/*
 * Builds the live page's widgets and switches what they show. The constructor lays everything out
 * once in a three-column grid and leaves the page in the stopped state; after that callers drive
 * it through the show and clear methods, which only change texts, icons, visibility and enabled
 * state. The line for dropped answers keeps its own state in its label: its text and hidden flag
 * together decide whether a failure counts as news.
 */
#include "view/LivePage.h"

#include "text/MessageCatalogue.h"

#include "view/LiveTexts.h"
#include "view/LogView.h"
#include "view/NamedWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace {

// Also the coordinate space of the symbols: the paths below are written in a 24 x 24 grid,
// whatever the pixel size drawn. Changing it means redrawing the disc and both symbols.
constexpr int kPictureSize = 24;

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

// A disc with a white symbol, the button's pictures, drawn here so that they look the same
// on every platform; drawn at twice the size as well for high-density screens.
QPixmap discPicture(int size, QColor rim, QColor fill, const QPainterPath& symbol)
{
    QPixmap picture(size, size);
    // A new pixmap has undefined content, so without this fill the corners outside the disc could
    // show garbage.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 24-unit grid to the real size. For 48 pixels the factor is 2, so the disc, the
    // symbol and the rim width all double together.
    painter.scale(size / qreal(kPictureSize), size / qreal(kPictureSize));
    painter.setPen(QPen(rim, 1.0));
    painter.setBrush(fill);
    // The rim is centred on this edge, so with its width of 1 it spans 1 to 23 and is not clipped
    // at the picture's border.
    painter.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(symbol);
    return picture;
}

// "Polling on": a white arrow on a green disc.
QPixmap pollingPicture(int size)
{
    QPainterPath arrow;
    arrow.moveTo(9.5, 7);
    arrow.lineTo(17.5, 12);
    arrow.lineTo(9.5, 17);
    arrow.closeSubpath();
    return discPicture(size, QColor(0x1B, 0x5E, 0x20), QColor(0x2E, 0x9D, 0x3A), arrow);
}

// "Polling off": two white bars on a grey disc.
QPixmap stoppedPicture(int size)
{
    QPainterPath bars;
    bars.addRect(QRectF(8, 7, 3, 10));
    bars.addRect(QRectF(13, 7, 3, 10));
    return discPicture(size, QColor(0x50, 0x50, 0x50), QColor(0x8A, 0x8A, 0x8A), bars);
}

// Takes the drawing function rather than a finished picture, so that the 48-pixel version is drawn
// afresh instead of being enlarged from the 24-pixel one.
QIcon iconOf(QPixmap (*picture)(int))
{
    QIcon icon;
    icon.addPixmap(picture(kPictureSize));
    icon.addPixmap(picture(2 * kPictureSize));
    return icon;
}

}  // namespace

LivePage::LivePage(QWidget* parent) : QWidget(parent)
{
    // The order matters: showPolling picks the icon by its index in this list.
    ImageList2 << iconOf(pollingPicture) << iconOf(stoppedPicture);

    auto* grid = new QGridLayout(this);

    grid->addWidget(ui::namedLabel(this, "Label41", QStringLiteral("Messen")), 0, 0);
    SB_Autoget = new QToolButton(this);
    SB_Autoget->setObjectName(QStringLiteral("SB_Autoget"));
    SB_Autoget->setFixedSize(32, 32);
    SB_Autoget->setIconSize(QSize(kPictureSize, kPictureSize));
    auto* pollingRow = new QHBoxLayout;
    pollingRow->addWidget(SB_Autoget);
    LabelMessungAngehalten = ui::namedLabel(this, "LabelMessungAngehalten", QString());
    pollingRow->addWidget(LabelMessungAngehalten, 1);
    // The button keeps its place when the stopped state comes and goes.
    ui::keepPlaceWhenHidden(LabelMessungAngehalten);
    grid->addLayout(pollingRow, 0, 1);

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

    LabelMessungVerworfen = ui::namedLabel(this, "LabelMessungVerworfen", QString());
    LabelMessungVerworfen->setWordWrap(true);
    LabelMessungVerworfen->setStyleSheet(QStringLiteral("color: #B00020;"));
    LabelMessungVerworfen->hide();
    grid->addWidget(LabelMessungVerworfen, 10, 0, 1, 2);

    BtnGetMesswert = new QPushButton(QStringLiteral("Get"), this);
    BtnGetMesswert->setObjectName(QStringLiteral("BtnGetMesswert"));
    // Belongs to the page but sits in no layout, so it takes up no cell in the grid.
    BtnGetMesswert->hide();

    // Cleared and refilled by every measurement answer, also while it is hidden.
    Memo3 = new LogView(this);
    Memo3->setObjectName(QStringLiteral("Memo3"));
    Memo3->hide();
    // Spans rows 0 to 8 beside the labels, and stops short of the row that holds the line for
    // dropped answers.
    grid->addWidget(Memo3, 0, 2, 9, 1);

    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    // Row 9 is empty and takes the spare height, which keeps the labels together at the top and
    // the line for dropped answers at the bottom.
    grid->setRowStretch(9, 1);
    // Has to come last: it uses the icon list, the button, the stopped label and the four value
    // labels, all of which must exist by then.
    showPolling(false);
}

void LivePage::showPolling(bool active)
{
    SB_Autoget->setIcon(ImageList2.value(active ? 0 : 1));
    SB_Autoget->setToolTip(msg::rs(active ? msg::rsmessunganhalten : msg::rsmessungstarten));
    // Fetched from the catalogue again on each call, as is the tool tip, rather than once in the
    // constructor, which creates this label empty.
    LabelMessungAngehalten->setText(msg::rs(msg::rsmessungangehalten));
    LabelMessungAngehalten->setVisible(!active);
    for (QLabel* value : {TempLabel, OhmLabel, LFLabelUnKomp, LFLabelKomp})
        value->setEnabled(active);
}

void LivePage::showLiveTexts(const view::LiveTexts& texts)
{
    if (texts.cellConstant)
        LabelZKLive->setText(*texts.cellConstant);
    LabelMWLive->setText(texts.range);
    OhmLabel->setText(texts.resistance);
    TempLabel->setText(texts.temperature);
    LFLabelUnKomp->setText(texts.uncompensated);
    LFLabelKomp->setText(texts.compensated);
    Label43->setText(texts.shunt);
}

bool LivePage::showDroppedMeasurement(const QString& line)
{
    // isHidden() tells whether the label itself was hidden, not whether it can be seen. With
    // isVisible() a page that is not on screen would report the same line as news every time.
    if (!LabelMessungVerworfen->isHidden() && LabelMessungVerworfen->text() == line)
        return false;
    LabelMessungVerworfen->setText(line);
    LabelMessungVerworfen->show();
    return true;
}

void LivePage::clearDroppedMeasurement()
{
    // Hiding alone already makes the next failure news, even one with an identical line, because
    // showDroppedMeasurement compares texts only while the label is not hidden.
    LabelMessungVerworfen->hide();
    LabelMessungVerworfen->clear();
}
