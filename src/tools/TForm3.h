#pragma once
// TForm3: the warning that the configuration in the device and the one on the PC differ,
// so live values cannot be shown. The answer handling stops polling and shows it; the first
// two buttons only close it. Loading the device's configuration is left to "Lesen" on the
// main window; the third button asks the main window to read it for a comparison only.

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
    QPushButton* Button3 = nullptr;  // "Unterschiede anzeigen"

signals:
    void showDifferences();

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
};
