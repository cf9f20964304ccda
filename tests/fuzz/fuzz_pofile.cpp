// Language catalogues of any content, through the PO reader and the translator built from
// it. What must hold: the reader never stops on a damaged catalogue, every entry it keeps
// has a translation and a text or a context and names a line of the file, in file order; every problem
// names a line of the file (0 for the file as a whole); the translator gives back the
// translation of every entry kept without a context.
// Input: the catalogue's bytes.

#include "FuzzCheck.h"
#include "app/PoCatalogue.h"
#include "app/PoTranslator.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const int lines = int(bytes.count('\n')) + 1;
    const po::Catalogue catalogue = po::parse(bytes);

    int previous = 0;
    for (const po::Entry& entry : catalogue.entries) {
        // An empty text is the header, unless a context names the entry.
        FUZZ_CHECK((!entry.id.isEmpty() || !entry.context.isEmpty()) && !entry.translation.isEmpty());
        FUZZ_CHECK(entry.line >= 1 && entry.line <= lines);
        FUZZ_CHECK(entry.line > previous);
        previous = entry.line;
    }
    for (const po::Problem& problem : catalogue.problems)
        FUZZ_CHECK(problem.line >= 0 && problem.line <= lines);

    // A plain entry (no context, no message key "unit.rs…") translates that text in any
    // window; of two for the same text the later one counts.
    const auto messageKey = [](const QString& key) {
        const qsizetype point = key.indexOf(QLatin1Char('.'));
        return point > 0 && key.mid(point + 1).startsWith(QLatin1String("rs"));
    };
    QHash<QString, QString> plain;
    for (const po::Entry& entry : catalogue.entries) {
        const bool message = messageKey(entry.context)
            || std::any_of(entry.references.begin(), entry.references.end(), messageKey);
        if (entry.context.isEmpty() && !message)
            plain.insert(entry.id, entry.translation);
    }
    const lang::PoTranslator translator(catalogue);
    for (auto it = plain.cbegin(); it != plain.cend(); ++it) {
        // The translator is asked in UTF-8 up to the first zero: only texts that survive that.
        const QByteArray asked = it.key().toUtf8();
        if (it.key().contains(QChar(0)) || QString::fromUtf8(asked) != it.key())
            continue;
        FUZZ_CHECK(translator.translate("", asked.constData()) == it.value());
    }
    return 0;
}
