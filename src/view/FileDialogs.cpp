#include "view/FileDialogs.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

namespace view {

namespace {

// Room for a name of some 60 characters beside size, type and date, and some 25 rows.
constexpr int kRoomInCharacters = 150;
constexpr int kRoomInLines = 30;
constexpr double kScreenShare = 0.9;  // never more of the available area than this

class RoomyFileDialog : public QFileDialog {
public:
    RoomyFileDialog(QWidget* parent, const QString& caption, const QString& folder,
                    const QString& filter)
        : QFileDialog(parent, caption, folder, filter)
    {
        // Qt's own dialog keeps an explicit size; a native one takes no notice of it.
        const QFontMetrics metrics = fontMetrics();
        QSize room(metrics.averageCharWidth() * kRoomInCharacters,
                   metrics.lineSpacing() * kRoomInLines);
        if (const QScreen* s = parent ? parent->screen() : screen())
            room = room.boundedTo(s->availableGeometry().size() * kScreenShare);
        resize(room.expandedTo(sizeHint()));
    }

protected:
    // Only Qt's own dialog is shown as a widget, with its widgets made by now.
    void showEvent(QShowEvent* event) override
    {
        QFileDialog::showEvent(event);
        auto* details = findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!details)
            return;
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
};

}  // namespace

QString askOpenPath(QWidget* parent, const QString& folder, const QString& filter)
{
    RoomyFileDialog dialog(parent, QString(), folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString askSavePath(QWidget* parent, const QString& caption, const QString& filter,
                    const QString& suffix, const QString& start, Replacing replacing)
{
    RoomyFileDialog dialog(parent, caption, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, replacing == Replacing::DontAsk);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

}  // namespace view
