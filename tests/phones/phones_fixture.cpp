#include "tests/phones/phones_fixture.h"

#include <QHostAddress>

#include "kit/list_box.h"
#include "phones/Mobily_Form.h"
#include "phones/room.h"
#include "play/Main_Form.h"

namespace phones_testing {

void PhonesTest::SetUp() {
  PlayTest::SetUp();
  room_ = Mobily->Room;
  Restart({});
  game_ = GameWithPictures("Hra", {"Adam (png)", "Eva (png)", "Zuzana (png)"});
}

void PhonesTest::TearDown() {
  server_.reset();
  PlayTest::TearDown();
}

void PhonesTest::Restart(const phones::Limits& limits) {
  server_.reset();
  server_ = std::make_unique<phones::Server>(room_, limits);
  // Port 0 lets the system choose a free port; a returned 0 means the server did not start and
  // ends the test here.
  port_ = server_->Start(QHostAddress::LocalHost, 0, 0);
  ASSERT_NE(port_, 0);
}

std::unique_ptr<Phone> PhonesTest::Joined(const QString& name) {
  auto phone = std::make_unique<Phone>(port_);
  EXPECT_TRUE(phone->WaitOpen());
  const QJsonObject answer = phone->Join(room_->Code(), name);
  // On failure this prints the name and the server's error text.
  EXPECT_EQ(answer.value("t").toString(), "joined") << name.toStdString() << ": " << answer.value("text").toString().toStdString();
  return phone;
}

QStringList PhonesTest::Players() const { return Main->ListBox2->Items(); }

QStringList PhonesTest::PhoneList() const {
  QStringList texts;
  for (int i = 0; i < Mobily->MobilyZoznam->count(); ++i) texts << Mobily->MobilyZoznam->item(i)->text();
  return texts;
}

void PhonesTest::OpenScoring() { Open(Main->Bodovanie1, game_); }

}  // namespace phones_testing
