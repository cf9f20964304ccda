/*
 * Parses a PO catalogue in one pass over its lines, gathering raw bytes into a pending entry. A
 * blank line, a comment after the msgid, a new msgctxt or msgid, or the end of the data hands that
 * entry to finish(), which alone decides whether it becomes a result and only then decodes it. A
 * syntax error goes through fail(), which notes the problem, throws the entry away and sets
 * skipping_ so that the rest of the damaged entry causes no further reports. The free functions at
 * the end only feed bytes to a fresh parser.
 */
#include "app/PoCatalogue.h"

#include <QFile>
#include <QStringDecoder>

#include <optional>

namespace po {

namespace {

// One entry as it is read, its strings still raw bytes until the entry is complete.
struct Pending {
    QByteArray context, id, translation;
    bool hasContext = false, hasId = false, hasTranslation = false;
    bool plural = false, fuzzy = false, obsolete = false;
    QStringList references;
    int idLine = 0;
    // Points into the parser's entry_ or at its scratch_, so it is meaningful only while that
    // entry is pending; a reset entry starts with nullptr again.
    QByteArray* continued = nullptr;  // the string that a following "..." line extends

    bool empty() const
    {
        return !hasContext && !hasId && !hasTranslation && !plural && references.isEmpty() &&
               !fuzzy && !obsolete;
    }
};

// Gives nothing for malformed UTF-8. The stateless flag makes a sequence cut off at the end count
// as an error too, instead of being held back for a next call.
std::optional<QString> utf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so hasError() has an answer only after
    // this line.
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The value 0 to 15 of a digit in either case, for example 11 for 'b'; -1 for any other character,
// which lets the caller use the sign as its test.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads one quoted string with its escapes from the start of `text`; nothing but blanks
// may follow it. Fills `error` and gives nothing when the string is malformed.
std::optional<QByteArray> quoted(QByteArrayView text, QString& error)
{
    text = text.trimmed();
    if (text.isEmpty() || text.front() != '"') {
        error = QStringLiteral("a quoted string was expected");
        return std::nullopt;
    }
    QByteArray out;
    qsizetype i = 1;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            // Only blanks may follow the closing quote: "abc" with a trailing x is refused, not
            // cut short.
            if (!text.sliced(i + 1).trimmed().isEmpty()) {
                error = QStringLiteral("text after the closing quote");
                return std::nullopt;
            }
            return out;
        }
        if (c != '\\') {
            out.append(c);
            ++i;
            continue;
        }
        // A backslash as the last character has nothing to escape; leaving the loop reports the
        // string as not closed.
        if (i + 1 >= text.size())
            break;
        const char e = text[i + 1];
        // From here i stands behind the escape letter, so the numeric cases below read on from the
        // first character after it.
        i += 2;
        switch (e) {
        case 'n': out.append('\n'); break;
        case 't': out.append('\t'); break;
        case 'r': out.append('\r'); break;
        case 'a': out.append('\a'); break;
        case 'b': out.append('\b'); break;
        case 'f': out.append('\f'); break;
        case 'v': out.append('\v'); break;
        case '\\': out.append('\\'); break;
        case '"': out.append('"'); break;
        case '\'': out.append('\''); break;
        case '?': out.append('?'); break;
        case 'x': {
            int value = 0, digits = 0;
            // At most two digits are taken: \x414 gives 4, then 4 * 16 + 4 * 0 + 1 = 65, the
            // letter A, and the last 4 stays ordinary text.
            while (i < text.size() && hexDigit(text[i]) >= 0 && digits < 2) {
                value = value * 16 + hexDigit(text[i]);
                ++i;
                ++digits;
            }
            if (digits == 0) {
                error = QStringLiteral("\\x without hexadecimal digits");
                return std::nullopt;
            }
            out.append(static_cast<char>(value));
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                // The first octal digit is already in e, so up to two more follow: \101 runs
                // through 1, 8 and 65.
                int value = e - '0', digits = 1;
                while (i < text.size() && text[i] >= '0' && text[i] <= '7' && digits < 3) {
                    value = value * 8 + (text[i] - '0');
                    ++i;
                    ++digits;
                }
                // Three octal digits can exceed a byte: \377 is 255 and passes, \400 is 256 and is
                // refused.
                if (value > 0xFF) {
                    error = QStringLiteral("octal escape beyond one byte");
                    return std::nullopt;
                }
                out.append(static_cast<char>(value));
                break;
            }
            error = QStringLiteral("unknown escape \\%1").arg(QChar::fromLatin1(e));
            return std::nullopt;
        }
    }
    error = QStringLiteral("the string is not closed");
    return std::nullopt;
}

// Holds the state of a single run; run() moves the result out, so each catalogue needs its own
// parser.
class Parser {
public:
    Catalogue run(const QByteArray& bytes)
    {
        const QList<QByteArray> lines = bytes.split('\n');
        for (qsizetype n = 0; n < lines.size(); ++n) {
            lineNo_ = static_cast<int>(n) + 1;
            QByteArray line = lines[n];
            if (line.endsWith('\r'))
                line.chop(1);
            // Has to happen before the line is read, or the mark would become part of the first
            // keyword or hide a leading '#'.
            if (n == 0 && line.startsWith("\xEF\xBB\xBF"))
                line.remove(0, 3);  // a byte-order mark some editors write
            readLine(line.trimmed());
        }
        // The last entry may end with the data and no blank line, so it is completed here.
        finish();
        // A member is not moved on return by itself; the explicit move avoids copying the lists.
        return std::move(result_);
    }

private:
    void readLine(const QByteArray& line)
    {
        if (line.isEmpty()) {
            finish();
            return;
        }
        // Tested before the general '#' case, which would otherwise take these lines as plain
        // comments.
        if (line.startsWith("#~")) {
            // Obsolete entries are kept by translators for later; never used.
            if (entry_.hasId || skipping_)
                finish();
            entry_.obsolete = true;
            return;
        }
        // Several comment lines in a row collect in the same pending entry, because finish() runs
        // only once a msgid has been seen, an entry was dropped or an obsolete one is pending.
        if (line.startsWith('#')) {
            // A comment begins the next entry.
            if (entry_.hasId || skipping_ || entry_.obsolete)
                finish();
            if (line.startsWith("#,")) {
                // Flags are separated by commas, so "#, c-format, fuzzy" is cut into two pieces
                // and trimmed before the comparison.
                for (const QByteArray& flag : line.mid(2).split(','))
                    if (flag.trimmed() == "fuzzy")
                        entry_.fuzzy = true;
            } else if (line.startsWith("#:")) {
                // One line may name several references; simplified() reduces runs of blanks to one
                // so that the split yields whole names.
                for (const QByteArray& ref : line.mid(2).simplified().split(' '))
                    if (!ref.isEmpty())
                        entry_.references << QString::fromUtf8(ref);
            }
            return;
        }
        const bool keywordLine = line.startsWith("msgctxt") || line.startsWith("msgid");
        if (entry_.obsolete && keywordLine)
            entry_ = Pending{};  // an obsolete block ran straight into this entry
        // After a failure, string and msgstr lines are passed over in silence until a line that
        // can open an entry arrives.
        if (skipping_) {
            if (!keywordLine)
                return;
            skipping_ = false;
        }
        // Appends to the string of the last keyword: msgid "" followed by "Mess" and "bereich"
        // gives Messbereich.
        if (line.startsWith('"')) {
            if (!entry_.continued) {
                fail(QStringLiteral("a string without a keyword"));
                return;
            }
            QString error;
            const auto text = quoted(line, error);
            if (!text) {
                fail(error);
                return;
            }
            entry_.continued->append(*text);
            return;
        }
        keyword(line);
    }

    // Splits the line at the first blank, checks that the keyword is allowed at this point and
    // stores its string. Any violation drops the whole entry through fail().
    void keyword(const QByteArray& line)
    {
        qsizetype split = 0;
        while (split < line.size() && line[split] != ' ' && line[split] != '\t')
            ++split;
        const QByteArray word = line.left(split);
        const QByteArrayView rest = QByteArrayView(line).sliced(split);

        QByteArray* target = nullptr;
        if (word == "msgctxt") {
            // Entries need no blank line between them: a msgctxt after a msgid closes the previous
            // entry. The msgid branch does the same, while a msgctxt directly before its msgid
            // stays with it.
            if (entry_.hasId)
                finish();
            if (entry_.hasContext) {
                fail(QStringLiteral("a second msgctxt in one entry"));
                return;
            }
            entry_.hasContext = true;
            target = &entry_.context;
        } else if (word == "msgid") {
            if (entry_.hasId)
                finish();
            entry_.hasId = true;
            entry_.idLine = lineNo_;
            target = &entry_.id;
        } else if (word == "msgid_plural") {
            if (!entry_.hasId) {
                fail(QStringLiteral("msgid_plural without msgid"));
                return;
            }
            // Plural strings go to scratch_, so their syntax is still checked although the entry
            // is discarded in finish().
            entry_.plural = true;
            target = &scratch_;
        } else if (word == "msgstr" || word.startsWith("msgstr[")) {
            if (!entry_.hasId) {
                fail(QStringLiteral("msgstr without msgid"));
                return;
            }
            if (word == "msgstr") {
                if (entry_.hasTranslation) {
                    fail(QStringLiteral("a second msgstr in one entry"));
                    return;
                }
                entry_.hasTranslation = true;
                target = &entry_.translation;
            } else {
                // Counts as a translation so that finish() does not report a plural entry as
                // lacking its msgstr.
                entry_.plural = true;
                entry_.hasTranslation = true;
                target = &scratch_;
            }
        } else {
            fail(QStringLiteral("unknown keyword \"%1\"").arg(QString::fromUtf8(word)));
            return;
        }
        QString error;
        const auto text = quoted(rest, error);
        if (!text) {
            fail(error);
            return;
        }
        // The clearing comes before the assignment because target may be scratch_ itself, which
        // would otherwise end up empty.
        scratch_.clear();
        *target = *text;
        // Set only after the first string has been read without error; following quoted lines
        // extend it.
        entry_.continued = target;
    }

    // Closes the pending entry and leaves a fresh one with skipping_ off. With nothing pending it
    // has no effect, so callers need not check first.
    void finish()
    {
        const Pending done = std::exchange(entry_, Pending{});
        const bool skipped = std::exchange(skipping_, false);
        // Only the missing msgstr is a problem worth a report; plural, obsolete and fuzzy entries
        // are left out below without a word.
        if (done.hasId && !done.hasTranslation && !skipped && !done.obsolete)
            problem(done.idLine, QStringLiteral("msgid without msgstr"));
        if (!done.hasId || !done.hasTranslation || done.plural || done.obsolete || done.fuzzy)
            return;
        const auto context = utf8(done.context);
        const auto id = utf8(done.id);
        const auto translation = utf8(done.translation);
        // One undecodable string spoils the entry, since a damaged id or context could never match
        // a lookup.
        if (!context || !id || !translation) {
            problem(done.idLine, QStringLiteral("the entry is not UTF-8 text"));
            return;
        }
        // An empty msgid marks the header only without a msgctxt; with one it is kept as an
        // ordinary entry.
        if (translation->isEmpty() || (id->isEmpty() && !done.hasContext))
            return;  // untranslated, or the header
        result_.entries.append(Entry{*context, *id, *translation, done.references, done.idLine});
    }

    // Drops the entry being read and goes on at the next one.
    void fail(const QString& what)
    {
        // Reports the line where reading failed, whereas problems found in finish() carry the line
        // of the msgid.
        problem(lineNo_, what);
        entry_ = Pending{};
        skipping_ = true;
    }

    void problem(int line, const QString& what) { result_.problems.append(Problem{line, what}); }

    Catalogue result_;
    Pending entry_;
    QByteArray scratch_;  // plural strings: read for their syntax, never used
    int lineNo_ = 0;
    bool skipping_ = false;
};

}  // namespace

Catalogue parse(const QByteArray& bytes)
{
    return Parser().run(bytes);
}

Catalogue readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Catalogue none;
        none.problems.append(Problem{0, file.errorString()});
        return none;
    }
    return parse(file.readAll());
}

}  // namespace po
