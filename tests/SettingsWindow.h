#pragma once
// The main window of the settings tests: created through AppWindows against a scripted
// device, with the per-user preferences in a temporary folder, and a few helpers that
// make failures readable.

#include "FrameBytes.h"
#include "ScriptedDialogs.h"
#include "ScriptedHidApi.h"
#include "TestHome.h"
#include "app/AppWindows.h"
#include "app/TForm1.h"
#include "device/DeviceSettings.h"
#include "pages/SettingsPages.h"
#include "protocol/HidReport.h"
#include "settings/SettingsModel.h"
#include "tools/TForm5.h"
#include "view/LogView.h"
#include "widgets/FloatSpinEdit.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>

using config::SettingsPages;

using TemporaryPreferences = TestHome;

inline constexpr int kConnectTimeoutMs = 20000;

// One main window against a scripted device that is not plugged in yet.
struct Window {
    Window() = default;
    // The window asks with `shared`, whose notes the test keeps across its windows.
    explicit Window(ScriptedDialogs& shared) : windows(api, shared) {}

    ScriptedHidApi api;
    ScriptedDialogs dialogs;
    AppWindows windows{api, dialogs};
    TForm1& form = windows.Form1();
    SettingsPages& pages = form.settingsPages();
    // The settings the pages show.
    const config::SettingsModel& held = form.heldSettings();

    bool connect()
    {
        api.plug();
        const bool connected =
            QTest::qWaitFor([this] { return form.EasyHID1->IsConnected(); }, kConnectTimeoutMs);
        // No measurement requests between the writes a test looks at.
        form.setAutoGetActive(false);
        return connected;
    }

    template <typename T>
    T* child(const char* name)
    {
        T* found = form.findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control named %s", name);
        return found;
    }

    // The value the settings hold for a number edit of the pages (a loaded value exactly,
    // where the edit shows it rounded).
    double heldValue(const QObject* edit) const
    {
        const QString name = edit->objectName();
        if (name == QLatin1String("FSE_ZK"))
            return held.cellConstantTrimEdit().settingValue();
        if (name == QLatin1String("SE_TK_LIN"))
            return held.linearCoefficientEdit().settingValue();
        const auto points = pages.switchPointEdits();
        for (size_t i = 0; i < points.size(); ++i)
            if (static_cast<const QObject*>(points[i]) == edit)
                return held.pointEdit(config::SwitchPointEdit(i)).settingValue();
        qFatal("%s is no number edit of the settings", qPrintable(name));
    }

    QStringList logLines() { return child<LogView>("Memo_Log")->toPlainText().split('\n'); }

    // --- as the operator works ---

    // Shows the window and makes it active, so that focus and keys reach its controls.
    bool showActive()
    {
        form.show();
        form.activateWindow();
        return QTest::qWaitForWindowActive(&form);
    }

    // Clicks the tab of PageControl1 that holds `control`.
    void clickTabOf(QWidget* control)
    {
        auto* pages = child<QTabWidget>("PageControl1");
        for (QWidget* w = control; w; w = w->parentWidget()) {
            const int index = pages->indexOf(w);
            if (index >= 0) {
                QTabBar* bar = pages->tabBar();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
                return;
            }
        }
        qFatal("%s is on no page", qPrintable(control->objectName()));
    }

    // Puts the focus into an edit and types `text` over all it holds; a spin edit takes
    // the value with Enter.
    void typeOver(QWidget* edit, const QString& text)
    {
        edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        if (qobject_cast<QAbstractSpinBox*>(edit))
            QTest::keyClick(edit, Qt::Key_Return);
    }

    // Picks item `index` of a list with the arrow keys, as the operator does without
    // opening it.
    void pick(QComboBox* list, int index)
    {
        list->setFocus(Qt::MouseFocusReason);
        while (list->currentIndex() != index)
            QTest::keyClick(list, list->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }

    // Panel 0 of the status bar: "*" while the settings have changed.
    QString changeMark() { return child<QLabel>("StatusPanel0")->text(); }

    // The refreshes since the last forget(), as the log window traces them.
    QStringList refreshes()
    {
        const QString text = windows.Form5().MemoLog->toPlainText();
        return text.isEmpty() ? QStringList() : text.split('\n');
    }

    // Polling on, no change mark, no traces: what a test then sees is its own doing.
    void forget()
    {
        form.setAutoGetActive(true);
        child<QLabel>("StatusPanel0")->clear();
        windows.Form5().MemoLog->clear();
        child<LogView>("Memo_Log")->clear();
    }
};

inline QByteArray report(std::initializer_list<int> head)
{
    QByteArray bytes(64, '\0');
    int i = 0;
    for (int b : head)
        bytes[i++] = static_cast<char>(b);
    return bytes;
}

// Every field, so a failing comparison names what differs.
inline QString describe(const config::DeviceSettings& s)
{
    return QStringLiteral(
               "range %1 zk %2 zkTrim %3 tkLin %4/%5 rt25 %6 ohm %7 | red %8..%9 green %10..%11 | "
               "relay src %12 fn %13 %14..%15 inv %16 delay %17/%18 | piezo %19 alarm %20 "
               "%21..%22 delay %23/%24 | analog %25 span %26")
        .arg(s.CB_Messbereich).arg(s.cellConstant).arg(s.FSE_ZK).arg(s.RB_TK_LIN).arg(s.SE_TK_LIN)
        .arg(s.RB_RT_25).arg(s.RB_Ohm).arg(s.FloatSpinEdit_r_min).arg(s.FloatSpinEdit_r_max)
        .arg(s.FloatSpinEdit_g_min).arg(s.FloatSpinEdit_g_max).arg(s.CB_relias_quelle)
        .arg(s.CB_relais_funktion).arg(s.FloatSpinEdit_relais_min).arg(s.FloatSpinEdit_relais_max)
        .arg(s.CB_Relais_Invert).arg(s.edit_relais_verz_ein, s.edit_relais_verz_aus)
        .arg(s.cbPiezoAktiv).arg(s.cb_piezo_alarm).arg(s.FloatSpinEdit_piezo_min)
        .arg(s.FloatSpinEdit_piezo_max).arg(s.edit_piezo_verz_ein, s.edit_piezo_verz_aus)
        .arg(s.CB_analog_quelle).arg(s.CB_AnalogOut);
}
