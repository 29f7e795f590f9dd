#pragma once
// Which of this computer's addresses phones on the same network reach it by.
#include <QList>
#include <QString>
#include <QStringList>

namespace phones {

struct Interface {
  QString name;
  bool up = false;
  bool loopback = false;
  QStringList ipv4;  // its IPv4 addresses
};

// The candidates, best first: the addresses of the interface that holds the default route, then those
// of the other interfaces that are up; never loopback, link-local (169.254/16) or a virtual bridge's
// (docker*, virbr*, veth*, br-*).
QStringList RoomAddresses(const QList<Interface>& interfaces, const QString& defaultRouteInterface);
// The same for this computer now.
QStringList RoomAddresses();

}  // namespace phones
