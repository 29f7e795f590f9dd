/*
 * Lists this computer's IPv4 addresses that phones can reach. Qt's interfaces are copied into
 * plain Interface records, and the default-route interface is read from the kernel's routing
 * table. The overload that takes both as arguments filters and orders them.
 */
#include "phones/addresses.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>

namespace phones {
namespace {

bool VirtualBridge(const QString& name) {
  return name.startsWith(QLatin1String("docker")) || name.startsWith(QLatin1String("virbr")) ||
         name.startsWith(QLatin1String("veth")) || name.startsWith(QLatin1String("br-"));
}

bool Usable(const QString& address) {
  const QHostAddress host(address);
  // A text that does not parse is not IPv4 and is dropped.
  return host.protocol() == QAbstractSocket::IPv4Protocol && !host.isLoopback() && !host.isLinkLocal();
}

// The interface of the default route, from the kernel's routing table; empty when there is none.
QString DefaultRouteInterface() {
  QFile routes(QStringLiteral("/proc/net/route"));
  if (!routes.open(QIODevice::ReadOnly)) return {};
  routes.readLine();  // the heading
  while (!routes.atEnd()) {
    const QList<QByteArray> fields = routes.readLine().simplified().split(' ');
    // The second field is the destination, in hex; the first line whose destination is 00000000,
    // the default route, gives its interface name.
    if (fields.size() > 2 && fields[1] == "00000000") return QString::fromLatin1(fields[0]);
  }
  return {};
}

}  // namespace

QStringList RoomAddresses(const QList<Interface>& interfaces, const QString& defaultRouteInterface) {
  QStringList first;
  QStringList others;
  for (const Interface& interface : interfaces) {
    if (!interface.up || interface.loopback || VirtualBridge(interface.name)) continue;
    // The default-route interface's addresses go first, wherever it stands in the list.
    QStringList& into = interface.name == defaultRouteInterface ? first : others;
    for (const QString& address : interface.ipv4)
      if (Usable(address) && !first.contains(address) && !others.contains(address)) into << address;
  }
  return first + others;
}

QStringList RoomAddresses() {
  QList<Interface> interfaces;
  for (const QNetworkInterface& found : QNetworkInterface::allInterfaces()) {
    Interface interface;
    interface.name = found.name();
    // Up needs both flags, so an interface that is up but not running counts as down.
    interface.up = found.flags().testFlag(QNetworkInterface::IsUp) && found.flags().testFlag(QNetworkInterface::IsRunning);
    interface.loopback = found.flags().testFlag(QNetworkInterface::IsLoopBack);
    for (const QNetworkAddressEntry& entry : found.addressEntries())
      if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) interface.ipv4 << entry.ip().toString();
    interfaces << interface;
  }
  return RoomAddresses(interfaces, DefaultRouteInterface());
}

}  // namespace phones
