// Draws docs/status-bar-refused.png: the lower part of the main window while the
// transmitter is listed at /dev/hidraw0 but this user may not open it, with the tool tip
// of the product panel open above the status bar. The device is scripted, so the picture
// needs neither a transmitter nor a udev setup. Built with the tests, run by hand:
//
//   QT_QPA_PLATFORM=offscreen build/tests/shot_refused_status docs/status-bar-refused.png

#include "ScriptedHidApi.h"
#include "TestHome.h"
#include "app/AppWindows.h"
#include "app/TForm1.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <cstdio>

namespace {

QWidget* visibleToolTip()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return widget;
    return nullptr;
}

int fail(const char* why)
{
    std::fprintf(stderr, "shot_refused_status: %s\n", why);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2)
        return fail("usage: shot_refused_status FILE.png");
    const TestHome home;  // the picture shows the defaults, not this user's preferences
    ScriptedHidApi device;
    device.listRefused("/dev/hidraw0", {hid::OpenRefusal::AccessDenied, "Permission denied"});
    AppWindows windows(device);
    TForm1& form = windows.Form1();
    form.show();
    auto* panel = form.findChild<QLabel*>(QStringLiteral("StatusPanel3"));
    if (!panel || !QTest::qWaitFor([panel] { return !panel->toolTip().isEmpty(); }, 10000))
        return fail("the product panel never showed a refusal");

    // The status bar lays its panels out after the text has changed.
    if (!QTest::qWaitFor([panel] {
            return panel->fontMetrics().horizontalAdvance(panel->text()) <= panel->width();
        }, 10000))
        return fail("the product panel never made room for its text");
    QToolTip::showText(panel->mapToGlobal(QPoint(40, panel->height() / 2)), panel->toolTip(),
                       panel, QRect(), 600000);
    QWidget* tip = nullptr;
    if (!QTest::qWaitFor([&tip] { return (tip = visibleToolTip()) != nullptr; }, 5000))
        return fail("the tool tip did not open");

    // Where a status bar at the bottom of the screen gets its tool tip: just above, from
    // the panel's left edge, kept inside the window.
    const QRect bar(form.statusBar()->mapTo(&form, QPoint(0, 0)), form.statusBar()->size());
    const QPoint tipAt(std::max(0, std::min(panel->mapTo(&form, QPoint(0, 0)).x(),
                                            form.width() - tip->width())),
                       bar.top() - 4 - tip->height());
    const int top = std::min(tipAt.y(), bar.top() - 80) - 8;
    const QPixmap window = form.grab();
    const QPixmap tipPicture = tip->grab();
    QPixmap picture(std::max(form.width(), tipAt.x() + tip->width()), form.height() - top);
    picture.setDevicePixelRatio(window.devicePixelRatio());
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawPixmap(QPoint(0, -top), window);
    painter.drawPixmap(tipAt - QPoint(0, top), tipPicture);
    painter.end();
    return picture.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : fail("cannot write the picture");
}
