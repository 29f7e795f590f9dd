// The scoring game's rules on the model alone: which command each mode takes, turns, scores, the end
// of a round, going on, pictures that fail to load, and the same draws giving the same game.
#include <QLocale>
#include <memory>
#include <random>

#include "tests/game/game_fixture.h"

namespace {

using namespace game_testing;
using game::Drawn;
using game::RoundEnd;
using K = Event::Kind;

// Every command in every mode: a command that a mode does not take is refused and changes nothing.
TEST_F(GameTest, EachModeTakesOnlyItsCommands) {
  enum Where { Idle, Setup, Play, Presenter };
  const auto enter = [this](Where where) {
    if (where == Setup) {
      Do(Command::OpenForScoring("hra.pxg", {"Adam (jpg)", "Beáta (jpg)"}));
      Do(Command::AddPlayer("A"));
    }
    if (where == Play) Scoring({"A", "B"});
    if (where == Presenter) Do(Command::OpenForPresenter("hra.pxg", {"Adam (jpg)", "Beáta (jpg)"}));
  };
  const struct {
    const char* name;
    Command command;
    bool taken[4];  // Idle, Setup, Play, Presenter
  } cases[] = {
      {"add player", Command::AddPlayer("X"), {false, true, false, false}},
      {"remove player", Command::RemovePlayer(0), {false, true, false, false}},
      {"start play", Command::StartPlay(), {false, true, false, false}},
      {"uncover", Command::Uncover(5), {false, false, true, true}},
      {"uncover all", Command::UncoverAll(), {false, false, false, true}},
      {"select guess", Command::SelectGuess(1), {false, false, true, false}},
      {"guess, none selected", Command::Guess(), {false, false, false, false}},
      {"pass before a tile", Command::Pass(), {false, false, false, false}},
      {"go on before the end", Command::GoOn(), {false, false, false, false}},
      {"next", Command::Next(), {false, false, true, true}},
      {"previous", Command::Previous(), {false, false, false, true}},
      {"undo, nothing done", Command::Undo(), {false, false, false, false}},
      {"redo, nothing undone", Command::Redo(), {false, false, false, false}},
  };
  for (const auto& c : cases) {
    for (Where where : {Idle, Setup, Play, Presenter}) {
      SCOPED_TRACE(testing::Message() << c.name << " in mode " << int(where));
      game_.Restore(State{});
      enter(where);
      if (c.taken[where]) {
        Do(c.command);
      } else {
        Refuse(c.command);
      }
    }
  }
}

// The turn goes A, B, C, A, ... by passes and guesses; one player keeps it; every "Hráme!" starts from
// zero with the first player.
TEST_F(GameTest, TurnsGoRoundInListOrder) {
  Scoring({"A", "B", "C"});
  EXPECT_EQ(game_.Now().turn, 0);
  EXPECT_TRUE(game_.Now().turnGiven);
  Do(Command::Uncover(0));
  Do(Command::Pass());
  EXPECT_EQ(game_.Now().turn, 1);
  GuessEntry(WrongEntry());
  EXPECT_EQ(game_.Now().turn, 2);
  Do(Command::Uncover(1));
  Do(Command::Pass());
  EXPECT_EQ(game_.Now().turn, 0);

  Scoring({"Sám"});
  Do(Command::Uncover(0));
  Do(Command::Pass());
  EXPECT_EQ(game_.Now().turn, 0);
  EXPECT_EQ(Scores(), std::vector<qint64>{-1});
}

// A: three tiles and a wrong guess (-10); B: one tile and a right guess (9); the next round begins with
// C, or with A when there are two players.
TEST_F(GameTest, ScoresOfTilesAndGuesses) {
  for (const QStringList& players : {QStringList{"A", "B", "C"}, QStringList{"A", "B"}}) {
    SCOPED_TRACE(players.join(","));
    Scoring(players);
    for (int tile : {0, 1, 2}) Do(Command::Uncover(tile));
    GuessEntry(WrongEntry());
    Do(Command::Uncover(3));
    GuessEntry(game_.Now().entry);
    EXPECT_EQ(Scores()[0], -10);
    EXPECT_EQ(Scores()[1], 9);
    EXPECT_TRUE(game_.Now().AllUncovered());
    EXPECT_TRUE(game_.Now().goOn);
    EXPECT_EQ(game_.Now().round, RoundEnd::RightGuess);
    Do(Command::GoOn());
    EXPECT_EQ(game_.Now().turn, players.size() == 3 ? 2 : 0);
    EXPECT_EQ(game_.Now().round, RoundEnd::InPlay);
    EXPECT_FALSE(game_.Now().goOn);
    EXPECT_EQ(game_.Now().CoveredCount(), 100);
  }
}

// A wrong guess charges and passes the turn in one command: observers see one change, never the
// state between; the guess stays selected.
TEST_F(GameTest, WrongGuessIsOneChange) {
  Scoring({"A", "B"});
  Do(Command::SelectGuess(GuessIndex(WrongEntry())));
  Told();
  State seen;
  QObject::connect(&game_, &Game::Changed, [&] { seen = game_.Now(); });
  const int before = changed_;
  Do(Command::Guess());
  EXPECT_EQ(changed_, before + 1);
  EXPECT_EQ(seen.players[0].score, -7);
  EXPECT_EQ(seen.turn, 1);
  EXPECT_EQ(seen.guess, GuessIndex(WrongEntry()));
  EXPECT_EQ(Told(), std::vector<K>{K::WrongGuess});
}

// A guess is right only for the very entry on screen: same name, other extension, is wrong.
TEST_F(GameTest, RightOnlyForTheExactEntry) {
  draws_ = {0};  // "Jozef (bmp)" sorts first
  Scoring({"A"}, {"Jozef (png)", "Jozef (bmp)"});
  ASSERT_EQ(game_.Now().entry, "Jozef (bmp)");
  GuessEntry("Jozef (png)");
  EXPECT_EQ(Scores()[0], -7);
  GuessEntry("Jozef (bmp)");
  EXPECT_EQ(Scores()[0], 3);
  // The round is answered: no second reward for the same guess.
  Refuse(Command::Guess());
}

// The last tile pays its point, ends the round with its answer and passes the turn; passing needs a
// tile of one's own turn.
TEST_F(GameTest, LastTileEndsTheRound) {
  Scoring({"A", "B"});
  Refuse(Command::Pass());
  LeaveCovered({42, 99});
  Do(Command::Uncover(42));
  EXPECT_TRUE(game_.Now().canPass);
  Told();
  Do(Command::Uncover(99));
  const State& now = game_.Now();
  EXPECT_EQ(Scores(), (std::vector<qint64>{-2, 0}));
  EXPECT_EQ(now.round, RoundEnd::LastTile);
  EXPECT_TRUE(now.Answered());
  EXPECT_TRUE(now.goOn);
  EXPECT_EQ(now.turn, 1);
  EXPECT_FALSE(now.canPass);
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[0].kind, K::PictureUncovered);
  EXPECT_EQ(events_[1].kind, K::RoundOver);
  EXPECT_EQ(events_[1].text, now.entry);
  Refuse(Command::Uncover(99));
  Refuse(Command::Pass());
}

// Scoring play draws each round at random, the next one ahead while the present one is on; going on
// shows the one drawn ahead.
TEST_F(GameTest, RoundsAreDrawnAhead) {
  draws_ = {2, 1, 1, 0};
  Scoring({"A"});
  EXPECT_EQ(game_.Now().entry, "Cyril (jpg)");
  EXPECT_EQ(game_.Now().drawn, Drawn::AtRandom);
  EXPECT_EQ(game_.Now().upcoming, "Beáta (jpg)");
  GuessEntry("Cyril (jpg)");
  Do(Command::GoOn());
  EXPECT_EQ(game_.Now().entry, "Beáta (jpg)");
  EXPECT_EQ(game_.Now().upcoming, "Beáta (jpg)");
  EXPECT_EQ(game_.Now().rounds, 2);
  EXPECT_EQ(drawsAsked_, 3);
}

// Tiles left over while players are entered only uncover: nobody pays, no round ends, and "Hráme!"
// then starts from zero on a fresh picture.
TEST_F(GameTest, TilesInScoringSetupOnlyUncover) {
  Do(Command::OpenForPresenter("hra.pxg", {"Adam (jpg)"}));
  Do(Command::OpenForScoring("hra.pxg", {"Adam (jpg)"}));
  LeaveCovered({7});
  Do(Command::AddPlayer("A"));
  Told();
  Do(Command::Uncover(7));
  EXPECT_EQ(Told(), std::vector<K>{K::PictureUncovered});
  EXPECT_EQ(game_.Now().round, RoundEnd::InPlay);
  EXPECT_FALSE(game_.Now().goOn);
  EXPECT_EQ(game_.Now().turn, -1);
  Do(Command::StartPlay());
  EXPECT_EQ(Scores(), std::vector<qint64>{0});
  EXPECT_EQ(game_.Now().CoveredCount(), 100);
}

// Players keep their names exactly as typed and their order; removing takes the one named.
TEST_F(GameTest, PlayersAsTyped) {
  Do(Command::OpenForScoring("hra.pxg", {"Adam (jpg)"}));
  for (const char* name : {" Eva ", "Jozef", "Eva"}) Do(Command::AddPlayer(QString::fromUtf8(name)));
  Do(Command::RemovePlayer(1));
  Refuse(Command::RemovePlayer(2));
  Do(Command::StartPlay());
  ASSERT_EQ(game_.Now().players.size(), 2);
  EXPECT_EQ(game_.Now().players[0].name, " Eva ");
  EXPECT_EQ(game_.Now().players[1].name, "Eva");
  // Opening a game again empties the players list.
  Do(Command::OpenForScoring("hra.pxg", {"Adam (jpg)"}));
  EXPECT_TRUE(game_.Now().players.isEmpty());
  EXPECT_EQ(game_.Now().mode, Mode::ScoringSetup);
}

// The guess list sorts case-insensitively, duplicates kept; the guess lasts across turns and rounds.
TEST_F(GameTest, GuessListSortedAndSelectionLasts) {
  Scoring({"A", "B"}, {"Zuzana (jpg)", "adam (jpg)", "Eva (bmp)", "adam (jpg)"});
  EXPECT_EQ(game_.Now().guesses, QStringList({"adam (jpg)", "adam (jpg)", "Eva (bmp)", "Zuzana (jpg)"}));
  EXPECT_EQ(game_.Now().entries, QStringList({"Zuzana (jpg)", "adam (jpg)", "Eva (bmp)", "adam (jpg)"}));
  Do(Command::SelectGuess(3));
  Refuse(Command::SelectGuess(3));
  Refuse(Command::SelectGuess(2, "Zuzana (jpg)"));
  Refuse(Command::SelectGuess(4));
  Do(Command::Uncover(0));
  Do(Command::Pass());
  EXPECT_EQ(game_.Now().guess, 3);
}

// The C locale orders by code point; without a user's language the guess list takes the Slovak order.
TEST(GuessList, WithoutAUserLanguageSortsTheSlovakWay) {
  const QLocale previous;
  QLocale::setDefault(QLocale::c());
  const QStringList sorted = Game::Sorted({"Zuzana", "Čarodejnica", "hora", "chata", "Carmen", "Ivan"});
  QLocale::setDefault(previous);
  EXPECT_EQ(sorted, (QStringList{"Carmen", "Čarodejnica", "hora", "chata", "Ivan", "Zuzana"}));
}

// A guess names its entry: a row from a list ordered another way must not select another person. The
// row only tells equal entries apart, and a row alone (an old journal's record) still selects.
TEST_F(GameTest, SelectGuessTakesTheEntryNamed) {
  const struct {
    const char* name;
    int row;
    const char* entry;
    int selected;  // the row selected; -2 for refused
  } cases[] = {
      {"entry alone", -1, "Eva (bmp)", 2},
      {"a row that names another entry", 0, "Eva (bmp)", 2},
      {"a row past the list", 9, "Zuzana (jpg)", 3},
      {"the second of equal entries", 1, "adam (jpg)", 1},
      {"equal entries, the row naming another", 3, "adam (jpg)", 0},
      {"an entry the game does not hold", 2, "Niekto (jpg)", -2},
      {"a row alone", 3, "", 3},
      {"a row alone past the list", 4, "", -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game_.Restore(State{});
    Scoring({"A"}, {"Zuzana (jpg)", "adam (jpg)", "Eva (bmp)", "adam (jpg)"});
    const Command command = Command::SelectGuess(c.row, QString::fromUtf8(c.entry));
    if (c.selected == -2) {
      Refuse(command);
    } else {
      EXPECT_EQ(Do(command).guess, c.selected);
    }
  }
  // Nothing named, nothing selected.
  Do(Command::SelectGuess(2, "Eva (bmp)"));
  EXPECT_EQ(Do(Command::SelectGuess(-1)).guess, -1);
}

// "Hráme!" over an empty game stops before the first turn with the list's index error: play shows
// with fresh scores, the last player chosen, the turn not given out.
TEST_F(GameTest, EmptyGameStopsStartPlay) {
  Do(Command::OpenForScoring("prazdna.pxg", {}));
  Do(Command::AddPlayer("A"));
  Do(Command::AddPlayer("B"));
  const game::Result result = game_.Run(Command::StartPlay());
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.failure, "List index out of bounds (0)");
  EXPECT_EQ(game_.Now().mode, Mode::ScoringPlay);
  EXPECT_EQ(game_.Now().turn, 1);
  EXPECT_FALSE(game_.Now().turnGiven);
}

// A picture that fails to load: the entry is chosen and told as the failure, the tiles stay as they
// were, no round is counted and none is announced; in scoring play the turn is not given at
// "Hráme!", and going on has already taken the go-on button away.
TEST_F(GameTest, PictureThatFailsToLoad) {
  broken_ = {"Beáta (jpg)"};
  draws_ = {1};
  Do(Command::OpenForScoring("hra.pxg", {"Adam (jpg)", "Beáta (jpg)"}));
  Do(Command::AddPlayer("A"));
  Told();
  game::Result result = game_.Run(Command::StartPlay());
  EXPECT_EQ(result.failure, "Cannot read Beáta (jpg)");
  EXPECT_EQ(game_.Now().entry, "Beáta (jpg)");
  EXPECT_EQ(game_.Now().pictureError, "Cannot read Beáta (jpg)");
  EXPECT_EQ(game_.Now().rounds, 0);
  EXPECT_EQ(game_.Now().CoveredCount(), 0);
  EXPECT_FALSE(game_.Now().turnGiven);
  EXPECT_EQ(game_.Now().upcoming, "");
  EXPECT_EQ(Told(), std::vector<K>{K::GameStarted});

  // The entry chosen can still be guessed; going on to a picture that fails has taken the go-on button
  // away and leaves the answered picture uncovered.
  GuessEntry("Beáta (jpg)");
  EXPECT_TRUE(game_.Now().goOn);
  draws_ = {0};
  broken_ = {"Adam (jpg)"};
  result = game_.Run(Command::GoOn());
  EXPECT_EQ(result.failure, "Cannot read Adam (jpg)");
  EXPECT_FALSE(game_.Now().goOn);
  EXPECT_EQ(game_.Now().entry, "Adam (jpg)");
  EXPECT_EQ(game_.Now().round, RoundEnd::InPlay);
  EXPECT_EQ(game_.Now().CoveredCount(), 0);
  EXPECT_EQ(game_.Now().rounds, 0);
}

// A game file that cannot be read: the mode changes and the players list empties, the guess list of
// the game before stays, and the command stops with the file's message.
TEST_F(GameTest, GameFileThatCannotBeRead) {
  Scoring({"A"});
  const QStringList guesses = game_.Now().guesses;
  Command open = Command::OpenForPresenter("chyba.pxg", {});
  open.error = "File not found";
  const game::Result result = game_.Run(open);
  EXPECT_EQ(result.failure, "File not found");
  EXPECT_EQ(game_.Now().mode, Mode::Presenter);
  EXPECT_TRUE(game_.Now().players.isEmpty());
  EXPECT_EQ(game_.Now().guesses, guesses);
  EXPECT_EQ(game_.Now().rounds, 1);
}

// The same commands from the same draws give the same states; the commands as they took effect,
// replayed, give them again without a draw or a load.
TEST_F(GameTest, SameDrawsSameGame) {
  const auto play = [](Game& game, std::vector<State>* states, std::vector<Command>* done) {
    QObject::connect(&game, &Game::Completed, [done](const Command& command) { done->push_back(command); });
    const auto run = [&](const Command& command) {
      game.Run(command);
      states->push_back(game.Now());
    };
    run(Command::OpenForScoring("hra.pxg", {"Adam (jpg)", "Beáta (jpg)", "Cyril (jpg)", "Dana (jpg)"}));
    run(Command::AddPlayer("A"));
    run(Command::AddPlayer("B"));
    run(Command::StartPlay());
    for (int round = 0; round < 5; ++round) {
      run(Command::Uncover(round * 7));
      run(Command::SelectGuess(round % 4));
      run(Command::Guess());
      run(Command::Uncover(round * 7 + 1));
      run(Command::SelectGuess(game.Now().guesses.indexOf(game.Now().entry)));
      run(Command::Guess());
      run(Command::GoOn());
    }
  };
  const auto seeded = [](unsigned seed) {
    return [generator = std::make_shared<std::minstd_rand>(seed)](int count) { return int((*generator)() % count); };
  };
  std::vector<State> first, second, replayed, other;
  std::vector<Command> done, ignored;
  Game a(seeded(7)), b(seeded(7)), c(seeded(8));
  play(a, &first, &done);
  play(b, &second, &ignored);
  play(c, &other, &ignored);
  EXPECT_TRUE(first == second);
  EXPECT_FALSE(first == other) << "another seed should draw another game";

  Game replay([](int) -> int {
    ADD_FAILURE() << "a replay drew";
    return 0;
  });
  replay.SetLoader([](const QString&, Mode) {
    ADD_FAILURE() << "a replay loaded";
    return game::PictureLoad{};
  });
  for (const Command& command : done) {
    replay.Run(command);
    replayed.push_back(replay.Now());
  }
  // Refused commands are not among those done.
  ASSERT_EQ(replayed.size(), done.size());
  EXPECT_TRUE(replayed.back() == first.back());
}

}  // namespace
