// The match screen's badge parts: the start and destination animation of badges 2 and 3, the
// banner pulled across the screen by the plane, and the banners of the result badges.

#include <string>
#include <string_view>

#include "engine/anim/Skeleton.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/routine/Awaitables.h"
#include "ludo/room/match/AudioChess.h"
#include "ludo/room/match/Badge.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoAudioPlayer.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/Tween.h"

namespace Tessaro::TrevikGame {

namespace {

using NodeRef = engine::Ref<engine::GameObject>;

// The gametype in which BadgeEffect shows no banner for types 2, 3 and 13; checkGameOver counts a
// player of this type as a winner with one token home.
constexpr std::int32_t kQuickGame = 3;
// The first three are seconds, the last a distance. From BadgeEffect to the end of the flight a
// banner takes 0.1 + 2.5 + 0.5 + 2.5 = 5.6 seconds, so a caller showing several in a row must wait
// at least that long between them.
constexpr float kPlaneDelay = 0.1f, kPlaneFlight = 2.5f, kPlaneHold = 0.5f, kPlaneExitMargin = 300;
constexpr double kUfoUp = 0.5, kUfoStep = 1;

void Info(const std::string& text) { Logger::info(Boxed(text)); }

void Show(const NodeRef& node, bool show) {
  if (node) node->SetActive(show);
}

AudioChess* ChessOf(const NodeRef& node) { return node ? node->GetComponent<AudioChess>() : nullptr; }

engine::SkeletonView* SkeletonOf(const NodeRef& node) {
  if (!node) return nullptr;
  auto* view = node->GetComponent<engine::SkeletonView>();
  return view ? view : node->GetComponentInChildren<engine::SkeletonView>(true);
}

// A destination animation on endchess's skeleton: the prefix and the token's colour.
void PlayDest(const NodeRef& endchess, const NodeRef& orichess, const char* prefix, bool loop) {
  engine::SkeletonView* view = SkeletonOf(endchess);
  AudioChess* chess = ChessOf(orichess);
  // The skeleton comes from one node and the colour from another, so both must be there; otherwise
  // nothing is played.
  if (!view || !chess) return;
  view->timeScale = 1;
  view->SetAnimation(0, std::string(prefix) + chess->M_Type(), loop);
}

// If the node is null or has no AudioChess, done is dropped and does not run, so whatever was
// chained to it does not start either.
void PlayToken(const NodeRef& node, const char* action, AudioChess::Action done = nullptr) {
  if (AudioChess* chess = ChessOf(node)) chess->setAction(action, 1, std::move(done));
}

// The token node of the first "chesses" record that meets pick.
template <class Pick>
NodeRef TokenOf(LudoAudioPlayer& player, const JsonValue& chesses, Pick pick) {
  for (const JsonValue& record : chesses.elements()) {
    if (!record.isObject() || !record.get("pos").isInt() || !record.get("id").isInt()) continue;
    // The search ends at the first match even if the player has no node for that id; the callers
    // therefore test the result.
    if (pick(record.get("pos").asInt())) return NodeRef(player.getChessNodeById(record.get("id").asInt()));
  }
  return {};
}

// The lambda runs for its side effect while the file's statics are initialised; the bool itself is
// not read. The strings are the names under which the methods can be called, so a rename has to
// keep both in step.
[[maybe_unused]] const bool kBadgeMethods = [] {
  using M = cc::Methods<LudoAudioGameUI>;
  M::add("BadgeEffect", &LudoAudioGameUI::BadgeEffect);
  M::add("feijiReset", &LudoAudioGameUI::feijiReset);
  M::add("badge_StartDestAndOut", &LudoAudioGameUI::badge_StartDestAndOut);
  return true;
}();

}  // namespace

// Picks the tokens by their position, lifts them with ACTION_PIECE_UP and starts AniOpen when the
// lift reports that it is done. The turn change is started separately at the end and does not wait
// for that chain.
void LudoAudioGameUI::badge_StartDestAndOut(JsonValue args) {
  if (!args.isObject() || !args.get("playerid").isInt()) return;
  engine::Ref<LudoAudioPlayer> p(getPlayer(args.get("playerid").asInt()));
  if (!p) return;
  bool t2 = false, t3 = false;
  std::int32_t wait = 0;
  const JsonValue badges = args.get("triggerBadges2");
  if (badges.isArray() && badges.count() > 0) {
    for (const JsonValue& entry : badges.elements()) {
      const JsonValue type = entry.isObject() ? entry.get("type") : JsonValue();
      if (!type.isInt()) continue;
      t2 = t2 || type.asInt() == 2;
      t3 = t3 || type.asInt() == 3;
    }
    // The wait counts the player's own BadgeTrigger entries, not the entries of triggerBadges2.
    // SetPlayerTurnDelay turns it into seconds: two entries give 2 * 6 = 12.
    wait = static_cast<std::int32_t>(p->BadgeTrigger.size());
  }
  const JsonValue chesses = args.get("chesses");
  if (chesses.isArray() && chesses.count() > 0) {
    JsonValue info = p->getPlayerInfo();
    if (info.isObject()) info.set("chesses", chesses);
    // Finds the player's seat and returns the matching destination node: seat 3 gives
    // img_destChess[2]. Slot 0 stands for not found. The lambda captures by reference, so it must
    // not be stored in the callbacks below, which run after this method has returned.
    auto cluster = [&]() -> NodeRef {
      std::size_t slot = 0;
      for (std::size_t s = 1; s < m_players.size() && s <= 4; ++s) {
        if (m_players[s] && m_players[s]->getPlayerId() == p->getPlayerId()) slot = s;
      }
      if (slot == 0 || slot > img_destChess.size()) return {};
      return img_destChess[slot - 1];
    };
    // The callbacks hold Refs instead of raw pointers because they run later, and they test self
    // before using it.
    engine::Ref<LudoAudioGameUI> self(this);
    if (t2 && t3) {
      NodeRef dest = cluster();
      // With positions -1, -2 and 14 the record at -2 becomes orichess and the one at 14
      // orichess2. The first gives the colour for the animation on "chess1", the second is set
      // down again on the board.
      NodeRef orichess = TokenOf(*p, chesses, [](std::int32_t pos) { return pos == -2; });
      NodeRef endchess(dest ? SceneNodeExtension::getChildByName(dest, "chess1") : nullptr);
      NodeRef orichess2 = TokenOf(*p, chesses, [](std::int32_t pos) { return pos >= 0; });
      if (orichess2) PlayToken(orichess2, LudoDef::ACTION_PIECE_UP);
      if (orichess) {
        PlayToken(orichess, LudoDef::ACTION_PIECE_UP, [self, p, orichess, endchess, orichess2] {
          if (self) self->StartCoroutine(self->AniOpen(p, orichess, endchess, true, true, orichess2));
        });
      }
    } else if (t2) {
      // Badge 2 alone takes the first token that is at neither -1 nor -2; no destination node is
      // involved.
      NodeRef orichess = TokenOf(*p, chesses, [](std::int32_t pos) { return pos != -1 && pos != -2; });
      if (orichess) {
        PlayToken(orichess, LudoDef::ACTION_PIECE_UP, [self, p, orichess] {
          if (self) self->StartCoroutine(self->AniOpen(p, orichess, {}, true, false, {}));
        });
      }
    } else if (t3) {
      NodeRef dest = cluster();
      NodeRef orichess = TokenOf(*p, chesses, [](std::int32_t pos) { return pos == -2; });
      NodeRef endchess(dest ? SceneNodeExtension::getChildByName(dest, "chess1") : nullptr);
      if (orichess) {
        PlayToken(orichess, LudoDef::ACTION_PIECE_UP, [self, p, orichess, endchess] {
          if (self) self->StartCoroutine(self->AniOpen(p, orichess, endchess, false, true, {}));
        });
      }
    }
  }
  // Past the two early returns the turn passes on in every case, even when no badge type matched
  // or no token was found.
  StartCoroutine(SetPlayerTurnDelay(wait, args));
}

// Plays one of three timelines: both badges take 0.5 + 1 seconds, badge 2 alone takes 1, badge 3
// alone takes 1 + 1. The arguments are taken by value because the routine goes on after its caller
// has returned.
engine::Routine LudoAudioGameUI::AniOpen(engine::Ref<LudoAudioPlayer> player, NodeRef orichess, NodeRef endchess,
                                         bool type_2, bool type_3, NodeRef orichess2) {
  Info("LudoAudioGameUI AniOpen ");
  Show(orichess, false);
  co_await engine::EndOfFrame{};
  if (!player) {
    Info("player === null");
    co_return;
  }
  player->initPlayerPath(false);
  if (type_2 && type_3) {
    if (endchess && orichess && orichess2) {
      Show(endchess, false);
      Show(orichess2, false);
      PlayDest(endchess, orichess, "qizi_ufo_1_", false);
      PlayToken(orichess2, LudoDef::ACTION_PIECE_UP);
    }
    co_await engine::WaitForSeconds{kUfoUp};
    // The nodes are tested again after each wait, so one that is gone by then costs its own step
    // and not the rest of the routine.
    if (endchess && orichess && orichess2) {
      Show(endchess, true);
      Show(orichess2, true);
      PlayDest(endchess, orichess, "qizi_ufo_2_", false);
      // The callback holds its own Ref, so it does not depend on the routine's frame still being
      // there when the token has come down and switches to ACTION_STATIC.
      NodeRef token = orichess2;
      PlayToken(orichess2, LudoDef::ACTION_PIECE_DOWN, [token] { PlayToken(token, LudoDef::ACTION_STATIC); });
    }
    co_await engine::WaitForSeconds{kUfoStep};
    if (orichess && endchess) PlayDest(endchess, orichess, "win_static_", true);
  } else if (type_2) {
    if (orichess) {
      Show(orichess, false);
      PlayToken(orichess, LudoDef::ACTION_PIECE_UP);
    }
    co_await engine::WaitForSeconds{kUfoStep};
    if (orichess) {
      Show(orichess, true);
      NodeRef token = orichess;
      PlayToken(orichess, LudoDef::ACTION_PIECE_DOWN, [token] { PlayToken(token, LudoDef::ACTION_STATIC); });
    }
  } else if (type_3) {
    if (endchess && orichess) {
      Show(endchess, false);
      PlayDest(endchess, orichess, "qizi_ufo_1_", false);
    }
    co_await engine::WaitForSeconds{kUfoStep};
    if (endchess && orichess) {
      Show(endchess, true);
      PlayDest(endchess, orichess, "qizi_ufo_2_", false);
    }
    co_await engine::WaitForSeconds{kUfoStep};
    if (endchess && orichess) PlayDest(endchess, orichess, "win_static_", true);
  }
}

void LudoAudioGameUI::BadgeEffect(std::int32_t type, std::string content, Boxed player) {
  // These types return before the reset, so a banner already in flight carries on. The returns
  // further down come after feijiReset and leave the plane stopped at its start.
  if (type == 0 || type == 1 || (type >= 20 && type <= 24)) return;
  feijiReset(false);
  const JsonValue states = getGameStates();
  const JsonValue gametype = states.isObject() ? states.get("gametype") : JsonValue();
  if (gametype.isInt() && gametype.asInt() == kQuickGame && (type == 2 || type == 3 || type == 13)) return;
  const auto& keys = LudoDef::BadgeType();
  // Keeps the index into keys in range; an empty key marks a type without a banner.
  if (type < 0 || static_cast<std::size_t>(type) >= keys.size() || keys[static_cast<std::size_t>(type)].empty()) {
    Info("LudoAudioGameUI BadgeEffect: no banner for type " + std::to_string(type));
    return;
  }
  // The content comes first and the player's text second, and the banner text has to use them in
  // that order. BadgeResult passes no player, so its banners get one text.
  std::vector<Boxed> texts{Boxed(content)};
  if (!player.isEmpty()) texts.emplace_back(player.toText());
  // Set before the flight starts, because feijiMoveDelay measures the width of the content node
  // and both of its stops depend on it.
  if (feijiHenfu) LangTool::setUIText(feijiHenfu, keys[static_cast<std::size_t>(type)], texts);
  engine::Ref<LudoAudioGameUI> self(this);
  // Registered under the name that Invoke is given below, so the two strings must stay the same.
  RegisterMessage("feijiMoveDelay", [self] {
    if (self) self->feijiMoveDelay();
  });
  Invoke("feijiMoveDelay", kPlaneDelay);
}

void LudoAudioGameUI::feijiMoveDelay() {
  Info("LudoAudioGameUI feijiMoveDelay");
  if (!NodeAudiofeiji) return;
  NodeRef content(SceneNodeExtension::getChildByName(NodeAudiofeiji, "content"));
  const float w = content ? SceneNodeExtension::getWidth(content) : 0;
  // The height stays at planeEndPos.y throughout. With a width of 800 and planeEndPos.x at -600
  // the plane halts at -400, holds for half a second and leaves for -600 - 800 - 300 = -1700,
  // which takes the whole banner past the end point.
  SceneNodeExtension::runAction(
      NodeAudiofeiji, cc::sequence(cc::moveTo(kPlaneFlight, -0.5f * w, planeEndPos.y), cc::delayTime(kPlaneHold),
                                   cc::moveTo(kPlaneFlight, planeEndPos.x - w - kPlaneExitMargin, planeEndPos.y)));
}

// Puts the plane back at its start and ends its running actions; with cleanall it also drops the
// registrations of the Audiofeiji component. BadgeEffect and clearDesk pass false and keep those.
void LudoAudioGameUI::feijiReset(bool cleanall) {
  Info(std::string("LudoAudioGameUI feijiReset cleanall==") + (cleanall ? "true" : "false"));
  if (!NodeAudiofeiji) return;
  SceneNodeExtension::setPosition(NodeAudiofeiji, planeOriPos.x, planeOriPos.y);
  SceneNodeExtension::stopAllActions(NodeAudiofeiji);
  if (cleanall) {
    if (auto* plane = NodeAudiofeiji->GetComponent<Audiofeiji>()) plane->UnRegisterAll();
  }
}

engine::Routine LudoAudioGameUI::BadgeResult() {
  if (!resultBadge.isArray() || resultBadge.count() == 0) co_return;
  Info("LudoAudioGameUI BadgeResult start");
  // The loop works on its own value because cache_result can replace resultBadge while the routine
  // is waiting.
  const JsonValue badges = resultBadge;
  for (const JsonValue& entry : badges.elements()) {
    const JsonValue type = entry.isObject() ? entry.get("type") : JsonValue();
    if (!type.isInt()) {
      Info("LudoAudioGameUI BadgeResult: entry skipped: " + entry.toJson());
      continue;
    }
    const JsonValue reward = entry.get("rewardNum");
    // A text is used as it stands, so "50" appears without quotes; another value becomes its JSON
    // text, and a missing one an empty string.
    std::string content = reward.isString() ? reward.asString() : reward ? reward.toJson() : std::string();
    BadgeEffect(type.asInt(), content, Boxed());
    // BadgeEffect resets the plane on its next call, so this wait has to cover a whole flight. An
    // entry whose type has no banner waits just as long.
    co_await engine::WaitForSeconds{LudoDef::PLANE_WAITTIME};
  }
  resultBadge = JsonValue();
}

// The scene references of the banner plane.
void LudoAudioGameUIBadgeFields(engine::ComponentRegistry::Builder<LudoAudioGameUI>& b) {
  using S = LudoAudioGameUI;
  b.Field("NodeAudiofeiji", &S::NodeAudiofeiji)
      .Field("feijiHenfu", &S::feijiHenfu)
      .Field("planeOriPos", &S::planeOriPos)
      .Field("planeEndPos", &S::planeEndPos);
}

}  // namespace Tessaro::TrevikGame
