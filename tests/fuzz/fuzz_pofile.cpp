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

    // A plain entry (no context, no message key) translates that text in any window.
    const lang::PoTranslator translator(catalogue);
    for (const po::Entry& entry : catalogue.entries) {
        const bool message = entry.context.contains(QLatin1Char('.'))
            || std::any_of(entry.references.begin(), entry.references.end(),
                           [](const QString& r) { return r.contains(QLatin1Char('.')); });
        if (entry.context.isEmpty() && !message && !entry.id.contains(QChar(0)))
            FUZZ_CHECK(!translator.translate("", entry.id.toUtf8().constData()).isEmpty());
    }
    return 0;
}
