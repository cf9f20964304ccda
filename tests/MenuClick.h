#pragma once
// The menu "Datei" as the operator uses it: opened on the menu bar, an entry clicked.

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

// Opens "Datei" on the window's menu bar and clicks the entry named `action`.
inline void chooseMenuItem(QMainWindow& form, const char* action)
{
    QMenuBar* bar = form.menuBar();
    auto* datei = form.findChild<QMenu*>(QStringLiteral("Datei1"));
    auto* item = form.findChild<QAction*>(QString::fromLatin1(action));
    QVERIFY(datei && item);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(datei->menuAction()).center());
    QTRY_VERIFY(datei->isVisible());
    QTest::mouseClick(datei, Qt::LeftButton, {}, datei->actionGeometry(item).center());
    // A disabled entry leaves the menu open; close it as the operator would.
    if (datei->isVisible())
        datei->close();
}
