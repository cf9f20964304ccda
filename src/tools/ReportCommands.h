#pragma once
// "Drucken" and "Report Setup": choosing the template for the language in use, and the
// preview and designer on it. The main window hands in how to log, how to tell the
// operator and where the values come from.

#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace view {
class Dialogs;
}

namespace reporting {

class ReportDesigner;

class ReportCommands {
public:
    using Text = std::function<void(const QString&)>;
    using ValueOf = std::function<QString(const QString&)>;

    // dialogs asks for the exports' files.
    ReportCommands(QWidget* parent, view::Dialogs& dialogs, Text logLine, Text showError,
                   ValueOf valueOf);

    // The template for the language whose list caption is given (empty: none selected):
    // logs "SP:<code>", falls back to German; empty, with the operator told, when even
    // the German template is missing.
    QString chooseTemplate(const QString& languageCaption) const;

    // Fills the template and shows it in the print preview.
    void print(const QString& languageCaption);
    // Opens the template in the designer (an open designer with unsaved edits is only
    // brought to the front).
    void design(const QString& languageCaption);

    ReportDesigner* designer() const;

private:
    QWidget* parent_;
    view::Dialogs& dialogs_;
    Text logLine_, showError_;
    ValueOf valueOf_;
    QPointer<ReportDesigner> designer_;
};

}  // namespace reporting
