/*
 * Saves the settings to a configuration file and loads them back, whether the path comes from a
 * dialog, the caller or a drop. Saving goes through saveAs() and loading through open(); both
 * touch the current file name and the change mark only after the write or the checked read has
 * succeeded. That state lives in the window: the name behind a pointer, the unsaved state as the
 * text of a label. open() does not ask about unsaved changes, so openUnder() and the drop handler
 * run settled() before it.
 */
#include "pages/ConfigFileActions.h"

#include "settings/ConfigFile.h"
#include "settings/ConfigFileMessages.h"
#include "settings/FieldProblem.h"
#include "settings/SettingsModel.h"
#include "text/MessageCatalogue.h"
#include "text/ProgramVersion.h"
#include "view/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QDropEvent>
#include <QUrl>

namespace config {

namespace {

// Sees every drag over the application; those that carry a configuration file and point
// at a widget of the window are taken, wherever on the window they point.
class DropFilter : public QObject {
public:
    // The window is also the QObject parent, so the filter is deleted with it.
    DropFilter(QWidget* window, std::function<void(const QString&)> open)
        : QObject(window), window_(window), open_(std::move(open))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        // A dialog is a window of its own, so drags over it fail this test and reach it unchanged.
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != window_)
            return false;
        // Drag-enter and drag-move events derive from QDropEvent, so the cast holds for all three
        // types let through above.
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = ConfigFileActions::droppedConfigFile(drop->mimeData());
        if (path.isEmpty())
            return false;
        // Enter and move must be accepted as well, or Qt delivers no drop; the file is opened on
        // the drop alone.
        drop->acceptProposedAction();
        if (type == QEvent::Drop)
            open_(path);
        return true;
    }

private:
    QWidget* window_;
    std::function<void(const QString&)> open_;
};

}  // namespace

ConfigFileActions::ConfigFileActions(Window window) : w_(std::move(window)) {}

void ConfigFileActions::save()
{
    if (!w_.currentConfigFile->isEmpty())
        saveAs(*w_.currentConfigFile);
}

void ConfigFileActions::saveUnder()
{
    const QString fileName = runDialog(Dialog::Save);
    if (!fileName.isEmpty())
        saveAs(fileName);
}

bool ConfigFileActions::saveOrAsk()
{
    const QString fileName =
        w_.currentConfigFile->isEmpty() ? runDialog(Dialog::Save) : *w_.currentConfigFile;
    return !fileName.isEmpty() && saveAs(fileName);
}

bool ConfigFileActions::hasUnsavedChanges() const
{
    // The label's text is the only record of unsaved changes: any text counts as changed, and
    // markSaved() empties it.
    return !w_.changeMark->text().isEmpty();
}

void ConfigFileActions::markSaved()
{
    w_.changeMark->clear();
    if (w_.changed)
        w_.changed();
}

bool ConfigFileActions::settled() const
{
    // Without a settleUnsaved callback the answer is true, and the changed settings are replaced
    // unasked.
    return !w_.settleUnsaved || w_.settleUnsaved();
}

bool ConfigFileActions::saveAs(const QString& fileName)
{
    const QString target = absoluteFileName(withConfigFileExtension(fileName));
    // The relay-page rules run first (the refresh "SaveAs"), so the file holds the values
    // they leave.
    FileValuesBuild build = w_.settings->fileValues(GetProgramVersion());
    // Stops before the disk is touched: on an invalid delay the old file, the current name and the
    // change mark stay as they were.
    if (!build.values) {
        w_.message(invalidDelayMessage(build.invalidField));
        return false;
    }

    // A value here is the error text; an empty optional means the file was written.
    if (const std::optional<QString> error = writeConfigFile(target, *build.values)) {
        w_.message(msg::rs(msg::rsspeichernfehler).arg(target, msg::systemReason(*error)));
        return false;
    }
    makeCurrent(target);
    markSaved();
    return true;
}

void ConfigFileActions::openUnder()
{
    if (!settled())
        return;
    const QString fileName = runDialog(Dialog::Open);
    if (!fileName.isEmpty())
        open(fileName);
}

std::optional<ConfigFileValues> ConfigFileActions::readChecked(const QString& fileName) const
{
    CheckedConfigFile read = readCheckedConfigFile(fileName);
    if (!read.values)
        w_.message(read.refusal);
    return std::move(read.values);
}

std::optional<ConfigFileValues> ConfigFileActions::chooseForComparison(QString* chosen) const
{
    const QString fileName = runDialog(Dialog::Open);
    if (fileName.isEmpty())
        return std::nullopt;
    // Set before the file is read, so the caller has the name even when the file is then refused.
    if (chosen)
        *chosen = absoluteFileName(fileName);
    return readChecked(absoluteFileName(fileName));
}

bool ConfigFileActions::open(const QString& path)
{
    const QString fileName = absoluteFileName(path);
    const std::optional<ConfigFileValues> read = readChecked(fileName);
    if (!read)
        return false;
    const ConfigFileValues& values = *read;

    makeCurrent(fileName);
    const QString programVersion = GetProgramVersion();
    // A differing version only warns; the values are loaded all the same.
    if (values.programVersion != programVersion)
        w_.message(versionWarning(values.programVersion, programVersion));
    w_.settings->loadConfigFileValues(values);
    // Comes after the load, so a change mark set while the values go in does not remain.
    markSaved();
    w_.settings->updatePanel(QStringLiteral("ffnen1Click"));
    return true;
}

void ConfigFileActions::forgetCurrent()
{
    // The change mark is left alone here; only the name, its panel and the action are reset.
    w_.currentConfigFile->clear();
    w_.fileNamePanel->clear();
    w_.fileNamePanel->setToolTip(QString());
    w_.speichern->setEnabled(false);
    if (w_.changed)
        w_.changed();
}

void ConfigFileActions::openDroppedFilesOn(QWidget* window)
{
    window->setAcceptDrops(true);
    // The filter sits on the application because a drag goes to the child widget under the
    // pointer. The lambda keeps this object's address, so the object must be there for as long as
    // the window takes drops.
    qApp->installEventFilter(new DropFilter(window, [this](const QString& path) {
        if (settled())
            open(path);
    }));
}

QString ConfigFileActions::droppedConfigFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // Only the part after the last dot counts, in either case: "a.b.ZEV" matches, "a.zev.bak"
        // does not.
        if (QFileInfo(path).suffix().compare(QStringLiteral("zev"), Qt::CaseInsensitive) == 0)
            return path;
    }
    return {};
}

QString ConfigFileActions::runDialog(Dialog dialog) const
{
    const QString filter = msg::rs(msg::rskonfigurationsdatei) + QStringLiteral(" (*")
                           + QLatin1String(kConfigFileExtension) + QLatin1Char(')');
    const QString& current = *w_.currentConfigFile;
    if (dialog == Dialog::Open) {
        // Starts in the current file's folder; with no current file the folder is passed empty.
        const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
        return w_.dialogs->openPath(w_.dialogParent, folder, filter);
    }
    // An existing file is updated, not replaced, so there is nothing to confirm.
    return w_.dialogs->savePath(w_.dialogParent, QString(), filter, QString(), current,
                                view::Replacing::DontAsk);
}

void ConfigFileActions::makeCurrent(const QString& fileName)
{
    *w_.currentConfigFile = fileName;
    w_.speichern->setEnabled(true);
    // The panel is narrow: keep the end of the name, where the file's own name is.
    QLabel* panel = w_.fileNamePanel;
    // The text is cut for the panel's width at this moment; the tooltip keeps the whole path.
    panel->setText(
        panel->fontMetrics().elidedText(fileName, Qt::ElideLeft, panel->contentsRect().width()));
    panel->setToolTip(fileName);
}

QString ConfigFileActions::invalidDelayMessage(const QString& field) const
{
    return invalidFieldProblem(field, FieldUse::Saving) + QLatin1Char('\n') +
           msg::rs(msg::rsnichtgespeichert);
}

}  // namespace config
