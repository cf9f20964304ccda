#include "view/GraphGeometry.h"

#include "text/MessageCatalogue.h"
#include "text/NumberFormat.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace view {

namespace {

constexpr int kMarginDivisor = 69;
constexpr int kMarginMinimum = 18;
constexpr int kMarginMaximum = 24;
constexpr int kTemperatureSpan = 100;  // °C from the start to the end of the scale
constexpr int kNeedleHalfWidth = 3;
constexpr int kValueTextY = 25;        // the needle texts, above the band rows
constexpr QPoint kCornerText{10, 5};   // the other quantity, top left

// A panel's canvas while a picture is drawn: the colours in force, as the drawing steps
// set them, are copied into every operation. Each drawing starts from the defaults and
// so leaves them in force for the next one.
struct Canvas {
    Canvas(Picture& picture, const CanvasColours& colours, const GraphInputs& in)
        : line(colours.line), text(colours.text), fill(colours.fill), picture_(picture), in_(in)
    {
    }

    Rgb line;
    Rgb text;
    Rgb fill;

    void setColours(const CanvasColours& colours)
    {
        line = colours.line;
        text = colours.text;
        fill = colours.fill;
    }

    void clear() { add(DrawOp::Clear, {}); }

    void drawLine(QPoint from, QPoint to) { add(DrawOp::Line, {from, to}); }

    // A band between two positions; the order of the two does not matter, and a band
    // without width draws nothing.
    void rectangle(int x1, int y1, int x2, int y2)
    {
        const int left = std::min(x1, x2);
        const int right = std::max(x1, x2);
        const int top = std::min(y1, y2);
        const int bottom = std::max(y1, y2);
        if (left == right || top == bottom)
            return;
        add(DrawOp::Rect, {QPoint(left, top), QPoint(right, bottom)});
    }

    void polygon(const QList<QPoint>& corners) { add(DrawOp::Polygon, corners); }

    int textWidth(const QString& s) const { return in_.textWidth ? in_.textWidth(s) : 0; }

    void textOut(int x, int y, const QString& s)
    {
        DrawOp& op = add(DrawOp::Text, {QPoint(x, y)});
        op.text = s;
        op.textWidth = textWidth(s);
    }

private:
    DrawOp& add(DrawOp::Kind kind, const QList<QPoint>& points)
    {
        DrawOp op;
        op.kind = kind;
        op.points = points;
        op.line = line;
        op.fill = fill;
        op.textColour = text;
        picture_.append(op);
        return picture_.last();
    }

    Picture& picture_;
    const GraphInputs& in_;
};

// A text's left end moved just so far that the whole text lies inside the panel.
int insidePanel(const GraphLayout& g, int x, int width)
{
    return std::max(0, std::min(x, g.W - width - 1));
}

// `text` cut at its end, with "…", to at most `room` pixels; empty when not even that fits.
QString elided(const Canvas& c, const QString& text, int room)
{
    if (c.textWidth(text) <= room)
        return text;
    const QString ellipsis(QChar(0x2026));
    for (qsizetype n = text.size() - 1; n > 0; --n) {
        const QString shorter = text.left(n) + ellipsis;
        if (c.textWidth(shorter) <= room)
            return shorter;
    }
    return c.textWidth(ellipsis) <= room ? ellipsis : QString();
}

// Where a band's label goes when the band cannot hold it.
enum class Narrow {
    Beside,  // beside the band, black on the panel's background
    Cut,     // shortened to the band's width (the gap of an inverted relay)
};

constexpr int kBesideGap = 3;  // between a band and the label beside it

// A label centred between the pixel offsets of min and max (offsets without the margin).
// A label wider than the band's part on the panel stays clear of the band's neighbours:
// beside the band on the side with more room, or shortened.
void bandLabel(Canvas& c, const GraphLayout& g, double min, double max, double k, int y,
               const QString& label, Narrow narrow, Rgb background)
{
    const int a = nearest(min * k);
    const int b = nearest(max * k);
    const int centre = g.m + a + (b - a) / 2;
    const int left = std::max(0, g.m + std::min(a, b));
    const int right = std::min(g.W - 1, g.m + std::max(a, b));
    const int width = c.textWidth(label);
    if (width <= right - left) {
        c.textOut(insidePanel(g, centre - width / 2, width), y, label);
        return;
    }
    if (narrow == Narrow::Cut) {
        const QString shown = elided(c, label, std::max(0, right - left));
        if (!shown.isEmpty())
            c.textOut(left + (right - left - c.textWidth(shown)) / 2, y, shown);
        return;
    }
    c.fill = background;
    c.text = colours::Black;
    const int roomLeft = left - kBesideGap;
    const int roomRight = g.W - 1 - (right + kBesideGap);
    const bool toTheRight = roomRight >= roomLeft;
    const QString shown = elided(c, label, std::max(0, toTheRight ? roomRight : roomLeft));
    if (shown.isEmpty())
        return;
    c.textOut(toTheRight ? right + kBesideGap : roomLeft - c.textWidth(shown), y, shown);
}

// A label centred on the scale of a panel `panelWidth` wide.
void scaleLabel(Canvas& c, const GraphLayout& g, int panelWidth, int y, const QString& label)
{
    const int centre = g.m + (panelWidth - 2 * g.m) / 2;
    c.textOut(centre - c.textWidth(label) / 2, y, label);
}

void axis(Canvas& c, const GraphLayout& g)
{
    c.drawLine({g.m, g.y0}, {g.W - g.m, g.y0});
    c.drawLine({g.m, g.y0 - g.e}, {g.m, g.y0 + g.e});
    c.drawLine({g.W - g.m, g.y0 - g.e}, {g.W - g.m, g.y0 + g.e});
}

void endTexts(Canvas& c, const GraphLayout& g, Rgb background, const QString& start,
              const QString& end, int endRaise)
{
    c.fill = background;
    c.text = colours::Black;
    c.textOut(g.m - 5, g.y0 - 20, start);
    c.textOut(insidePanel(g, g.W - g.m - 20, c.textWidth(end)), g.y0 - 20 - endRaise, end);
    c.line = colours::Black;
}

void band(Canvas& c, const GraphLayout& g, Rgb colour, double min, double max, int row,
          const QString& label, Rgb background)
{
    c.fill = colour;
    c.rectangle(g.xC(min), g.y0 - (row + 1) * g.e, g.xC(max), g.y0 - row * g.e);
    c.text = colours::Yellow;
    bandLabel(c, g, min, max, g.kC, g.y0 - (row + 1) * g.e + 1, label, Narrow::Beside,
              background);
}

// Relay function 0 "Schaltpunkte" and 1 "Impulse prop Messwert"; anything else draws nothing.
void relay(Canvas& lf, Canvas& temp, const GraphLayout& g, const GraphInputs& in)
{
    const config::DeviceSettings& s = in.settings;
    const bool onConductivity = s.CB_relias_quelle == 0;
    Canvas& c = onConductivity ? lf : temp;
    const int panelWidth = onConductivity ? in.lfWidth : in.temperatureWidth;
    // The relay row: the top row on the conductivity graph, the first row on the other.
    const int top = onConductivity ? g.y0 - 5 * g.e : g.y0 - 2 * g.e;
    const int bottom = top + g.e;
    const double k = onConductivity ? g.kC : g.kT;
    const auto x = [&](double v) { return g.m + nearest(v * k); };
    const double min = s.FloatSpinEdit_relais_min;
    const double max = s.FloatSpinEdit_relais_max;
    const QString label = msg::rs(msg::rsrelais);

    c.fill = colours::Blue;
    if (s.CB_relais_funktion == 0) {
        if (s.CB_Relais_Invert) {
            c.rectangle(g.m, top, x(min), bottom);
            c.rectangle(x(max), top, g.W - g.m, bottom);
            c.fill = in.panelBackground;
            c.text = colours::Black;
            bandLabel(c, g, min, max, k, top + 1, label, Narrow::Cut, in.panelBackground);
        } else {
            c.rectangle(x(min), top, x(max), bottom);
            c.text = colours::Yellow;
            bandLabel(c, g, min, max, k, top + 1, label, Narrow::Beside, in.panelBackground);
        }
    } else if (s.CB_relais_funktion == 1) {
        // The pulse rate rises with the value: a wedge from the scale start to its end.
        const int base = g.y0 - nearest((onConductivity ? 4.1 : 1.1) * g.e);
        const int tip = g.y0 - (onConductivity ? 6 : 3) * g.e;
        c.polygon({{g.m, base}, {g.W - g.m, base}, {g.W - g.m, tip}});
        c.text = colours::Yellow;
        scaleLabel(c, g, panelWidth, top + 1, msg::rs(msg::rsfreqausgaben) + QLatin1Char('1'));
    }
}

// The height of the ramp stands for the output current.
void analogue(Canvas& lf, Canvas& temp, const GraphLayout& g, const GraphInputs& in)
{
    const bool onConductivity = in.settings.CB_analog_quelle == 0;
    Canvas& c = onConductivity ? lf : temp;
    const int left = g.m;
    const int right = g.W - g.m;
    const int yT = g.y0 + nearest(1.1 * g.e);
    const int yM = g.y0 + nearest(2.4 * g.e);
    const int yB = g.y0 + 3 * g.e;

    c.fill = colours::Lime;
    switch (in.settings.CB_AnalogOut) {
    case 0:  // "0..20mA"
        c.polygon({{left, yB}, {right, yT}, {right, yB}});
        break;
    case 1:  // "4..20mA"
        c.polygon({{left, yB}, {left, yM}, {right, yT}, {right, yB}});
        break;
    case 2:  // falling to zero
        c.polygon({{left, yB}, {left, yT}, {right, yB}});
        break;
    case 3:  // falling to a live zero
        c.polygon({{left, yB}, {left, yT}, {right, yM}, {right, yB}});
        break;
    default:
        break;
    }
    c.text = colours::Red;
    scaleLabel(c, g, onConductivity ? in.lfWidth : in.temperatureWidth,
               g.y0 + 2 * g.e + (onConductivity ? 1 : 2), msg::rs(msg::rsanalog));
}

void needle(Canvas& c, const GraphLayout& g, int x)
{
    c.polygon({{x - kNeedleHalfWidth, g.y0}, {x + kNeedleHalfWidth, g.y0}, {x, g.y0 + 3 * g.e}});
    c.polygon({{x - kNeedleHalfWidth, g.y0}, {x + kNeedleHalfWidth, g.y0}, {x, g.y0 - 5 * g.e}});
}

// A text laid over the scales at `at` stays clear of their texts: when it would cover
// any, it moves up to stand just above the highest one it meets, though not above the
// panel's top.
QPoint clearOfTexts(const Picture& scales, QPoint at, int width, int height)
{
    const QRect cell(at, QSize(width, height));
    int top = at.y();
    for (const DrawOp& op : scales)
        if (op.kind == DrawOp::Text && cell.intersects(QRect(op.points[0], QSize(op.textWidth, height))))
            top = std::min(top, op.points[0].y() - height);
    return {at.x(), std::max(0, top)};
}

// A needle's value text, centred on it, and the other quantity in the top left corner,
// which moves to the top right when the value text would cover it.
void liveTexts(Canvas& c, const Picture& scales, int panelWidth, int height, int centre,
               const QString& value, const QString& corner)
{
    const int valueWidth = c.textWidth(value);
    const QPoint valueAt = clearOfTexts(
        scales, {centre - nearest(0.5 * valueWidth), kValueTextY}, valueWidth, height);
    c.textOut(valueAt.x(), valueAt.y(), value);

    const int cornerWidth = c.textWidth(corner);
    QPoint cornerAt = kCornerText;
    if (QRect(valueAt, QSize(valueWidth, height)).intersects(QRect(cornerAt, QSize(cornerWidth, height))))
        cornerAt.setX(panelWidth - kCornerText.x() - cornerWidth);
    c.textOut(cornerAt.x(), cornerAt.y(), corner);
}

}  // namespace

int nearest(double value)
{
    if (!(value < kPixelLimit))  // also NaN
        return std::isnan(value) ? 0 : kPixelLimit;
    if (value < -kPixelLimit)
        return -kPixelLimit;
    const double below = std::floor(value);
    const double fraction = value - below;
    int result = static_cast<int>(below);
    if (fraction > 0.5 || (fraction == 0.5 && result % 2 != 0))
        ++result;
    return result;
}

int marginFor(int width)
{
    return std::clamp(width / kMarginDivisor, kMarginMinimum, kMarginMaximum);
}

GraphLayout layoutFor(int width, int height, int fullScale)
{
    GraphLayout g;
    g.W = width;
    g.H = height;
    g.m = marginFor(width);
    g.e = height / 11;
    g.y0 = height / 2 + g.e;
    const double span = width - 2 * g.m;
    g.kC = fullScale > 0 ? span / fullScale : 0;
    g.kT = span / kTemperatureSpan;
    return g;
}

bool sameScaleInputs(const GraphInputs& a, const GraphInputs& b)
{
    const auto fields = [](const GraphInputs& in) {
        return std::tie(in.lfWidth, in.lfHeight, in.temperatureWidth, in.range, in.settings,
                        in.defaults.line, in.defaults.text, in.defaults.fill, in.panelBackground,
                        in.textHeight);
    };
    return fields(a) == fields(b);
}

GraphPictures scalePictures(const GraphInputs& in)
{
    GraphPictures out;
    Canvas lf(out.conductivity, in.defaults, in);
    Canvas temp(out.temperature, in.defaults, in);
    lf.clear();
    temp.clear();

    const GraphLayout g = layoutFor(in.lfWidth, in.lfHeight, in.range.fullScale);
    const config::DeviceSettings& s = in.settings;

    axis(lf, g);
    endTexts(lf, g, in.panelBackground, QStringLiteral("0 ") + in.range.unit,
             QString::number(in.range.fullScale) + QLatin1Char(' ') + in.range.unit, 0);
    axis(temp, g);
    // "100 °C" stands one pixel above its partner.
    endTexts(temp, g, in.panelBackground, QStringLiteral("0 °C"), QStringLiteral("100 °C"), 1);

    band(lf, g, colours::Green, s.FloatSpinEdit_g_min, s.FloatSpinEdit_g_max, 1,
         msg::rs(msg::rsledgr), in.panelBackground);
    band(lf, g, colours::Red, s.FloatSpinEdit_r_min, s.FloatSpinEdit_r_max, 2,
         msg::rs(msg::rsledrt), in.panelBackground);
    if (s.cbPiezoAktiv)
        band(lf, g, colours::Fuchsia, s.FloatSpinEdit_piezo_min, s.FloatSpinEdit_piezo_max, 3,
             msg::rs(msg::rspiezo), in.panelBackground);
    relay(lf, temp, g, in);
    analogue(lf, temp, g, in);
    return out;
}

GraphPictures markerOverlay(const GraphInputs& in, const LiveMarker& live,
                            const GraphPictures& scales, bool withTemperature)
{
    GraphPictures out;
    Canvas lf(out.conductivity, in.defaults, in);
    Canvas temp(out.temperature, in.defaults, in);
    const GraphLayout g = layoutFor(in.lfWidth, in.lfHeight, in.range.fullScale);

    // The device's full scale in nanosiemens, as the device counts it.
    const qint32 fullScaleNanoSiemens = in.range.fullScale * in.range.nanoSiemensPerUnit;
    const double kN = fullScaleNanoSiemens != 0 ? (g.W - 2 * g.m) / double(fullScaleNanoSiemens)
                                                : 0;

    // The conductivity needle stops a little past the scale end and turns red there.
    lf.line = in.defaults.line;
    lf.fill = fullScaleNanoSiemens < live.conductivity ? colours::Red : colours::Yellow;
    int p = nearest(live.conductivity * kN);
    const int needleLimit = g.W - nearest(1.5f * float(g.m));
    p = std::min(p, needleLimit);
    needle(lf, g, g.m + p);

    // The temperature needle goes wherever the temperature falls.
    temp.line = in.defaults.line;
    temp.fill = colours::Yellow;
    const int q = nearest(live.temperature * g.kT);
    if (withTemperature)
        needle(temp, g, g.m + q);

    // Its text stops earlier, so that it stays on the panel.
    p = std::min(p, g.W - nearest(2.3 * g.m));

    lf.setColours(in.defaults);
    temp.setColours(in.defaults);
    const QString temperature = numfmt::formatGeneral(live.temperature) + QStringLiteral(" °C");
    const int nanoSiemensPerUnit =
        in.range.nanoSiemensPerUnit != 0 ? in.range.nanoSiemensPerUnit : 1;
    liveTexts(lf, scales.conductivity, in.lfWidth, in.textHeight, g.m + p,
              numfmt::formatFixed(live.conductivity / nanoSiemensPerUnit, 1) + in.range.unit,
              temperature);
    if (withTemperature)
        liveTexts(temp, scales.temperature, in.temperatureWidth, in.textHeight, g.m + q,
                  temperature, numfmt::formatFixed(live.conductivity / 1000, 1) + QStringLiteral(" µS"));
    return out;
}

GraphPictures markerPictures(const GraphInputs& in, const LiveMarker& live)
{
    GraphPictures out = scalePictures(in);
    const GraphPictures overlay = markerOverlay(in, live, out);
    out.conductivity += overlay.conductivity;
    out.temperature += overlay.temperature;
    return out;
}

}  // namespace view
