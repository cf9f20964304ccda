/*
 * Maps a settings control's object name to the message about its invalid content; the second
 * function appends the rsnichtgesendet line to the first one's result.
 */
#include "config/FieldProblem.h"

#include "text/MessageCatalogue.h"

namespace config {

QString invalidFieldProblem(const QString& controlName)
{
    const struct {
        const char* control;
        const msg::Message& problem;
    } known[] = {
        {"edit_relais_verz_ein", msg::rsrelaisverzein},
        {"edit_relais_verz_aus", msg::rsrelaisverzaus},
        {"edit_piezo_verz_ein", msg::rspiezoverzein},
        {"edit_piezo_verz_aus", msg::rspiezoverzaus},
        {"CB_Messbereich", msg::rskeinmessbereich},
    };
    // The match is exact and case-sensitive: a control renamed only in the pages silently drops to
    // the general message below, which shows its raw object name.
    for (const auto& k : known)
        if (controlName == QLatin1String(k.control))
            return msg::rs(k.problem);
    return msg::rs(msg::rseinstellungungueltig).arg(controlName);
}

QString invalidFieldMessage(const QString& controlName)
{
    return invalidFieldProblem(controlName) + QLatin1Char('\n') + msg::rs(msg::rsnichtgesendet);
}

}  // namespace config
