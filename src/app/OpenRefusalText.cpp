#include "app/OpenRefusalText.h"

#include "text/MessageCatalogue.h"

namespace app {
namespace {

struct RefusalMessages {
    const msg::Message* whole = nullptr;  // nullptr: nothing to say
    const msg::Message* gist = nullptr;
};

RefusalMessages messagesFor(hid::OpenRefusal refusal)
{
    switch (refusal) {
    case hid::OpenRefusal::None:
        return {};
    case hid::OpenRefusal::AccessDenied:
        return {&msg::rszugriffverweigert, &msg::rszugriffverweigertkurz};
    case hid::OpenRefusal::Busy:
        return {&msg::rsgeraetbelegt, &msg::rsgeraetbelegtkurz};
    case hid::OpenRefusal::Other:
        break;
    }
    return {&msg::rsoeffnenfehler, &msg::rsoeffnenfehlerkurz};
}

}  // namespace

QString openRefusalText(const QString& node, hid::OpenRefusal refusal, const QString& detail)
{
    const RefusalMessages messages = messagesFor(refusal);
    if (!messages.whole)
        return {};
    // Only the system's words have a second place holder. A translation may drop either
    // place holder; a detail with "%" stays as it is.
    if (refusal == hid::OpenRefusal::Other)
        return msg::rs(*messages.whole).arg(node, detail);
    return msg::rs(*messages.whole).arg(node);
}

QString openRefusalShortText(const QString& node, hid::OpenRefusal refusal)
{
    const RefusalMessages messages = messagesFor(refusal);
    return messages.gist ? msg::rs(*messages.gist).arg(node) : QString();
}

}  // namespace app
