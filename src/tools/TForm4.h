#pragma once
// TForm4, "Rechner": turns a resistance keyed in on digit keys into its conductance.
// Created once at start-up and only hidden by "Schließen", so entry and result stay.

#include <QWidget>

class QKeyEvent;

class QLabel;
class QLineEdit;
class QPushButton;

class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button11 = nullptr;  // "Ohm"
    QPushButton* Button12 = nullptr;  // "Killo"
    QPushButton* Button13 = nullptr;  // "Mega"
    QPushButton* Button14 = nullptr;  // "Schließen"
    QPushButton* Button15 = nullptr;  // "C"

protected:
    // The keyboard works the keys too: the digits, "k" for "Killo", "m" for "Mega", "o" for
    // "Ohm", "c", Delete or Backspace for "C"; Escape closes as "Schließen" does.
    void keyPressEvent(QKeyEvent* event) override;

public slots:
    void ButtonClick();  // the ten digit keys
    void Button11Click();
    void Button12Click();
    void Button13Click();
    void Button14Click();
    void Button15Click();

private:
    void append(const QString& digits);
};
