// The layout of the two scale graphs, without widgets: margins, rows, bands, ramps,
// labels and needles on the 535 x 187 panel of the window's design size, with a font
// whose every character is 6 pixels wide.

#include "device/DeviceSettings.h"
#include "device/MeasuringRange.h"
#include "view/GraphGeometry.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace view;

// The checks build a plain input record, hand it to the geometry functions and inspect the lists
// of drawing operations that come back, so the whole layout is tested as data and nothing is
// painted. Small filters pull rectangles, polygons and texts out of a picture by fill colour or by
// wording, and each test compares them with coordinates worked out by hand. Scale pictures come
// from the settings alone; marker pictures repeat the same scales and append needles and live
// texts for one measurement. Most cases are table driven, with a data slot supplying rows to the
// test slot of the same base name.
Q_DECLARE_METATYPE(config::DeviceSettings)

namespace {

// An even width makes half of a text a whole number, 3 pixels a character, so the expected label
// positions contain no rounding of their own.
constexpr int kCharWidth = 6;
constexpr Rgb kDefaultText = 0x102030;  // unlike black, so the texts' colour shows its source
// Differs from the white used to clear the graphs, so a text filled with the panel colour can be
// told from one filled with the graph's own background.
constexpr Rgb kPanelBackground = 0xF0F0F0;
// An index handed to activeRangeFor, not a full scale value. It selects the range whose axis ends
// at 5000 µS, and the pixel numbers in the tables below depend on it.
constexpr int kRange5000uS = 5;

// Gives the tests one common starting point: design-size panels, fixed colours and a predictable
// font. Tests that need another width, text height or range change the returned copy before
// drawing. textHeight is left at its default here, which matters for the live texts.
GraphInputs inputsFor(const config::DeviceSettings& settings, int range = kRange5000uS)
{
    GraphInputs in;
    in.lfWidth = 535;
    in.lfHeight = 187;
    in.temperatureWidth = 535;
    in.range = config::activeRangeFor(range);
    in.settings = settings;
    // The order matters: the tests expect the first colour on lines and axis texts, the second on
    // the live texts, and the third both as the cleared background and behind the live texts.
    in.defaults = {colours::Black, kDefaultText, colours::White};
    in.panelBackground = kPanelBackground;
    // QString::size counts UTF-16 units, so µ, °, ü and the ellipsis each measure 6 pixels like a
    // plain letter. "5000 µS" is therefore 7 x 6 = 42 pixels wide.
    in.textWidth = [](const QString& text) { return kCharWidth * int(text.size()); };
    return in;
}

// Rectangles as x, y, width, height: QRect(x1, y1, x2 - x1, y2 - y1).
QList<QRect> rectsIn(const Picture& picture, Rgb fill)
{
    // The two points of a Rect operation are opposite corners. Building the QRect from a point and
    // a size keeps the width at x2 - x1; QRect's constructor from two points would count both
    // corner pixels and give one more.
    QList<QRect> found;
    for (const DrawOp& op : picture)
        if (op.kind == DrawOp::Rect && op.fill == fill)
            found << QRect(op.points[0], QSize(op.points[1].x() - op.points[0].x(),
                                               op.points[1].y() - op.points[0].y()));
    return found;
}

QList<QList<QPoint>> polygonsIn(const Picture& picture, Rgb fill)
{
    QList<QList<QPoint>> found;
    for (const DrawOp& op : picture)
        if (op.kind == DrawOp::Polygon && op.fill == fill)
            found << op.points;
    return found;
}

// Returns the first operation with exactly this wording, or null when there is none. The pointer
// refers into the picture passed in, so that picture must outlive it. Where a wording can occur
// twice, as an axis text and as a live text, the caller has to narrow the picture first.
const DrawOp* textOp(const Picture& picture, const QString& text)
{
    for (const DrawOp& op : picture)
        if (op.kind == DrawOp::Text && op.text == text)
            return &op;
    return nullptr;
}

// Every name other than "LF" selects the temperature picture, so a mistyped panel name in a table
// would silently test that graph. The result is a reference into the argument, which must stay
// alive.
const Picture& panel(const GraphPictures& pictures, const QString& name)
{
    return name == QLatin1String("LF") ? pictures.conductivity : pictures.temperature;
}

// In the tables below source 0 puts the relay on the conductivity graph and 1 on the temperature
// graph. Function 0 draws a band between min and max, 1 draws the pulse wedge, and -1 or 2 draws
// nothing. The remaining settings keep their defaults, so the green, red and piezo bands are still
// present.
config::DeviceSettings relay(int source, int function, bool inverted, double min, double max)
{
    config::DeviceSettings s;
    s.CB_relias_quelle = source;
    s.CB_relais_funktion = function;
    s.CB_Relais_Invert = inverted;
    s.FloatSpinEdit_relais_min = min;
    s.FloatSpinEdit_relais_max = max;
    return s;
}

}  // namespace

class TestGraphGeometry : public QObject {
    Q_OBJECT
private slots:
    // Halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4, and the sign makes no
    // difference. Values too large for a pixel, including infinity, stop at kPixelLimit, and NaN
    // becomes 0, so every input ends as a defined int; converting such a double directly would be
    // undefined in C++.
    void nearestGoesToTheEvenNeighbourOnHalves_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("3.5") << 3.5 << 4;
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("-2.5") << -2.5 << -2;
        QTest::newRow("-3.5") << -3.5 << -4;
        QTest::newRow("299.4") << 299.4 << 299;
        QTest::newRow("199.6") << 199.6 << 200;
        QTest::newRow("-0.6") << -0.6 << -1;
        QTest::newRow("far beyond any screen") << 2.1e10 << kPixelLimit;
        QTest::newRow("far before any screen") << -2.1e10 << -kPixelLimit;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << kPixelLimit;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
    }

    void nearestGoesToTheEvenNeighbourOnHalves()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        QCOMPARE(nearest(value), expected);
    }

    // The widths sit on both sides of the steps of the margin m. The expected values agree with
    // width div 69 held between 18 and 24: 1310 gives 18, 1311 gives 19, and 1725 would give 25
    // but stays at 24. Heights 187 and 188 share e = 17 but differ in y0, which shows that the two
    // are rounded separately.
    void layoutFollowsThePanelSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("e");
        QTest::addColumn<int>("y0");
        QTest::newRow("design size") << 535 << 187 << 18 << 17 << 110;
        QTest::newRow("narrowest") << 0 << 0 << 18 << 0 << 0;
        QTest::newRow("1241") << 1241 << 187 << 18 << 17 << 110;
        QTest::newRow("1242") << 1242 << 187 << 18 << 17 << 110;
        QTest::newRow("1310") << 1310 << 187 << 18 << 17 << 110;
        QTest::newRow("1311") << 1311 << 187 << 19 << 17 << 110;
        QTest::newRow("1380") << 1380 << 187 << 20 << 17 << 110;
        QTest::newRow("1724") << 1724 << 187 << 24 << 17 << 110;
        QTest::newRow("1725") << 1725 << 187 << 24 << 17 << 110;
        QTest::newRow("full hd") << 1920 << 400 << 24 << 36 << 236;
        QTest::newRow("odd height") << 535 << 188 << 18 << 17 << 111;
    }

    void layoutFollowsThePanelSize()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, m);
        QFETCH(int, e);
        QFETCH(int, y0);
        const GraphLayout g = layoutFor(width, height, 5000);
        QCOMPARE(g.m, m);
        QCOMPARE(g.e, e);
        QCOMPARE(g.y0, y0);
        // Both scales must end exactly at the right margin whatever the rounding. For the
        // narrowest panel width - m is 0 - 18 = -18, so the end lies left of the start and must
        // still be computed without failing.
        QCOMPARE(g.xC(0), m);
        QCOMPARE(g.xC(5000), width - m);
        QCOMPARE(g.xT(100), width - m);
    }

    void scalesHaveTheirAxisTicksAndEndTexts()
    {
        const GraphPictures p = scalePictures(inputsFor({}));
        for (const Picture* graph : {&p.conductivity, &p.temperature}) {
            QCOMPARE(graph->first().kind, DrawOp::Clear);
            QCOMPARE(graph->first().fill, colours::White);
            QList<QList<QPoint>> lines;
            for (const DrawOp& op : *graph)
                if (op.kind == DrawOp::Line) {
                    lines << op.points;
                    QCOMPARE(op.line, colours::Black);
                }
            // The axis runs from m = 18 to 535 - 18 = 517 at y0 = 110, and the end ticks reach e =
            // 17 pixels up and down, to 93 and 127. The comparison covers the order of the lines
            // as well. The outer parentheses keep the commas in the braces from splitting the
            // macro's arguments.
            QCOMPARE(lines, (QList<QList<QPoint>>{{{18, 110}, {517, 110}},
                                                  {{18, 93}, {18, 127}},
                                                  {{517, 93}, {517, 127}}}));
        }
        // The array holds references into p, so p has to be a named object that lives until the
        // loop is done. The usual place of the right end text is 517 - 20 = 497: "100 °C" ends at
        // 533 and fits, while "5000 µS" would reach 539 on a 535-pixel panel and starts at 492
        // instead.
        const struct {
            const Picture& graph;
            QString text;
            QPoint at;
        } texts[] = {{p.conductivity, QStringLiteral("0 µS"), {13, 90}},
                     // 20 px before the right end would cut it: it ends inside the panel.
                     {p.conductivity, QStringLiteral("5000 µS"), {535 - 7 * kCharWidth - 1, 90}},
                     {p.temperature, QStringLiteral("0 °C"), {13, 90}},
                     {p.temperature, QStringLiteral("100 °C"), {497, 89}}};
        for (const auto& t : texts) {
            const DrawOp* op = textOp(t.graph, t.text);
            QVERIFY2(op, qPrintable(t.text));
            QCOMPARE(op->points[0], t.at);
            QCOMPARE(op->textColour, colours::Black);
            QCOMPARE(op->fill, kPanelBackground);
        }
    }

    void rangeEndTextHasNoThousandsSeparator()
    {
        const GraphPictures p = scalePictures(inputsFor({}, 0));  // "200mS"
        QVERIFY(textOp(p.conductivity, QStringLiteral("0 mS")));
        QVERIFY(textOp(p.conductivity, QStringLiteral("200 mS")));
        // The temporary pictures live until the end of the full expression, which is long enough
        // because only the presence of the text is tested and the pointer is not kept.
        QVERIFY(textOp(scalePictures(inputsFor({}, 14)).conductivity, QStringLiteral("5000 nS")));
    }

    // Each switch point is rounded to a pixel first and the width is the difference of the two
    // results. Green ends at 3000 x 0.0998 = 299.4, so 299, and red starts at 199.6, so 200, which
    // leaves red 499 - 200 = 299 pixels. The rows are 17 pixels high and stacked upwards with tops
    // at 76, 59, 42 and 25.
    void bandsFollowTheSwitchPoints_data()
    {
        QTest::addColumn<config::DeviceSettings>("settings");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<Rgb>("fill");
        QTest::addColumn<QList<QRect>>("rects");

        const config::DeviceSettings defaults;
        // Range "5.000µS": kC = 499 / 5000 = 0.0998.
        QTest::newRow("green") << defaults << "LF" << colours::Green << QList<QRect>{{18, 76, 299, 17}};
        QTest::newRow("red") << defaults << "LF" << colours::Red << QList<QRect>{{218, 59, 299, 17}};
        QTest::newRow("piezo") << defaults << "LF" << colours::Fuchsia << QList<QRect>{{467, 42, 50, 17}};
        QTest::newRow("relay") << defaults << "LF" << colours::Blue << QList<QRect>{{467, 25, 50, 17}};
        QTest::newRow("no band on the temperature graph")
            << defaults << "T" << colours::Blue << QList<QRect>{};

        // Switching the piezo off removes only its own band. The relay stays at y = 25, so the
        // rows above do not move down to close the gap.
        config::DeviceSettings noPiezo;
        noPiezo.cbPiezoAktiv = false;
        QTest::newRow("piezo unticked") << noPiezo << "LF" << colours::Fuchsia << QList<QRect>{};
        QTest::newRow("piezo unticked keeps green")
            << noPiezo << "LF" << colours::Green << QList<QRect>{{18, 76, 299, 17}};
        QTest::newRow("piezo unticked keeps the relay")
            << noPiezo << "LF" << colours::Blue << QList<QRect>{{467, 25, 50, 17}};

        // Switch points in the wrong order are exchanged before drawing: 1000 lies at pixel 100
        // and 3000 at 299, giving a band from 118 that is 199 wide instead of one with a negative
        // width.
        config::DeviceSettings reversed;
        reversed.FloatSpinEdit_g_min = 3000;
        reversed.FloatSpinEdit_g_max = 1000;
        QTest::newRow("lower above upper")
            << reversed << "LF" << colours::Green << QList<QRect>{{118, 76, 199, 17}};
        // Bands are not cut at the end of the scale: 6000 x 0.0998 = 598.8 gives 599 pixels, so
        // the rectangle runs past the axis end at 517.
        config::DeviceSettings beyond;
        beyond.FloatSpinEdit_g_max = 6000;
        QTest::newRow("past the full scale")
            << beyond << "LF" << colours::Green << QList<QRect>{{18, 76, 599, 17}};

        // kT = 499 / 100: 20 °C at 100 pixels, 80 °C at 399.
        QTest::newRow("relay on temperature")
            << relay(1, 0, false, 20, 80) << "T" << colours::Blue << QList<QRect>{{118, 76, 299, 17}};
        QTest::newRow("relay on temperature leaves the conductivity row empty")
            << relay(1, 0, false, 20, 80) << "LF" << colours::Blue << QList<QRect>{};
        // An inverted relay is drawn as the two parts outside the switch points. With 2000 and
        // 4000 at pixels 200 and 399, the parts are 200 and 499 - 399 = 100 pixels wide. When the
        // upper point is the full scale, the second part would have no width and is left out, as
        // the next row expects.
        QTest::newRow("relay inverted")
            << relay(0, 0, true, 2000, 4000) << "LF" << colours::Blue
            << QList<QRect>{{18, 25, 200, 17}, {417, 25, 100, 17}};
        QTest::newRow("relay inverted up to the full scale")
            << relay(0, 0, true, 4500, 5000) << "LF" << colours::Blue << QList<QRect>{{18, 25, 449, 17}};
        QTest::newRow("relay inverted on temperature")
            << relay(1, 0, true, 20, 80) << "T" << colours::Blue
            << QList<QRect>{{18, 76, 100, 17}, {417, 76, 100, 17}};
        QTest::newRow("no relay function") << relay(0, -1, false, 2000, 4000) << "LF" << colours::Blue
                                           << QList<QRect>{};
        QTest::newRow("unknown relay function")
            << relay(0, 2, false, 2000, 4000) << "LF" << colours::Blue << QList<QRect>{};
    }

    void bandsFollowTheSwitchPoints()
    {
        QFETCH(config::DeviceSettings, settings);
        QFETCH(QString, panel);
        QFETCH(Rgb, fill);
        QFETCH(QList<QRect>, rects);
        const GraphPictures p = scalePictures(inputsFor(settings));
        // The leading :: is needed because the QString fetched as panel hides the helper function
        // of that name inside this slot.
        QCOMPARE(rectsIn(::panel(p, panel), fill), rects);
        for (const DrawOp& op : ::panel(p, panel))
            if (op.kind == DrawOp::Rect)
                QCOMPARE(op.line, colours::Black);
    }

    // Worked for green: 18 + 0 + 299 div 2 = 167, less half of 8 x 6 = 48, gives 143. The y value
    // is one pixel below the top of the row. The inverted relay is centred in the gap between its
    // two parts, 18 + 200 + 199 div 2 = 317 less 18, which is why its text takes the panel colour
    // instead of yellow on blue.
    void labelsAreCentredOnTheirBands_data()
    {
        QTest::addColumn<config::DeviceSettings>("settings");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<Rgb>("colour");
        QTest::addColumn<Rgb>("background");

        const config::DeviceSettings defaults;
        // Centre m + a + (b - a) div 2, less half the text width (6 pixels a character).
        QTest::newRow("green") << defaults << "LF" << "LED grün" << QPoint(143, 77) << colours::Yellow
                               << colours::Green;
        QTest::newRow("red") << defaults << "LF" << "LED rot" << QPoint(346, 60) << colours::Yellow
                             << colours::Red;
        QTest::newRow("piezo") << defaults << "LF" << "PIEZO" << QPoint(477, 43) << colours::Yellow
                               << colours::Fuchsia;
        QTest::newRow("relay") << defaults << "LF" << "Relais" << QPoint(474, 26) << colours::Yellow
                               << colours::Blue;
        QTest::newRow("relay inverted: black on the panel colour")
            << relay(0, 0, true, 2000, 4000) << "LF" << "Relais" << QPoint(299, 26) << colours::Black
            << kPanelBackground;
        QTest::newRow("relay on temperature") << relay(1, 0, false, 20, 80) << "T" << "Relais"
                                              << QPoint(249, 77) << colours::Yellow << colours::Blue;
        QTest::newRow("pulses: no blank before 1, centred on the scale")
            << relay(0, 1, false, 2000, 4000) << "LF" << "Frequenz auf Relais1" << QPoint(207, 26)
            << colours::Yellow << colours::Blue;
        QTest::newRow("pulses on temperature") << relay(1, 1, false, 20, 80) << "T"
                                               << "Frequenz auf Relais1" << QPoint(207, 77)
                                               << colours::Yellow << colours::Blue;
        QTest::newRow("analogue on temperature, red on lime")
            << defaults << "T" << "Analog" << QPoint(249, 146) << colours::Red << colours::Lime;
        config::DeviceSettings analogueLf;
        analogueLf.CB_analog_quelle = 0;
        QTest::newRow("analogue on conductivity, one pixel higher")
            << analogueLf << "LF" << "Analog" << QPoint(249, 145) << colours::Red << colours::Lime;
        // The label does not depend on the output mode: with -1 the lime ramp is missing, yet the
        // text keeps its place and colours.
        config::DeviceSettings noMode;
        noMode.CB_AnalogOut = -1;
        QTest::newRow("analogue label without a mode")
            << noMode << "T" << "Analog" << QPoint(249, 146) << colours::Red << colours::Lime;

        // A label wider than its band keeps clear of the band's neighbours.
        QTest::newRow("narrow band near the end: label before it, black on the panel")
            << relay(0, 0, false, 4900, 5000) << "LF" << "Relais" << QPoint(504 - 36, 26)
            << colours::Black << kPanelBackground;
        config::DeviceSettings narrowGreen;
        narrowGreen.FloatSpinEdit_g_max = 100;
        QTest::newRow("narrow band at the start: label after it")
            << narrowGreen << "LF" << "LED grün" << QPoint(28 + 3, 77) << colours::Black
            << kPanelBackground;
        QTest::newRow("inverted relay, narrow gap: label shortened to the gap")
            << relay(0, 0, true, 2000, 2300) << "LF" << "Rela…" << QPoint(218, 26) << colours::Black
            << kPanelBackground;
    }

    // 2000 and 2005 both round to pixel 200, so the gap is empty. The relay's label line on this
    // graph is y = 26, so no text of any wording may stand there, not even a lone ellipsis.
    void labelsWithoutRoomAreLeftOut()
    {
        // A gap of no width has no room even for the ellipsis.
        const GraphPictures p = scalePictures(inputsFor(relay(0, 0, true, 2000, 2005)));
        for (const DrawOp& op : p.conductivity)
            QVERIFY2(!(op.kind == DrawOp::Text && op.points[0].y() == 26), qPrintable(op.text));
    }

    void labelsAreCentredOnTheirBands()
    {
        QFETCH(config::DeviceSettings, settings);
        QFETCH(QString, panel);
        QFETCH(QString, text);
        QFETCH(QPoint, at);
        QFETCH(Rgb, colour);
        QFETCH(Rgb, background);
        const GraphPictures p = scalePictures(inputsFor(settings));
        const DrawOp* op = textOp(::panel(p, panel), text);
        QVERIFY(op);
        QCOMPARE(op->points[0], at);
        QCOMPARE(op->textColour, colour);
        QCOMPARE(op->fill, background);
        QCOMPARE(op->textWidth, kCharWidth * int(text.size()));
        // Exactly one graph carries it.
        QVERIFY(!textOp(::panel(p, panel == QLatin1String("LF") ? "T" : "LF"), text));
    }

    // The two panels can differ in width. Texts centred on the whole scale follow the temperature
    // panel, while the wedge still ends at 517, the end of the 535-pixel conductivity scale.
    void scaleCentredLabelsUseTheirOwnPanelWidth()
    {
        GraphInputs in = inputsFor(relay(1, 1, false, 20, 80));
        in.temperatureWidth = 541;  // centre 18 + 505 div 2 = 270
        const GraphPictures p = scalePictures(in);
        QCOMPARE(textOp(p.temperature, QStringLiteral("Frequenz auf Relais1"))->points[0], QPoint(210, 77));
        QCOMPARE(textOp(p.temperature, QStringLiteral("Analog"))->points[0], QPoint(252, 146));
        // The shapes keep the width of the conductivity panel.
        QCOMPARE(polygonsIn(p.temperature, colours::Blue),
                 (QList<QList<QPoint>>{{{18, 91}, {517, 91}, {517, 59}}}));
    }

    // The wedge's base lies at 110 - 70 = 40 on conductivity and at 110 - 19 = 91 on temperature,
    // and in both cases it rises 32 pixels at the right end. It spans the full scale, so the
    // switch points 20 and 80 leave no trace in it.
    void pulseWedgeIgnoresTheInversion_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QList<QPoint>>("wedge");
        // r41 = nearest(4.1 e) = 70, r11 = nearest(1.1 e) = 19.
        QTest::newRow("conductivity") << 0 << "LF" << QList<QPoint>{{18, 40}, {517, 40}, {517, 8}};
        QTest::newRow("temperature") << 1 << "T" << QList<QPoint>{{18, 91}, {517, 91}, {517, 59}};
    }

    void pulseWedgeIgnoresTheInversion()
    {
        QFETCH(int, source);
        QFETCH(QString, panel);
        QFETCH(QList<QPoint>, wedge);
        const GraphPictures plain = scalePictures(inputsFor(relay(source, 1, false, 20, 80)));
        QCOMPARE(polygonsIn(::panel(plain, panel), colours::Blue), QList<QList<QPoint>>{wedge});
        QVERIFY(rectsIn(::panel(plain, panel), colours::Blue).isEmpty());
        const GraphPictures inverted = scalePictures(inputsFor(relay(source, 1, true, 20, 80)));
        // Comparing whole pictures covers labels, colours and drawing order too, so inversion must
        // have no effect at all on the pulse display.
        QCOMPARE(inverted.conductivity, plain.conductivity);
        QCOMPARE(inverted.temperature, plain.temperature);
    }

    // Every ramp stands on the base line y = 161 and its sloping edge shows the output over the
    // scale. Where the output is zero at one end, the corner falls onto the base and the polygon
    // has three points; a live zero keeps that end at 151 and needs four.
    void analogueRampFollowsModeAndSource_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QList<QPoint>>("ramp");
        // yT = 110 + 19 = 129, yM = 110 + 41 = 151, yB = 110 + 51 = 161.
        QTest::newRow("0..20mA") << 1 << 0 << "T" << QList<QPoint>{{18, 161}, {517, 129}, {517, 161}};
        QTest::newRow("4..20mA") << 1 << 1 << "T"
                                 << QList<QPoint>{{18, 161}, {18, 151}, {517, 129}, {517, 161}};
        QTest::newRow("falling to zero") << 1 << 2 << "T" << QList<QPoint>{{18, 161}, {18, 129}, {517, 161}};
        QTest::newRow("falling to a live zero")
            << 1 << 3 << "T" << QList<QPoint>{{18, 161}, {18, 129}, {517, 151}, {517, 161}};
        QTest::newRow("on conductivity") << 0 << 0 << "LF" << QList<QPoint>{{18, 161}, {517, 129}, {517, 161}};
        QTest::newRow("no mode") << 1 << -1 << "T" << QList<QPoint>{};
        QTest::newRow("unknown mode") << 0 << 4 << "LF" << QList<QPoint>{};
    }

    void analogueRampFollowsModeAndSource()
    {
        QFETCH(int, source);
        QFETCH(int, mode);
        QFETCH(QString, panel);
        QFETCH(QList<QPoint>, ramp);
        config::DeviceSettings s;
        s.CB_analog_quelle = source;
        s.CB_AnalogOut = mode;
        const GraphPictures p = scalePictures(inputsFor(s));
        const QList<QList<QPoint>> ramps = polygonsIn(::panel(p, panel), colours::Lime);
        // An empty ramp in the table stands for no lime polygon at all, not for one polygon
        // without points.
        QCOMPARE(ramps, ramp.isEmpty() ? QList<QList<QPoint>>{} : QList<QList<QPoint>>{ramp});
        QVERIFY(polygonsIn(::panel(p, panel == QLatin1String("LF") ? "T" : "LF"), colours::Lime).isEmpty());
    }

    // The conductivity needle is held at 526, which is 18 + 535 - 27, and its text centre at 512,
    // which is 18 + 535 - 41, so text and needle part near the end. Yellow still applies exactly
    // at the full scale and red only above it. The temperature needle has no such stop: 130 x 4.99
    // = 648.7 puts it at 18 + 649 = 667, beyond the panel.
    void needlesStandAtTheMeasurement_data()
    {
        QTest::addColumn<double>("conductivity");  // nanosiemens per cm
        QTest::addColumn<double>("temperature");
        QTest::addColumn<int>("needleX");
        QTest::addColumn<Rgb>("needleFill");
        QTest::addColumn<QString>("valueText");
        QTest::addColumn<int>("valueCentre");
        QTest::addColumn<int>("temperatureX");
        QTest::addColumn<QString>("temperatureText");
        QTest::addColumn<QString>("microSiemensText");

        // kN = 499 / 5 000 000 pixels per nanosiemens.
        QTest::newRow("within the scale") << 3333300.0 << 25.0 << 351 << colours::Yellow
                                          << "3.333,3µS" << 351 << 143 << "25 °C" << "3.333,3 µS";
        QTest::newRow("at the full scale") << 5000000.0 << 23.5 << 517 << colours::Yellow
                                           << "5.000,0µS" << 512 << 135 << "23,5 °C" << "5.000,0 µS";
        QTest::newRow("above the full scale") << 6000000.0 << 20.0 << 526 << colours::Red
                                              << "6.000,0µS" << 512 << 118 << "20 °C" << "6.000,0 µS";
        QTest::newRow("far above, as a device could send") << 4294967295.0 << 0.0 << 526 << colours::Red
                                                           << "4.294.967,3µS" << 512 << 18 << "0 °C"
                                                           << "4.294.967,3 µS";
        QTest::newRow("temperature beyond 100 is not held") << 0.0 << 130.0 << 18 << colours::Yellow
                                                            << "0,0µS" << 18 << 667 << "130 °C"
                                                            << "0,0 µS";
    }

    void needlesStandAtTheMeasurement()
    {
        QFETCH(double, conductivity);
        QFETCH(double, temperature);
        QFETCH(int, needleX);
        QFETCH(Rgb, needleFill);
        QFETCH(QString, valueText);
        QFETCH(int, valueCentre);
        QFETCH(int, temperatureX);
        QFETCH(QString, temperatureText);
        QFETCH(QString, microSiemensText);

        const GraphInputs in = inputsFor({});
        const GraphPictures scales = scalePictures(in);
        const GraphPictures p = markerPictures(in, {temperature, conductivity});
        // The needles lie over a fresh drawing of the scales.
        QCOMPARE(p.conductivity.mid(0, scales.conductivity.size()), scales.conductivity);
        QCOMPARE(p.temperature.mid(0, scales.temperature.size()), scales.temperature);

        // A needle is two triangles sharing a 6-pixel base on the axis, the one pointing down to
        // 161 first and the one pointing up to 25 second. The order counts in the comparison.
        const auto needle = [](int x) {
            return QList<QList<QPoint>>{{{x - 3, 110}, {x + 3, 110}, {x, 161}},
                                        {{x - 3, 110}, {x + 3, 110}, {x, 25}}};
        };
        QCOMPARE(polygonsIn(p.conductivity.mid(scales.conductivity.size()), needleFill), needle(needleX));
        QCOMPARE(polygonsIn(p.temperature.mid(scales.temperature.size()), colours::Yellow),
                 needle(temperatureX));

        const Picture overConductivity = p.conductivity.mid(scales.conductivity.size());
        // Searching only the appended part is necessary at 0 °C: the axis already carries the text
        // "0 °C", and textOp would return that one, at another position and in another colour,
        // instead of the live value.
        const Picture overTemperature = p.temperature.mid(scales.temperature.size());
        const struct {
            const Picture& graph;
            QString text;
            QPoint at;
        } texts[] = {
            {overConductivity, valueText, {valueCentre - nearest(0.5 * kCharWidth * valueText.size()), 25}},
            {overConductivity, temperatureText, {10, 5}},
            {overTemperature, temperatureText,
             {temperatureX - nearest(0.5 * kCharWidth * temperatureText.size()), 25}},
            {overTemperature, microSiemensText, {10, 5}},
        };
        for (const auto& t : texts) {
            const DrawOp* op = textOp(t.graph, t.text);
            QVERIFY2(op, qPrintable(t.text));
            QCOMPARE(op->points[0], t.at);
            QCOMPARE(op->textColour, kDefaultText);
            QCOMPARE(op->fill, colours::White);
        }
    }

    // At 4800 µS the text spans x 470 to 524 and would meet "Relais" at 474, so it rises to 26 -
    // 13 = 13. At 300 µS the raised text covers x 27 to 69 and y 13 to 26, which touches the
    // corner text at x 10 to 40 and y 5 to 18, so the corner text moves to the right.
    void liveTextsKeepClearOfTheLabels_data()
    {
        QTest::addColumn<config::DeviceSettings>("settings");
        QTest::addColumn<double>("conductivity");
        QTest::addColumn<QString>("valueText");
        QTest::addColumn<QPoint>("valueAt");
        QTest::addColumn<QPoint>("cornerAt");

        // Lines 13 pixels high; the top row's labels stand at y = 26.
        QTest::newRow("clear of every label: where it belongs")
            << config::DeviceSettings{} << 1000000.0 << "1.000,0µS" << QPoint(91, 25) << QPoint(10, 5);
        QTest::newRow("over the relay label: just above it")
            << config::DeviceSettings{} << 4800000.0 << "4.800,0µS" << QPoint(470, 13) << QPoint(10, 5);
        QTest::newRow("over the pulse label: just above it")
            << relay(0, 1, false, 2000, 4000) << 2500000.0 << "2.500,0µS" << QPoint(241, 13)
            << QPoint(10, 5);
        QTest::newRow("raised onto the corner text: that moves to the right corner")
            << relay(0, 0, false, 0, 1000) << 300000.0 << "300,0µS" << QPoint(27, 13)
            << QPoint(535 - 10 - 30, 5);
    }

    void liveTextsKeepClearOfTheLabels()
    {
        QFETCH(config::DeviceSettings, settings);
        QFETCH(double, conductivity);
        QFETCH(QString, valueText);
        QFETCH(QPoint, valueAt);
        QFETCH(QPoint, cornerAt);
        GraphInputs in = inputsFor(settings);
        // Avoiding the labels depends on this height. The needle test leaves it at its default and
        // expects "5.000,0µS" at y = 25 although its span overlaps the relay label there.
        in.textHeight = 13;
        const GraphPictures p = markerPictures(in, {25, conductivity});
        const DrawOp* value = textOp(p.conductivity, valueText);
        QVERIFY(value);
        QCOMPARE(value->points[0], valueAt);
        const DrawOp* corner = textOp(p.conductivity, QStringLiteral("25 °C"));
        QVERIFY(corner);
        QCOMPARE(corner->points[0], cornerAt);
    }

    void needleOffsetsScaleWithTheMargin()
    {
        // m = 21 on a 1450-pixel panel: the needle stops at W - nearest(31.5) = W - 32 and its
        // text at W - nearest(48.3) = W - 48.
        GraphInputs in = inputsFor({});
        in.lfWidth = 1450;
        in.temperatureWidth = 1450;
        const GraphPictures p = markerPictures(in, {25, 1e9});
        const QList<QList<QPoint>> needles = polygonsIn(p.conductivity, colours::Red);
        QCOMPARE(needles.size(), 2);
        // Point 2 of a needle is its tip, which carries the needle's x without the 3-pixel offset
        // of the base. The 39 subtracted for the text below is half of 13 characters at 6 pixels.
        QCOMPARE(needles[0][2].x(), 21 + 1450 - 32);
        const DrawOp* text = textOp(p.conductivity, QStringLiteral("1.000.000,0µS"));
        QVERIFY(text);
        QCOMPARE(text->points[0].x(), 21 + 1450 - 48 - 39);
    }

    void anEmptyRangeDrawsWithoutFailing()
    {
        // Before the first range is applied every conductivity sits at the scale start.
        GraphInputs in = inputsFor({});
        // A default range gives no scale to divide by, so this covers the case where pixels per
        // unit cannot be computed. Green collapses to no width and is left out, and the needle is
        // red because 1000 lies above the empty range, yet it stands at the margin, 18.
        in.range = config::TActiveRange{};
        const GraphPictures p = markerPictures(in, {25, 1000});
        QCOMPARE(rectsIn(p.conductivity, colours::Green), QList<QRect>{});
        QCOMPARE(polygonsIn(p.conductivity, colours::Red).size(), 2);
        QCOMPARE(polygonsIn(p.conductivity, colours::Red)[0][2].x(), 18);
    }
};

// No application object is created, which suffices because text widths come from the function in
// the inputs and not from a real font. The moc output is included afterwards because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_APPLESS_MAIN(TestGraphGeometry)
#include "tst_graphgeometry.moc"
