// Phones' seats on the model: who joins the players when, what freeing a seat does, which moves a
// phone may make, the host's modal window that holds them, and the buzzer's order.
#include "tests/game/game_fixture.h"

namespace {

using namespace game_testing;
using K = Event::Kind;

// A seat joins the players at once in scoring setup, otherwise with the next game opened; freed in
// setup its name goes, freed in play the name stays for the host to play; removing a phone's name
// frees its seat.
TEST_F(GameTest, SeatsAndPlayers) {
  Do(Command::OpenForScoring("hra.pxg", {"Adam (jpg)", "Beáta (jpg)"}));
  Do(Command::AddPlayer("Eva"));
  Do(Command::TakeSeat("t1", "Jano"));
  Refuse(Command::TakeSeat("t1", "Jano"));
  EXPECT_EQ(game_.Now().PlayerOfSeat("t1"), 1);
  Do(Command::StartPlay());
  Do(Command::TakeSeat("t2", "Fero"));
  EXPECT_EQ(game_.Now().players.size(), 2);
  Told();
  Do(Command::FreeSeat("t1"));
  EXPECT_EQ(Told(), std::vector<K>{K::SeatFreed});
  EXPECT_EQ(game_.Now().players[1].name, "Jano");
  EXPECT_TRUE(game_.Now().players[1].seat.isEmpty());

  Do(Command::OpenForScoring("hra.pxg", {"Adam (jpg)"}));
  ASSERT_EQ(game_.Now().players.size(), 1);
  EXPECT_EQ(game_.Now().players[0].seat, "t2");
  Told();
  Do(Command::RemovePlayer(0));
  EXPECT_EQ(Told(), std::vector<K>{K::SeatFreed});
  EXPECT_TRUE(game_.Now().seats.isEmpty());
  Refuse(Command::FreeSeat("t2"));
}

// A phone moves only for its own player on turn, in scoring play, before the round is answered, and
// never while the host must answer a window; its moves have the mouse's effect.
TEST_F(GameTest, PhoneMovesOnlyOnItsTurn) {
  Do(Command::OpenForScoring("hra.pxg", {"Adam (jpg)", "Beáta (jpg)"}));
  Do(Command::TakeSeat("t1", "Jano"));
  Do(Command::TakeSeat("t2", "Fero"));
  Refuse(Command::Uncover(0, "t1"));
  Do(Command::StartPlay());
  Refuse(Command::Uncover(0, "t2"));
  Refuse(Command::Uncover(0, "nikto"));
  Do(Command::HostModal(true));
  Refuse(Command::HostModal(true));
  Refuse(Command::Uncover(0, "t1"));
  // The host's own moves go on.
  Do(Command::Uncover(1));
  Do(Command::HostModal(false));

  Game mouse([](int) { return 0; });
  for (Game* game : {&mouse}) {
    game->Run(Command::OpenForScoring("hra.pxg", {"Adam (jpg)", "Beáta (jpg)"}));
    game->Run(Command::TakeSeat("t1", "Jano"));
    game->Run(Command::TakeSeat("t2", "Fero"));
    game->Run(Command::StartPlay());
    game->Run(Command::HostModal(true));
    game->Run(Command::Uncover(1));
    game->Run(Command::HostModal(false));
  }
  const QString wrong = WrongEntry();
  const int wrongIndex = GuessIndex(wrong);
  Do(Command::Uncover(2, "t1"));
  Do(Command::Pass("t1"));
  Refuse(Command::SelectGuess(wrongIndex, "Iné (jpg)", "t2"));
  Do(Command::SelectGuess(wrongIndex, wrong, "t2"));
  Do(Command::Guess("t2"));
  for (const Command& command : {Command::Uncover(2), Command::Pass(), Command::SelectGuess(wrongIndex), Command::Guess()})
    mouse.Run(command);
  EXPECT_TRUE(mouse.Now() == game_.Now()) << "a phone's moves must have the mouse's effect";

  GuessEntry(game_.Now().entry);
  Refuse(Command::SelectGuess(0, game_.Now().guesses[0], "t2"));
}

// The buzzer in presenter mode: each seat once per picture, the first told with its name; a new
// picture starts the order afresh.
TEST_F(GameTest, BuzzerOrderPerPicture) {
  Do(Command::TakeSeat("t1", "Jano"));
  Do(Command::TakeSeat("t2", "Fero"));
  Refuse(Command::Buzz("t1"));
  Do(Command::OpenForPresenter("hra.pxg", {"Adam (jpg)", "Beáta (jpg)"}));
  Told();
  Do(Command::Buzz("t2"));
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].kind, K::Buzzed);
  EXPECT_EQ(events_[0].text, "Fero");
  Told();
  Do(Command::Buzz("t1"));
  EXPECT_TRUE(Told().empty());
  Refuse(Command::Buzz("t1"));
  EXPECT_EQ(game_.Now().buzzers, QStringList({"t2", "t1"}));
  Do(Command::Next());
  EXPECT_TRUE(game_.Now().buzzers.isEmpty());
  Do(Command::Buzz("t1"));
}

}  // namespace
