#include "app/OpenRefusalText.h"

#include "app/MessageCatalogue.h"

namespace app {

QString openRefusalText(const QString& node, hid::OpenRefusal refusal, const QString& detail)
{
    switch (refusal) {
    case hid::OpenRefusal::None:
        return {};
    case hid::OpenRefusal::AccessDenied:
        return msg::rs(msg::rszugriffverweigert).arg(node);
    case hid::OpenRefusal::Busy:
        return msg::rs(msg::rsgeraetbelegt).arg(node);
    case hid::OpenRefusal::Other:
        break;
    }
    // A translation may drop either place holder; a detail with "%" stays as it is.
    return msg::rs(msg::rsoeffnenfehler).arg(node, detail);
}

}  // namespace app
