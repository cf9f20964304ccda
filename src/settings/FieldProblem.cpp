/*
 * Finds the sentence for a refused setting by its control name in one table, with a column for
 * each use, and falls back to a general sentence that contains the name itself.
 */
#include "settings/FieldProblem.h"

#include "text/MessageCatalogue.h"

namespace config {

QString invalidFieldProblem(const QString& controlName, FieldUse use)
{
    const struct {
        const char* control;
        const msg::Message& sending;
        const msg::Message& saving;
    } known[] = {
        {"edit_relais_verz_ein", msg::rsrelaisverzein, msg::rsrelaisverzeinzahl},
        {"edit_relais_verz_aus", msg::rsrelaisverzaus, msg::rsrelaisverzauszahl},
        {"edit_piezo_verz_ein", msg::rspiezoverzein, msg::rspiezoverzeinzahl},
        {"edit_piezo_verz_aus", msg::rspiezoverzaus, msg::rspiezoverzauszahl},
        {"CB_Messbereich", msg::rskeinmessbereich, msg::rskeinmessbereich},
    };
    for (const auto& k : known)
        if (controlName == QLatin1String(k.control))
            return msg::rs(use == FieldUse::Saving ? k.saving : k.sending);
    // Reached for a control without a row above; the comparison minds case, so a name must be
    // spelt exactly as in the table.
    return msg::rs(msg::rseinstellungungueltig).arg(controlName);
}

QString invalidFieldMessage(const QString& controlName)
{
    return invalidFieldProblem(controlName) + QLatin1Char('\n') + msg::rs(msg::rsnichtgesendet);
}

}  // namespace config
