#include "view/Dialogs.h"

#include "text/MessageCatalogue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace view {

namespace {

class ToolkitDialogs final : public Dialogs {
public:
    void warn(QWidget* parent, const QString& text) override
    {
        // These texts often carry what a file or the device said: shown as written, never
        // read as markup. The box stays on the window that is active (the report designer,
        // say) rather than on the one that asked.
        QWidget* active = QApplication::activeWindow();
        QMessageBox box(QMessageBox::Warning, msg::rs(msg::rsname), text, QMessageBox::Ok,
                        active ? active : parent);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

    int ask(QWidget* parent, const QString& text, const QStringList& buttons) override
    {
        QMessageBox box(QMessageBox::Question, msg::rs(msg::rsname), text, QMessageBox::NoButton,
                        parent);
        box.setTextFormat(Qt::PlainText);
        QList<QAbstractButton*> added;
        for (const QString& caption : buttons)
            added << box.addButton(caption, added.isEmpty() ? QMessageBox::AcceptRole
                                                            : QMessageBox::RejectRole);
        if (!added.isEmpty()) {
            box.setDefaultButton(qobject_cast<QPushButton*>(added.first()));
            box.setEscapeButton(added.last());
        }
        box.exec();
        return int(added.indexOf(box.clickedButton()));
    }

    QString openPath(QWidget* parent, const QString& folder, const QString& filter) override
    {
        return askOpenPath(parent, folder, filter);
    }

    QString savePath(QWidget* parent, const QString& caption, const QString& filter,
                     const QString& suffix, const QString& start, Replacing replacing) override
    {
        return askSavePath(parent, caption, filter, suffix, start, replacing);
    }
};

}  // namespace

Dialogs& toolkitDialogs()
{
    static ToolkitDialogs dialogs;
    return dialogs;
}

}  // namespace view
