/*
 * Sorts a catalogue at construction into program messages, window texts with a context and window
 * texts without one. translate() searches only the last two, the specific context first, and
 * messages() hands out the first.
 */
#include "app/PoTranslator.h"

namespace lang {

namespace {

// "unit1.rsname": a module, a point and a message name beginning with "rs".
bool isMessageKey(const QString& key)
{
    const auto point = key.indexOf(QLatin1Char('.'));
    return point > 0 && key.mid(point + 1).startsWith(QLatin1String("rs"));
}

}  // namespace

PoTranslator::PoTranslator(const po::Catalogue& catalogue, QObject* parent)
    : QTranslator(parent)
{
    for (const po::Entry& entry : catalogue.entries) {
        bool message = false;
        if (isMessageKey(entry.context)) {
            // Keys are lower-cased, so lookups in messages() must use lower case; a later entry
            // with the same key replaces the earlier one.
            messages_.insert(entry.context.toLower(), entry.translation);
            message = true;
        }
        for (const QString& reference : entry.references) {
            if (isMessageKey(reference)) {
                messages_.insert(reference.toLower(), entry.translation);
                message = true;
            }
        }
        // A program message is kept out of the window tables.
        if (message)
            continue;
        if (entry.context.isEmpty())
            anyContext_.insert(entry.id, entry.translation);
        else
            byContext_[entry.context].insert(entry.id, entry.translation);
    }
}

QString PoTranslator::translate(const char* context, const char* sourceText,
                                const char* disambiguation, int n) const
{
    Q_UNUSED(disambiguation)
    Q_UNUSED(n)
    const QString source = QString::fromUtf8(sourceText);
    const auto window = byContext_.constFind(QString::fromUtf8(context));
    if (window != byContext_.constEnd()) {
        const auto found = window->constFind(source);
        if (found != window->constEnd())
            return *found;
    }
    // A source text found nowhere gives a null string, which tells Qt that this translator has no
    // translation.
    return anyContext_.value(source);
}

}  // namespace lang
