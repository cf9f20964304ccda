/*
 * Runs a modal Qt file dialog in save mode and returns the first selected path, or an empty string
 * if there is none.
 */
#include "view/SaveDialog.h"

#include <QFileDialog>

namespace view {

QString askSavePath(QWidget* parent, const QString& caption, const QString& filter,
                    const QString& suffix)
{
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

}  // namespace view
