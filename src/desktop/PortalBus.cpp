/*
 * Reports whether Service answers on Bus. The result is false on a disconnected bus, true when the
 * name is registered, and otherwise whether the bus lists the name as activatable.
 */
#include "PortalBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QStringList>

bool PortalReachable(QDBusConnection& Bus, const QString& Service)
{
    if (!Bus.isConnected())
        return false;
    QDBusConnectionInterface* names = Bus.interface();
    if (names->isServiceRegistered(Service))
        return true;
    // A failed query counts as not reachable.
    const QDBusReply<QStringList> activatable = names->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(Service);
}
