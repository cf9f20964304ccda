#pragma once
// TForm5, "Log": the service window that traces the main window's refreshes. Its lines
// accumulate for the whole run until "Clear".

#include <QWidget>

class LogView;
class QPushButton;

class TForm5 : public QWidget {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    // Appends "UpdatePanel von: " followed by the refresh caller's tag.
    void appendUpdatePanelTrace(const QString& tag);

    LogView* MemoLog = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* Button1 = nullptr;

public slots:
    void Button1Click();
};
