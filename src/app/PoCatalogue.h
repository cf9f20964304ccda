#pragma once
// A reader for gettext PO catalogues, written for the translation catalogues that lie
// beside the program. It keeps what a translation needs and nothing else:
//
//   - entries with msgctxt (optional), msgid and msgstr, strings continued over several
//     lines and the C escapes of gettext;
//   - reference comments ("#:") are kept with the entry, the fuzzy flag ("#, fuzzy") too;
//   - the header (msgid "" without context), plural entries (msgid_plural / msgstr[n]),
//     obsolete entries ("#~"), fuzzy entries and empty translations are read but not used.
//
// A damaged catalogue never stops the reader: an entry that does not parse is dropped,
// reading goes on at the next entry, and the problem is reported with its line number.
// The text must be UTF-8; an entry with a byte sequence that is not is dropped and said.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace po {

struct Entry {
    QString context;      // msgctxt; empty when the entry has none
    QString id;           // msgid
    QString translation;  // msgstr
    QStringList references;
    int line = 0;  // line of the entry's msgid
};

struct Problem {
    int line = 0;  // 1-based; 0 for the file as a whole
    QString what;
};

struct Catalogue {
    QList<Entry> entries;  // only the usable ones, in file order
    QList<Problem> problems;
};

// Parses the bytes of a catalogue.
Catalogue parse(const QByteArray& bytes);

// Reads and parses a file; a file that cannot be read gives one problem at line 0.
Catalogue readFile(const QString& path);

}  // namespace po
