#pragma once
// What the player holds a number of, and the rules every number from outside (a main-server
// answer, the sign-in record) passes before it reaches the player data:
// - a total of a kind lies within 0 .. the kind's top;
// - an amount added is not below 0, and the sum ends at the kind's top;
// - a record id is 1 or more (an id below 1 names no record; for a piece it reads as an
//   empty worn slot);
// - a count of pieces or tokens is not below 0.
// Each refusal is one warning naming what was refused. The screens apply them through their
// door (shooter/ui/framework/Gains.h), the battle's rewards and the sign-in record directly;
// the change commands refuse a total below 0 themselves.
//
//   if (Holdings::AcceptTotal(Msg::GR_Gem, answer.curgem(), "the purchase's gems")) ...
//   const std::int64_t gems = Holdings::Credit(Msg::GR_Gem, user.gem, reward, "the reward");

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace Msg {
class ActiveInfo;
class Equipment;
class Leader;
class Member;
class MemberSkin;
class QuestInfo;
class Talent;
class WorkingInfo;
}  // namespace Msg

namespace XGame::Holdings {

// The top that a total of resource kind `kind` (Msg::GameResType) may reach: gold, gems and
// the captains' power in 64 bits; the stamina, the pack keys and the equipment tokens in 32
// bits, as the player data holds them. None for a kind the player holds no count of.
std::optional<std::int64_t> Top(std::int32_t kind);

// The kind's name in log lines: "gold", "gems", "energy" (the stamina), "power" (the
// captains'), "<pack> keys", "equipment token <n>"; "kind <n>" for the others.
std::string KindName(std::int32_t kind);

// A total of `kind` can be held: within 0 .. Top(kind). Otherwise a warning "<what> came as
// <total>, outside 0 to <top>; it is not applied" and false (also for a kind without a top).
bool AcceptTotal(std::int32_t kind, std::int64_t total, std::string_view what);
// The top of a count the player data holds in 32 bits (a level, an experience, a score, the
// ads left, a piece or token count).
inline constexpr std::int64_t kCountTop = std::numeric_limits<std::int32_t>::max();

// A plain count the player holds (an experience, a level, the level-ups to show, the ads
// left) can be held: within 0 .. `top`; the same warning otherwise.
bool AcceptWithin(std::int64_t value, std::int64_t top, std::string_view what);

// What is held of `kind` after adding `amount` to `held`: at most Top(kind). An amount below
// 0 adds nothing (a warning "<what> gave <amount>, below 0; nothing is credited"); a sum past
// the top ends there (a warning).
std::int64_t Credit(std::int32_t kind, std::int64_t held, std::int64_t amount, std::string_view what);
// The same for a count with its own `top`.
std::int64_t CreditWithin(std::int64_t held, std::int64_t amount, std::int64_t top, std::string_view what);
// A reward of `amount` of `kind` can be credited: not below 0; otherwise a warning "<what>: a
// reward of <amount> <kind> is below 0; nothing is credited".
bool AcceptAmount(std::int32_t kind, std::int64_t amount, std::string_view what);

// A record id can be filed: 1 or more; otherwise a warning "<what> <id>; it is not filed".
bool AcceptId(std::int64_t id, std::string_view what);
// A count of pieces or tokens can be credited: not below 0; otherwise a warning "<what>
// <count> <unit>; none are credited".
bool AcceptCount(std::int64_t count, std::string_view what, std::string_view unit);

// A roster or progress record from outside can be stored as it is: the id it is filed under
// is 1 or more (a chick's, skin's, captain's, talent's, job's, activity's or quest's
// configuration id; a piece's own id, which for a piece offered for an ad may also be below
// 0 until it is claimed) and none of its levels, counts or amounts is below 0.
// Otherwise a warning "<what>: <the record's kind> <id> holds <field> <value>; it is not
// stored" and false.
bool AcceptRecord(const Msg::Member& record, std::string_view what);
bool AcceptRecord(const Msg::MemberSkin& record, std::string_view what);
bool AcceptRecord(const Msg::Equipment& record, std::string_view what);
bool AcceptRecord(const Msg::Leader& record, std::string_view what);
bool AcceptRecord(const Msg::Talent& record, std::string_view what);
bool AcceptRecord(const Msg::WorkingInfo& record, std::string_view what);
bool AcceptRecord(const Msg::ActiveInfo& record, std::string_view what);
bool AcceptRecord(const Msg::QuestInfo& record, std::string_view what);

}  // namespace XGame::Holdings
