#!/usr/bin/env bash
# Times from outside (a server's clock, a phase's deadline, a start or end time, the time left)
# are combined only through engine::SaturatingAdd / SaturatingSub (engine/core/Numbers.h): a
# server that sends the end of the range must not wrap the countdown into another time. This
# reads the games' and the host's sources (not their tests) for a plain + or - (also += and -=)
# with such a value as an operand, told by its name (…TS, …ServerTime…, …NextTime…,
# …Deadline…, …EndTime…, …StartTime…, …LeftTime…), string literals and comments left out. A
# line that runs a clock of the module's own (a float of seconds since a tween began) says so
# with the comment "// local clock".
# Nor is a time from outside measured against the device's clock, which the player may set an
# hour off: a line that reads the device's clock (engine::Time::UtcNow, system_clock::now, or
# the games' readers of it: TimerComponent::Now, Date::now, Tools::getTimeSecs,
# GameUtil::getTimer) and takes a difference or a comparison on it (-, -=, <, >, <=, >=,
# SaturatingSub, SaturatingAdd) is one, but for "// local clock" (a span of the device's own
# clock, a fallback before the server's clock is known): times from a server are measured
# against the family's server clock (family B: Socket::getServerTime / timeUntil, Ludo:
# NetSocket::serverNow, family A: UseServerTime::serverTime).
# Names each offending file and line and exits with status 1 when there is any.
#
#   scripts/tests/server_times_test.sh [TREE]     (TREE: the root of a source tree; this one by default)
set -euo pipefail
source "$(dirname "$0")/tree_check.sh" "$@"

folders='host avatar shooter ludo betting_a betting_b'
name='[A-Za-z_0-9]*(TS|[Ss]erver_?[Tt]ime|[Nn]ext_?[Tt]ime|[Dd]eadline|[Ee]nd_?[Tt]ime|[Ss]tart_?[Tt]ime|[Ll]eft_?[Tt]ime)[A-Za-z_0-9]*'
# The device's clock, and the games' readers of it.
device='(Time::UtcNow|system_clock::now|TimerComponent::Now|Date::now|getTimeSecs|GameUtil::getTimer|getTimer)[[:space:]]*\('
# A difference or a comparison, once templates' angle brackets and arrows are taken out.
measure='([^-]-[^->]|-=|<|>|Saturating(Sub|Add))'
operand="(\\<$name\\>(::[A-Za-z_0-9]+)?(\\([^()]*\\))?[[:space:]]*([-+]=?)[[:space:]]*[A-Za-z_0-9(]|[A-Za-z_0-9)][[:space:]]*([-+]=?)[[:space:]]*([A-Za-z_0-9]+(\\.|->|::))*\\<$name\\>)"

# offences TREE: one line per plain sum or difference of such a time, "FILE:LINE: TEXT".
offences() {
  local tree=$1 file
  # shellcheck disable=SC2086
  tree_sources "$tree" $folders | while read -r file; do
    # The code of each line (a line of the module's own clock left out).
    sed -E '\#// local clock#s/.*//' "$tree/$file" | tree_code /dev/stdin | grep -nE "$operand" | grep -v 'Saturating' |
      sed -E "s#^([0-9]+):#$file:\\1: #" || true
    # The device's clock measured: templates' brackets (<std::int64_t>), arrows and shifts out.
    sed -E '\#// local clock#s/.*//; s/"([^"\\]|\\.)*"/""/g; s#//.*$##' "$tree/$file" |
      sed -E 's/<[A-Za-z_:0-9, ]*>//g; s/->//g; s/<<|>>//g' | grep -nE "$device" | grep -E "$measure" |
      sed -E "s#^([0-9]+):#$file:\\1: (device clock) #" || true
  done
}

# The check itself finds what it is meant to: a small tree with one sum of each kind.
plant betting_a/common/Data.cpp 'int64_t Data::leftTime() const { return phaseNextTS - UseServerTime::serverTime(game()); }'
plant betting_a/common/Data.cpp 'int64_t Data::leftTime() const { return engine::SaturatingSub(phaseNextTS, ServerTime()); }'
plant betting_b/common/Socket.cpp '  return serverTime_ + (now() - lasetServerTimeUpdateTime_);'
plant betting_b/common/Socket.cpp '  log("startTime:" + std::to_string(_startGameTime));  // startTime + 1'
plant betting_b/horse/Field.cpp '  const std::int64_t t = leftTime() - BetModel::TIME_AFTER_ANIM;'
plant betting_b/horse/Field.cpp '  _endTime += delta;'
plant betting_b/horse/Field.cpp '  ++count; elapsed - 1;'
plant ludo/room/Desk.cpp '  const int left = 30 - Tools::getTimeSecs();'
plant ludo/toolkit/Page.cpp '  startTime += static_cast<float>(engine::Time::deltaTime());  // local clock'
plant shooter/ui/Working.cpp '  record->EndTime = ServerTime::Now() + length;'
plant shooter/ui/Working.cpp '  return std::llround(LocalMilliseconds() - static_cast<double>(c.lastUpdate)) + c.lastServerTime;'
plant shooter/ui/tests/Fine.cpp '  data.phaseNextTS = ServerTime() + 900;'
plant engine/core/Fine.cpp '  deadline_ = now + wait;'
plant betting_b/greedy/Wheel.cpp '  const std::int64_t secs = engine::SaturatingSub(data.phaseNextTS, TimerComponent::Now()) / 1000;'
plant betting_b/greedy/Wheel.cpp '  const std::int64_t secs = ctx.socket().timeUntil(data.phaseNextTS) / 1000;'
plant ludo/room/Shop.cpp '        const std::int64_t left = expires - static_cast<std::int64_t>(Tools::getTimeSecs());'
plant ludo/room/Shop.cpp 'bool GameUtil::isGVP(std::int32_t gvptime) { return gvptime >= 1 && Tools::getTimeSecs() < gvptime; }'
plant ludo/room/Shop.cpp 'std::int32_t Tools::getTimeSecs() { return static_cast<std::int32_t>(cc::Date::now() / 1000); }'
plant ludo/room/Shop.cpp '  log(key + ": " + std::to_string(cc::Date::now() - it->second) + " ms");  // local clock'
plant avatar/Wear.cpp '  return std::chrono::duration_cast<std::chrono::milliseconds>(engine::Time::UtcNow().time_since_epoch()).count();'
plant avatar/Wear.cpp '  if (engine::Time::UtcNow() > expiry) return;'
expected="betting_a/common/Data.cpp:1: int64_t Data::leftTime() const { return phaseNextTS - UseServerTime::serverTime(game()); }
betting_b/common/Socket.cpp:1:   return serverTime_ + (now() - lasetServerTimeUpdateTime_);
betting_b/horse/Field.cpp:1:   const std::int64_t t = leftTime() - BetModel::TIME_AFTER_ANIM;
betting_b/horse/Field.cpp:2:   _endTime += delta;
shooter/ui/Working.cpp:1:   record->EndTime = ServerTime::Now() + length;
shooter/ui/Working.cpp:2:   return std::llround(LocalMilliseconds() - static_cast<double>(c.lastUpdate)) + c.lastServerTime;
ludo/room/Desk.cpp:1: (device clock)   const int left = 30 - Tools::getTimeSecs();
betting_b/greedy/Wheel.cpp:1: (device clock)   const std::int64_t secs = engine::SaturatingSub(data.phaseNextTS, TimerComponent::Now()) / 1000;
ludo/room/Shop.cpp:1: (device clock)         const std::int64_t left = expires - static_cast(Tools::getTimeSecs());
ludo/room/Shop.cpp:2: (device clock) bool GameUtil::isGVP(std::int32_t gvptime) { return gvptime >= 1 && Tools::getTimeSecs() < gvptime; }
avatar/Wear.cpp:2: (device clock)   if (engine::Time::UtcNow() > expiry) return;"
tree_verdict "server times" "times from outside added or subtracted without engine::SaturatingAdd / SaturatingSub, or measured against the device's clock" "$expected"
