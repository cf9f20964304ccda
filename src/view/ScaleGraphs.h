#pragma once
// The two threshold scale graphs under the settings pages: Panel_LF (conductivity) on the
// page "Leitwert" and Panel_Temperatur on the page "Temperatur" of PageControl2, and the
// hidden reference panel Panel1 on the page "Einstellungen", whose canvas colours every
// drawing returns to.
//
// Qt paints only inside a paint event, yet the graphs are drawn whenever a setting changes
// or a measurement arrives. So each panel keeps a canvas image: a drawing hands it the
// pictures from GraphGeometry (the scales, and the needles laid over them) and asks for a
// paint that only shows them; they are rendered into the canvas (at the panel's device
// pixel ratio, laid out in logical pixels) when that paint comes or the canvas is looked
// at. The scales keep their own image, so an answer renders only its needles. A paint the
// system asks for (the page shown, uncovered, resized) first runs the panel's paint
// handler, which redraws both graphs from the settings, so needles vanish exactly as a
// repaint would wipe them.

#include "view/GraphGeometry.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QTextLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QFont;
class QPainter;
class QTabWidget;

namespace config {
class SettingsSource;
}

namespace view {

// Shapes painted again and again at other places (the needles, on every answer) are
// rendered once into an image of their own and copied from it after. The raster engine
// fills and outlines a shape alike wherever it stands as long as it moves by whole device
// pixels, so the copy is, pixel for pixel, what painting the shape there gives; at a
// fractional pixel ratio a shape is painted as it comes.
class ShapeSprites {
public:
    // Paints the polygon `op` with `p`, a painter on an image of pixel ratio `ratio`.
    void paint(QPainter& p, const DrawOp& op, qreal ratio);

private:
    struct Sprite {
        QList<QPoint> shape;  // the points, from the image's top-left
        Rgb line;
        Rgb fill;
        qreal ratio;
        QImage image;
    };
    static constexpr qsizetype kKept = 8;  // two needle halves in two colours, and spare
    QList<Sprite> sprites_;
};

// Texts written again and again (the band labels on every drawing, a value text measured
// for the layout and then painted): each is laid out once in its font and kept, so
// measuring or painting it again shapes nothing. It is painted from its layout as a text
// drawn at a point is, the same glyphs at the same places.
class ShapedTexts {
public:
    // The advance of `text` in `font`, in whole logical pixels.
    int width(const QFont& font, const QString& text);
    // Paints `text` in the painter's font and pen, its baseline starting at `baseline`.
    void paint(QPainter& p, const QPoint& baseline, const QString& text);

private:
    struct Shaped {
        int width = 0;
        qreal ascent = 0;  // of the layout's line: where its baseline lies below its top
        QTextLayout layout;
    };
    const Shaped& shaped(const QFont& font, const QString& text);

    // The value texts change with each answer, so the store is kept small.
    static constexpr qsizetype kKept = 128;
    QFont font_;
    QHash<QString, std::shared_ptr<const Shaped>> texts_;
};

// What a panel keeps between renderings so an answer repeats no work.
struct RenderCaches {
    ShapeSprites* sprites = nullptr;  // the polygons
    ShapedTexts* texts = nullptr;     // the texts
};

class ScalePanel : public QWidget {
    Q_OBJECT
public:
    ScalePanel(const char* name, QWidget* parent);

    // What the panel shows: the last pictures drawn, in device pixels.
    const QImage& canvas();
    // Shows `scales` with `overlay` (the needles) laid over them. The pictures are
    // rendered when the panel is painted or its canvas looked at, so a hidden panel and a
    // run of drawings cost one rendering; scales rendered before, at the same size and
    // in the same font, are taken as they are and only the overlay is rendered on them.
    void draw(const Picture& scales, const Picture& overlay = {});
    // The same with an overlay made only when it is rendered: a hidden panel whose canvas
    // nobody looks at before its paint handler redraws it never makes it.
    void draw(const Picture& scales, std::function<Picture()> overlay);
    // How often the scales were rendered (not taken from the rendering before).
    int scaleRenderings() const { return scaleRenderings_; }
    // The texts this panel paints, shared with the graphs that measure them.
    void shareTexts(std::shared_ptr<ShapedTexts> texts) { texts_ = std::move(texts); }
    // The colours of a fresh canvas: black lines, the default text colour, white fill.
    CanvasColours canvasDefaults() const;
    // Never lower than eleven lines of its font: each band row holds its label, however
    // little room the window has (the settings scroll instead).
    QSize minimumSizeHint() const override;

signals:
    // The paint handler: the system asks for the panel, so the graphs are redrawn first.
    void paintRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QSize canvasPixels() const;
    bool canvasFits() const;
    // The scales image holds `scales` at the panel's size, pixel ratio and font.
    bool scalesRenderedAs(const Picture& scales) const;
    // The logical area `overlay` covers on this panel.
    QRect overlayBounds(const Picture& overlay) const;
    void renderPending();

    QImage canvas_;
    QList<QRect> overlaid_;  // where the overlay on the canvas lies
    ShapeSprites sprites_;   // the needles
    std::shared_ptr<ShapedTexts> texts_ = std::make_shared<ShapedTexts>();
    // The scales alone as last rendered, and what they were rendered from.
    QImage scalesImage_;
    Picture scalesPicture_;
    QFont scalesFont_;
    int scaleRenderings_ = 0;
    // Drawn, not rendered yet.
    Picture pendingScales_;
    Picture pendingOverlay_;
    std::function<Picture()> pendingOverlayMaker_;
    bool pending_ = false;
    bool presentPending_ = false;  // a drawing waits to be shown: its paint draws nothing
    bool painting_ = false;        // inside the paint handler: a drawing needs no paint
};

// Paints `picture` onto `canvas`, whose logical size is the panel's, in `font`; with
// `touched`, adds the logical area each operation may have touched; with `caches`, takes
// the polygons and texts from them.
void renderPicture(QImage& canvas, const Picture& picture, const QFont& font,
                   QList<QRect>* touched = nullptr, RenderCaches caches = {});

class ScaleGraphs {
public:
    // Adds the pages "Leitwert" and "Temperatur" to pageControl2 and hides Panel1 on
    // referenceHome. The graphs read their settings from `settings`, which must outlive this.
    ScaleGraphs(QTabWidget* pageControl2, QWidget* referenceHome,
                const config::SettingsSource& settings);

    ScalePanel* Panel_LF = nullptr;
    ScalePanel* Panel_Temperatur = nullptr;
    ScalePanel* Panel1 = nullptr;  // never shown, never painted

    // Both graphs from the settings shown and their range.
    void DrawScales();
    // Both graphs afresh with the needles and value texts of `live`.
    void DrawLiveMarkers(const LiveMarker& live);

    // What the next drawing is computed from.
    GraphInputs inputs() const;

private:
    void alignPanels();

    // The scales as last laid out, and what from: an answer draws over the same scales as
    // the one before, so they are laid out again only when an input changed.
    const GraphPictures& scalesFor(const GraphInputs& in);
    struct LaidOutScales {
        GraphInputs in;
        QFont font;
        GraphPictures pictures;
    };
    std::optional<LaidOutScales> laidOut_;
    // The panels' texts: the same few are measured on every drawing, and painted after.
    std::shared_ptr<ShapedTexts> texts_ = std::make_shared<ShapedTexts>();
    QTabWidget* pageControl2_;
    const config::SettingsSource& settings_;
};

}  // namespace view
