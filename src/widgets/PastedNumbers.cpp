/*
 * Handles the events by which a line edit would paste on its own, and inserts the text only if the
 * field would then hold digits within the maximum. filterPaste() sorts the events; for a middle
 * click or a drop it first moves the cursor to the mouse, because takesPaste() judges the text at
 * the cursor or selection. The routes then meet in pasteOrRefuse(), which inserts or refuses.
 */
#include "widgets/PastedNumbers.h"

#include "widgets/InputRefusal.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <memory>

namespace config {

namespace {

void pasteOrRefuse(QLineEdit& field, const QString& text, int maximum)
{
    // Blank text is neither inserted nor refused, yet filterPaste() still reports the event as
    // consumed.
    if (text.trimmed().isEmpty())
        return;
    if (!takesPaste(field, text, maximum)) {
        refuseWholeNumber(field, maximum);
        return;
    }
    // insert() replaces the selection, giving the very text takesPaste() has just checked.
    field.insert(text.trimmed());
}

QString clipboardText(QClipboard::Mode mode)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text(mode) : QString();
}

// The line edit's own menu, its paste entry going through the rule once the menu is
// gone (going, it would take a refusal's tool tip along).
void showMenu(QLineEdit& field, const QContextMenuEvent& event, int maximum)
{
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    const QString paste = QLineEdit::tr("&Paste");
    bool pasteChosen = false;
    for (QAction* action : menu->actions()) {
        // The entry's text may go on with its shortcut, so only its beginning is compared.
        if (!action->text().startsWith(paste))
            continue;
        // Cuts the built-in paste, which would otherwise insert the clipboard unchecked.
        QObject::disconnect(action, nullptr, &field, nullptr);
        QObject::connect(action, &QAction::triggered, &field,
                         [&pasteChosen] { pasteChosen = true; });
    }
    menu->exec(event.globalPos());
    menu.reset();
    if (pasteChosen)
        pasteOrRefuse(field, clipboardText(QClipboard::Clipboard), maximum);
}

}  // namespace

bool takesPaste(const QLineEdit& field, const QString& inserted, int maximum)
{
    const QString digits = inserted.trimmed();
    QString text = field.text();
    // With "2" selected in "125", pasting "30" gives "1305", which a maximum of 250 refuses.
    if (field.hasSelectedText())
        text.replace(field.selectionStart(), field.selectedText().size(), digits);
    else
        text.insert(field.cursorPosition(), digits);
    // Nine digits, at most 999999999, fit an int, so toInt() below cannot overflow; leading zeros
    // count towards the nine.
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return text.toInt() <= maximum;
}

bool mayPaste(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::ContextMenu:
    case QEvent::MouseButtonRelease:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

bool filterPaste(QLineEdit& field, QEvent& event, int maximum)
{
    if (field.isReadOnly())
        return false;
    switch (event.type()) {
    case QEvent::KeyPress:
        if (!static_cast<QKeyEvent&>(event).matches(QKeySequence::Paste))
            return false;
        pasteOrRefuse(field, clipboardText(QClipboard::Clipboard), maximum);
        return true;
    case QEvent::ContextMenu:
        showMenu(field, static_cast<QContextMenuEvent&>(event), maximum);
        return true;
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<QMouseEvent&>(event);
        const QClipboard* clipboard = QGuiApplication::clipboard();
        // Without a selection clipboard, or for another button, the release stays with the line
        // edit.
        if (mouse.button() != Qt::MiddleButton || !clipboard || !clipboard->supportsSelection())
            return false;
        field.setCursorPosition(field.cursorPositionAt(mouse.position().toPoint()));
        pasteOrRefuse(field, clipboardText(QClipboard::Selection), maximum);
        return true;
    }
    case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(event);
        if (!drop.mimeData() || !drop.mimeData()->hasText())
            return false;
        // With nothing selected, the drop is judged and inserted at the mouse and replaces no
        // text.
        field.deselect();
        field.setCursorPosition(field.cursorPositionAt(drop.position().toPoint()));
        pasteOrRefuse(field, drop.mimeData()->text(), maximum);
        drop.acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}

}  // namespace config
