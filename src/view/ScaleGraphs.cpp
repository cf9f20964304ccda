#include "view/ScaleGraphs.h"

#include "device/MeasuringRange.h"
#include "device/SettingsSource.h"
#include "view/NamedWidgets.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QScopedValueRollback>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <utility>

namespace view {

namespace {

QColor colourOf(Rgb rgb)
{
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

Rgb rgbOf(const QColor& colour)
{
    return colour.rgb() & 0xFFFFFFu;
}

// Text widths are measured on an image like the canvases, so layout and painting agree.
const QPaintDevice& measuringDevice()
{
    static const QImage device(1, 1, QImage::Format_RGB32);
    return device;
}

// Pixel-exact in logical pixels at any pixel ratio: a line leaves out its end point.
void paintLine(QPainter& p, const DrawOp& op)
{
    const QPoint from = op.points.value(0);
    const QPoint to = op.points.value(1);
    const QColor colour = colourOf(op.line);
    if (from.y() == to.y())
        p.fillRect(QRect(std::min(from.x(), to.x() + 1), from.y(), std::abs(to.x() - from.x()), 1),
                   colour);
    else if (from.x() == to.x())
        p.fillRect(QRect(from.x(), std::min(from.y(), to.y() + 1), 1, std::abs(to.y() - from.y())),
                   colour);
    else {
        p.setPen(QPen(colour, 1));
        p.drawLine(from, to);
    }
}

// Fills x1 <= x < x2, y1 <= y < y2 and outlines the border pixels of that area.
void paintRect(QPainter& p, const DrawOp& op)
{
    const QRect area(op.points.value(0), op.points.value(1) - QPoint(1, 1));
    p.fillRect(area, colourOf(op.fill));
    const QColor line = colourOf(op.line);
    p.fillRect(QRect(area.left(), area.top(), area.width(), 1), line);
    p.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), line);
    p.fillRect(QRect(area.left(), area.top(), 1, area.height()), line);
    p.fillRect(QRect(area.right(), area.top(), 1, area.height()), line);
}

void paintPolygon(QPainter& p, const DrawOp& op)
{
    p.setPen(QPen(colourOf(op.line), 1));
    p.setBrush(colourOf(op.fill));
    p.drawPolygon(QPolygon(op.points));
}

// A text's width as the layout measured it, or measured here for a picture made without one.
int textWidthOf(const DrawOp& op, const QFontMetrics& metrics, const QFont& font, ShapedTexts* texts)
{
    if (op.textWidth > 0 || op.text.isEmpty())
        return op.textWidth;
    return texts ? texts->width(font, op.text) : metrics.horizontalAdvance(op.text);
}

// The logical area `op` may touch on a canvas covering `whole`, a pixel of antialiasing
// included.
QRect touchedArea(const DrawOp& op, const QFontMetrics& metrics, const QFont& font,
                  ShapedTexts* texts, const QRect& whole)
{
    QRect area;
    switch (op.kind) {
    case DrawOp::Clear:
        return whole;
    case DrawOp::Text:
        area = QRect(op.points.value(0), QSize(textWidthOf(op, metrics, font, texts), metrics.height()));
        break;
    default:
        area = QPolygon(op.points).boundingRect();
    }
    return area.adjusted(-1, -1, 1, 1) & whole;
}

// Opaque text: the cell behind it takes the fill colour, as wide as the layout measured
// the text. The text stands on the baseline of its single line, the cell's top plus the
// ascent, as a top-aligned line would; drawn at that point it is shaped once, without the
// layout a text in a rectangle goes through, and not at all when `texts` shaped it before.
void paintText(QPainter& p, const DrawOp& op, ShapedTexts* texts)
{
    const QFontMetrics metrics = p.fontMetrics();
    const QRect cell(op.points.value(0),
                     QSize(textWidthOf(op, metrics, p.font(), texts), metrics.height()));
    p.fillRect(cell, colourOf(op.fill));
    p.setPen(colourOf(op.textColour));
    const QPoint baseline(cell.left(), cell.top() + metrics.ascent());
    if (texts)
        texts->paint(p, baseline, op.text);
    else
        p.drawText(baseline, op.text);
}

}  // namespace

void ShapeSprites::paint(QPainter& p, const DrawOp& op, qreal ratio)
{
    if (ratio != std::round(ratio)) {
        paintPolygon(p, op);
        return;
    }
    // A pixel around the shape for its outline; the rest of the image stays transparent.
    const QRect bounds = QPolygon(op.points).boundingRect().adjusted(-1, -1, 1, 1);
    QList<QPoint> shape = op.points;
    for (QPoint& point : shape)
        point -= bounds.topLeft();
    auto sprite = std::find_if(sprites_.cbegin(), sprites_.cend(), [&](const Sprite& s) {
        return s.ratio == ratio && s.line == op.line && s.fill == op.fill && s.shape == shape;
    });
    if (sprite == sprites_.cend()) {
        if (sprites_.size() >= kKept)
            sprites_.clear();
        QImage image(bounds.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter shapePainter(&image);
        shapePainter.setRenderHint(QPainter::Antialiasing, false);
        DrawOp atOrigin = op;
        atOrigin.points = shape;
        paintPolygon(shapePainter, atOrigin);
        shapePainter.end();
        sprites_.append({shape, op.line, op.fill, ratio, image});
        sprite = sprites_.cend() - 1;
    }
    p.drawImage(bounds.topLeft(), sprite->image);
}

int ShapedTexts::width(const QFont& font, const QString& text)
{
    return shaped(font, text).width;
}

void ShapedTexts::paint(QPainter& p, const QPoint& baseline, const QString& text)
{
    const Shaped& shapedText = shaped(p.font(), text);
    shapedText.layout.draw(&p, QPointF(baseline) - QPointF(0, shapedText.ascent));
}

const ShapedTexts::Shaped& ShapedTexts::shaped(const QFont& font, const QString& text)
{
    if (font != font_ || texts_.size() >= kKept) {
        font_ = font;
        texts_.clear();
    }
    const auto found = texts_.constFind(text);
    if (found != texts_.cend())
        return **found;
    // One line that never wraps, laid out on a device like the canvases, as a text drawn
    // at a point is.
    auto made = std::make_shared<Shaped>();
    QTextLayout& layout = made->layout;
    layout.setText(text);
    layout.setFont(QFont(font, &measuringDevice()));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);  // the shaped glyphs stay for every paint
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    made->width = qRound(line.horizontalAdvance());
    made->ascent = line.ascent();
    return **texts_.insert(text, std::move(made));
}

void renderPicture(QImage& canvas, const Picture& picture, const QFont& font,
                   QList<QRect>* touched, RenderCaches caches)
{
    if (canvas.isNull())
        return;
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(font);
    const QRect whole(QPoint(0, 0), canvas.deviceIndependentSize().toSize());
    const QFontMetrics metrics = p.fontMetrics();
    for (const DrawOp& op : picture) {
        switch (op.kind) {
        case DrawOp::Clear:
            p.fillRect(whole, colourOf(op.fill));
            break;
        case DrawOp::Line:
            paintLine(p, op);
            break;
        case DrawOp::Rect:
            paintRect(p, op);
            break;
        case DrawOp::Polygon:
            if (caches.sprites)
                caches.sprites->paint(p, op, canvas.devicePixelRatio());
            else
                paintPolygon(p, op);
            break;
        case DrawOp::Text:
            paintText(p, op, caches.texts);
            break;
        }
        if (touched)
            *touched << touchedArea(op, metrics, p.font(), caches.texts, whole);
    }
}

// --- ScalePanel ---------------------------------------------------------------------

ScalePanel::ScalePanel(const char* name, QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    // The canvas covers the whole panel; nothing behind it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CanvasColours ScalePanel::canvasDefaults() const
{
    return {colours::Black, rgbOf(palette().color(QPalette::WindowText)), colours::White};
}

QSize ScalePanel::canvasPixels() const
{
    const qreal ratio = devicePixelRatioF();
    return QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
}

QSize ScalePanel::minimumSizeHint() const
{
    constexpr int kRowsOfText = 11;  // the graphs' row height is a panel's eleventh
    return QSize(0, kRowsOfText * fontMetrics().height());
}

bool ScalePanel::canvasFits() const
{
    return !canvas_.isNull() && canvas_.devicePixelRatio() == devicePixelRatioF()
           && canvas_.size() == canvasPixels();
}

const QImage& ScalePanel::canvas()
{
    renderPending();
    return canvas_;
}

bool ScalePanel::scalesRenderedAs(const Picture& scales) const
{
    return !scalesImage_.isNull() && scalesImage_.size() == canvasPixels()
           && scalesImage_.devicePixelRatio() == devicePixelRatioF() && scalesFont_ == font()
           && scalesPicture_ == scales;
}

void ScalePanel::draw(const Picture& scales, std::function<Picture()> overlay)
{
    draw(scales);
    pendingOverlayMaker_ = std::move(overlay);
}

void ScalePanel::draw(const Picture& scales, const Picture& overlay)
{
    pendingScales_ = scales;
    pendingOverlay_ = overlay;
    pendingOverlayMaker_ = {};
    pending_ = true;
    // Inside the paint handler the paint under way renders and shows the pictures.
    if (painting_ || !isVisible())
        return;
    presentPending_ = true;
    // Needles moved over the scales shown: the paint copies only the stretch from the
    // old needles to the new ones, one rectangle, to the screen.
    if (!overlay.isEmpty() && canvasFits() && scalesRenderedAs(scales))
        update(std::accumulate(overlaid_.cbegin(), overlaid_.cend(), overlayBounds(overlay),
                               std::bit_or<QRect>()));
    else
        update();
}

QRect ScalePanel::overlayBounds(const Picture& overlay) const
{
    const QFontMetrics metrics(font(), &measuringDevice());
    QRect bounds;
    for (const DrawOp& op : overlay)
        bounds |= touchedArea(op, metrics, font(), texts_.get(), rect());
    return bounds;
}

void ScalePanel::renderPending()
{
    if (!pending_)
        return;
    pending_ = false;
    if (pendingOverlayMaker_)
        pendingOverlay_ = std::exchange(pendingOverlayMaker_, {})();
    const QSize pixels = canvasPixels();
    const qreal ratio = devicePixelRatioF();
    if (!scalesRenderedAs(pendingScales_)) {
        scalesImage_ = pixels.isEmpty() ? QImage() : QImage(pixels, QImage::Format_RGB32);
        scalesImage_.setDevicePixelRatio(ratio);
        renderPicture(scalesImage_, pendingScales_, font(), nullptr, {nullptr, texts_.get()});
        scalesPicture_ = pendingScales_;
        scalesFont_ = font();
        ++scaleRenderings_;
        // Shared until an overlay is painted on it.
        canvas_ = scalesImage_;
        overlaid_.clear();
    } else if (!overlaid_.isEmpty()) {
        // The scales as they were where the last overlay lay.
        QPainter restore(&canvas_);
        restore.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& area : std::as_const(overlaid_))
            restore.drawImage(QRectF(area), scalesImage_,
                              QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
        overlaid_.clear();
    }
    if (pendingOverlay_.isEmpty() || canvas_.isNull())
        return;
    renderPicture(canvas_, pendingOverlay_, font(), &overlaid_, {&sprites_, texts_.get()});
}

void ScalePanel::hideEvent(QHideEvent* event)
{
    // A drawing that was not shown before the panel went is not what it shows when it
    // comes back: that paint is the system's, and redraws from the settings.
    presentPending_ = false;
    QWidget::hideEvent(event);
}

void ScalePanel::paintEvent(QPaintEvent* /*event*/)
{
    // A paint that presents a drawing runs no handler: that would wipe the needles just
    // drawn. Any other paint is the system's, and redraws from the settings first.
    renderPending();
    if (!presentPending_ || !canvasFits()) {
        const QScopedValueRollback<bool> inHandler(painting_, true);
        emit paintRequested();
        renderPending();
    }
    presentPending_ = false;

    QPainter p(this);
    if (!canvasFits())
        p.fillRect(rect(), Qt::white);
    p.drawImage(QPoint(0, 0), canvas_);
}

// --- ScaleGraphs --------------------------------------------------------------------

ScaleGraphs::ScaleGraphs(QTabWidget* pageControl2, QWidget* referenceHome,
                         const config::SettingsSource& settings)
    : pageControl2_(pageControl2), settings_(settings)
{
    Panel_LF = new ScalePanel("Panel_LF", pageControl2);
    pageControl2->addTab(Panel_LF, QStringLiteral("Leitwert"));
    Panel_Temperatur = new ScalePanel("Panel_Temperatur", pageControl2);
    pageControl2->addTab(Panel_Temperatur, QStringLiteral("Temperatur"));
    Panel1 = new ScalePanel("Panel1", referenceHome);
    Panel1->hide();
    // What the layout measures, the panels paint.
    for (ScalePanel* panel : {Panel_LF, Panel_Temperatur, Panel1})
        panel->shareTexts(texts_);
}

// Both panels fill identical pages, but only the page in front follows the window's
// size; the other takes its geometry here, so its graph is laid out as it will show.
void ScaleGraphs::alignPanels()
{
    const QWidget* front = pageControl2_->currentWidget();
    if (!front)
        return;
    for (ScalePanel* panel : {Panel_LF, Panel_Temperatur})
        if (panel != front && panel->geometry() != front->geometry())
            panel->setGeometry(front->geometry());
}

GraphInputs ScaleGraphs::inputs() const
{
    GraphInputs in;
    in.lfWidth = Panel_LF->width();
    in.lfHeight = Panel_LF->height();
    in.temperatureWidth = Panel_Temperatur->width();
    in.range = settings_.range();
    in.settings = settings_.settings();
    in.defaults = Panel1->canvasDefaults();
    in.panelBackground = rgbOf(Panel_LF->palette().color(QPalette::Window));
    // Both panels write in Panel_LF's font.
    const QFont font = Panel_LF->font();
    in.textWidth = [texts = texts_, font](const QString& text) { return texts->width(font, text); };
    in.textHeight = QFontMetrics(font, &measuringDevice()).height();
    return in;
}

const GraphPictures& ScaleGraphs::scalesFor(const GraphInputs& in)
{
    const QFont font = Panel_LF->font();
    if (!laidOut_ || laidOut_->font != font || !sameScaleInputs(laidOut_->in, in))
        laidOut_ = LaidOutScales{in, font, scalePictures(in)};
    return laidOut_->pictures;
}

void ScaleGraphs::DrawScales()
{
    alignPanels();
    const GraphPictures scales = scalesFor(inputs());
    Panel_LF->draw(scales.conductivity);
    Panel_Temperatur->draw(scales.temperature);
}

void ScaleGraphs::DrawLiveMarkers(const LiveMarker& live)
{
    alignPanels();
    const GraphInputs in = inputs();
    const GraphPictures scales = scalesFor(in);
    // The graph on the page behind is only drawn when its canvas is looked at: once its
    // page is shown, its paint handler redraws it without needles anyway.
    const bool temperatureShown = Panel_Temperatur->isVisible();
    const GraphPictures overlay = markerOverlay(in, live, scales, temperatureShown);
    Panel_LF->draw(scales.conductivity, overlay.conductivity);
    if (temperatureShown) {
        Panel_Temperatur->draw(scales.temperature, overlay.temperature);
        return;
    }
    // The inputs hold the texts they measure with, so the drawing may outlive this call.
    Panel_Temperatur->draw(scales.temperature, [in, live, scales] {
        return markerOverlay(in, live, scales).temperature;
    });
}

}  // namespace view
