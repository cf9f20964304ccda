#pragma once
// TForm2, "Kommunikation": the progress dialog shown while the program waits for the
// device's answer to a configuration read or write. The bar fills in 30 ticks of 100 ms;
// the 31st tick shows the time-out text. The dialog stops polling when an exchange starts
// and lets it resume only when the exchange succeeds (FinishProgress).
//
// The dialog is not modal and lives for the whole run; closing it only hides it.

#include <QDialog>

class ProgressHost;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTimerIntervalMs = 100;
    static constexpr int kFullBarTicks = 30;
    static constexpr int kErrorLineLimit = 1000;

    // host may be null until the main window is wired in; it must outlive the dialog.
    explicit TForm2(ProgressHost* host = nullptr, QWidget* parent = nullptr);

    void setHost(ProgressHost* host) { host_ = host; }

    // Starts an exchange: polling off, bar and tick count back to 0, caption shown, error
    // memo emptied and hidden. The caller shows the dialog.
    void OpenProgress(const QString& message);
    // The exchange succeeded: timer off, dialog hidden, polling back on if InternValue is 0.
    void FinishProgress();
    // The answer was wrong: the bar stops where it is; a non-empty message is listed in the
    // error memo, one line per carriage-return-separated part. The memo keeps its newest
    // kErrorLineLimit lines.
    void FailProgress(const QString& message);

    int TickCount() const { return tickCount_; }

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Log = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* Button1 = nullptr;
    QTimer* Timer1 = nullptr;

public slots:
    void Button1Click();
    void Timer1Timer();

private:
    ProgressHost* host_ = nullptr;
    qint32 tickCount_ = 0;
};
