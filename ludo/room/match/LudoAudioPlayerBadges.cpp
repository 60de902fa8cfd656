// The seat's badges: the triggered list and the free reroll, the badge row, the skip strike
// with its thunder, the transfer of a pending prop to another seat and the banner routine.

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/Skeleton.h"
#include "engine/canvas/CanvasGraphic.h"
#include "engine/routine/Awaitables.h"
#include "ludo/room/match/AudioChess.h"
#include "ludo/room/match/Badge.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoAudioPlayer.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame {

namespace {

using NodeRef = engine::Ref<engine::GameObject>;

// HasReroll compares list elements with this number, and a match leads to IsUseBadgeReroll(true).
constexpr std::int32_t kRerollBadge = 4;
// Slots are children of the badge row named badge_1 to badge_3, so loops over them count from 1 in
// the name.
constexpr std::size_t kBadgeSlots = 3;
// Effect numbers become node names: action_badgeChess looks up "node_" plus the number,
// action_badgeScreen "mask_" plus the number.
constexpr std::int32_t kSkipEffect = static_cast<std::int32_t>(LudoDef::BadgesActionID::SKIP);
constexpr std::int32_t kTransferEffect = static_cast<std::int32_t>(LudoDef::BadgesActionID::TRANSFER);
// The offset applies to the first strike on the token, the scale to the second one on the target's
// head.
constexpr float kFazhenOffset = -90, kHeadStrikeScale = 0.3f;

void Show(engine::GameObject* node, bool show) {
  if (node) node->SetActive(show);
}

AudioChess* ChessOf(const NodeRef& node) { return node ? node->GetComponent<AudioChess>() : nullptr; }

engine::Ref<engine::CanvasImage> ImageOf(engine::GameObject* node) {
  return engine::Ref<engine::CanvasImage>(node ? node->GetComponent<engine::CanvasImage>() : nullptr);
}

// An empty string counts as missing, so callers only have to test the optional.
std::optional<std::string> Text(const JsonValue& entry, const char* key) {
  JsonValue v = entry.isObject() ? entry.get(key) : JsonValue();
  if (v.isString() && !v.asString().empty()) return v.asString();
  return std::nullopt;
}

// A list of badge numbers holds the free-reroll badge.
bool HasReroll(const JsonValue& list) {
  if (!list.isArray()) return false;
  for (const JsonValue& v : list.elements()) {
    if (v.isInt() && v.asInt() == kRerollBadge) return true;
  }
  return false;
}

// The seat of an id of a badge "eff" (retid, else effid when asked).
LudoAudioPlayer* SeatOfEff(LudoAudioGameUI* screen, const JsonValue& eff, bool orEffid) {
  if (!screen || !eff.isObject()) return nullptr;
  JsonValue id = eff.get("retid");
  // With orEffid false a missing retid gives no seat at all; the transfer relies on that, while
  // the skip strike accepts either id.
  if (!id && orEffid) id = eff.get("effid");
  return id.isInt() ? screen->getPlayer(id.asInt()) : nullptr;
}

// The last shown token of the goal display of a desk, before the first hidden one.
NodeRef LastShownGoalToken(LudoAudioGameUI* screen, std::int32_t desk) {
  // Desks count from 1 and the vector from 0, so desk 1 reads element 0; anything outside the
  // vector yields an empty reference.
  if (!screen || desk < 1 || static_cast<std::size_t>(desk) > screen->img_destChess.size()) return {};
  const NodeRef& dest = screen->img_destChess[static_cast<std::size_t>(desk - 1)];
  if (!dest) return {};
  Boxed list = SceneNodeExtension::Var(dest)["chesslist"];
  const auto* table = list.getIf<Boxed::Table>();
  if (!table || !*table) return {};
  NodeRef last;
  // Keys are the texts "0", "1" and so on. With 0 and 1 active and 2 hidden the result is token 1;
  // a missing key ends the scan like a hidden token, and a hidden token 0 leaves the result empty.
  for (std::size_t i = 0; i < (*table)->size(); ++i) {
    auto it = (*table)->find(std::to_string(i));
    engine::GameObject* n = it == (*table)->end() ? nullptr : it->second.object<engine::GameObject>();
    if (!n || !n->activeSelf()) break;
    last = n;
  }
  return last;
}

}  // namespace

// Rebuilds the list that feijiMove later plays. It only ever switches the reroll on; switching it
// off is left to clearTriggerBadges.
void LudoAudioPlayer::initTriggerBadges() {
  BadgeTrigger.clear();
  const JsonValue& info = m_playerInfo;
  if (isGameStart) {
    JsonValue trigger = info.isObject() ? info.get("triggerBadges2") : JsonValue();
    if (trigger.isArray()) {
      for (const JsonValue& v : trigger.elements()) {
        if (v.isInt()) BadgeTrigger.push_back(v.asInt());
      }
      if (HasReroll(trigger)) IsUseBadgeReroll(true);
    }
  }
  // The start flag is used up here, so a second call leaves BadgeTrigger empty, while syncBadges
  // is still looked at on each call.
  isGameStart = false;
  if (HasReroll(info.isObject() ? info.get("syncBadges") : JsonValue())) IsUseBadgeReroll(true);
}

void LudoAudioPlayer::clearTriggerBadges() {
  BadgeTrigger.clear();
  IsUseBadgeReroll(false);
  for (std::size_t i = 1; i <= kBadgeSlots; ++i) {
    Show(Badge ? SceneNodeExtension::getChildByName(Badge, "badge_" + std::to_string(i)) : nullptr, false);
  }
}

void LudoAudioPlayer::freshBadge(const JsonValue& badges) {
  if (!Badge || !badges.isArray()) return;
  // Entries beyond the third are ignored, and slots beyond the list keep their state: two entries
  // touch only badge_1 and badge_2.
  const std::size_t count = std::min<std::size_t>(kBadgeSlots, badges.count());
  for (std::size_t i = 0; i < count; ++i) {
    const JsonValue entry = badges.at(i);
    engine::GameObject* slot = SceneNodeExtension::getChildByName(Badge, "badge_" + std::to_string(i + 1));
    if (!slot) continue;
    // Hidden before any check, so a slot whose entry is skipped, or whose pictures never arrive,
    // does not go on showing its former badge.
    slot->SetActive(false);
    const JsonValue type = entry.isObject() ? entry.get("type") : JsonValue();
    if (!type.isInt()) {
      Logger::info(Boxed(m_logTag + "freshBadge: badge skipped: " + entry.toJson()));
      continue;
    }
    // The type needs its full name because inside this class plain Badge means the member node. A
    // component already on the slot is reused.
    auto* badge = slot->GetComponent<::Tessaro::TrevikGame::Badge>();
    if (!badge) badge = slot->AddComponent<::Tessaro::TrevikGame::Badge>();
    badge->setType(type.asInt());
    const std::optional<std::string> frame = Text(entry, "frame");
    if (!frame) continue;
    NodeRef node(slot);
    const std::optional<std::string> icon = Text(entry, "icon");
    // The icon is requested from the frame's callback and the slot is shown from the icon's
    // callback, so it appears only when both are through. An entry without an icon stays hidden.
    GameUtil::DrawHead(ImageOf(SceneNodeExtension::getChildByName(node, "frame")), *frame,
                       [node, icon](engine::GameObject*) {
                         if (!node || !icon) return;
                         engine::GameObject* iconNode = SceneNodeExtension::getChildByName(node, "icon");
                         if (!iconNode) return;
                         GameUtil::DrawHead(ImageOf(iconNode), *icon, [node](engine::GameObject*) {
                           if (node) node->SetActive(true);
                         });
                       });
  }
}

// Plays a strike on one of this seat's tokens for each leading entry of type 15 to 17, and from
// its end a second strike on the head of the seat named in "eff", followed by the thunder there.
void LudoAudioPlayer::badge_Skip(JsonValue args) {
  const JsonValue list = args.isObject() ? args.get("triggerBadges2") : JsonValue();
  if (!list.isArray()) return;
  LudoAudioGameUI* screen = mGameUI ? mGameUI.get() : nullptr;
  engine::Ref<LudoAudioPlayer> self(this);
  for (const JsonValue& entry : list.elements()) {
    const JsonValue typeValue = entry.isObject() ? entry.get("type") : JsonValue();
    const std::int32_t type = typeValue.isInt() ? typeValue.asInt() : 0;
    // The first entry of another type ends the whole loop, not just its own turn; a missing type
    // reads as 0 and does the same.
    if (type < 15 || type > 17) break;
    NodeRef token, anchor;
    // Type 17 takes the first active token of the seat. Types 15 and 16 take the walked token, and
    // 16 also hangs the effect on the last shown goal token.
    if (type == 17) {
      for (const auto& node : mNodsChess) {
        if (node && node->activeSelf()) {
          token = node;
          break;
        }
      }
    } else {
      token = m_moveChess;
      if (type == 16) anchor = LastShownGoalToken(screen, m_deskId);
    }
    if (!token) continue;
    const JsonValue eff = entry.get("eff");
    action_badgeChess(ChessOf(token), kSkipEffect, LudoDef::ACTION_FAZHEN, anchor.get(), 1, kFazhenOffset, 1, [self, token, eff] {
      if (!self) return;
      LudoAudioGameUI* ui = self->mGameUI ? self->mGameUI.get() : nullptr;
      engine::Ref<LudoAudioPlayer> target(SeatOfEff(ui, eff, true));
      if (!target) return;
      // feijiMove reads the nick from this record for its banner, so it has to be the struck
      // seat's.
      self->badgeAffectPlayerInfo = target->getPlayerInfo();
      NodeRef head(target->mNodHead ? target->mNodHead->parent() : nullptr);
      // An entry with "rettype" still gets the strike and the thunder, but setMbPlayer is not
      // called after them.
      const bool turned = eff.has("rettype");
      self->action_badgeChess(ChessOf(token), kSkipEffect, LudoDef::ACTION_SHANDIAN, head.get(), 1, 0, kHeadStrikeScale,
                  [self, target, head, turned] {
                    engine::GameObject* thunder = head ? SceneNodeExtension::getChildByName(head, "thunder") : nullptr;
                    if (!thunder) return;
                    thunder->SetActive(true);
                    auto* view = thunder->GetComponentInChildren<engine::SkeletonView>(true);
                    if (!view) return;
                    view->Initialize(true);
                    // The animation loops, so it would go on until the completion handler hides
                    // the node after the first round.
                    view->SetAnimation(0, LudoDef::ACTION_THUNDER, true);
                    NodeRef shown(thunder);
                    // Shared, because the handler is built before Connect returns the connection
                    // that it has to disconnect.
                    auto connection = std::make_shared<engine::Connection>();
                    *connection = view->Complete().Connect(
                        [self, target, shown, turned, connection](engine::SkeletonView&, const std::string&) {
                          connection->Disconnect();
                          if (shown) shown->SetActive(false);
                          if (!turned && self && target) self->setMbPlayer(target.get());
                        });
                  });
    });
  }
}

// While isTransfer is set, checkPropInfo leaves m_propInfo alone, which keeps the pending record
// at the front until TransferToPlayer takes it.
void LudoAudioPlayer::badge_Transfer(JsonValue args) {
  if (!isTransfer) return;
  engine::Ref<LudoAudioPlayer> self(this);
  action_badgeScreen(kTransferEffect, "", [self, args] {
    if (self) self->TransferToPlayer(args);
  });
}

// Hands the first pending record to the seat in the first entry's "eff", whose own handler then
// plays it. The record is dropped even when no seat is found: [A, B] becomes [B] either way.
void LudoAudioPlayer::TransferToPlayer(JsonValue args) {
  if (m_propInfo.isArray() && m_propInfo.count() > 0) {
    JsonValue cur = m_propInfo.at(0);
    const JsonValue list = args.isObject() ? args.get("triggerBadges2") : JsonValue();
    LudoAudioPlayer* target = nullptr;
    JsonValue eff;
    if (list.isArray()) {
      Logger::info(Boxed(m_logTag + "TransferToPlayer curPropInfo:" + cur.toJson() + "to:" + list.toJson()));
      const JsonValue first = list.count() > 0 ? list.at(0) : JsonValue();
      eff = first.isObject() ? first.get("eff") : JsonValue();
      if (eff.isObject()) {
        target = SeatOfEff(mGameUI ? mGameUI.get() : nullptr, eff, false);
        if (target) badgeAffectPlayerInfo = target->getPlayerInfo();
      }
    }
    const JsonValue propid = cur.isObject() ? cur.get("propid") : JsonValue();
    if (target && propid.isInt()) {
      switch (propid.asInt()) {
        case 5: {
          JsonValue others = eff.get("others");
          JsonValue chessid = others.isObject() ? others.get("chessid") : JsonValue();
          // Without a usable chessid the handler gets null and falls back to the target seat's
          // walked token.
          target->BombHandler(cur, chessid.isInt() ? target->getChessScriptById(chessid.asInt()) : nullptr);
          break;
        }
        case 4:
          target->LuzhangHandler(cur);
          break;
        case 3:
          target->TortoiesHandler(cur);
          break;
        default:
          break;
      }
    }
    JsonValue rest = JsonValue::array();
    for (std::size_t i = 1; i < m_propInfo.count(); ++i) rest.add(m_propInfo.at(i));
    m_propInfo = rest;
  }
  // Cleared on every path, also with an empty list, so that checkPropInfo can work again.
  isTransfer = false;
}

// Shows one banner per number with a wait after each, the last included, and empties the list at
// the end.
engine::Routine LudoAudioPlayer::feijiMove() {
  if (!BadgeTrigger.empty()) Logger::info(Boxed(m_logTag + "feijiMove"));
  for (std::size_t i = 0;; ++i) {
    // The size is read afresh after each wait, so a list cleared meanwhile ends the routine
    // instead of being read past its end.
    if (i >= BadgeTrigger.size()) {
      BadgeTrigger.clear();
      co_return;
    }
    if (LudoAudioGameUI* screen = Screen()) {
      const JsonValue nick = m_playerInfo.isObject() ? m_playerInfo.get("nick") : JsonValue();
      const JsonValue other = badgeAffectPlayerInfo.isObject() ? badgeAffectPlayerInfo.get("nick") : JsonValue();
      screen->BadgeEffect(BadgeTrigger[i], nick.isString() ? nick.asString() : std::string(),
                          other.isString() ? Boxed(other.asString()) : Boxed());
    }
    co_await engine::WaitForSeconds{LudoDef::PLANE_WAITTIME};
  }
}

}  // namespace Tessaro::TrevikGame
