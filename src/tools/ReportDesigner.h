#pragma once
// "Report Setup": the report template's source beside a live preview filled with the
// current values, and saving back to the template file. A save is all or nothing: the
// old template stays intact when the new one cannot be written.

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

    // Loads the template file; false (and the error shown) when it cannot be read.
    bool open(const QString& path);
    bool save();

    QString path() const { return path_; }
    QPlainTextEdit* Source = nullptr;
    QTextBrowser* Preview = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnClose = nullptr;

    // Fills the preview from the source now instead of after the typing pause.
    void refreshPreview();

private:
    ValueOf valueOf_;
    std::function<void(const QString&)> showError_;
    QString path_;
    QTimer* refresh_ = nullptr;
};

}  // namespace reporting
