#pragma once

#include <QString>

class QDBusConnection;

// Whether the desktop portal Service can answer on Bus: running already, or started by the bus
// on the first call, as a session often starts its portal only when a program asks.
bool PortalReachable(QDBusConnection& Bus, const QString& Service);
