#include "app/TextBounds.h"

#include "app/Localisation.h"
#include "app/WindowLayout.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

namespace ui {

namespace {

const QByteArray kShortened = "bound:";    // + slot: the shortened text shown
const QByteArray kWhole = "bound-whole:";  // + slot: the whole text
const char kTipGiven[] = "bound-tip";      // the tool tip is the whole text, not the widget's own

QFont fontOf(QObject& object)
{
    if (auto* widget = qobject_cast<QWidget*>(&object))
        return widget->font();
    return QApplication::font("QMenu");
}

// Lines that a layout wraps, and rich text, are left as they are.
bool wraps(QObject& object)
{
    auto* label = qobject_cast<QLabel*>(&object);
    return label && (label->wordWrap() || label->textFormat() == Qt::RichText
                     || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())));
}

void giveWholeText(QObject& object, const QByteArray& slot, const QString& whole)
{
    if (auto* tabs = qobject_cast<QTabWidget*>(&object)) {
        tabs->setTabToolTip(slot.mid(3).toInt(), whole);  // slot "tab<index>"
    } else if (auto* action = qobject_cast<QAction*>(&object)) {
        action->setToolTip(whole);
        for (QObject* shownIn : action->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(shownIn))
                menu->setToolTipsVisible(true);
    } else if (auto* widget = qobject_cast<QWidget*>(&object); widget && widget->toolTip().isEmpty()) {
        widget->setToolTip(whole);
        widget->setProperty(kTipGiven, true);
    }
}

// A line wider than widestChars is cut to widestChars / tighter.
QString shortened(const QString& text, const QFont& font, int widestChars, int tighter)
{
    const QFontMetrics metrics(font);
    const int widest = metrics.averageCharWidth() * widestChars;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.size() > widestChars / 4 && metrics.horizontalAdvance(line) > widest)
            line = metrics.elidedText(line, Qt::ElideRight, widest / tighter);
    return lines.join(QLatin1Char('\n'));
}

// Returns whether a text was shortened.
bool boundTextsTighter(QWidget& window, int tighter)
{
    bool any = false;
    lang::Localisation::visitTexts(window, [&](QObject& object, const QByteArray& slot,
                                               const QString& current) {
        if (slot == "tip" || (slot == "title" && object.isWidgetType()
                              && static_cast<QWidget&>(object).isWindow())
            || wraps(object))
            return current;
        const int widest = qobject_cast<QLabel*>(&object) ? kWidestLabelChars : kWidestCaptionChars;
        const QString shown = shortened(current, fontOf(object), widest, tighter);
        if (shown == current)
            return current;
        any = true;
        object.setProperty(kShortened + slot, shown);
        object.setProperty(kWhole + slot, current);
        giveWholeText(object, slot, current);
        return shown;
    });
    return any;
}


}  // namespace

void boundTexts(QWidget& window)
{
    // Where the shortened texts together still make the window wider than its screen (a
    // small screen, a wide font, several long texts side by side), they are cut tighter.
    // Texts within the usual width stay whole.
    const QScreen* screen = window.isWindow() ? window.screen() : nullptr;
    const int room = screen ? screen->availableGeometry().width() : 0;
    for (int tighter = 1;; tighter *= 2) {
        const bool shortenedAny = boundTextsTighter(window, tighter);
        if (!shortenedAny || !screen || tighter >= 4 || settledMinimumSize(window).width() <= room)
            break;
        restoreBoundTexts(window);
    }
    // Growing for the longer texts has made the window wider than its screen: back within it.
    if (screen && window.width() > room)
        window.resize(std::max(room, settledMinimumSize(window).width()), window.height());
}

void restoreBoundTexts(QWidget& window)
{
    lang::Localisation::visitTexts(window, [](QObject& object, const QByteArray& slot,
                                              const QString& current) {
        if (slot == "tip") {
            if (!object.property(kTipGiven).toBool())
                return current;
            object.setProperty(kTipGiven, QVariant());
            return QString();
        }
        const QVariant shown = object.property(kShortened + slot);
        if (!shown.isValid())
            return current;
        const QString whole = object.property(kWhole + slot).toString();
        object.setProperty(kShortened + slot, QVariant());
        object.setProperty(kWhole + slot, QVariant());
        if (auto* tabs = qobject_cast<QTabWidget*>(&object))
            tabs->setTabToolTip(slot.mid(3).toInt(), QString());
        else if (auto* action = qobject_cast<QAction*>(&object))
            action->setToolTip(QString());
        // A text that code changed since is the program's own now.
        return current == shown.toString() ? whole : current;
    });
}

}  // namespace ui
