/*
 * Switches the texts of a running program to another language and keeps later windows in step.
 * ScanLanguages fills found_, which switchTo searches, so a switch before the first scan finds
 * nothing. A switch replaces the translators and then runs retranslate on each top-level window;
 * the event filter does the same for windows shown afterwards. The German original and the last
 * shown text are stored as properties on each control or action, so they live and die with it.
 */
#include "app/Localisation.h"

#include "app/Mnemonics.h"
#include "app/PoTranslator.h"
#include "app/TextBounds.h"
#include "text/MessageCatalogue.h"
#include "text/ResourceFolders.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QTabWidget>
#include <QTranslator>

namespace lang {

namespace {

QString& baseNameOverride()
{
    static QString name;
    return name;
}

// The window a control or action belongs to: a popup menu counts as part of the window
// whose menu bar or button opens it.
const QWidget* ownerWindow(const QObject* object)
{
    // A menu is itself a window to Qt, so the walk passes over it to its parent. A menu without a
    // parent ends in null and matches no window.
    for (; object; object = object->parent())
        if (auto* widget = qobject_cast<const QWidget*>(object);
            widget && widget->isWindow() && !qobject_cast<const QMenu*>(widget))
            return widget;
    return nullptr;
}

}  // namespace

Localisation::Localisation(std::function<void(const QString&)> log, QObject* parent)
    : QObject(parent), log_(std::move(log))
{
    // The filter sits on the application object to see the events of every window, so a
    // QApplication must exist before this object and outlive it.
    qApp->installEventFilter(this);
}

Localisation::~Localisation()
{
    // Taken off first, so that language-change events from removing the translators no longer
    // reach this object while it is being destroyed.
    qApp->removeEventFilter(this);
    // Without a switch translator_ is null and the message catalogue is left alone.
    if (translator_)
        msg::setTranslations({});
    removeTranslators();
}

void Localisation::setProgramBaseName(const QString& name)
{
    baseNameOverride() = name;
}

QString Localisation::programBaseName()
{
    if (!baseNameOverride().isEmpty())
        return baseNameOverride();
    // Only the last extension is dropped: "Prog.v2.exe" gives "Prog.v2".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void Localisation::ScanLanguages(QComboBox& list)
{
    list.clear();
    // Items are added in the order of found_, so an item's index is also its index there. found_
    // is replaced before the first addItem, which selects that item and may run a connected
    // handler.
    found_ = scanLanguages(app::resourceFolder(QStringLiteral("languages")), programBaseName());
    for (const FoundCatalogue& catalogue : std::as_const(found_)) {
        // A picture that is missing or unreadable leaves the item without one.
        const QIcon flag = catalogue.flag.isEmpty() ? QIcon() : QIcon(catalogue.flag);
        list.addItem(flag, catalogue.caption);
    }
}

bool Localisation::switchTo(const QString& code)
{
    // `code` must be lower case, since only the catalogue's side is lowered. Of several catalogues
    // with the same code the first in scan order wins.
    const auto found = std::find_if(found_.cbegin(), found_.cend(),
                                    [&](const FoundCatalogue& c) { return c.code.toLower() == code; });
    if (found == found_.cend())
        return false;

    // Problems are logged but do not stop the switch; the line number is left out where it is not
    // positive.
    const po::Catalogue catalogue = po::readFile(found->catalogue);
    for (const po::Problem& problem : catalogue.problems)
        log_(msg::rs(msg::rssprachdateifehler) + QDir::toNativeSeparators(found->catalogue) +
             (problem.line > 0 ? QStringLiteral(":%1").arg(problem.line) : QString()) +
             QStringLiteral(": ") + problem.what);

    // Both old translators go, or Qt's previous language would stay when the new one has no Qt
    // file.
    removeTranslators();
    translator_ = std::make_unique<PoTranslator>(catalogue);
    QCoreApplication::installTranslator(translator_.get());
    msg::setTranslations(translator_->messages());

    // Qt's own dialogs (file dialogs, message box buttons, print preview) in the same
    // language; German has them too, so a switch back to German also brings those back.
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QStringLiteral("qt_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        qtTranslator_ = std::move(qt);
    }

    active_ = true;
    for (QWidget* window : QApplication::topLevelWidgets())
        retranslate(*window);
    return true;
}

void Localisation::removeTranslators()
{
    if (translator_)
        QCoreApplication::removeTranslator(translator_.get());
    if (qtTranslator_)
        QCoreApplication::removeTranslator(qtTranslator_.get());
    translator_.reset();
    qtTranslator_.reset();
}

QString Localisation::text(const char* context, QObject& object, const QByteArray& slot,
                           const QString& current) const
{
    // Example: "Lesen" is first stored as German and shown as "Read". At the next switch the
    // current "Read" equals the stored shown text, so "Lesen" is looked up again; without a
    // translation "Lesen" itself returns.
    const QByteArray germanKey = "de:" + slot, shownKey = "tr:" + slot;
    QString german = object.property(germanKey).toString();
    // A text that code changed since the last switch is the new German original.
    if (!object.property(germanKey).isValid() || current != object.property(shownKey).toString())
        german = current;
    QString shown = translator_ ? translator_->translate(context, german.toUtf8().constData())
                                : QString();
    if (shown.isEmpty())
        shown = german;
    object.setProperty(germanKey, german);
    object.setProperty(shownKey, shown);
    return shown;
}

void Localisation::visitTexts(QWidget& window, const TextVisitor& visit)
{
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    // findChildren leaves out the window itself, whose title and tool tip count too.
    widgets.prepend(&window);
    for (QWidget* w : std::as_const(widgets)) {
        if (ownerWindow(w) != &window)
            continue;  // a window of its own, or inside one: that window does it
        if (w->isWindow() && !w->windowTitle().isEmpty())
            w->setWindowTitle(visit(*w, "title", w->windowTitle()));
        if (!w->toolTip().isEmpty())
            w->setToolTip(visit(*w, "tip", w->toolTip()));
        // The slot names keep several texts of one object apart, such as a button's "tip" and
        // "text", or a tab widget's "tab0" and "tab1".
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty())
            label->setText(visit(*label, "text", label->text()));
        else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty())
            button->setText(visit(*button, "text", button->text()));
        else if (auto* group = qobject_cast<QGroupBox*>(w); group && !group->title().isEmpty())
            group->setTitle(visit(*group, "title", group->title()));
        else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                tabs->setTabText(i, visit(*tabs, "tab" + QByteArray::number(i), tabs->tabText(i)));
        }
    }
    for (QAction* action : window.findChildren<QAction*>())
        if (!action->text().isEmpty() && !action->isSeparator() && ownerWindow(action) == &window)
            action->setText(visit(*action, "text", action->text()));
}

void Localisation::retranslate(QWidget& window) const
{
    // The window's class name is the translation context for all texts inside it.
    const char* context = window.metaObject()->className();
    // Alt keys and bounded texts are undone before the lookup and applied again after it.
    // Otherwise text() would see "&Read" instead of "Read" and store it as a new German original.
    ui::takeMnemonics(window);
    ui::restoreBoundTexts(window);
    visitTexts(window, [&](QObject& object, const QByteArray& slot, const QString& current) {
        return text(context, object, slot, current);
    });
    ui::boundTexts(window);
    ui::giveMnemonics(window);
}

bool Localisation::eventFilter(QObject* watched, QEvent* event)
{
    // Before the first switch windows keep the texts they were built with. The filter runs ahead
    // of the window's own handling of Show, and a repeated pass does no harm because text()
    // recognises what it set.
    if (active_ && (event->type() == QEvent::Show || event->type() == QEvent::LanguageChange)) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow())
            retranslate(*widget);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace lang
