/*
 * Drives one link from refused to connected and judges each step by the event list the probe
 * keeps. A position in that list is remembered before a step, and only later events count for it.
 * Steps without which the rest means nothing return false; the others only report and go on.
 */
#include "AccessCheck.h"

#include "LinkProbe.h"
#include "app/OpenRefusalText.h"
#include "hid/EasyHID.h"
#include "sim/SimulatedTransmitter.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Has to equal, letter for letter, what the probe records; a connection whose IsConnected
// disagrees gets a longer text and does not match.
const QString kConnected = QStringLiteral("connection: true");

qsizetype countRefusals(const QStringList& events)
{
    qsizetype count = 0;
    for (const QString& event : events)
        count += event.startsWith(QStringLiteral("refused: ")) ? 1 : 0;
    return count;
}

}  // namespace

bool runAccessSequence(LinkProbe& probe, hid::TEasyHID& link, const QString& node)
{
    // Root opens every node, so a probe left running as root would prove nothing.
    if (!probe.check(::geteuid() != 0 && ::getuid() != 0, QStringLiteral("access-as-user"),
                     QStringLiteral("uid %1, euid %2").arg(::getuid()).arg(::geteuid())))
        return false;

    link.StartReader();
    const bool refused = LinkProbe::waitUntil(
        [&] { return countRefusals(probe.eventsSince(0)) > 0; }, LinkProbe::kWaitMs);
    // The event is compared whole, so the reason is built from the system's own text for EACCES in
    // the current locale.
    const QString detail = QString::fromLocal8Bit(std::strerror(EACCES));
    const QString expected = LinkProbe::refusedEvent(node, hid::OpenRefusal::AccessDenied, detail);
    const QStringList beforeGrant = probe.eventsSince(0);
    if (!probe.check(refused && beforeGrant.contains(expected) && !beforeGrant.contains(kConnected)
                         && !link.IsConnected(),
                     QStringLiteral("access-refused"),
                     QStringLiteral("\"%1\" while the link stays disconnected").arg(expected)))
        return false;
    const QString text = app::openRefusalText(node, hid::OpenRefusal::AccessDenied, detail);
    probe.check(text.contains(node) && text.contains(QStringLiteral("70-korvax-led.rules")),
                QStringLiteral("access-reason-text"), text);

    // Told once per plug: the reader keeps trying every 200 ms, and says nothing new.
    const qsizetype mark = probe.eventCount();
    // Success means waiting the full two seconds, about ten attempts at 200 ms.
    const bool toldAgain = LinkProbe::waitUntil(
        [&] { return countRefusals(probe.eventsSince(mark)) > 0; }, 2000);
    probe.check(!toldAgain && !link.IsConnected(), QStringLiteral("access-refused-once"),
                QStringLiteral("no second refusal over two seconds of attempts"));

    // Marked before the line goes out, so whatever the grant sets off lies behind the mark.
    const qsizetype grantMark = probe.eventCount();
    std::printf("GRANT %s\n", node.toLocal8Bit().constData());
    // Through a pipe the line would otherwise stay in the buffer, nobody would open the node, and
    // the wait below would run out.
    std::fflush(stdout);
    if (!probe.check(probe.waitForEvent(kConnected, grantMark), QStringLiteral("access-granted"),
                     QStringLiteral("OnConnectionEvent(true) once the node let the user in")))
        return false;
    const QString product = QString::fromWCharArray(sim::SimulatedTransmitter::kProduct);
    probe.check(probe.productInConnectedHandler() == product
                    && countRefusals(probe.eventsSince(grantMark)) == 0,
                QStringLiteral("access-granted-product"),
                QStringLiteral("GetProductString() in the handler: \"%1\", no refusal after the "
                               "grant")
                    .arg(probe.productInConnectedHandler()));
    link.StopReader();
    return true;
}
