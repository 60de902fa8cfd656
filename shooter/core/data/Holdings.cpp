/*
 * Screens numbers from outside before they reach the player data, refusing a bad one with a
 * warning instead of correcting it. Top decides which resource kinds have a total and how far it
 * may go; AcceptTotal and Credit look the limit up there and pass it to AcceptWithin and
 * CreditWithin, which also serve counts that bring their own limit. The AcceptRecord overloads
 * each pick an id and the fields to check, and hand them to Record. Nothing here changes player
 * data: callers act on the returned bool or store the returned total.
 */
#include "shooter/core/data/Holdings.h"

#include <initializer_list>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "shooter/messages/msg.pb.h"

namespace XGame::Holdings {

// An empty result is how AcceptTotal and Credit recognise a kind without a total, so a new
// resource kind is refused by both until it has a case here. KindName keeps a separate list and
// needs its own case.
std::optional<std::int64_t> Top(std::int32_t kind) {
  constexpr std::int64_t k64 = std::numeric_limits<std::int64_t>::max();
  switch (kind) {
    case Msg::GR_Gold:
    case Msg::GR_Gem:
    case Msg::GR_Energy:  // the captains' power
      return k64;
    case Msg::GR_Power:  // the stamina
    case Msg::GR_OrdinaryChickBoxKey:
    case Msg::GR_SeniorChickBoxKey:
    case Msg::GR_OrdinaryResBoxKey:
    case Msg::GR_SeniorResBoxKey:
    case Msg::GR_SkinBoxKey:
    case Msg::GR_EquipmentToken1:
    case Msg::GR_EquipmentToken2:
    case Msg::GR_EquipmentToken3:
    case Msg::GR_EquipmentToken4:
      return kCountTop;
    default:
      return std::nullopt;
  }
}

std::string KindName(std::int32_t kind) {
  switch (kind) {
    case Msg::GR_Gold: return "gold";
    case Msg::GR_Gem: return "gems";
    // The logged words cross the constants' names: GR_Power prints as energy and GR_Energy as
    // power. Read a warning by these words, not by the constant.
    case Msg::GR_Power: return "energy";
    case Msg::GR_Energy: return "power";
    case Msg::GR_OrdinaryChickBoxKey: return "chick pack keys";
    case Msg::GR_SeniorChickBoxKey: return "senior chick pack keys";
    case Msg::GR_OrdinaryResBoxKey: return "equipment pack keys";
    case Msg::GR_SeniorResBoxKey: return "senior equipment pack keys";
    case Msg::GR_SkinBoxKey: return "skin pack keys";
    case Msg::GR_EquipmentToken1:
    case Msg::GR_EquipmentToken2:
    case Msg::GR_EquipmentToken3:
    // The number is the distance from the first token plus 1, so GR_EquipmentToken1 prints 1; this
    // relies on the four constants being consecutive.
    case Msg::GR_EquipmentToken4: return "equipment token " + std::to_string(kind - Msg::GR_EquipmentToken1 + 1);
    default: return "kind " + std::to_string(kind);
  }
}

bool AcceptWithin(std::int64_t value, std::int64_t top, std::string_view what) {
  if (value >= 0 && value <= top) return true;
  engine::Log::Warning(std::string(what) + " came as " + std::to_string(value) + ", outside 0 to " +
                       std::to_string(top) + "; it is not applied");
  return false;
}

bool AcceptTotal(std::int32_t kind, std::int64_t total, std::string_view what) {
  const auto top = Top(kind);
  if (!top) {
    engine::Log::Warning(std::string(what) + " came as " + std::to_string(total) + " of " + KindName(kind) +
                         ", which the player holds no total of; it is not applied");
    return false;
  }
  return AcceptWithin(total, *top, what);
}

std::int64_t CreditWithin(std::int64_t held, std::int64_t amount, std::int64_t top, std::string_view what) {
  // Has to come before the sum: a negative amount would lower the total and still pass the test
  // against the top, as 50 and -20 would give 30.
  if (amount < 0) {
    engine::Log::Warning(std::string(what) + " gave " + std::to_string(amount) + ", below 0; nothing is credited");
    return held;
  }
  // A plain sum could overflow for the kinds whose top is the largest 64-bit value.
  const std::int64_t sum = engine::SaturatingAdd(held, amount);
  if (sum <= top) return sum;
  engine::Log::Warning(std::string(what) + " gave " + std::to_string(amount) + " to " + std::to_string(held) +
                       ", past " + std::to_string(top) + "; the total ends there");
  // For a 32-bit count, 2147483640 held plus 10 is 2147483650, past 2147483647, so the total
  // becomes 2147483647 and the other 3 are lost.
  return top;
}

std::int64_t Credit(std::int32_t kind, std::int64_t held, std::int64_t amount, std::string_view what) {
  const auto top = Top(kind);
  if (!top) {
    engine::Log::Warning(std::string(what) + " gave " + std::to_string(amount) + " of " + KindName(kind) +
                         ", which the player holds no total of; nothing is credited");
    return held;
  }
  return CreditWithin(held, amount, *top, what);
}

// The kind only words the warning. It is not looked up in Top, so an amount of a kind without a
// total passes here and is refused later by Credit.
bool AcceptAmount(std::int32_t kind, std::int64_t amount, std::string_view what) {
  if (amount >= 0) return true;
  engine::Log::Warning(std::string(what) + ": a reward of " + std::to_string(amount) + " " + KindName(kind) +
                       " is below 0; nothing is credited");
  return false;
}

bool AcceptId(std::int64_t id, std::string_view what) {
  if (id >= 1) return true;
  engine::Log::Warning(std::string(what) + " " + std::to_string(id) + "; it is not filed");
  return false;
}

bool AcceptCount(std::int64_t count, std::string_view what, std::string_view unit) {
  if (count >= 0) return true;
  engine::Log::Warning(std::string(what) + " " + std::to_string(count) + (unit.empty() ? "" : " ") + std::string(unit) +
                       "; none are credited");
  return false;
}

namespace {

struct Field {
  const char* name;
  std::int64_t value;
};

// The record is filed under `id` (1 or more) and no field is below 0.
bool Record(std::string_view what, const char* kind, std::int64_t id, std::initializer_list<Field> fields) {
  const std::string record = std::string(what) + ": " + kind + " " + std::to_string(id);
  // The id is tested before the fields, so a record that fails on both gives one warning, about
  // the id.
  if (id < 1) {
    engine::Log::Warning(record + " names no record (an id below 1); it is not stored");
    return false;
  }
  // Fields are tested in the caller's order and the first negative one ends the check: lv -1 with
  // exp -5 logs only lv. Zero passes.
  for (const Field& f : fields) {
    if (f.value >= 0) continue;
    engine::Log::Warning(record + " holds " + f.name + " " + std::to_string(f.value) + ", below 0; it is not stored");
    return false;
  }
  return true;
}

}  // namespace

bool AcceptRecord(const Msg::Member& r, std::string_view what) {
  return Record(what, "chick", r.cfgid(),
                {{"lv", r.lv()}, {"quality", r.quality()}, {"exp", r.exp()}, {"piceCnt", r.picecnt()},
                 {"EnhanceNeedPice", r.enhanceneedpice()}, {"skinId", r.skinid()}});
}

bool AcceptRecord(const Msg::MemberSkin& r, std::string_view what) {
  return Record(what, "skin", r.cfgid(), {{"token", r.token()}});
}

bool AcceptRecord(const Msg::Equipment& r, std::string_view what) {
  // A piece offered for an ad carries an id of its own until it is claimed (the live room's
  // is -1): any id but 0, which reads as an empty worn slot.
  const std::int64_t key = r.isadpromotion() && r.id() < 0 ? 1 : r.id();
  // An ad piece with id -1 is checked under key 1 and passes; id 0 stays 0 and is refused, as is
  // -1 without the ad flag.
  return Record(what, "piece", key, {{"cfgId", r.cfgid()}, {"lv", r.lv()}, {"quality", r.quality()}});
}

bool AcceptRecord(const Msg::Leader& r, std::string_view what) {
  return Record(what, "captain", r.cfgid(), {{"lv", r.lv()}, {"adTimes", r.adtimes()}});
}

bool AcceptRecord(const Msg::Talent& r, std::string_view what) {
  return Record(what, "talent", r.cfgid(), {{"lv", r.lv()}});
}

bool AcceptRecord(const Msg::WorkingInfo& r, std::string_view what) {
  // The off-work time is not checked because a negative one has a meaning: MyWorkingInfo::Parse
  // turns it into state 0.
  return Record(what, "job", r.jobcfgid(), {{"leftTimes", r.lefttimes()}});
}

bool AcceptRecord(const Msg::ActiveInfo& r, std::string_view what) {
  // The refresh time is left out, since it is a signed offset from now and the never-set mark is
  // itself negative.
  return Record(what, "activity", r.activeid(),
                {{"powerLeftTimes", r.powerlefttimes()}, {"gemLeftTimes", r.gemlefttimes()}, {"curLv", r.curlv()}});
}

bool AcceptRecord(const Msg::QuestInfo& r, std::string_view what) {
  return Record(what, "quest", r.cfgid(), {{"progress", r.progress()}, {"lv", r.lv()}});
}

}  // namespace XGame::Holdings
