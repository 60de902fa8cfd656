#pragma once
// What must hold after each message a fuzz target hands a game, the rules the session tests
// check over a whole session, for one input: what the player holds is never below 0 and changes
// only by a message that carries it, no list the game keeps is longer than the row limit, and no
// message holds the frame. A broken rule ends the run as a crash does (its input is kept as a
// finding), with a line naming the rule, the game's value and the message.
//
//   fuzz::Held diamond{"greedy diamond", [&] { return data.userProfile ? ... : std::nullopt; }, {"diamond"}};
//   for (line ...) {
//     fuzz::Message message(line, &body);  // the parsed body's keys; starts the message's clock
//     ... hand the line to the game ...
//     diamond.Check(message);             // never below 0; changed only when the line names it
//     fuzz::ListWithin("greedy history", data.history.size(), message);
//     message.End();                      // within the frame bound
//   }
// A count from outside that allocates without a limit is found by libFuzzer's -malloc_limit_mb
// (scripts/fuzz sets it), and a message that never ends by its -timeout.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Numbers.h"

namespace fuzz {

// One message handed to the game: its text, for the rules' lines, the keys of its members, and
// its clock.
class Message {
 public:
  template <class Json>
  Message(std::string_view text, const Json* body) : text_(text), start_(std::chrono::steady_clock::now()) {
    if (body) Keys(*body);
  }
  // A message whose member keys are read otherwise (ProtoMessage.h for a protobuf message).
  Message(std::string_view text, std::set<std::string> keys)
      : text_(text), keys_(std::move(keys)), start_(std::chrono::steady_clock::now()) {}
  std::string_view text() const { return text_; }
  // Whether a member of the message, at any depth, has the key `member`.
  bool Names(std::string_view member) const { return keys_.count(std::string(member)) > 0; }
  // The message was taken in within the frame bound: far beyond any message's handling, so that
  // a sanitizer build on a busy machine passes; a loop that does not end is found by -timeout.
  void End() const;

 private:
  template <class Json>
  void Keys(const Json& value) {
    if (value.is_object()) {
      for (auto it = value.begin(); it != value.end(); ++it) {
        keys_.insert(it.key());
        Keys(it.value());
      }
    } else if (value.is_array()) {
      for (const auto& entry : value) Keys(entry);
    }
  }

  std::string_view text_;
  std::set<std::string> keys_;
  std::chrono::steady_clock::time_point start_;
};

[[noreturn]] inline void Broken(const std::string& rule, const Message& message) {
  std::string shown(message.text().substr(0, 300));
  std::fprintf(stderr, "fuzz: a rule broken: %s\n  in the message: %s\n", rule.c_str(), shown.c_str());
  std::abort();
}

inline void Message::End() const {
  constexpr std::chrono::seconds kFrameBound{20};
  if (std::chrono::steady_clock::now() - start_ > kFrameBound) Broken("the message held the frame past 20 s", *this);
}

// An amount the player holds (balance, gold, diamonds, room cards), none while the game does
// not know it.
class Held {
 public:
  using Reading = std::function<std::optional<std::int64_t>()>;
  Held(std::string name, Reading read, std::initializer_list<std::string_view> carriers)
      : name_(std::move(name)), read_(std::move(read)), carriers_(carriers), last_(read_()) {}

  // After a message: never below 0, and changed only when the message names a member that
  // carries it.
  void Check(const Message& message) {
    const std::optional<std::int64_t> now = read_();
    if (now && *now < 0) Broken(name_ + " is " + std::to_string(*now) + ", below 0", message);
    if (now != last_) {
      bool carried = false;
      for (std::string_view c : carriers_) carried = carried || message.Names(c);
      if (!carried) {
        Broken(name_ + " changed from " + (last_ ? std::to_string(*last_) : std::string("none")) + " to " +
                   (now ? std::to_string(*now) : std::string("none")) + " by a message that does not carry it",
               message);
      }
    }
    last_ = now;
  }

 private:
  std::string name_;
  Reading read_;
  std::vector<std::string_view> carriers_;
  std::optional<std::int64_t> last_;
};

// An amount the player holds, where a message's members cannot say what changes it (a reward
// that a table gives for an answer): never below 0.
inline void NotBelowZero(const std::string& name, std::optional<std::int64_t> amount, const Message& message) {
  if (amount && *amount < 0) Broken(name + " is " + std::to_string(*amount) + ", below 0", message);
}

// A list the game keeps, drawn, spawned or asked about: at most `limit` entries.
inline void ListWithin(const std::string& name, std::size_t size, const Message& message,
                       std::size_t limit = engine::RowLimit::kListRows) {
  if (size > limit) Broken(name + " holds " + std::to_string(size) + " entries, past " + std::to_string(limit), message);
}

}  // namespace fuzz
