/*
 * Reduces a language caption to a two-letter code, finds the template for it in the "reports"
 * folder and hands it to a preview or a designer. Printing goes through chooseTemplate(), which
 * returns an empty path once the operator has been told of a missing file; designing looks up the
 * shipped template itself and leaves read errors to the designer. A print builds a new preview,
 * while one designer is kept and reused.
 */
#include "tools/ReportCommands.h"

#include "text/MessageCatalogue.h"
#include "text/ResourceFolders.h"
#include "tools/ReportDesigner.h"
#include "tools/ReportPreview.h"
#include "tools/ReportTemplate.h"
#include "tools/ShowWindow.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

namespace reporting {

ReportCommands::ReportCommands(QWidget* parent, view::Dialogs& dialogs, Text logLine,
                               Text showError, ValueOf valueOf)
    : parent_(parent),
      dialogs_(dialogs),
      logLine_(std::move(logLine)),
      showError_(std::move(showError)),
      valueOf_(std::move(valueOf))
{
}

ReportDesigner* ReportCommands::designer() const
{
    return designer_;
}

QString ReportCommands::chooseTemplate(const QString& languageCaption) const
{
    // "Deutsch" gives "de"; an empty caption gives an empty code and logs just "SP:".
    const QString code = languageCaption.left(2).toLower();
    logLine_(QStringLiteral("SP:") + code);
    const QString path = templateToPrint(app::resourceFolder(QStringLiteral("reports")), code);
    if (!QFile::exists(path)) {
        showError_(msg::rs(msg::rsberichtfehlt) + QDir::toNativeSeparators(path));
        return {};
    }
    return path;
}

void ReportCommands::print(const QString& languageCaption)
{
    const QString path = chooseTemplate(languageCaption);
    if (path.isEmpty())
        return;
    // A file that exists may still refuse to open, so this second check gives the same message.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showError_(msg::rs(msg::rsberichtfehlt) + QDir::toNativeSeparators(path));
        return;
    }
    // Nothing keeps this pointer: open() returns at once and the preview deletes itself on close.
    auto* preview = new ReportPreview(fill(QString::fromUtf8(file.readAll()), valueOf_),
                                      dialogs_, showError_, parent_);
    preview->open();
}

void ReportCommands::design(const QString& languageCaption)
{
    // Loading again would replace the text being edited. Only a visible designer is spared; a
    // hidden one is reloaded even if its text was modified.
    if (designer_ && designer_->isVisible() && designer_->Source->document()->isModified()) {
        tools::showWindow(*designer_);
        return;
    }
    const QString code = languageCaption.left(2).toLower();
    logLine_(QStringLiteral("SP:") + code);
    const QString shipped = templateFor(app::resourceFolder(QStringLiteral("reports")), code);
    if (!designer_)
        designer_ = new ReportDesigner(valueOf_, showError_, parent_);
    if (designer_->open(shipped))
        tools::showWindow(*designer_);
}

}  // namespace reporting
