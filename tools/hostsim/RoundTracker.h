#pragma once
// The betting rounds as a loopback game server tells them: one JSON object a line, e.g.
//
//   {"game": "dice", "title": "dice", "round": 0, "event": "betting", "seconds": 2.9}
//   {"game": "dice", "title": "dice", "round": 0, "event": "bet", "accepted": true,
//    "bets": "100 on area 1", "balance": 99900}
//   {"game": "dice", "title": "dice", "round": 0, "event": "bet", "accepted": false,
//    "reason": "betting is closed"}
//   {"game": "dice", "title": "dice", "round": 0, "event": "reveal", "seconds": 5.4,
//    "result": "dice 1 2 5; winning areas 1"}
//   {"game": "dice", "title": "dice", "round": 0, "event": "payout", "staked": 100, "paid": 200,
//    "balance": 100100}
//
// "betting" and "reveal" are told when the game first asks the server during that phase,
// "payout" when it first asks during the payout phase and gets the viewer's payout, "bet" for
// each answer to a bet of the viewer. A round counts as played only when the server accepted
// a bet of the viewer in it and the game reached its payout. Lines without "event" (such as
// the server's first line with its ports) are not round events.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hostsim {

// What a wait-for-round waits for.
enum class RoundStep { Betting, Bet, Reveal, Payout };

// The word of a step in scripts ("betting", "bet", "reveal", "payout"), and back.
const char* RoundStepWord(RoundStep step);
std::optional<RoundStep> RoundStepOf(std::string_view word);
// What a step is called in messages: "bet phase", "bet answer", "reveal", "payout".
const char* RoundStepName(RoundStep step);

struct RoundCheck {
  enum State { Pending, Done, Failed } state = Pending;
  std::string why;  // Failed: what went wrong, e.g. "the bet was refused (betting is closed)"
};

class RoundTracker {
 public:
  // One line of the feed: the line to show for it ("teen patti round 0: bet placed: 100 on
  // area 1 (balance 99900)"), or nothing when it is no round event. Throws nothing; a line
  // that is not JSON is no round event.
  std::optional<std::string> Take(std::string_view line);

  // Where the rounds stand for a wait on `step`:
  //   betting: done while the phase last told is a bet phase;
  //   bet:     the next answer to a bet not yet waited for: done when accepted, failed when refused;
  //   reveal, payout: of the round of the viewer's last accepted bet (without one, of the round
  //            last told): done once told; failed once a later round of that game was told
  //            without it.
  // A bet answer counts as waited for once a check on `bet` has seen it.
  RoundCheck Check(RoundStep step);

  int played() const { return static_cast<int>(playedTitles_.size()); }
  // The game of each round played, in the order they were played.
  const std::vector<std::string>& playedTitles() const { return playedTitles_; }

 private:
  struct Round {
    std::string game;
    std::string title;
    long long number = 0;
    bool betAccepted = false;
    bool revealed = false;
    bool paid = false;
  };
  struct BetAnswer {
    bool accepted;
    std::string reason;
  };

  Round& RoundOf(const std::string& game, const std::string& title, long long number);
  const Round* Target() const;

  std::vector<Round> rounds_;
  std::vector<BetAnswer> bets_;
  size_t betsWaited_ = 0;
  std::optional<size_t> lastBetRound_;  // index in rounds_
  std::optional<size_t> lastRound_;
  bool betting_ = false;  // the phase last told is a bet phase
  std::vector<std::string> playedTitles_;
};

// Follows a file that another process appends lines to: each Poll returns the whole lines
// added since the one before. A file that is not there yet reads as empty.
class LineFeed {
 public:
  explicit LineFeed(std::string path);
  ~LineFeed();
  LineFeed(const LineFeed&) = delete;
  LineFeed& operator=(const LineFeed&) = delete;

  std::vector<std::string> Poll();

 private:
  std::string path_;
  int fd_ = -1;
  std::string partial_;
};

}  // namespace hostsim
