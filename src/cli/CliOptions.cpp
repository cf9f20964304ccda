/*
 * Turns the argument list into one CliOptions in two steps: a loop sorts each argument into an
 * option, with its value, or a plain word, and the plain words are then read as the command and
 * its file. Nothing is printed here; the first mistake goes into usageError, which the caller must
 * look at before it uses the other fields. Checks that need the whole line, such as an option
 * given to the wrong command, run after the loop, so options may stand before or after the
 * command. The help text repeats defaults and exit codes by hand.
 */
#include "cli/CliOptions.h"

#include "settings/SettingsRules.h"

#include <cmath>
#include <optional>

namespace cli {

namespace {

// A time-out longer than an hour is a typing error, not a wish.
constexpr double kLongestTimeoutSeconds = 3600;

struct CommandName {
    const char* name;
    Command command;
};
// Command::None has no entry: it is what remains when no name matches. The comparison is exact, so
// "Read" is not a command.
constexpr CommandName kCommands[] = {
    {"info", Command::Info},
    {"read", Command::Read},
    {"write", Command::Write},
    {"monitor", Command::Monitor},
};

// Seconds with a point or a comma before the decimals.
std::optional<int> timeoutMilliseconds(QString text)
{
    // Both spellings become the comma form before parsing: "2.5" turns into "2,5", is read as 2.5
    // and gives 2500 ms.
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    const std::optional<double> seconds = config::readCommaNumber(text);
    if (!seconds || *seconds <= 0 || *seconds > kLongestTimeoutSeconds)
        return std::nullopt;
    // Rounded rather than cut, since a decimal fraction times 1000 may land just below the whole
    // number. The upper limit gives 3600000, well within an int.
    return int(std::lround(*seconds * 1000));
}

}  // namespace

CliOptions parseCliArguments(const QStringList& arguments)
{
    CliOptions o;
    QStringList plain;
    // Keeps only the first mistake. Parsing goes on after it, and later ones are often its
    // consequence: a "--csv" at the end lacks its value and then its file name too, but only the
    // missing value is reported.
    const auto fail = [&o](const QString& error) {
        if (o.usageError.isEmpty())
            o.usageError = error;
    };

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString argument = arguments.at(i);
        QString value;
        bool hasValue = false;
        // "--timeout=5" as well as "--timeout 5".
        if (argument.startsWith(QLatin1String("--")) && argument.contains(QLatin1Char('='))) {
            // Split at the first equals sign, so a value may contain more of them: "--csv=a=b.csv"
            // names the file "a=b.csv". Short options are not split; "-o=x" ends up as an unknown
            // option.
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            value = argument.mid(equals + 1);
            argument = argument.left(equals);
            hasValue = true;
        }
        // Takes the attached value if there is one, otherwise the next argument, moving i on so
        // that the loop does not meet it again as a plain word. The next argument is taken
        // whatever it looks like: "--count -5" reaches the range check with "-5" instead of
        // failing as an unknown option.
        const auto takeValue = [&]() -> std::optional<QString> {
            if (hasValue)
                return value;
            if (i + 1 >= arguments.size()) {
                fail(QStringLiteral("Der Option %1 fehlt ihr Wert.").arg(argument));
                return std::nullopt;
            }
            return arguments.at(++i);
        };
        // A file name after `shown`: never empty.
        const auto takeFileName = [&](QString& file, const char* shown) {
            // An empty value, as in "--csv=", leaves the name empty and is refused below. When an
            // option is given twice, the later name replaces the earlier one.
            if (const auto text = takeValue())
                file = *text;
            if (file.isEmpty())
                fail(QStringLiteral("Der Option %1 fehlt ihr Dateiname.").arg(QLatin1String(shown)));
        };
        // Only a value attached with "=" counts here: "--json=1" is refused by this check, while
        // in "--json 1" the 1 becomes a plain word.
        const auto noValue = [&] {
            if (hasValue)
                fail(QStringLiteral("Die Option %1 nimmt keinen Wert.").arg(argument));
        };

        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            noValue();
            o.help = true;
        } else if (argument == QLatin1String("--version")) {
            noValue();
            o.version = true;
        } else if (argument == QLatin1String("--simulate")) {
            noValue();
            o.simulate = true;
        } else if (argument == QLatin1String("--json")) {
            noValue();
            o.json = true;
        } else if (argument == QLatin1String("--timeout")) {
            if (const auto text = takeValue()) {
                const std::optional<int> ms = timeoutMilliseconds(*text);
                if (!ms)
                    fail(QStringLiteral("Ungültige Zeit für --timeout: %1 (Sekunden, größer als 0, "
                                        "höchstens 3600)").arg(*text));
                else
                    o.answerTimeoutMs = o.findTimeoutMs = *ms;
            }
        } else if (argument == QLatin1String("-o") || argument == QLatin1String("--output")) {
            takeFileName(o.outputFile, "-o");
        } else if (argument == QLatin1String("--count")) {
            if (const auto text = takeValue()) {
                bool ok = false;
                // Zero is refused although it is the default, because in CliOptions it means that
                // no limit was given.
                o.count = text->toInt(&ok);
                if (!ok || o.count <= 0)
                    fail(QStringLiteral("Ungültige Anzahl für --count: %1 (eine ganze Zahl ab 1)")
                             .arg(*text));
            }
        } else if (argument == QLatin1String("--csv")) {
            takeFileName(o.csvFile, "--csv");
        } else if (argument == QLatin1String("--trace")) {
            takeFileName(o.traceFile, "--trace");
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            // Shows the argument as typed, with any "=value" that was split off above. A lone "-"
            // is too short for this branch and counts as a plain word.
            fail(QStringLiteral("Unbekannte Option: %1").arg(arguments.at(i)));
        } else {
            plain << argument;
        }
    }
    // Help and version need no command, so the checks below are skipped. A mistake noted so far
    // stays in usageError, but runCli looks at these two flags first.
    if (o.help || o.version)
        return o;

    if (plain.isEmpty()) {
        fail(QStringLiteral("Kein Befehl angegeben (info, read, write oder monitor)."));
        return o;
    }
    // The first plain word is the command. Each word that is used is taken off the list, so
    // whatever is left further down is surplus.
    const QString name = plain.takeFirst();
    for (const CommandName& c : kCommands)
        if (name == QLatin1String(c.name))
            o.command = c.command;
    if (o.command == Command::None) {
        fail(QStringLiteral("Unbekannter Befehl: %1").arg(name));
        return o;
    }
    if (o.command == Command::Write) {
        if (plain.isEmpty())
            fail(QStringLiteral("write braucht die Konfigurationsdatei: write DATEI.zev"));
        else
            o.inputFile = plain.takeFirst();
    }
    if (!plain.isEmpty())
        fail(QStringLiteral("Überzähliges Argument: %1").arg(plain.first()));

    // Options that belong to another command are a mistake worth saying.
    const bool readOptions = !o.outputFile.isEmpty() || o.json;
    // The defaults serve as "not given": a count of 0 or an empty file name cannot come from a
    // valid option, since both were refused in the loop.
    const bool monitorOptions = o.count > 0 || !o.csvFile.isEmpty();
    if (readOptions && o.command != Command::Read)
        fail(QStringLiteral("-o und --json gehören zu read."));
    if (monitorOptions && o.command != Command::Monitor)
        fail(QStringLiteral("--count und --csv gehören zu monitor."));
    if (!o.outputFile.isEmpty() && o.json)
        fail(QStringLiteral("read schreibt entweder eine Datei (-o) oder JSON (--json)."));
    return o;
}

QString cliHelpText()
{
    // The waiting times here (3,1 s and 10 s) repeat answerTimeoutMs and findTimeoutMs, and the
    // return values repeat ExitCode. Nothing ties them together, so a change there must be made
    // here too.
    return QStringLiteral(
        "Aufruf: korvax-led-cli [Optionen] BEFEHL\n"
        "\n"
        "Liest, schreibt und prüft die Konfiguration eines KORVAX-LED-Transmitters und zeigt\n"
        "seine Messwerte, ohne Fenster. Daten auf der Standardausgabe, Meldungen auf der\n"
        "Standardfehlerausgabe; nichts wird abgefragt. Ein Transmitter zur Zeit.\n"
        "\n"
        "Befehle:\n"
        "  info                     Verbindung, Produktname und Versionsantwort\n"
        "  read [-o DATEI] [--json] Konfiguration lesen (mit allen Prüfungen der Antwort) und\n"
        "                           als .zev-Datei schreiben, wie \"Speichern\" sie schreibt;\n"
        "                           ohne -o auf die Standardausgabe; mit --json als JSON\n"
        "  write DATEI.zev          Datei mit allen Prüfungen von \"Öffnen\" laden, schreiben,\n"
        "                           Quittung abwarten, zurücklesen und vergleichen; jede\n"
        "                           Abweichung wird aufgelistet\n"
        "  monitor [--count N] [--csv DATEI]\n"
        "                           jede Sekunde eine Zeile mit den Werten der Seite \"Live\";\n"
        "                           mit --csv zusätzlich CSV-Zeilen wie \"Aufzeichnen\"; endet\n"
        "                           nach N Messungen oder mit Strg+C\n"
        "\n"
        "Optionen:\n"
        "  --simulate               den simulierten Transmitter statt USB verwenden\n"
        "  --timeout SEKUNDEN       Wartezeit auf eine Antwort und auf den Transmitter\n"
        "                           (ohne Angabe 3,1 s auf eine Antwort, 10 s auf den\n"
        "                           Transmitter)\n"
        "  --trace DATEI            Mitschnitt: jeden geschriebenen und empfangenen Bericht\n"
        "                           als Zeile an DATEI anhängen (wie \"Mitschnitt\" im\n"
        "                           Fenster); geht das nicht, wird es einmal gesagt\n"
        "  -h, --help               diese Hilfe\n"
        "  --version                Programmversion\n"
        "\n"
        "Rückgabewerte:\n"
        "  0  erledigt\n"
        "  2  falscher Aufruf\n"
        "  3  kein Transmitter gefunden oder kein Zugriff (mit Grund)\n"
        "  4  Antwort abgelehnt (Länge, Gerätetyp, Version, Prüfsumme, Fehlerantwort) oder\n"
        "     keine Antwort in der Wartezeit\n"
        "  5  Datei abgelehnt: Konfigurationsdatei nicht lesbar, von einem anderen Gerät oder\n"
        "     nicht sendbar; Ausgabedatei nicht schreibbar\n"
        "  6  Prüfung nach dem Schreiben fehlgeschlagen: der Transmitter hält andere Werte\n");
}

}  // namespace cli
