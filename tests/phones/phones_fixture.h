#pragma once
// The whole program with a phones' server of its own on 127.0.0.1 (a free port the system picks), so
// that tests never meet another program's server.
#include <QListWidget>
#include <memory>

#include "phones/server.h"
#include "tests/phones/phone_client.h"
#include "tests/play/play_fixture.h"

namespace phones {
class Room;
}

namespace phones_testing {

class PhonesTest : public play_testing::PlayTest {
protected:
  void SetUp() override;
  void TearDown() override;
  // The server again, with other limits.
  void Restart(const phones::Limits& limits);

  // A phone that has joined the room under that name.
  std::unique_ptr<Phone> Joined(const QString& name);
  // The names of the players list.
  QStringList Players() const;
  // The texts of the joined phones' list in the window Mobily.
  QStringList PhoneList() const;
  // The game of three entries, opened for scoring.
  void OpenScoring();

  phones::Room* room_ = nullptr;
  std::unique_ptr<phones::Server> server_;
  quint16 port_ = 0;
  QString game_;
};

}  // namespace phones_testing
