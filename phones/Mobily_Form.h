#pragma once
// The window "Hráči s mobilmi": turns the phones' server on and off, shows the address and its QR code
// with the room code, and lists the joined phones.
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

private:
  void ShowAddress();
  void ShowSeats();
};

extern TMobily* Mobily;
