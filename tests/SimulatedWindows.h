#pragma once
// The program's windows against a simulated transmitter, as the operator finds them: the
// service value given, connected, polling off, the main window on the screen. Operator
// messages are collected instead of shown, so none waits for a click that never comes.

#include "FrameBytes.h"
#include "ScriptedDialogs.h"
#include "TestHome.h"
#include "app/AppWindows.h"
#include "app/StartArguments.h"
#include "app/TForm1.h"
#include "hid/EasyHID.h"
#include "sim/SimulatedTransmitter.h"
#include "view/LogView.h"

#include <QPushButton>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

inline constexpr int kWaitMs = 20000;

class SimulatedWindows {
public:
    enum class Screen { Shown, Hidden };

    // `intern` is the service value stored before the start (0: none); `arguments` are
    // handed over before the event loop first runs, as the program's start does.
    explicit SimulatedWindows(int intern = 0, Screen screen = Screen::Shown,
                              const app::StartArguments& arguments = {})
    {
        TestHome::store(QStringLiteral("intern"), intern ? QVariant(intern) : QVariant());
        // Changed settings are given up and a recording ends, as before anyone asked.
        dialogs.answerWithFirstOf({QStringLiteral("Verwerfen"), QStringLiteral("Aufzeichnung beenden")});
        windows = std::make_unique<AppWindows>(transmitter, dialogs);
        form().setStartArguments(arguments);
        form().setAutoGetActive(false);
        bool shown = true;
        if (screen == Screen::Shown) {
            form().show();
            shown = QTest::qWaitForWindowExposed(&form());
        }
        connected = shown && QTest::qWaitFor([this] { return form().EasyHID1->IsConnected(); },
                                             kWaitMs);
    }
    ~SimulatedWindows() { windows.reset(); }
    SimulatedWindows(const SimulatedWindows&) = delete;
    SimulatedWindows& operator=(const SimulatedWindows&) = delete;

    TForm1& form() { return windows->Form1(); }
    template <typename T>
    T* child(const char* name) { return form().findChild<T*>(QString::fromLatin1(name)); }
    QString log() { return child<LogView>("Memo_Log")->toPlainText(); }

    // Clicks the button `name` at its middle; only a button on the screen can be clicked.
    void click(const char* name)
    {
        auto* button = child<QPushButton>(name);
        QVERIFY2(button, name);
        QVERIFY2(button->isVisible(), name);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    // Clicks the tab captioned `caption` at its rectangle; true once its page is shown. A
    // tab the strip cuts is no tab the operator can be sure to hit.
    bool showPage(const QString& caption)
    {
        form().show();
        form().activateWindow();
        if (!QTest::qWaitForWindowActive(&form()))
            return false;
        auto* pages = child<QTabWidget>("PageControl1");
        QTabBar* bar = pages->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == caption) {
                if (!bar->rect().contains(bar->tabRect(i)))
                    return false;
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            }
        return pages->tabText(pages->currentIndex()) == caption;
    }

    // Types `text` into the edit `name` over what it held, and confirms it with Return.
    void typeInto(const char* name, const QString& text)
    {
        auto* edit = child<QWidget>(name);
        QVERIFY2(edit && edit->isVisible(), name);
        edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // One measurement, asked for as a tick of polling asks for it.
    void measureOnce() { form().GetTimerTimer(); }

    int measurementRequests() const
    {
        const QByteArray head = frametest::asBytes(protocol::measurementRequest()).left(4);
        int count = 0;
        for (const QByteArray& report : transmitter.writtenReports())
            count += report.startsWith(head) ? 1 : 0;
        return count;
    }

    // Polling as the operator starts it: the page "Live", its button; true once it runs.
    bool startPolling()
    {
        if (!showPage(QStringLiteral("Live")))
            return false;
        auto* button = child<QToolButton>("SB_Autoget");
        if (!button->isVisible())
            return false;
        if (!form().AutoGetActive())
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        return form().AutoGetActive();
    }

    // Waits until `count` more measurement requests went out, touching nothing.
    bool requestsGoOn(int count)
    {
        const int target = measurementRequests() + count;
        return QTest::qWaitFor([&] { return measurementRequests() >= target; }, kWaitMs);
    }

    sim::SimulatedTransmitter transmitter;
    ScriptedDialogs dialogs;
    std::unique_ptr<AppWindows> windows;
    bool connected = false;
    QStringList& messages = dialogs.warnings;    // what the operator was told, in order
    QStringList& questions = dialogs.questions;  // what the operator was asked, in order
};
