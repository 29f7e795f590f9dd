#include "game/game.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <utility>

#include "data/errors.h"
#include "game/standings.h"

namespace game {
namespace {

using Kind = Command::Kind;

QString ListIndexMessage(int index) { return QString::fromUtf8(ListIndexError(index).what()); }

Result Refused(const char* reason) { return {false, QString::fromUtf8(reason), {}}; }
Result Done() { return {true, {}, {}}; }
Result StoppedShort(const QString& failure) { return {true, {}, failure}; }

// Everything of a scoring round that a tile, a guess or a pass changes.
struct Snapshot {
  std::array<bool, kTiles> covered{};
  QList<qint64> scores;
  int turn = -1;
  bool turnGiven = false;
  RoundEnd round = RoundEnd::InPlay;
  int guess = -1;
  bool canPass = false;
  bool goOn = false;
};

Snapshot Take(const State& state) {
  Snapshot snapshot{state.covered, {}, state.turn, state.turnGiven, state.round, state.guess, state.canPass, state.goOn};
  for (const Player& player : state.players) snapshot.scores.append(player.score);
  return snapshot;
}

void Put(const Snapshot& snapshot, State& state) {
  state.covered = snapshot.covered;
  for (int i = 0; i < state.players.size() && i < snapshot.scores.size(); ++i) state.players[i].score = snapshot.scores[i];
  state.turn = snapshot.turn;
  state.turnGiven = snapshot.turnGiven;
  state.round = snapshot.round;
  state.guess = snapshot.guess;
  state.canPass = snapshot.canPass;
  state.goOn = snapshot.goOn;
}

bool IsMove(Kind kind) {
  return kind == Kind::Uncover || kind == Kind::SelectGuess || kind == Kind::Guess || kind == Kind::Pass;
}

}  // namespace

struct Game::Private {
  Draw draw;
  Loader loader;

  struct Step {
    Snapshot before;
    Snapshot after;
    Move move;
  };
  // The steps of the round on screen; steps[0, done) are in effect.
  std::vector<Step> steps;
  std::size_t done = 0;

  // The rounds of this game before the one on screen, and the one on screen when it has started.
  std::vector<RoundSummary> finished;
  bool roundOn = false;
  RoundSummary current;

  std::vector<Event> events;  // of the command under way

  void ClearHistory() {
    steps.clear();
    done = 0;
  }
  RoundSummary Summary(const State& state) const {
    RoundSummary summary = current;
    summary.end = state.round;
    for (std::size_t i = 0; i < done; ++i) {
      const Move& move = steps[i].move;
      summary.moves.append(move);
      if (move.kind == Move::Kind::Tile) ++summary.uncovered;
      if (move.kind == Move::Kind::RightGuess) {
        summary.guessedBy = move.player;
        summary.tilesBeforeGuess = summary.uncovered;
      }
    }
    if (!summary.scoring) summary.uncovered = kTiles - state.CoveredCount();
    return summary;
  }
  void FinishRound(const State& state) {
    if (roundOn) finished.push_back(Summary(state));
    roundOn = false;
  }
};

Game::Game(Draw draw, QObject* parent) : QObject(parent), d_(std::make_unique<Private>()) { d_->draw = std::move(draw); }

Game::~Game() = default;

void Game::SetLoader(Loader loader) { d_->loader = std::move(loader); }

QStringList Game::Sorted(const QStringList& entries) {
  // Without a language of the user's (the C locale collates by code point, putting "Č" after "Z"), the
  // game's own language decides.
  const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::Slovak, QLocale::Slovakia) : QLocale();
  QCollator collator(locale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  QStringList sorted = entries;
  // Equal entries keep the file's order, as each one is placed after its equals.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  return sorted;
}

std::vector<RoundSummary> Game::PlayedRounds() const {
  std::vector<RoundSummary> rounds = d_->finished;
  if (d_->roundOn) rounds.push_back(d_->Summary(state_));
  return rounds;
}

void Game::TakeOver(const Game& other) {
  Draw draw = std::move(d_->draw);
  Loader loader = std::move(d_->loader);
  *d_ = *other.d_;
  d_->draw = std::move(draw);
  d_->loader = std::move(loader);
  d_->events.clear();
  // Whether the host is answering a window is the stage's, not the game's taken over.
  const bool hostModal = state_.hostModal;
  state_ = other.state_;
  state_.hostModal = hostModal;
  emit Changed();
}

void Game::Restore(const State& state) {
  d_->FinishRound(state_);
  state_ = state;
  d_->ClearHistory();
  state_.canUndo = state_.canRedo = false;
  d_->roundOn = !state_.entry.isEmpty() && state_.pictureError.isEmpty();
  d_->current = RoundSummary{state_.entry, state_.mode == Mode::ScoringPlay, 0, RoundEnd::InPlay, -1, -1, {}};
  emit Changed();
}

namespace {

// The rules, one command at a time, on the state and the game's private parts.
class Rules {
public:
  Rules(State& state, Game::Private& d, Command& command) : s_(state), d_(d), c_(command) {}

  Result Apply() {
    if (IsMove(c_.kind) && !c_.seat.isEmpty())
      if (Result refused = PhoneMayMove(); !refused.reason.isEmpty()) return refused;
    switch (c_.kind) {
      case Kind::OpenForScoring: return Open(Mode::ScoringSetup);
      case Kind::OpenForPresenter: return Open(Mode::Presenter);
      case Kind::AddPlayer: return AddPlayer();
      case Kind::RemovePlayer: return RemovePlayer();
      case Kind::TakeSeat: return TakeSeat();
      case Kind::FreeSeat: return FreeSeat();
      case Kind::StartPlay: return StartPlay();
      case Kind::Uncover: return Uncover();
      case Kind::UncoverAll: return UncoverAll();
      case Kind::SelectGuess: return SelectGuess();
      case Kind::Guess: return Guess();
      case Kind::Pass: return Pass();
      case Kind::GoOn: return GoOn();
      case Kind::Next:
        // The next picture as the mode chooses it; scoring play's way to it is going on.
        if (s_.mode != Mode::Presenter && s_.mode != Mode::ScoringPlay) return Refused("no game in play");
        return StartRound();
      case Kind::Previous:
        if (s_.mode != Mode::Presenter) return Refused("not in presenter mode");
        return StartRound();
      case Kind::Undo: return Undo();
      case Kind::Redo: return Redo();
      case Kind::HostModal:
        if (s_.hostModal == c_.on) return Refused(c_.on ? "the host is answering already" : "the host is not answering");
        s_.hostModal = c_.on;
        return Done();
      case Kind::Buzz: return Buzz();
      case Kind::EndGame: return EndGame();
      case Kind::TimeOut: return TimeOut();
    }
    return Refused("unknown command");
  }

private:
  void Tell(Event::Kind kind, int player = -1, const QString& text = {}) {
    Event event{kind, player, -1, text, c_.seat, false};
    d_.events.push_back(event);
  }

  // A phone moves only for its own player, on turn, in a round it can still play, and not while the
  // host must answer a window on the stage.
  Result PhoneMayMove() const {
    if (!s_.FindSeat(c_.seat)) return Refused("no such seat");
    if (s_.hostModal) return Refused("the host must answer first");
    if (s_.mode != Mode::ScoringPlay) return Refused("not in scoring play");
    if (s_.goOn) return Refused("the round is over");
    if (s_.PlayerOfSeat(c_.seat) != s_.turn || s_.turn < 0) return Refused("not this phone's turn");
    return {};
  }

  Result Open(Mode mode) {
    // The players list empties, the phones' names come back into it; the picture on screen stays.
    s_.mode = mode;
    s_.standings.clear();
    s_.facts.clear();
    s_.players.clear();
    for (const Seat& seat : s_.seats) s_.players.append(Player{seat.name, 0, seat.token});
    s_.turn = -1;
    s_.turnGiven = false;
    if (!c_.error.isEmpty()) return StoppedShort(c_.error);
    d_.FinishRound(s_);
    d_.finished.clear();
    d_.ClearHistory();
    s_.file = c_.file;
    s_.entries = c_.entries;
    s_.guesses = Game::Sorted(c_.entries);
    s_.guess = -1;
    s_.position = -1;
    s_.upcoming.clear();
    if (mode != Mode::Presenter) return Done();
    Tell(Event::Kind::GameStarted);
    return StartRound();
  }

  Result AddPlayer() {
    if (s_.mode != Mode::ScoringSetup) return Refused("players are entered in scoring setup");
    s_.players.append(Player{c_.name, 0, {}});
    return Done();
  }

  Result RemovePlayer() {
    if (s_.mode != Mode::ScoringSetup) return Refused("players are entered in scoring setup");
    if (c_.index < 0 || c_.index >= s_.players.size()) return Refused("no such player");
    // A phone's name removed frees its seat.
    const QString seat = s_.players[c_.index].seat;
    s_.players.removeAt(c_.index);
    if (!seat.isEmpty()) Unseat(seat);
    return Done();
  }

  Result TakeSeat() {
    if (c_.seat.isEmpty()) return Refused("a seat needs its token");
    if (s_.FindSeat(c_.seat)) return Refused("the seat is taken");
    s_.seats.append(Seat{c_.seat, c_.name});
    // In scoring setup the name joins the players; otherwise it waits for the next game opened.
    if (s_.mode == Mode::ScoringSetup) s_.players.append(Player{c_.name, 0, c_.seat});
    return Done();
  }

  Result FreeSeat() {
    if (!s_.FindSeat(c_.seat)) return Refused("no such seat");
    if (const int player = s_.PlayerOfSeat(c_.seat); player >= 0) {
      // During play the turns and scores count on the players: the name stays, the host plays it.
      if (s_.mode == Mode::ScoringPlay) {
        s_.players[player].seat.clear();
      } else {
        s_.players.removeAt(player);
      }
    }
    Unseat(c_.seat);
    return Done();
  }

  void Unseat(const QString& token) {
    s_.seats.removeIf([&](const Seat& seat) { return seat.token == token; });
    s_.buzzers.removeAll(token);
    Event event{Event::Kind::SeatFreed, -1, -1, {}, token, false};
    d_.events.push_back(event);
  }

  Result StartPlay() {
    if (s_.mode != Mode::ScoringSetup) return Refused("not in scoring setup");
    if (s_.players.isEmpty()) return Refused("no players");
    if (c_.seconds < 0) return Refused("no such clock");
    s_.mode = Mode::ScoringPlay;
    s_.turnSeconds = c_.seconds;
    s_.turns = 0;
    s_.standings.clear();
    s_.facts.clear();
    // After an ended game the same file is played again: its rounds are not this game's.
    d_.finished.clear();
    d_.roundOn = false;
    for (Player& player : s_.players) player.score = 0;
    // The first turn then wraps from the last player to the first.
    s_.turn = int(s_.players.size()) - 1;
    Tell(Event::Kind::GameStarted);
    const Result round = StartRound();
    if (!round.failure.isEmpty()) return round;
    NextTurn();
    return Done();
  }

  void NextTurn() {
    s_.canPass = false;
    s_.turn = s_.turn + 1 > int(s_.players.size()) - 1 ? 0 : s_.turn + 1;
    s_.turnGiven = true;
    ++s_.turns;
  }

  int DrawIndex(int count) const { return std::clamp(d_.draw ? d_.draw(count) : 0, 0, count - 1); }

  // A new picture: the entry chosen (drawn in scoring play, in order in presenter mode), its picture put
  // on the stage and covered. A picture that cannot be shown leaves the entry chosen and stops there.
  Result StartRound() {
    const int count = int(s_.guesses.size());
    QString entry;
    if (s_.mode == Mode::ScoringPlay) {
      if (count == 0) return StoppedShort(ListIndexMessage(0));
      if (c_.drawn) {
        entry = *c_.drawn;
      } else if (!s_.upcoming.isEmpty()) {
        entry = s_.upcoming;
      } else {
        entry = s_.guesses.at(DrawIndex(count));
      }
      s_.upcoming.clear();
      s_.drawn = Drawn::AtRandom;
    } else if (c_.kind == Kind::Previous) {
      s_.position = s_.position <= 0 ? count - 1 : s_.position - 1;
      if (count == 0) return StoppedShort(ListIndexMessage(-1));
      entry = s_.guesses.at(s_.position);
      s_.drawn = Drawn::InOrder;
    } else {
      if (count == 0) return StoppedShort(ListIndexMessage(-1));
      s_.position = s_.position < 0 || s_.position == count - 1 ? 0 : s_.position + 1;
      if (s_.position == 0) Tell(Event::Kind::FromTheStart);
      entry = s_.guesses.at(s_.position);
      s_.drawn = Drawn::InOrder;
    }
    // A recorded round shows the entry it showed: another locale may order the guess list otherwise.
    if (s_.mode != Mode::ScoringPlay && c_.drawn && *c_.drawn != entry) {
      if (const int at = int(s_.guesses.indexOf(*c_.drawn)); at >= 0) {
        s_.position = at;
        entry = *c_.drawn;
      }
    }
    c_.drawn = entry;
    d_.FinishRound(s_);
    d_.ClearHistory();
    s_.entry = entry;
    s_.round = RoundEnd::InPlay;
    s_.buzzers.clear();
    if (!c_.picture) c_.picture = d_.loader ? d_.loader(entry, s_.mode) : PictureLoad{};
    if (!c_.picture->loaded) {
      s_.pictureError = c_.picture->error;
      return StoppedShort(c_.picture->error);
    }
    s_.pictureError.clear();
    s_.covered.fill(true);
    ++s_.rounds;
    d_.roundOn = true;
    d_.current = RoundSummary{entry, s_.mode == Mode::ScoringPlay, 0, RoundEnd::InPlay, -1, -1, {}};
    Tell(Event::Kind::RoundStarted);
    if (s_.mode == Mode::ScoringPlay) {
      if (!c_.ahead) c_.ahead = s_.guesses.at(DrawIndex(count));
      s_.upcoming = *c_.ahead;
    }
    return Done();
  }

  // Records a step of scoring play so that it can be taken back.
  void Record(const Snapshot& before, const Move& move) {
    d_.steps.resize(d_.done);
    d_.steps.push_back({before, Take(s_), move});
    d_.done = d_.steps.size();
  }

  Result Uncover() {
    if (c_.index < 0 || c_.index >= kTiles) return Refused("no such tile");
    if (!s_.covered[c_.index]) return Refused("the tile is uncovered");
    const Snapshot before = Take(s_);
    s_.canPass = true;
    s_.covered[c_.index] = false;
    const bool whole = s_.AllUncovered();
    Event event{whole ? Event::Kind::PictureUncovered : Event::Kind::TileUncovered, s_.OnTurn(), c_.index, {}, c_.seat,
                false};
    // Outside scoring play (presenter mode, tiles left over while players are entered) a tile only
    // uncovers: nobody is on turn to pay for it or to end the round.
    if (s_.mode != Mode::ScoringPlay) {
      d_.events.push_back(event);
      return Done();
    }
    const int player = s_.turn;
    s_.players[player].score -= 1;
    event.scored = true;
    d_.events.push_back(event);
    if (whole) {
      NextTurn();
      s_.round = RoundEnd::LastTile;
      s_.goOn = true;
      Tell(Event::Kind::RoundOver, player, s_.entry);
    }
    Record(before, Move{Move::Kind::Tile, player, c_.index, {}});
    return Done();
  }

  Result UncoverAll() {
    if (s_.mode != Mode::Presenter) return Refused("not in presenter mode");
    if (s_.AllUncovered()) return Refused("nothing is covered");
    s_.covered.fill(false);
    Tell(Event::Kind::PictureUncovered);
    return Done();
  }

  Result SelectGuess() {
    if (s_.mode != Mode::ScoringPlay) return Refused("not in scoring play");
    int row = c_.index;
    if (!c_.entry.isEmpty()) {
      // The entry decides: a row is a place in a list that each locale orders its own way. The row only
      // tells equal entries apart.
      if (row < 0 || row >= s_.guesses.size() || s_.guesses.at(row) != c_.entry) row = int(s_.guesses.indexOf(c_.entry));
      if (row < 0) return Refused("no such entry");
    } else if (!c_.seat.isEmpty() || row < -1 || row >= s_.guesses.size()) {
      // A phone always names its entry; only a journal written before entries were named gives a row alone.
      return Refused("no such entry");
    }
    if (row == s_.guess) return Refused("selected already");
    s_.guess = row;
    return Done();
  }

  Result Guess() {
    if (s_.mode != Mode::ScoringPlay) return Refused("not in scoring play");
    if (s_.guess < 0) return Refused("no entry selected");
    if (s_.round != RoundEnd::InPlay) return Refused("the round is over");
    const Snapshot before = Take(s_);
    const int player = s_.turn;
    const QString guess = s_.guesses.at(s_.guess);
    const bool right = guess == s_.entry;
    Event event{right ? Event::Kind::RightGuess : Event::Kind::WrongGuess, player, -1, guess, c_.seat, true};
    if (right) {
      s_.covered.fill(false);
      s_.players[player].score += 10;
      s_.goOn = true;
      s_.round = RoundEnd::RightGuess;
    } else {
      s_.players[player].score -= 7;
    }
    d_.events.push_back(event);
    NextTurn();
    Record(before, Move{right ? Move::Kind::RightGuess : Move::Kind::WrongGuess, player, -1, guess});
    return Done();
  }

  Result Pass() {
    if (s_.mode != Mode::ScoringPlay) return Refused("not in scoring play");
    if (!s_.canPass) return Refused("no tile uncovered in this turn");
    return HandOn(Event::Kind::Pass);
  }

  // The turn goes to the next player with no points changed, taken back as a pass.
  Result HandOn(Event::Kind told) {
    const Snapshot before = Take(s_);
    const int player = s_.turn;
    Tell(told, player);
    NextTurn();
    Record(before, Move{Move::Kind::Pass, player, -1, {}});
    return Done();
  }

  // A pass that the clock makes: allowed without a tile, and only for the turn whose clock it was, so
  // that a clock running out just after a move ended that turn cannot skip the next player.
  Result TimeOut() {
    if (s_.mode != Mode::ScoringPlay) return Refused("not in scoring play");
    if (s_.turnSeconds == 0) return Refused("the game has no clock");
    if (s_.goOn || s_.round != RoundEnd::InPlay) return Refused("the round is over");
    if (c_.index != s_.turns) return Refused("the turn is over");
    return HandOn(Event::Kind::TimeOut);
  }

  Result GoOn() {
    if (s_.mode != Mode::ScoringPlay) return Refused("not in scoring play");
    if (!s_.goOn) return Refused("the round is not over");
    s_.goOn = false;
    return StartRound();
  }

  Result Undo() {
    if (s_.mode != Mode::ScoringPlay) return Refused("not in scoring play");
    if (d_.done == 0) return Refused("nothing to take back");
    StepTo(d_.steps[--d_.done].before);
    return Done();
  }

  Result Redo() {
    if (s_.mode != Mode::ScoringPlay) return Refused("not in scoring play");
    if (d_.done == d_.steps.size()) return Refused("nothing to do again");
    StepTo(d_.steps[d_.done++].after);
    return Done();
  }

  // A step back or forward that changes the player on turn starts a new turn, with a clock of its own.
  void StepTo(const Snapshot& snapshot) {
    const int turn = s_.turn;
    Put(snapshot, s_);
    if (s_.turn != turn) ++s_.turns;
  }

  // The players stay, for "Hráme!" to play again with them; the picture stays under the standings.
  Result EndGame() {
    if (s_.mode != Mode::ScoringPlay) return Refused("not in scoring play");
    d_.FinishRound(s_);
    d_.ClearHistory();
    s_.standings = StandingsOf(s_.players);
    s_.facts = FactLines(FactsOf(d_.finished), s_.players);
    s_.mode = Mode::ScoringSetup;
    // Phones that joined during play were waiting for the next game: it is the next one they join.
    for (const Seat& seat : s_.seats)
      if (s_.PlayerOfSeat(seat.token) < 0) s_.players.append(Player{seat.name, 0, seat.token});
    s_.turn = -1;
    s_.turnGiven = false;
    s_.canPass = false;
    s_.goOn = false;
    s_.guess = -1;
    s_.upcoming.clear();
    Tell(Event::Kind::GameEnded);
    return Done();
  }

  Result Buzz() {
    if (s_.mode != Mode::Presenter) return Refused("not in presenter mode");
    const Seat* seat = s_.FindSeat(c_.seat);
    if (!seat) return Refused("no such seat");
    if (s_.buzzers.contains(c_.seat)) return Refused("pressed already");
    s_.buzzers.append(c_.seat);
    if (s_.buzzers.size() == 1) Tell(Event::Kind::Buzzed, -1, seat->name);
    return Done();
  }

  State& s_;
  Game::Private& d_;
  Command& c_;
};

}  // namespace

Result Game::Run(Command command) {
  // The command works on a copy: a refused one leaves nothing behind, and nothing is seen half done.
  State next = state_;
  d_->events.clear();
  const Result result = Rules(next, *d_, command).Apply();
  if (!result.ok) {
    d_->events.clear();
    return result;
  }
  next.canUndo = next.mode == Mode::ScoringPlay && d_->done > 0;
  next.canRedo = next.mode == Mode::ScoringPlay && d_->done < d_->steps.size();
  state_ = std::move(next);
  const std::vector<Event> events = std::exchange(d_->events, {});
  // The record first: a view that shows a move step by step must not hold it back from the journal.
  emit Completed(command);
  for (const Event& event : events) emit Played(event);
  emit Changed();
  return result;
}

}  // namespace game
