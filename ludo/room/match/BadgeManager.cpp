/*
 * Turns the badge list of one server event into state changes and animations of a seat. It walks
 * the list twice: the first pass records the types in the seat's BadgeTrigger, the second acts on
 * each type and on its "eff" data. The seat's banner routine starts only after both passes, when
 * the whole event has been taken in.
 */
#include "ludo/room/match/BadgeManager.h"

#include <string_view>

#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoAudioPlayer.h"
#include "ludo/toolkit/Logger.h"

namespace Tessaro::TrevikGame {

std::unique_ptr<BadgeManager> BadgeManager::mInstance;

namespace {

constexpr std::int32_t kTransferDamage = 26;

bool Between(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; }

// The entry's badge type; none (logged) for an entry that is no object or has no integer type.
std::optional<std::int32_t> TypeOf(const JsonValue& entry, const std::string& tag) {
  JsonValue type = entry.isObject() ? entry.get("type") : JsonValue();
  if (type.isInt()) return type.asInt();
  Logger::info(Boxed(tag + "badge entry skipped: " + entry.toJson()));
  return std::nullopt;
}

void StartTransfer(LudoAudioPlayer& player, const JsonValue& args) {
  player.setTransfer(true);
  player.badge_Transfer(args);
}

}  // namespace

BadgeManager* BadgeManager::getInstance() {
  if (!mInstance) mInstance = std::make_unique<BadgeManager>();
  return mInstance.get();
}

void BadgeManager::delInstance() { mInstance.reset(); }

// False means no seat or no non-empty list. A non-empty list gives true even when its entries were
// all skipped, and the banner routine still starts.
bool BadgeManager::checkBadgeEvent(const JsonValue& args, LudoAudioPlayer* player, LudoAudioGameUI* m_ui) {
  if (!player) {
    Logger::info(Boxed(m_logTag + "player == null"));
    return false;
  }
  const JsonValue list = args.isObject() ? args.get("triggerBadges2") : JsonValue();
  if (!list.isArray() || list.count() == 0) return false;

  for (const JsonValue& entry : list.elements()) {
    if (auto type = TypeOf(entry, m_logTag)) player->BadgeTrigger.push_back(*type);
  }

  // The animation takes the whole event, not one entry, so types 2 and 3 in the same list start it
  // once.
  bool animated = false;
  for (const JsonValue& entry : list.elements()) {
    const JsonValue typeValue = entry.isObject() ? entry.get("type") : JsonValue();
    if (!typeValue.isInt()) continue;  // logged in the first pass
    const std::int32_t type = typeValue.asInt();
    JsonValue eff = entry.get("eff");
    if (eff && !eff.isObject()) {
      Logger::info(Boxed(m_logTag + "eff of badge " + std::to_string(type) + " skipped: " + eff.toJson()));
      eff = JsonValue();
    }
    if ((type == 2 || type == 3) && !animated && m_ui) {
      m_ui->badge_StartDestAndOut(args);
      animated = true;
    }
    if (type == 9 || type == 10) player->badge_Extra(true);
    if (Between(type, 11, 14)) player->badge_Shuangbei(true);
    if (Between(type, 15, 17)) player->badge_Skip(args);
    if (type == 18 || type == 19) {
      player->setResist(true);
      // With props the shield follows the prop's effect.
      if (!args.has("props")) player->badge_Shield();
    }
    if (Between(type, 20, 24) && m_ui && eff) m_ui->setPropData(eff);
    if (type == 25) {
      StartTransfer(*player, args);
      // Skips the "eff" checks below, which could start a second transfer for the same entry.
      continue;
    }
    if (!eff) continue;
    // A present "rettype" decides alone: with "rettype" 5 and a "retid" nothing starts. Types 18
    // and 19 transfer on "rettype" 26, but not on a bare "retid".
    if (eff.has("rettype")) {
      JsonValue rettype = eff.get("rettype");
      if (rettype.isInt() && rettype.asInt() == kTransferDamage) StartTransfer(*player, args);
    } else if (eff.has("retid") && type != 18 && type != 19) {
      StartTransfer(*player, args);
    }
  }

  player->StartCoroutine(std::string_view("feijiMove"));
  player->ClearAffectPlayer();
  return true;
}

}  // namespace Tessaro::TrevikGame
