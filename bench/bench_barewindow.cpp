// The bare window bench_startup compares the program with: a main window of Qt's own
// widgets in the classes and numbers of the program's window (the census given as the
// one argument, "QLabel=40,QSpinBox=20,..."), spread over tab pages, with a menu and a
// status bar, and no logic. Linked with Qt Widgets alone. Once shown and through one pass
// of the event loop it prints "ready", its resident memory in MB, and ends.

#include "ResidentMemory.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <map>

namespace {

constexpr int kPages = 7;

QWidget* make(const QString& className)
{
    static const std::map<QString, std::function<QWidget*()>> factory = {
        {QStringLiteral("QLabel"), [] { return new QLabel(QStringLiteral("Beschriftung")); }},
        {QStringLiteral("QPushButton"), [] { return new QPushButton(QStringLiteral("Knopf")); }},
        {QStringLiteral("QCheckBox"), [] { return new QCheckBox(QStringLiteral("Wahl")); }},
        {QStringLiteral("QRadioButton"), [] { return new QRadioButton(QStringLiteral("Wahl")); }},
        {QStringLiteral("QSpinBox"), [] { return new QSpinBox; }},
        {QStringLiteral("QDoubleSpinBox"), [] { return new QDoubleSpinBox; }},
        {QStringLiteral("QComboBox"),
         [] {
             auto* box = new QComboBox;
             box->addItems({QStringLiteral("eins"), QStringLiteral("zwei"), QStringLiteral("drei")});
             return box;
         }},
        {QStringLiteral("QLineEdit"), [] { return new QLineEdit; }},
        {QStringLiteral("QPlainTextEdit"), [] { return new QPlainTextEdit; }},
        {QStringLiteral("QGroupBox"), [] { return new QGroupBox(QStringLiteral("Gruppe")); }},
        {QStringLiteral("QTabWidget"), [] { return new QTabWidget; }},
        {QStringLiteral("QScrollArea"), [] { return new QScrollArea; }},
    };
    const auto it = factory.find(className);
    return it != factory.end() ? it->second() : new QWidget;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    auto* tabs = new QTabWidget;
    QGridLayout* grids[kPages];
    for (int page = 0; page < kPages; ++page) {
        auto* sheet = new QWidget;
        grids[page] = new QGridLayout(sheet);
        tabs->addTab(sheet, QStringLiteral("Seite %1").arg(page + 1));
    }
    int placed = 0;
    for (const QString& entry : application.arguments().value(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString className = entry.section(QLatin1Char('='), 0, 0);
        const int count = entry.section(QLatin1Char('='), 1, 1).toInt();
        // The main window, its menu bar and status bar are there already.
        if (className == QLatin1String("QMainWindow") || className == QLatin1String("QMenuBar")
            || className == QLatin1String("QStatusBar"))
            continue;
        for (int i = 0; i < count; ++i, ++placed)
            grids[placed % kPages]->addWidget(make(className), placed / kPages / 4, placed / kPages % 4);
    }
    window.setCentralWidget(tabs);
    for (const char* title : {"Datei", "Sprache", "Hilfe"}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        for (int i = 0; i < 6; ++i)
            menu->addAction(QStringLiteral("Eintrag %1").arg(i + 1));
    }
    window.statusBar()->showMessage(QStringLiteral("bereit"));
    window.show();
    QTimer::singleShot(0, &application, [] {
        std::printf("ready %.2f\n", residentMegabytes());
        std::fflush(stdout);
        QApplication::exit(0);
    });
    return QApplication::exec();
}
