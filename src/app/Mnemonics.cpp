#include "app/Mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QWidget>

#include <functional>

namespace ui {

namespace {

const char kUses[] = "mnemonics";
const char kPlain[] = "mnemonic-plain";  // the text without the key
const char kMarked[] = "mnemonic-marked";  // the text with it, as given

// A text and how to set it: a menu title, a menu entry or a button.
struct Caption {
    QObject* owner;
    std::function<QString()> text;
    std::function<void(const QString&)> setText;
};

Caption captionOf(QAction* action)
{
    return {action, [action] { return action->text(); },
            [action](const QString& text) { action->setText(text); }};
}

Caption captionOf(QPushButton* button)
{
    return {button, [button] { return button->text(); },
            [button](const QString& text) { button->setText(text); }};
}

// Where the text marks a key of its own ("&&" is a plain "&").
bool hasKey(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&'))
            return true;
        ++i;
    }
    return false;
}

// The position of the letter to mark in `text`, -1 when none is free.
qsizetype freeLetter(const QString& text, const QSet<QChar>& taken)
{
    auto free = [&](qsizetype i) {
        const QChar c = text.at(i);
        return c.isLetterOrNumber() && !taken.contains(c.toLower());
    };
    for (qsizetype i = 0; i < text.size(); ++i)
        if ((i == 0 || !text.at(i - 1).isLetterOrNumber()) && free(i))
            return i;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (free(i))
            return i;
    return -1;
}

// Gives every caption of one group a key of its own, none of `taken`; returns the keys then
// taken.
QSet<QChar> giveKeys(const QList<Caption>& group, QSet<QChar> taken = {})
{
    QList<const Caption*> waiting;
    for (const Caption& caption : group) {
        const QString text = caption.text();
        if (text.isEmpty())
            continue;
        if (hasKey(text)) {
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            if (at + 1 < text.size())
                taken.insert(text.at(at + 1).toLower());
        } else {
            waiting.append(&caption);
        }
    }
    for (const Caption* caption : std::as_const(waiting)) {
        const QString text = caption->text();
        const qsizetype at = freeLetter(text, taken);
        if (at < 0)
            continue;
        taken.insert(text.at(at).toLower());
        QString marked = text;
        marked.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The "&"s doubled before the letter move it on.
        marked.insert(at + text.left(at).count(QLatin1Char('&')), QLatin1Char('&'));
        caption->owner->setProperty(kPlain, text);
        caption->owner->setProperty(kMarked, marked);
        caption->setText(marked);
    }
    return taken;
}

// The page of a tab widget `widget` lies on, if any.
QWidget* pageOf(QWidget* widget, const QWidget& window)
{
    for (QWidget* up = widget->parentWidget(); up && up != &window; up = up->parentWidget()) {
        QWidget* stack = up->parentWidget();
        if (stack && qobject_cast<QTabWidget*>(stack->parentWidget()))
            return up;
    }
    return nullptr;
}

// The captions of `window` in their groups: first those of the whole window (the menu
// titles, the buttons always in sight), then the buttons of each page, then the entries of
// each menu. A page's buttons are reachable only while it is shown, so pages share keys.
struct Groups {
    QList<Caption> window;
    QList<QList<Caption>> pages;
    QList<QList<Caption>> menus;
};

Groups groupsOf(QWidget& window)
{
    Groups groups;
    if (auto* bar = window.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        for (QAction* title : bar->actions()) {
            groups.window.append(captionOf(title));
            if (QMenu* menu = title->menu()) {
                QList<Caption> entries;
                for (QAction* entry : menu->actions())
                    if (!entry->isSeparator() && !entry->menu())
                        entries.append(captionOf(entry));
                groups.menus.append(entries);
            }
        }
    }
    QList<QWidget*> pages;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->window() != &window)
            continue;
        QWidget* page = pageOf(button, window);
        if (!page) {
            groups.window.append(captionOf(button));
            continue;
        }
        qsizetype index = pages.indexOf(page);
        if (index < 0) {
            index = pages.size();
            pages.append(page);
            groups.pages.append(QList<Caption>());
        }
        groups.pages[index].append(captionOf(button));
    }
    return groups;
}

QList<Caption> allOf(const Groups& groups)
{
    QList<Caption> all = groups.window;
    for (const QList<Caption>& group : groups.pages + groups.menus)
        all.append(group);
    return all;
}

}  // namespace

void useMnemonics(QWidget& window)
{
    window.setProperty(kUses, true);
    giveMnemonics(window);
}

void giveMnemonics(QWidget& window)
{
    if (!window.property(kUses).toBool())
        return;
    const Groups groups = groupsOf(window);
    const QSet<QChar> windowKeys = giveKeys(groups.window);
    for (const QList<Caption>& page : groups.pages)
        giveKeys(page, windowKeys);
    for (const QList<Caption>& menu : groups.menus)
        giveKeys(menu);
}

void takeMnemonics(QWidget& window)
{
    if (!window.property(kUses).toBool())
        return;
    for (const Caption& caption : allOf(groupsOf(window))) {
        const QVariant marked = caption.owner->property(kMarked);
        if (!marked.isValid())
            continue;
        if (caption.text() == marked.toString())
            caption.setText(caption.owner->property(kPlain).toString());
        caption.owner->setProperty(kMarked, QVariant());
        caption.owner->setProperty(kPlain, QVariant());
    }
}

}  // namespace ui
