/*
 * Looks up message texts in one process-wide table of translations and falls back to the German
 * text compiled into each Message. setTranslations() fills the table, and rs() reads it on each
 * call, so a new table takes effect with the next lookup. systemReason() builds on rs(): it maps a
 * system's error text to a catalogue message where files::commonFailure() recognises it.
 */
#include "text/MessageCatalogue.h"

#include "files/FileSystem.h"

namespace msg {

namespace {

// Kept by hand in the header's order: a message declared there does not appear here by itself.
// rs() does not consult this list, so a message left out would still be translated but be absent
// from allMessages().
const Message* const kAll[] = {
    &rsdevicefalsch, &rsusb_verbunden, &rsusb_getrennt, &rsschreibeconfig, &rsleseconfig,
    &rslangenotok, &rsfalschemesszelle, &rsversionskonflikt, &rsversionswarnung1,
    &rsversionswarnung2, &rsversionswarnung3, &rsversionswarnung4, &rsversion,
    &rsfreqausgaben, &rsanalog, &rsrelais, &rspiezo, &rsledgr, &rsledrt, &rsprfcc, &rsprftc,
    &rsprf1, &rsprf2, &rscrc1, &rscrc2, &rscrc3, &rskommunikationsfehler, &rscrc,
    &rserneutsenden, &rsaktiviert, &rsdeaktiviert, &rsquellelf, &rsquelletemp, &rsfunktionsp,
    &rsfunktionpf, &rsalarm, &rsnormal, &rsinvertiert, &rsname, &rskonfigurationsdatei,
    &rsdateinichtlesbar, &rsdateizugross, &rsdateileer, &rskeinekonfiguration, &rsspeichernfehler, &rsrelaisverzein, &rsrelaisverzaus,
    &rspiezoverzein, &rspiezoverzaus, &rsrelaisverzeinzahl, &rsrelaisverzauszahl,
    &rspiezoverzeinzahl, &rspiezoverzauszahl, &rsnichtgespeichert, &rsnichtgesendet, &rskeinmessbereich,
    &rseinstellungungueltig, &rsmessbereichdatei, &rsunbekanntesargument,
    &rsmessbereichunbekannt, &rsmesswerteverworfen, &rslivemessbereich, &rslivezk,
    &rsmonitorshunt, &rseingabeganzzahl, &rseingabezahl,
    &rsberichtfehlt, &rsberichtnichtgespeichert, &rsexportnichtgespeichert, &rsexportpdf,
    &rsexporttext, &rssprachdateifehler, &rszugriffverweigert, &rsgeraetbelegt, &rsoeffnenfehler,
    &rszugriffverweigertkurz, &rsgeraetbelegtkurz, &rsoeffnenfehlerkurz,
    &rsvgseiteeinstellungen, &rsvgseiteleds, &rsvgseiterelais, &rsvgseitepiezo,
    &rsvgseiteanalog, &rsvgmessbereich, &rsvgzellkonstante, &rsvgzkabgleich,
    &rsvgkompensation, &rsvgtklin, &rsvgtknat, &rsvgreferenz, &rsvgmessart,
    &rsvgleitfaehigkeit, &rsvgwiderstand, &rsvgrotvon, &rsvgrotbis, &rsvggruenvon,
    &rsvggruenbis, &rsvgquelle, &rsvgfunktion, &rsvgvon, &rsvgbis, &rsvgeinverz, &rsvgausverz,
    &rsvgsekunden, &rsvgaktiv, &rsvgalarm, &rsvgsignal, &rsvginvertiert, &rsvgja, &rsvgnein,
    &rsvgkeine, &rsvgungueltig, &rsvgspalteseite, &rsvgspalteeinstellung, &rsvgspaltegeraet,
    &rsvgspaltedatei, &rsvgspaltefenster, &rsvganzahl, &rsvgtitel, &rsvgvomgeraet,
    &rsvginsgeraet, &rsvgschliessen,
    &rscsvkopf, &rsaufzeichnungfehler, &rsbildfehler, &rsfehlerplatz, &rsfehlerzugriff,
    &rsfehlernichtgefunden, &rsfehlerordner, &rsverlaufleitwert,
    &rsmitschnittdatei, &rsmitschnittfehler, &rsmitschnittende,
    &rskeintransmitter, &rskonfiggelesen, &rskonfiggeschrieben,
    &rsungespeichert, &rsspeichern, &rsverwerfen, &rsabbrechen, &rsaufzeichnunglaeuft,
    &rsaufzeichnungbeenden, &rsmessungangehalten, &rsmessungstarten, &rsmessunganhalten,
    &rstimeout,
};

QHash<QString, QString>& translations()
{
    // A local static is built on first use, so lookups work even during the start-up of other
    // static objects. No lock guards the table, so it must not be replaced while another thread is
    // in rs().
    static QHash<QString, QString> table;
    return table;
}

}  // namespace

QString Message::key() const
{
    // Module and name are read as Latin-1, unlike the German text, which is UTF-8; identifiers
    // should therefore stay plain ASCII. rstimeout gives "unit2.rstimeout".
    return QString::fromLatin1(module) + QLatin1Char('.') + QString::fromLatin1(name);
}

const Message* const* allMessages(int* count)
{
    *count = static_cast<int>(std::size(kAll));
    return kAll;
}

void setTranslations(const QHash<QString, QString>& table)
{
    // Replaces the whole table and merges nothing: keys absent from the new one fall back to
    // German. Strings already obtained from rs() keep their old text.
    translations() = table;
}

QString rs(const Message& message)
{
    const auto& table = translations();
    // With no translations in force, this spares building the key. An empty entry counts as
    // untranslated: "unit1.rsname" mapped to "" still gives "KORVAX-LED".
    if (!table.isEmpty()) {
        const auto found = table.constFind(message.key());
        if (found != table.constEnd() && !found->isEmpty())
            return *found;
    }
    return QString::fromUtf8(message.german);
}

QString systemReason(const QString& systemText)
{
    const std::optional<files::CommonFailure> failure = files::commonFailure(systemText);
    if (!failure)
        return systemText;
    switch (*failure) {
    case files::CommonFailure::NoSpace: return rs(rsfehlerplatz);
    case files::CommonFailure::AccessDenied: return rs(rsfehlerzugriff);
    case files::CommonFailure::NotFound: return rs(rsfehlernichtgefunden);
    case files::CommonFailure::IsFolder: return rs(rsfehlerordner);
    }
    // Reached only for a failure value without a case above; the system's own text is then kept.
    return systemText;
}

}  // namespace msg
