/*
 * Turns the JSON lines of a game server into lines to show and into the state that waits are
 * checked against. LineFeed cuts the growing file into whole lines, Take records their events as
 * rounds and bet answers, and Check reads that state for one step. Check on a bet also changes the
 * state, since it uses up an answer. Rounds are remembered by their index, because the vector that
 * holds them may move its elements as it grows.
 */
#include "tools/hostsim/RoundTracker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "tools/hostsim/Console.h"

namespace hostsim {
namespace {

using nlohmann::json;

// Serves the lookups in both directions; a step without a row here would get an empty word and an
// empty name.
constexpr struct {
  RoundStep step;
  const char* word;
  const char* name;
} kSteps[] = {
    {RoundStep::Betting, "betting", "bet phase"},
    {RoundStep::Bet, "bet", "bet answer"},
    {RoundStep::Reveal, "reveal", "reveal"},
    {RoundStep::Payout, "payout", "payout"},
};

// A key that is absent or null gives an empty text, and a value that is no string gives its JSON
// text, so a balance of 99900 reads "99900".
std::string TextOf(const json& doc, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end() || it->is_null()) return "";
  return EscapeText(it->is_string() ? it->get<std::string>() : it->dump());
}

// " (2.9 s left)" for a phase's "seconds", or nothing.
std::string Left(const json& doc) {
  auto it = doc.find("seconds");
  if (it == doc.end() || !it->is_number()) return "";
  char text[48];
  std::snprintf(text, sizeof text, " (%.1f s left)", it->get<double>());
  return text;
}

std::string Balance(const json& doc) {
  std::string balance = TextOf(doc, "balance");
  return balance.empty() ? "" : " (balance " + balance + ")";
}

}  // namespace

const char* RoundStepWord(RoundStep step) {
  for (const auto& s : kSteps) {
    if (s.step == step) return s.word;
  }
  return "";
}

const char* RoundStepName(RoundStep step) {
  for (const auto& s : kSteps) {
    if (s.step == step) return s.name;
  }
  return "";
}

std::optional<RoundStep> RoundStepOf(std::string_view word) {
  for (const auto& s : kSteps) {
    if (word == s.word) return s.step;
  }
  return std::nullopt;
}

// A round is known by its game and number together; the title stays the one of its first event.
// The returned reference holds only until rounds_ grows again.
RoundTracker::Round& RoundTracker::RoundOf(const std::string& game, const std::string& title, long long number) {
  for (size_t i = 0; i < rounds_.size(); ++i) {
    if (rounds_[i].game == game && rounds_[i].number == number) {
      lastRound_ = i;
      return rounds_[i];
    }
  }
  rounds_.push_back(Round{game, title, number});
  lastRound_ = rounds_.size() - 1;
  return rounds_.back();
}

std::optional<std::string> RoundTracker::Take(std::string_view line) {
  // The false turns parse exceptions off: a malformed line comes back as a discarded value
  // instead.
  json doc = json::parse(line, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  auto event = doc.find("event");
  auto number = doc.find("round");
  if (event == doc.end() || !event->is_string()) return std::nullopt;
  if (number == doc.end() || !number->is_number_integer()) return std::nullopt;

  std::string game = TextOf(doc, "game");
  std::string title = TextOf(doc, "title");
  if (title.empty()) title = game.empty() ? "the game" : game;
  Round& round = RoundOf(game, title, number->get<long long>());
  // Turns the reference back into its position, which stays right when a later push_back moves the
  // rounds.
  size_t index = static_cast<size_t>(&round - rounds_.data());
  std::string head = title + " round " + std::to_string(round.number) + ": ";
  std::string what = event->get<std::string>();

  if (what == "betting") {
    betting_ = true;
    return head + "bet phase" + Left(doc);
  }
  if (what == "bet") {
    bool accepted = doc.value("accepted", false);
    if (accepted) {
      round.betAccepted = true;
      lastBetRound_ = index;
      bets_.push_back({true, ""});
      return head + "bet placed: " + TextOf(doc, "bets") + Balance(doc);
    }
    std::string reason = TextOf(doc, "reason");
    if (reason.empty()) reason = "no reason given";
    bets_.push_back({false, reason});
    return head + "bet refused: " + reason;
  }
  if (what == "reveal") {
    betting_ = false;
    round.revealed = true;
    std::string result = TextOf(doc, "result");
    return head + "reveal" + (result.empty() ? "" : ": " + result) + Left(doc);
  }
  if (what == "payout") {
    betting_ = false;
    // A payout told twice for one round must not count it as played twice, so just the first one
    // adds the title.
    bool first = !round.paid;
    round.paid = true;
    if (first && round.betAccepted) playedTitles_.push_back(round.title);
    std::string text = head + "payout: staked " + TextOf(doc, "staked") + ", paid " + TextOf(doc, "paid") +
                       Balance(doc);
    if (!round.betAccepted) text += " (no bet of the viewer: not a round played)";
    return text;
  }
  return head + EscapeText(what);
}

// The pointer is good until the next Take, which may add a round.
const RoundTracker::Round* RoundTracker::Target() const {
  if (lastBetRound_) return &rounds_[*lastBetRound_];
  if (lastRound_) return &rounds_[*lastRound_];
  return nullptr;
}

RoundCheck RoundTracker::Check(RoundStep step) {
  switch (step) {
    case RoundStep::Betting:
      return {betting_ ? RoundCheck::Done : RoundCheck::Pending, ""};
    case RoundStep::Bet: {
      // With no unread answer the wait stays pending and nothing is used up. Otherwise one answer
      // is taken per check, so two bets need two waits, answered in the order they were told.
      if (betsWaited_ >= bets_.size()) return {};
      const BetAnswer& answer = bets_[betsWaited_++];
      if (answer.accepted) return {RoundCheck::Done, ""};
      return {RoundCheck::Failed, "the bet was refused (" + answer.reason + ")"};
    }
    case RoundStep::Reveal:
    case RoundStep::Payout:
      break;
  }
  const Round* target = Target();
  if (!target) return {};
  // Asked before the search for later rounds, so a step that was told counts as done even when the
  // game has already moved on.
  if (step == RoundStep::Reveal ? target->revealed : target->paid) return {RoundCheck::Done, ""};
  // If the target is round 3 and an event of round 4 of the same game has come, a payout of round
  // 3 not told by now is taken as lost. Rounds of other games do not matter.
  for (const Round& r : rounds_) {
    if (r.game == target->game && r.number > target->number) {
      return {RoundCheck::Failed, "round " + std::to_string(target->number) + " went by without its " +
                                      RoundStepName(step)};
    }
  }
  return {};
}

LineFeed::LineFeed(std::string path) : path_(std::move(path)) {}

LineFeed::~LineFeed() {
  if (fd_ >= 0) ::close(fd_);
}

std::vector<std::string> LineFeed::Poll() {
  std::vector<std::string> lines;
  if (fd_ < 0) {
    // Tried again at each Poll until the file can be opened. O_NONBLOCK keeps the open and the
    // reads from blocking when the path is a pipe.
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return lines;
  }
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Zero is the end of the file for now; the descriptor keeps its position, so the next Poll
    // reads on from there.
    if (n <= 0) break;
    partial_.append(buffer, static_cast<size_t>(n));
  }
  // With "ab\ncd" in partial_, "ab" is returned and "cd" stays until its newline arrives in a
  // later Poll.
  size_t start = 0;
  for (size_t eol = partial_.find('\n'); eol != std::string::npos; eol = partial_.find('\n', start)) {
    lines.push_back(partial_.substr(start, eol - start));
    start = eol + 1;
  }
  partial_.erase(0, start);
  return lines;
}

}  // namespace hostsim
