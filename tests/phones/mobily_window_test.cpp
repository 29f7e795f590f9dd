// The window "Hráči s mobilmi": the address phones are told, its QR code, and the switch.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "phones/Mobily_Form.h"
#include "phones/addresses.h"
#include "phones/qr.h"
#include "phones/server.h"
#include "play/Main_Form.h"
#include "tests/play/play_fixture.h"

namespace {

using phones::Interface;

// Phones must be told an address they can reach: the default route's first, never loopback,
// link-local, an interface that is down, or a virtual bridge that only containers see.
TEST(RoomAddresses, PreferTheDefaultRouteAndSkipWhatPhonesCannotReach) {
  const QList<Interface> interfaces = {
      {"lo", true, true, {"127.0.0.1"}},
      {"docker0", true, false, {"172.17.0.1"}},
      {"virbr0", true, false, {"192.168.122.1"}},
      {"veth12ab", true, false, {"10.10.0.1"}},
      {"br-5f2c", true, false, {"172.18.0.1"}},
      {"eth0", true, false, {"169.254.3.4", "10.0.0.5"}},
      {"wlan0", true, false, {"192.168.1.20"}},
      {"eth1", false, false, {"10.1.1.1"}},
  };
  struct Case {
    const char* route;
    QStringList expected;
  };
  const Case cases[] = {
      {"wlan0", {"192.168.1.20", "10.0.0.5"}},
      {"eth0", {"10.0.0.5", "192.168.1.20"}},
      {"", {"10.0.0.5", "192.168.1.20"}},
      {"docker0", {"10.0.0.5", "192.168.1.20"}},
  };
  for (const Case& c : cases) EXPECT_EQ(phones::RoomAddresses(interfaces, c.route), c.expected) << c.route;
  EXPECT_TRUE(phones::RoomAddresses({interfaces[0], interfaces[1], interfaces[7]}, "lo").isEmpty());
}

// A QR code too small or blurred by scaling is not read from across a room.
TEST(QrImage, IsSquareWithWholeModulesAndAQuietZone) {
  const QImage image = phones::QrImage("http://192.168.1.20:8470/?kod=0123", 240);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), image.height());
  EXPECT_GE(image.width(), 240);
  // Version 3 (29 modules) with four modules of quiet zone around: the finder's corner is black.
  const int scale = image.width() / (29 + 8);
  ASSERT_EQ(image.width() % (29 + 8), 0);
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(4 * scale, 4 * scale), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(4 * scale - 1, 4 * scale - 1), qRgb(255, 255, 255));
}

class MobilyWindowTest : public play_testing::PlayTest {};

// The menu opens the window; the switch starts and stops the server at the port it shows; without a
// network there is nothing to tell the phones and the switch cannot be turned on.
TEST_F(MobilyWindowTest, TheSwitchServesAtTheAddressShown) {
  Main->Hrismobilmi1->trigger();
  ASSERT_TRUE(Mobily->isVisible());
  EXPECT_EQ(Mobily->windowTitle(), "Hráči s mobilmi");
  EXPECT_EQ(Mobily->MobilyKod->text().size(), 4);
  const QStringList addresses = phones::RoomAddresses();
  if (addresses.isEmpty()) {
    EXPECT_EQ(Mobily->MobilyAdresa->text(), "Počítač nie je pripojený k sieti.");
    EXPECT_FALSE(Mobily->MobilyZapnut->isEnabled());
    GTEST_SKIP() << "this computer has no network address for phones";
  }
  EXPECT_EQ(Mobily->MobilyAdresa->text(), "Pripojenie je vypnuté.");
  EXPECT_EQ(Mobily->MobilyAdresy->isVisibleTo(Mobily), addresses.size() > 1);
  Mobily->MobilyZapnut->click();
  ASSERT_TRUE(Mobily->Server->Listening());
  const quint16 port = Mobily->Server->Port();
  EXPECT_GE(port, 8470);
  EXPECT_LE(port, 8479);
  EXPECT_EQ(Mobily->MobilyAdresa->text(), QStringLiteral("http://%1:%2/").arg(addresses[0]).arg(port));
  EXPECT_GE(Mobily->MobilyQR->pixmap().width(), 240);

  Mobily->MobilyZapnut->click();
  EXPECT_FALSE(Mobily->Server->Listening());
  EXPECT_EQ(Mobily->MobilyAdresa->text(), "Pripojenie je vypnuté.");
  EXPECT_TRUE(Mobily->MobilyQR->pixmap().isNull());
}

}  // namespace
