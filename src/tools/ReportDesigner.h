#pragma once
// "Report Setup": the report template's source beside a live preview filled with the
// current values. The shipped templates beside the program stay as installed (an operator
// may not write there): the edit is saved as the operator's own copy in the user's data
// folder, which printing uses from then on, and "Auf Auslieferungszustand zurücksetzen"
// removes that copy again. A save is all or nothing: the old copy stays intact when the new
// one cannot be written.

#include <QWidget>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QTextBrowser;
class QTimer;

namespace reporting {

class ReportDesigner : public QWidget {
    Q_OBJECT
public:
    using ValueOf = std::function<QString(const QString&)>;

    ReportDesigner(ValueOf valueOf, std::function<void(const QString&)> showError,
                   QWidget* parent);

    // Loads the operator's copy of the shipped template `shipped` where there is one, else
    // `shipped` itself; false (and the error shown) when neither can be read.
    bool open(const QString& shipped);
    // Saves the source as the operator's copy.
    bool save();
    // Removes the operator's copy and shows the shipped template again.
    void resetToShipped();

    // The file shown, and where a save goes.
    QString path() const { return path_; }
    QString copyPath() const;
    QPlainTextEdit* Source = nullptr;
    QTextBrowser* Preview = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnReset = nullptr;
    QPushButton* BtnClose = nullptr;

    // Fills the preview from the source now instead of after the typing pause.
    void refreshPreview();

private:
    ValueOf valueOf_;
    std::function<void(const QString&)> showError_;
    bool load(const QString& path);
    void refreshState();

    QString path_;
    QString shipped_;
    QTimer* refresh_ = nullptr;
};

}  // namespace reporting
