#pragma once
// The window "Hráči s mobilmi": turns the phones' server on and off, shows the address and its QR code
// with the room code, and lists the joined phones. Whether the phones are on, their port and the room
// code are kept in the settings ("Mobily/..."), so that a game brought back finds its phones again.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace game {
class Game;
}
namespace phones {
class Room;
class Server;
}  // namespace phones

class TMobily : public QWidget {
  Q_OBJECT
public:
  // The phones play this game.
  explicit TMobily(game::Game* game);
  ~TMobily() override;

  QCheckBox* MobilyZapnut;
  QLabel* MobilyAdresa;
  QComboBox* MobilyAdresy;
  QLabel* MobilyNapoveda;
  QLabel* MobilyQR;
  QLabel* MobilyKod;
  QListWidget* MobilyZoznam;
  QPushButton* MobilyOdpojit;

  phones::Room* Room;
  phones::Server* Server;

  // The menu command: looks for the network again and brings the window up.
  void ShowWindow();
  void MobilyZapnutClick();
  void MobilyOdpojitClick();

  // At start, for a game brought back: if the phones were on while it was played, turns them on again
  // with the same room code and, when it is free, on the same port, so that every phone finds its seat.
  void TurnOnAgain();
  // At any other start: the phones are off in this run, whatever the last one left on.
  void StartOff();

private:
  // Starts the server, at the port given first when it is free; says so when no port was free.
  void TurnOn(quint16 port);
  void FindAddresses();
  void ShowAddress();
  void ShowSeats();
};

extern TMobily* Mobily;
