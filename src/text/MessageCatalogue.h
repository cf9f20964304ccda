#pragma once
// The program's translatable messages with their German defaults. Each message is known
// in a catalogue as "<module>.<name>" ("unit1.rsdevicefalsch"); rs() gives its current
// text: the translation in force or, without one, the German default.

#include <QHash>
#include <QString>

namespace msg {

struct Message {
    const char* module;
    const char* name;
    const char* german;  // UTF-8; blanks at either end belong to the text

    QString key() const;  // "<module>.<name>"
};

#define KORVAX_MESSAGE(id, text) inline constexpr Message id{"unit1", #id, text};
KORVAX_MESSAGE(rsdevicefalsch, "Nicht unterstütztes Gerät ")
KORVAX_MESSAGE(rsusb_verbunden, "USB Verbunden")
KORVAX_MESSAGE(rsusb_getrennt, "USB Getrennt")
KORVAX_MESSAGE(rsschreibeconfig, "Schreibe Konfiguration")
KORVAX_MESSAGE(rsleseconfig, "Lese Konfiguration")
KORVAX_MESSAGE(rslangenotok, "Die Länge der Antwort stimmt nicht. Erwartet: 57, empfangen: ")
KORVAX_MESSAGE(rsfalschemesszelle, "Falsche Messzelle.")
KORVAX_MESSAGE(rsversionskonflikt, "Versionskonflikt.")
KORVAX_MESSAGE(rsversionswarnung1, "Die Version der Konfig stimmt nicht mit der des Programms überein")
KORVAX_MESSAGE(rsversionswarnung2, "Version der Konfig")
KORVAX_MESSAGE(rsversionswarnung3, "Version des Programms")
KORVAX_MESSAGE(rsversionswarnung4, "Die Konfig wird geladen, es können jedoch fehler entstehen")
KORVAX_MESSAGE(rsversion, "Version")
KORVAX_MESSAGE(rsfreqausgaben, "Frequenz auf Relais")
KORVAX_MESSAGE(rsanalog, "Analog")
KORVAX_MESSAGE(rsrelais, "Relais")
KORVAX_MESSAGE(rspiezo, "PIEZO")
KORVAX_MESSAGE(rsledgr, "LED grün")
KORVAX_MESSAGE(rsledrt, "LED rot")
KORVAX_MESSAGE(rsprfcc, "0 bis 100°C entsprechen 0 bis 100Hz")
KORVAX_MESSAGE(rsprftc, "0 bis 100°C")
KORVAX_MESSAGE(rsprf1, "0 bis ")
KORVAX_MESSAGE(rsprf2, "  entsprechen 0 bis 100Hz")
KORVAX_MESSAGE(rscrc1, "CRC Fehler. ")
KORVAX_MESSAGE(rscrc2, "Erwartet: ")
KORVAX_MESSAGE(rscrc3, "Empfangen: ")
KORVAX_MESSAGE(rskommunikationsfehler, "Kommunikationsfehler")
KORVAX_MESSAGE(rscrc, "CRC Fehler bei der KORVAX.")
KORVAX_MESSAGE(rserneutsenden, "Bitte die Konfiguration erneut senden.")
KORVAX_MESSAGE(rsaktiviert, "Aktiviert")
KORVAX_MESSAGE(rsdeaktiviert, "Deaktiviert")
KORVAX_MESSAGE(rsquellelf, "LF")
KORVAX_MESSAGE(rsquelletemp, "Temperatur")
KORVAX_MESSAGE(rsfunktionsp, "Schaltpunkt")
KORVAX_MESSAGE(rsfunktionpf, "Impulse prop Messwert")
KORVAX_MESSAGE(rsalarm, "Alarm")
KORVAX_MESSAGE(rsnormal, "Normal")
KORVAX_MESSAGE(rsinvertiert, "Invertiert")
KORVAX_MESSAGE(rsname, "KORVAX-LED")
KORVAX_MESSAGE(rskonfigurationsdatei, "Konfigurationsdatei")
KORVAX_MESSAGE(rsdateinichtlesbar, "Die Datei %1 kann nicht gelesen werden: %2")
KORVAX_MESSAGE(rsdateizugross, "Die Datei ist zu groß für eine Konfigurationsdatei.")
KORVAX_MESSAGE(rsdateileer, "Die Datei %1 ist leer.")
KORVAX_MESSAGE(rskeinekonfiguration, "Die Datei %1 ist keine Konfigurationsdatei.")
KORVAX_MESSAGE(rsspeichernfehler, "Die Datei %1 konnte nicht gespeichert werden: %2")
KORVAX_MESSAGE(rsrelaisverzein, "Die Einschaltverzögerung des Relais ist keine ganze Zahl von 0 bis 255.")
KORVAX_MESSAGE(rsrelaisverzaus, "Die Ausschaltverzögerung des Relais ist keine ganze Zahl von 0 bis 255.")
KORVAX_MESSAGE(rspiezoverzein, "Die Einschaltverzögerung des Signalgebers ist keine ganze Zahl von 0 bis 255.")
KORVAX_MESSAGE(rspiezoverzaus, "Die Ausschaltverzögerung des Signalgebers ist keine ganze Zahl von 0 bis 255.")
KORVAX_MESSAGE(rsrelaisverzeinzahl, "Die Einschaltverzögerung des Relais ist keine ganze Zahl.")
KORVAX_MESSAGE(rsrelaisverzauszahl, "Die Ausschaltverzögerung des Relais ist keine ganze Zahl.")
KORVAX_MESSAGE(rspiezoverzeinzahl, "Die Einschaltverzögerung des Signalgebers ist keine ganze Zahl.")
KORVAX_MESSAGE(rspiezoverzauszahl, "Die Ausschaltverzögerung des Signalgebers ist keine ganze Zahl.")
KORVAX_MESSAGE(rsnichtgespeichert, "Die Konfiguration wurde nicht gespeichert.")
KORVAX_MESSAGE(rsnichtgesendet, "Die Konfiguration wurde nicht gesendet.")
KORVAX_MESSAGE(rskeinmessbereich, "Es ist kein Messbereich ausgewählt.")
KORVAX_MESSAGE(rseinstellungungueltig, "Die Einstellung %1 ist ungültig.")
KORVAX_MESSAGE(rsmessbereichdatei, "Messbereich %1 aus der Datei ist ungültig, die Auswahl bleibt.")
KORVAX_MESSAGE(rsunbekanntesargument, "Unbekanntes Startargument wird ignoriert: ")
KORVAX_MESSAGE(rsmessbereichunbekannt, "Messbereich: unbekannter Index ")
KORVAX_MESSAGE(rsmesswerteverworfen, "Messwerte werden nicht angezeigt: ")
// The page "Live": the range and the cell constant the transmitter names; values follow.
KORVAX_MESSAGE(rslivemessbereich, "Messbereich: 0..")
KORVAX_MESSAGE(rslivezk, "ZK: ")
// The command-line monitor's head line: the recording's column names, then this.
KORVAX_MESSAGE(rsmonitorshunt, "Shunt")
// What a number field takes, said when it refuses a key, a paste or a drop.
KORVAX_MESSAGE(rseingabeganzzahl, "Erlaubt sind ganze Zahlen von %1 bis %2.")
KORVAX_MESSAGE(rseingabezahl, "Erlaubt sind Zahlen von %1 bis %2, Stellen nach dem Komma: höchstens %3.")
// Reports: a missing template, a template or an export that cannot be written.
KORVAX_MESSAGE(rsberichtfehlt, "Die Berichtsvorlage wurde nicht gefunden: ")
KORVAX_MESSAGE(rsberichtnichtgespeichert, "Die Berichtsvorlage konnte nicht gespeichert werden: ")
KORVAX_MESSAGE(rsexportnichtgespeichert, "Der Export konnte nicht geschrieben werden: ")
KORVAX_MESSAGE(rsexportpdf, "Als PDF speichern …")
KORVAX_MESSAGE(rsexporttext, "Als Text speichern …")
// A line of a language catalogue that could not be read; file and line follow.
KORVAX_MESSAGE(rssprachdateifehler, "Fehler in der Sprachdatei ")
// The transmitter is listed but cannot be opened; %1 is its node, %2 the system's words.
KORVAX_MESSAGE(rszugriffverweigert, "Transmitter an %1 gefunden, aber der Zugriff ist nicht erlaubt. Die udev-Regel des Pakets (70-korvax-led.rules) erlaubt ihn; danach den Transmitter neu einstecken.")
KORVAX_MESSAGE(rsgeraetbelegt, "Transmitter an %1 gefunden, aber ein anderes Programm hält ihn belegt.")
KORVAX_MESSAGE(rsoeffnenfehler, "Transmitter an %1 gefunden, kann aber nicht geöffnet werden: %2")
KORVAX_MESSAGE(rszugriffverweigertkurz, "Kein Zugriff auf %1")
KORVAX_MESSAGE(rsgeraetbelegtkurz, "%1 ist belegt")
KORVAX_MESSAGE(rsoeffnenfehlerkurz, "%1 lässt sich nicht öffnen")
// The comparison of two configurations: pages, captions, values and the window's texts.
KORVAX_MESSAGE(rsvgseiteeinstellungen, "Einstellungen")
KORVAX_MESSAGE(rsvgseiteleds, "LEDs")
KORVAX_MESSAGE(rsvgseiterelais, "Relais")
KORVAX_MESSAGE(rsvgseitepiezo, "Akustischer Signalgeber")
KORVAX_MESSAGE(rsvgseiteanalog, "Analogausgang")
KORVAX_MESSAGE(rsvgmessbereich, "Messbereich")
KORVAX_MESSAGE(rsvgzellkonstante, "Zellkonstante")
KORVAX_MESSAGE(rsvgzkabgleich, "ZK Abgleich")
KORVAX_MESSAGE(rsvgkompensation, "Temperaturkompensation")
KORVAX_MESSAGE(rsvgtklin, "TK-Lin")
KORVAX_MESSAGE(rsvgtknat, "TK-Nat")
KORVAX_MESSAGE(rsvgreferenz, "Referenz Temperatur")
KORVAX_MESSAGE(rsvgmessart, "Messart")
KORVAX_MESSAGE(rsvgleitfaehigkeit, "Leitfähigkeit (Siemens)")
KORVAX_MESSAGE(rsvgwiderstand, "Widerstand (Ohm)")
KORVAX_MESSAGE(rsvgrotvon, "rot von:")
KORVAX_MESSAGE(rsvgrotbis, "rot bis:")
KORVAX_MESSAGE(rsvggruenvon, "grün von:")
KORVAX_MESSAGE(rsvggruenbis, "grün bis:")
KORVAX_MESSAGE(rsvgquelle, "Quelle")
KORVAX_MESSAGE(rsvgfunktion, "Funktion:")
KORVAX_MESSAGE(rsvgvon, "von:")
KORVAX_MESSAGE(rsvgbis, "bis:")
KORVAX_MESSAGE(rsvgeinverz, "Einschaltverzögerung:")
KORVAX_MESSAGE(rsvgausverz, "Ausschaltverzögerung:")
KORVAX_MESSAGE(rsvgsekunden, " Sekunden")
KORVAX_MESSAGE(rsvgaktiv, "Aktiv")
KORVAX_MESSAGE(rsvgalarm, "Alarm (wird nicht zurückgesetzt)")
KORVAX_MESSAGE(rsvgsignal, "Signal")
KORVAX_MESSAGE(rsvginvertiert, "Invertiert")
KORVAX_MESSAGE(rsvgja, "Ja")
KORVAX_MESSAGE(rsvgnein, "Nein")
KORVAX_MESSAGE(rsvgkeine, "keine")
KORVAX_MESSAGE(rsvgungueltig, "ungültig: ")
KORVAX_MESSAGE(rsvgspalteseite, "Seite")
KORVAX_MESSAGE(rsvgspalteeinstellung, "Einstellung")
KORVAX_MESSAGE(rsvgspaltegeraet, "Im Gerät")
KORVAX_MESSAGE(rsvgspaltedatei, "In der Datei")
KORVAX_MESSAGE(rsvgspaltefenster, "Im Fenster")
KORVAX_MESSAGE(rsvganzahl, "%1 von %2 Einstellungen unterscheiden sich.")
KORVAX_MESSAGE(rsvgtitel, "Unterschiede")
KORVAX_MESSAGE(rsvgvomgeraet, "Vom Gerät übernehmen")
KORVAX_MESSAGE(rsvginsgeraet, "In das Gerät schreiben")
KORVAX_MESSAGE(rsvgschliessen, "Schließen")
// The page "Verlauf": the header of a recording and why a recording stopped.
KORVAX_MESSAGE(rscsvkopf, "Zeit;Temperatur (°C);Leitwert unkompensiert;Leitwert kompensiert;Widerstand (Ohm);Messbereich;Zellkonstante (1/cm)")
KORVAX_MESSAGE(rsaufzeichnungfehler, "Die Aufzeichnung wurde beendet, die Datei %1 kann nicht geschrieben werden: %2")
KORVAX_MESSAGE(rsbildfehler, "Das Bild konnte nicht gespeichert werden: ")
// The common reasons why a file could not be read or written (systemReason()).
KORVAX_MESSAGE(rsfehlerplatz, "Kein Speicherplatz mehr auf dem Datenträger")
KORVAX_MESSAGE(rsfehlerzugriff, "Zugriff verweigert")
KORVAX_MESSAGE(rsfehlernichtgefunden, "Datei oder Ordner nicht gefunden")
KORVAX_MESSAGE(rsfehlerordner, "Das ist ein Ordner")
KORVAX_MESSAGE(rsverlaufleitwert, "Leitwert")
// The communication trace: its files in the file dialog, and why a trace did not start
// or has ended; %1 is the file, %2 the system's words.
KORVAX_MESSAGE(rsmitschnittdatei, "Mitschnitt")
KORVAX_MESSAGE(rsmitschnittfehler, "Der Mitschnitt kann nicht in die Datei %1 geschrieben werden: %2")
KORVAX_MESSAGE(rsmitschnittende, "Der Mitschnitt wurde beendet, die Datei %1 kann nicht geschrieben werden: %2")
// The status bar's message line: a transfer that cannot start, one that has ended well.
KORVAX_MESSAGE(rskeintransmitter, "Kein Transmitter verbunden")
KORVAX_MESSAGE(rskonfiggelesen, "Konfiguration gelesen")
KORVAX_MESSAGE(rskonfiggeschrieben, "Konfiguration geschrieben")
// Before changed settings or a running recording are given up.
KORVAX_MESSAGE(rsungespeichert, "Die Einstellungen wurden geändert und nicht gespeichert. Sollen sie gespeichert werden?")
KORVAX_MESSAGE(rsspeichern, "Speichern")
KORVAX_MESSAGE(rsverwerfen, "Verwerfen")
KORVAX_MESSAGE(rsabbrechen, "Abbrechen")
KORVAX_MESSAGE(rsaufzeichnunglaeuft, "Eine Aufzeichnung läuft. Soll sie beendet werden?")
KORVAX_MESSAGE(rsaufzeichnungbeenden, "Aufzeichnung beenden")
// The page "Live" while polling is off, and what its button does.
KORVAX_MESSAGE(rsmessungangehalten, "Messung angehalten")
KORVAX_MESSAGE(rsmessungstarten, "Messung starten")
KORVAX_MESSAGE(rsmessunganhalten, "Messung anhalten")
#undef KORVAX_MESSAGE
inline constexpr Message rstimeout{"unit2", "rstimeout",
                                   "Die Zeit ist abgelaufen. Verbindungsproblem."};

// Every message, in the order above.
const Message* const* allMessages(int* count);

// The translations in force, keyed by Message::key(); empty means German throughout.
void setTranslations(const QHash<QString, QString>& translations);

// The current text of a message.
QString rs(const Message& message);

// A system's reason why a file could not be read or written, as the catalogue says it:
// the common ones (no space, access denied, not found, a folder) in the language in force,
// any other as the system gives it.
QString systemReason(const QString& systemText);

}  // namespace msg
