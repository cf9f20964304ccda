#pragma once
// TForm3: the warning that the configuration in the device and the one on the PC differ,
// so live values cannot be shown. The answer handling stops polling and shows it; both
// buttons only close it. Reading the device's configuration is left to "Lesen" on the
// main window, so the warning never starts an exchange itself.

#include <QDialog>

class QLabel;
class QPushButton;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    // The eight lines of the warning, the fourth empty.
    static QStringList warningLines();

    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

public slots:
    void Button1Click();
    void Button2Click();
};
