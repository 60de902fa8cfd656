#pragma once
// The family-B games' utilities: the game-tagged log line, the wall clock, countdown and
// amount texts, and the levelled logger that writes only when its option enables it.
//
//   using GameUtil = betting_b::GameUtilOf<betting_b::GreedyGame>;   // qel::greedy::utils
//   GameUtil::Log("phase 2");                    // "[qel.greedy] phase 2"
//   betting_b::TextUtil::getMyBetStr(1500);      // "1.5K"
//   betting_b::TextUtil::getMyRewardStr(1234567); // "1,234,567"
//
// Main thread in the games; GameUtil::Log holds no state and may be used from any thread
// that may write the engine log.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "betting_b/common/DynValue.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/Timer.h"

namespace betting_b {

// The text GameUtil::Log writes for `info`: its display text, with credentials masked in an
// array or object.
std::string LogLineText(const DynValue& info);

template <class Game>
struct GameUtilOf {
  // The game tag: "[qel.greedy] ".
  static std::string gameName() { return std::string("[") + Game::profile.name + "] "; }
  // The tag and the text of `info` (nothing for null) as one information line.
  static void Log(const DynValue& info) { ContextOf<Game>().log(LogLineText(info)); }
  // Unix time in whole milliseconds (UTC), by the engine's clock.
  static std::int64_t getTimer() { return TimerComponent::Now(); }
  // Whole seconds, truncated toward zero, in decimal (2999 gives "2", -1500 gives "-1").
  static std::string timeLeftToTimeFormat(std::int64_t leftMiliSec) {
    return std::to_string(leftMiliSec / 1000);  // whole seconds, in the range of the milliseconds
  }
};

// Every element's text followed by three blanks, then "phonix", as one information line
// without a game tag.
void WriteElements(std::span<const DynValue> array);

// The phoenix slot's copy adds two.
template <class Game>
struct SlotGameUtilOf : GameUtilOf<Game> {
  static bool isEmptyStr(const std::optional<std::string>& str) { return !str || str->empty(); }
  static void Log2(std::initializer_list<DynValue> array) { WriteElements(array); }
};

struct TextUtil {
  // Short amounts: seven digits or more lose six ("M"), four to six lose three ("K"); the
  // lost digits follow a "." without their trailing zeros (none when all are zero).
  // 1500 "1.5K", 1234567 "1.234567M", 1000 "1K", 999 "999". A negative amount is its
  // magnitude's text after a "-".
  static std::string getMyBetStr(std::int64_t value);
  // The same cut with only the first lost digit: 1050 "1.0K", 1234567 "1.2M", 2000000 "2M".
  static std::string getTotalBetStr(std::int64_t value);
  // Groups of three digits from the right, joined by ",": 1234567 "1,234,567".
  static std::string getMyRewardStr(std::int64_t value);
};

// The rank countdown of the carnival edition: "carnival_rank_time" with "%c" = "hh:mm:ss",
// or, a day or more ahead, "carnival_rank_endtime" with {1} = days and {2} = "hh:mm:ss". A
// time already past counts as 0.
std::string ShortExistTimeText(const LocaleModel& locale, std::int64_t endTime);

template <class Game>
struct RankTextUtilOf : TextUtil {
  static std::string getShortExistTimeStr(std::int64_t endTime) {
    return ShortExistTimeText(ContextOf<Game>().locale(), endTime);
  }
};

struct LoggerOption {
  bool enable = false;    // master switch
  bool debugLog = false;  // also needed by `debug` and by `info` of one argument
  std::string logTag;     // put in front of every message
};

// The levelled logger over the game's tagged line: game tag, log tag, one blank, message.
// With the default option it writes nothing (no game enables it).
class Logger {
 public:
  explicit Logger(const GameContext& context) : context_(context) {}

  void init(LoggerOption option) { _option = std::move(option); }
  const LoggerOption& option() const { return _option; }

  void debug(const DynValue& msg) const;
  // `format` with `par` in its placeholder {0}.
  void debug(std::string_view format, std::string_view par) const;
  void info(const DynValue& msg) const;
  void info(std::string_view format, std::string_view par) const;

 private:
  bool Writes(bool needsDebug) const;
  void Write(const std::string& message) const;

  const GameContext& context_;
  LoggerOption _option;
};

template <class Game>
struct LoggerOf {
  static void init(LoggerOption option) { ContextOf<Game>().logger().init(std::move(option)); }
  static void debug(const DynValue& msg) { ContextOf<Game>().logger().debug(msg); }
  static void debug(std::string_view format, std::string_view par) { ContextOf<Game>().logger().debug(format, par); }
  static void info(const DynValue& msg) { ContextOf<Game>().logger().info(msg); }
  static void info(std::string_view format, std::string_view par) { ContextOf<Game>().logger().info(format, par); }
};

}  // namespace betting_b
