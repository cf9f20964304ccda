#pragma once
// The program's real windows against the simulated transmitter, for the benchmarks that
// drive whole exchanges: preferences in a temporary folder (the user's own are never
// touched), a count of the reports the link has handed to the window, and waits that
// keep the event loop running, so the link's hand-offs are served while a bench waits.

#include "app/AppWindows.h"
#include "app/TForm1.h"
#include "hid/EasyHID.h"
#include "sim/SimulatedTransmitter.h"
#include "TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <functional>

// The offscreen platform says at every showing of a window what it cannot do; over
// thousands of exchanges that drowns the figures. Everything else still goes to stderr.
inline void quietOffscreenPlatform()
{
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (text.startsWith(QLatin1String("This plugin does not support")))
                return;
            if (previous)
                previous(type, context, text);
            else
                std::fprintf(stderr, "%s\n", qPrintable(text));
        });
}

// Set up before the windows: they read their preferences while being created. The same
// temporary home the tests use.
using TemporaryPreferences = TestHome;

// The threads of this process, as the kernel lists them.
inline int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

class LinkedWindows {
public:
    // The windows ask the operator with `dialogs`.
    explicit LinkedWindows(view::Dialogs& dialogs = view::toolkitDialogs())
        : windows_(transmitter_, dialogs)
    {
        form().setAutoGetActive(false);
        // Runs inside the link's hand-off, right after the window has handled the report.
        QObject::connect(form().EasyHID1, &hid::TEasyHID::OnRecvData, &counter_,
                         [this](const unsigned char*, qint64) { ++reports_; },
                         Qt::DirectConnection);
    }

    TForm1& form() { return windows_.Form1(); }
    AppWindows& windows() { return windows_; }
    sim::SimulatedTransmitter& transmitter() { return transmitter_; }
    // Reports the window has handled since start.
    qint64 reports() const { return reports_; }

    // Runs the event loop until done() holds (true) or `milliseconds` have passed (false).
    static bool waitUntil(const std::function<bool()>& done, int milliseconds)
    {
        QElapsedTimer waited;
        waited.start();
        // Wakes the loop now and then, so the deadline is seen when nothing else happens.
        QTimer tick;
        tick.start(10);
        while (!done()) {
            if (waited.elapsed() > milliseconds)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

    static void run(int milliseconds)
    {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }

    bool waitForConnection(bool connected, int milliseconds)
    {
        return waitUntil([&] { return form().EasyHID1->IsConnected() == connected; }, milliseconds);
    }

    // Until `count` more reports than `since` have been handled.
    bool waitForReports(qint64 since, qint64 count, int milliseconds)
    {
        return waitUntil([&] { return reports_ >= since + count; }, milliseconds);
    }

private:
    sim::SimulatedTransmitter transmitter_;
    AppWindows windows_;
    QObject counter_;
    qint64 reports_ = 0;
};
