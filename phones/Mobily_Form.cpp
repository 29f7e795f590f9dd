/*
 * Builds the window for phone players and ties it to a room and its server. The checkbox turns the
 * server on or off. The chosen address, the port and the room code make the address text and the
 * QR code, and the room's seat signal refills the list of phones. Turning on writes the on flag,
 * the port and the code to the settings, and turning off clears the flag. TurnOnAgain reads these
 * back at a start that brings a game back; StartOff clears the flag at any other start.
 */
#include "phones/Mobily_Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/controls.h"
#include "kit/events.h"
#include "kit/guard.h"
#include "kit/message_box.h"
#include "kit/settings.h"
#include "phones/addresses.h"
#include "phones/qr.h"
#include "phones/room.h"
#include "phones/server.h"

TMobily* Mobily = nullptr;

namespace {

// The ports tried in turn when no stored port is given or the stored port is taken.
constexpr quint16 kFirstPort = 8470;
constexpr quint16 kLastPort = 8479;
constexpr int kQrSize = 240;  // a phone reads it from across a classroom
const QString kOnKey = QStringLiteral("Mobily/Zapnute");
const QString kPortKey = QStringLiteral("Mobily/Port");
const QString kCodeKey = QStringLiteral("Mobily/Kod");

// On disk at once: what a crash leaves behind is what brings the phones back.
void KeepOn(bool on) {
  kit::Settings().setValue(kOnKey, on);
  kit::Settings().sync();
}

// Sets the object name and returns the same widget, so each control is made, named and stored in
// one line.
template <class Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

TMobily::TMobily(game::Game* game) {
  setObjectName(QStringLiteral("Mobily"));
  setWindowTitle(QStringLiteral("Hráči s mobilmi"));
  // Closing the game window still ends the program while this window is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  // The room and the server are children of the window, which deletes them; the server is given
  // this room.
  Room = new phones::Room(game, this);
  Server = new phones::Server(Room, {}, this);

  MobilyZapnut = Named(new QCheckBox(QStringLiteral("Povoliť pripojenie"), this), "MobilyZapnut");
  MobilyAdresa = Named(new QLabel(this), "MobilyAdresa");
  MobilyAdresa->setTextFormat(Qt::PlainText);
  MobilyAdresa->setTextInteractionFlags(Qt::TextSelectableByMouse);
  MobilyAdresa->setFont(kit::MakeFont(QStringLiteral("MS Sans Serif"), 17, true));
  MobilyAdresy = Named(new QComboBox(this), "MobilyAdresy");
  MobilyNapoveda = Named(new QLabel(QStringLiteral("Mobily musia byť v tej istej sieti Wi-Fi ako tento počítač."), this),
                         "MobilyNapoveda");
  MobilyNapoveda->setWordWrap(true);
  MobilyQR = Named(new QLabel(this), "MobilyQR");
  MobilyQR->setMinimumSize(kQrSize, kQrSize);
  MobilyQR->setAlignment(Qt::AlignCenter);
  MobilyQR->setAccessibleName(QStringLiteral("QR kód adresy hry"));
  MobilyKod = Named(new QLabel(this), "MobilyKod");
  MobilyKod->setFont(kit::MakeFont(QStringLiteral("Bookman Old Style"), 56, true));
  MobilyKod->setAlignment(Qt::AlignCenter);
  MobilyZoznam = Named(new QListWidget(this), "MobilyZoznam");
  MobilyOdpojit = Named(new QPushButton(QStringLiteral("Odpojiť"), this), "MobilyOdpojit");
  MobilyOdpojit->setEnabled(false);

  auto* left = new QVBoxLayout;
  left->addWidget(MobilyZapnut);
  left->addWidget(MobilyAdresa);
  left->addWidget(MobilyAdresy);
  left->addWidget(MobilyNapoveda);
  left->addWidget(MobilyQR, 0, Qt::AlignHCenter);
  left->addWidget(new QLabel(QStringLiteral("Kód miestnosti:"), this));
  left->addWidget(MobilyKod);
  left->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(QStringLiteral("Pripojené mobily:"), this));
  right->addWidget(MobilyZoznam);
  right->addWidget(MobilyOdpojit, 0, Qt::AlignRight);
  auto* layout = new QGridLayout(this);
  layout->addLayout(left, 0, 0);
  layout->addLayout(right, 0, 1);
  layout->setColumnStretch(1, 1);
  resize(620, 520);

  // Connected to clicked, not toggled, so the setChecked calls in TurnOn do not come back here.
  QObject::connect(MobilyZapnut, &QCheckBox::clicked, this, kit::Guarded([this](bool) { MobilyZapnutClick(); }));
  kit::OnClick(MobilyOdpojit, [this] { MobilyOdpojitClick(); });
  QObject::connect(MobilyAdresy, &QComboBox::currentIndexChanged, this, kit::Guarded([this](int) { ShowAddress(); }));
  QObject::connect(MobilyZoznam, &QListWidget::itemSelectionChanged, this,
                   [this] { MobilyOdpojit->setEnabled(!MobilyZoznam->selectedItems().isEmpty()); });
  // Every change in the room's seats rebuilds the list.
  QObject::connect(Room, &phones::Room::SeatsChanged, this, &TMobily::ShowSeats);
  // The address list is still empty here, so the window opens on the no-network text until
  // ShowWindow or TurnOnAgain fills it.
  ShowAddress();
}

// Stops the server before the window's child objects are deleted.
TMobily::~TMobily() { Server->Stop(); }

void TMobily::ShowWindow() {
  FindAddresses();
  ShowAddress();
  show();
  raise();
  activateWindow();
}

void TMobily::FindAddresses() {
  // The chosen address is kept if it is still found. Signals are blocked, so the rebuild does not
  // call ShowAddress for each change.
  const QString chosen = MobilyAdresy->currentText();
  const QStringList addresses = phones::RoomAddresses();
  const QSignalBlocker quiet(MobilyAdresy);
  MobilyAdresy->clear();
  MobilyAdresy->addItems(addresses);
  if (addresses.contains(chosen)) MobilyAdresy->setCurrentText(chosen);
}

void TMobily::MobilyZapnutClick() {
  // Checked now means the user asked to turn on; TurnOn unchecks the box again when no port is
  // free.
  if (MobilyZapnut->isChecked()) return TurnOn(0);
  Server->Stop();
  KeepOn(false);
  ShowAddress();
}

// Port 0 skips the stored port. Any other port is tried alone first, and the range
// kFirstPort..kLastPort only after it fails. For example, a stored 8473 that is taken sends the
// start to the whole range.
void TMobily::TurnOn(quint16 port) {
  // Every IPv4 address, loopback included; the address shown is only the one phones are told.
  if ((port == 0 || Server->Start(QHostAddress::AnyIPv4, port, port) == 0) &&
      Server->Start(QHostAddress::AnyIPv4, kFirstPort, kLastPort) == 0) {
    // No port was free: the box is unchecked and the settings are left as they were.
    MobilyZapnut->setChecked(false);
    ShowAddress();
    kit::ShowError(QStringLiteral("Porty %1 až %2 sú obsadené inými programami.").arg(kFirstPort).arg(kLastPort));
    return;
  }
  // Checked here too, because TurnOnAgain starts the server without any click.
  MobilyZapnut->setChecked(true);
  // Kept until the phones are turned off, a normal close included: the game may be brought back.
  kit::Settings().setValue(kPortKey, Server->Port());
  kit::Settings().setValue(kCodeKey, Room->Code());
  KeepOn(true);
  ShowAddress();
}

void TMobily::TurnOnAgain() {
  // Only when the last run left the phones on. The stored code is set before the start, so the
  // address and QR code carry the old code.
  if (!kit::Settings().value(kOnKey, false).toBool()) return;
  Room->SetCode(kit::Settings().value(kCodeKey).toString());
  FindAddresses();
  // A missing or unreadable port reads as 0, and a value over 65535 also becomes 0; both go
  // straight to the range.
  const uint port = kit::Settings().value(kPortKey).toUInt();
  TurnOn(port <= 65535 ? quint16(port) : 0);
}

void TMobily::StartOff() {
  // Writes and syncs only when the flag is actually set.
  if (kit::Settings().value(kOnKey, false).toBool()) KeepOn(false);
}

void TMobily::ShowAddress() {
  MobilyKod->setText(Room->Code());
  MobilyKod->setAccessibleName(QStringLiteral("Kód miestnosti ") + Room->Code());
  const bool network = MobilyAdresy->count() > 0;
  // The list shows only when there is a choice; with one address, the text alone names it.
  MobilyAdresy->setVisible(MobilyAdresy->count() > 1);
  // Turning off stays possible when the network went away while the server listened.
  MobilyZapnut->setEnabled(network || MobilyZapnut->isChecked());
  if (!network) {
    MobilyAdresa->setText(QStringLiteral("Počítač nie je pripojený k sieti."));
    MobilyQR->clear();
    return;
  }
  if (!Server->Listening()) {
    MobilyAdresa->setText(QStringLiteral("Pripojenie je vypnuté."));
    MobilyQR->clear();
    return;
  }
  const QString address = QStringLiteral("http://%1:%2/").arg(MobilyAdresy->currentText()).arg(Server->Port());
  MobilyAdresa->setText(address);
  MobilyQR->setPixmap(QPixmap::fromImage(phones::QrImage(address + QStringLiteral("?kod=") + Room->Code(), kQrSize)));
}

void TMobily::ShowSeats() {
  MobilyZoznam->clear();
  // The list is rebuilt whole, and each item keeps its seat's token for the Odpojiť button.
  for (const phones::Seat& seat : Room->Seats()) {
    QString text = seat.name;
    if (seat.away) text += QStringLiteral(" (preč)");
    // The place in the buzz order counts from 1: the first phone to press shows "Viem! 1.".
    const int press = int(Room->BuzzOrder().indexOf(seat.token));
    if (press >= 0) text += QStringLiteral(" – Viem! %1.").arg(press + 1);
    auto* item = new QListWidgetItem(text, MobilyZoznam);
    item->setData(Qt::UserRole, seat.token);
  }
}

void TMobily::MobilyOdpojitClick() {
  const QList<QListWidgetItem*> selected = MobilyZoznam->selectedItems();
  if (selected.isEmpty()) return;
  // Only the first selected phone is freed, looked up by the token stored in its item.
  Room->Free(selected.first()->data(Qt::UserRole).toString());
}
