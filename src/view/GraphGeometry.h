#pragma once
// The two threshold scale graphs as pictures: everything the panels show, computed from
// the panel sizes, the settings, the selected range and the latest measurement. Each
// picture is a list of drawing operations with every coordinate, colour and text
// resolved, so the painter only paints and the layout is tested without widgets.
//
// Both graphs are laid out from the size of the conductivity panel (Panel_LF):
//
//   m   side margin, W div 69 held between 18 and 24: the scale runs from m to W - m
//   e   row height of one band, H div 11
//   y0  the axis, H div 2 + e
//
//   row above the axis    conductivity graph               temperature graph
//   y0-5e .. y0-4e        relay band                        -
//   y0-4e .. y0-3e        piezo band                        -
//   y0-3e .. y0-2e        red LED band                      -
//   y0-2e .. y0-e         green LED band                    relay band
//   below the axis        analogue ramp, y0+r(1.1e) .. y0+3e (either graph, by its source)
//
// Coordinates are logical pixels, origin top left, y downwards; a rectangle covers
// x1 <= x < x2 and y1 <= y < y2, a line leaves out its end point.

#include "device/DeviceSettings.h"
#include "device/MeasuringRange.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

namespace view {

// 24-bit RGB, 0xRRGGBB.
using Rgb = quint32;

namespace colours {
inline constexpr Rgb Black = 0x000000;
inline constexpr Rgb White = 0xFFFFFF;
inline constexpr Rgb Green = 0x008000;    // green LED band
inline constexpr Rgb Red = 0xFF0000;      // red LED band, analogue label, needle beyond full scale
inline constexpr Rgb Fuchsia = 0xFF00FF;  // piezo band
inline constexpr Rgb Blue = 0x0000FF;     // relay band and pulse wedge
inline constexpr Rgb Lime = 0x00FF00;     // analogue ramp
inline constexpr Rgb Yellow = 0xFFFF00;   // text on bands and ramps, normal needle
}  // namespace colours

// The nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4). Values beyond
// any screen are held at +-kPixelLimit, so a wild measurement cannot overflow an int.
inline constexpr int kPixelLimit = 1 << 20;
int nearest(double value);

// The side margin for a panel width.
int marginFor(int width);

struct GraphLayout {
    int W = 0;
    int H = 0;
    int m = 0;
    int e = 0;
    int y0 = 0;
    double kC = 0;  // pixels per range unit
    double kT = 0;  // pixels per °C

    int xC(double value) const { return m + nearest(value * kC); }
    int xT(double value) const { return m + nearest(value * kT); }
};

// The layout for a conductivity panel of width x height and a range's full scale. A full
// scale of 0 (no range applied yet) puts every conductivity at the scale start.
GraphLayout layoutFor(int width, int height, int fullScale);

// The colours a fresh canvas starts with; every drawing leaves them in force again.
struct CanvasColours {
    Rgb line = colours::Black;
    Rgb text = colours::Black;
    Rgb fill = colours::White;
};

struct DrawOp {
    enum Kind {
        Clear,    // the whole panel in `fill`
        Line,     // points[0] to points[1] in `line`
        Rect,     // corners points[0] (x1, y1) and points[1] (x2, y2): `fill`, outlined in `line`
        Polygon,  // through `points`: `fill`, outlined in `line`
        Text,     // `text` with its top-left at points[0], in `textColour` on a cell of `fill`
    };
    Kind kind = Clear;
    QList<QPoint> points;
    Rgb line = colours::Black;
    Rgb fill = colours::White;
    Rgb textColour = colours::Black;
    QString text;
    int textWidth = 0;  // of `text`, as measured for the layout

    bool operator==(const DrawOp&) const = default;
};

// One panel's picture, in drawing order: later operations cover earlier ones.
using Picture = QList<DrawOp>;

struct GraphPictures {
    Picture conductivity;  // Panel_LF
    Picture temperature;   // Panel_Temperatur
};

struct GraphInputs {
    int lfWidth = 0;  // Panel_LF: lays out both graphs
    int lfHeight = 0;
    int temperatureWidth = 0;  // Panel_Temperatur: centres its own labels
    config::TActiveRange range;
    config::DeviceSettings settings;
    CanvasColours defaults;  // of the reference panel
    Rgb panelBackground = 0xF0F0F0;  // behind the scale texts and the inverted relay label
    // The width of a text in the panels' font.
    std::function<int(const QString&)> textWidth;
    // The height of a line of text in that font; 0 lets texts overlap freely.
    int textHeight = 0;
};

// Whether `a` and `b` lay out the same scales: every input alike but the text widths,
// which follow from the font and are the caller's to compare.
bool sameScaleInputs(const GraphInputs& a, const GraphInputs& b);

// The latest measurement, as the graphs read it.
struct LiveMarker {
    double temperature = 0;   // °C
    double conductivity = 0;  // nanosiemens per cm, compensated
};

// Both graphs from the settings, without needles.
GraphPictures scalePictures(const GraphInputs& in);

// What `live` lays over the graphs `scales` (drawn from `in`): the needles and the four
// value texts, which keep clear of the texts of `scales`. Without `withTemperature` the
// temperature graph's overlay stays empty.
GraphPictures markerOverlay(const GraphInputs& in, const LiveMarker& live,
                            const GraphPictures& scales, bool withTemperature = true);

// Both graphs with the needles and the four value texts of `live` laid over them.
GraphPictures markerPictures(const GraphInputs& in, const LiveMarker& live);

}  // namespace view
