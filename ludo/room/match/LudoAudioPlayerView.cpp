// The seat's player view: nick, head picture and frames, marks, microphone and speaking state,
// the experience won, chat bubbles and the head buttons.

#include <string>

#include "engine/anim/Skeleton.h"
#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "ludo/room/match/Ludo.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoAudioPlayer.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/Tween.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

namespace {

using NodeRef = engine::Ref<engine::GameObject>;

// Pictures shorter than this are names of built-in pictures, not links.
constexpr std::size_t kLinkLength = 10;
// The rise is added to the label's resting y, and the arrow offset is used with either sign, so
// one value serves both sides.
constexpr float kExpSeconds = 2, kExpRise = 200, kChatSeconds = 5, kChatScale = 0.695f, kChatArrowX = 100;

// A null node is passed over, so callers may hand in scene references that were not set.
void Show(const NodeRef& node, bool show) {
  if (node) node->SetActive(show);
}

engine::CanvasText* LabelOf(engine::GameObject* node) {
  return node ? node->GetComponent<engine::CanvasText>() : nullptr;
}

// Gives an empty reference when the node is null or carries no image, so the result may be null at
// the calls that take it.
engine::Ref<engine::CanvasImage> ImageOf(const NodeRef& node) {
  return engine::Ref<engine::CanvasImage>(node ? node->GetComponent<engine::CanvasImage>() : nullptr);
}

// A text value of the record: texts as they are, numbers as digits, anything else none.
std::optional<std::string> TextField(const JsonValue& record, const char* key) {
  // A value that is not an object is never asked for a key. An empty text still counts as present:
  // only a missing or differently typed value gives none, and the branches in refPlayerInfoView
  // rest on that difference.
  JsonValue v = record.isObject() ? record.get(key) : JsonValue();
  if (v.isString()) return v.asString();
  if (v.isInt()) return std::to_string(v.asInt());
  return std::nullopt;
}

void SetInteractable(const NodeRef& node, bool on) {
  if (auto* button = node ? node->GetComponent<engine::CanvasButton>() : nullptr) button->interactable = on;
}

// The lambda runs while this file's statics are initialised, and its result is only a peg to hang
// that on. Methods are found by these texts, so a renamed method must keep its text or every
// caller using it has to change too.
[[maybe_unused]] const bool kViewMethods = [] {
  using M = cc::Methods<LudoAudioPlayer>;
  M::add("setExpAni", &LudoAudioPlayer::setExpAni);
  M::add("setVolOpen", &LudoAudioPlayer::setVolOpen);
  M::add("showChat", &LudoAudioPlayer::showChat);
  M::add("action_chat", &LudoAudioPlayer::action_chat);
  M::add("chatover", &LudoAudioPlayer::chatover);
  M::add("micClick", &LudoAudioPlayer::micClick);
  M::add("onHeadClick", &LudoAudioPlayer::onHeadClick);
  M::add("onHeadItemClick", &LudoAudioPlayer::onHeadItemClick);
  M::add("touchHead", &LudoAudioPlayer::touchHead);
  M::add("cancelAutoClick", &LudoAudioPlayer::cancelAutoClick);
  return true;
}();

}  // namespace

// Remembers where the screen's item animation node stands at this moment. Without a screen or that
// node the earlier position is kept.
void LudoAudioPlayer::resetView() {
  if (auto* nick = LabelOf(mLabNick.get())) nick->text.clear();
  LudoAudioGameUI* screen = Screen();
  if (screen && screen->mNodAniItem) m_initItemAniPos = screen->mNodAniItem->transform().position();
}

// Redraws from m_playerInfo, which must be filled before the call. Each part decides for itself
// whether it is shown, so a record holding only an avatar shows the head and hides the nick and
// its background.
void LudoAudioPlayer::refPlayerInfoView(std::int32_t boardId) {
  m_boardId = boardId;
  const JsonValue& info = m_playerInfo;
  const std::optional<std::string> nick = TextField(info, "nick");
  const std::optional<std::string> id = TextField(info, "id");
  engine::CanvasText* label = LabelOf(mLabNick.get());
  // Either value is enough to show the background. With an id but no nick, the first branch below
  // leaves the label empty while the frame is still drawn.
  if (nick || id) {
    if (label) {
      if (cfg::isPlatTrelk && !cfg::SHOW_TEST) {
        // The full nick has to be in the label first, because this formatNick is given the label
        // rather than a text.
        label->text = nick.value_or("");
        label->text = Tools::formatNick(*label, 8);
      } else {
        label->text = id.value_or("");
      }
    }
    Show(mNodNickBg, true);
    GameUtil::DrawNickFrame(TextField(info, "nameFrame"), mNodNickBg);
  } else {
    if (label) label->text.clear();
    Show(mNodNickBg, false);
  }

  const std::optional<std::string> avatar = TextField(info, "avatar");
  if (avatar) {
    Show(mNodHead, true);
    // The length must exceed 10: a 7-character name such as "head_03" gives the default head,
    // while a text of 11 characters or more is passed on unchanged.
    GameUtil::DrawHead(ImageOf(mNodHead), avatar->size() > kLinkLength ? *avatar : "defaulthead", nullptr, false);
  } else {
    Show(mNodHead, false);
  }

  const std::optional<std::string> frame = TextField(info, "headFrame");
  // Unlike the avatar, a short or missing frame has no default picture; the node is hidden
  // instead.
  if (frame && frame->size() > kLinkLength) {
    Show(mNodHeadFrame, true);
    GameUtil::DrawHead(ImageOf(mNodHeadFrame), *frame, nullptr, false);
  } else {
    Show(mNodHeadFrame, false);
  }

  JsonValue badges = info.isObject() ? info.get("badges") : JsonValue();
  if (badges.isArray() && badges.count() > 0) freshBadge(badges);
  Show(mNodInitChessBg, true);
}

void LudoAudioPlayer::setOffline(bool v) {
  m_isOffline = v;
  Show(img_offline, false);  // the offline state is kept, not shown
}

// The flag is stored for every seat, but only the local user's seat shows the mark and switches
// the screen's tip. Turning it on clears the selection state whichever seat it is.
void LudoAudioPlayer::setAuto(bool v) {
  m_isAuto = v;
  if (isMine()) {
    Show(img_auto, v);
    if (LudoAudioGameUI* screen = Screen()) screen->showAutoTip(v);
  } else {
    Show(img_auto, false);
  }
  if (v) clearOtherChessSelectState(0);
}

void LudoAudioPlayer::setGVP(bool on) {
  m_isGVP = on;
  Show(img_gvp, on);
}

void LudoAudioPlayer::checkMineView() {
  // Other desks return before anything changes, so their microphone buttons and prop button stay
  // as they were.
  if (m_deskId != 1) return;
  SetInteractable(node_micon, true);
  SetInteractable(node_micoff, true);
  LudoAudioGameUI* screen = Screen();
  Show(mBtnUseProp, screen && (screen->m_isVipRoom || screen->m_isAudioPKRoom) && screen->m_isWatcher);
}

// Exactly one of the two microphone nodes is visible after the call, and the volume background
// follows the open one.
void LudoAudioPlayer::setMicOpen(bool open) {
  m_isMicOpen = open;
  Show(node_micon, open);
  Show(node_micoff, !open);
  Show(node_volbg, open);
}

// The sender is only logged. The state arrives as text and must be a whole number before it is
// sent on with the player's openid.
void LudoAudioPlayer::micClick(std::string sender, std::string state) {
  Debug("micClick sender:" + sender + ",state:" + state);
  // Only the local user switches a microphone, and only their own.
  if (!isMine()) return;
  std::int32_t status = 0;
  try {
    std::size_t used = 0;
    status = std::stoi(state, &used);
    // std::stoi stops at the first character that is no digit, so "1a" would pass as 1; used is
    // then 1 against a size of 2 and the text is refused. Empty and out-of-range texts throw by
    // themselves and end in the same handler.
    if (used != state.size()) throw std::invalid_argument(state);
  } catch (const std::exception&) {
    Logger::info(Boxed(m_logTag + "micClick: state " + state + " is no number"));
    return;
  }
  if (LudoAudioGameUI* screen = Screen()) screen->changeGameMic(TextField(m_playerInfo, "openid").value_or(""), status);
}

void LudoAudioPlayer::setVolOpen(bool open) {
  m_isVolOpen = open;
  playVolAni(open);
}

// The node is activated before its looped animation starts, and the track is cleared before the
// node is hidden. A skeleton without an animation state is left alone, though the node still
// appears.
void LudoAudioPlayer::playVolAni(bool play) {
  if (!node_yuyin) return;
  auto* skeleton = node_yuyin->GetComponentInChildren<engine::SkeletonView>(true);
  if (play) {
    node_yuyin->SetActive(true);
    if (skeleton && skeleton->HasAnimationState()) skeleton->SetAnimation(0, "animation", true);
  } else {
    if (skeleton) skeleton->ClearTrack();
    node_yuyin->SetActive(false);
  }
}

// Opening with 50 shows "+50" and starts the rise. Opening with zero or less only stores the flag:
// it neither starts a rise nor stops one already running.
void LudoAudioPlayer::setExpAni(bool open, std::int32_t amount) {
  m_isExpAni = open;
  if (!lab_exp) return;
  if (open && amount > 0) {
    if (auto* label = LabelOf(lab_exp.get())) label->text = "+" + std::to_string(amount);
    playExpAni(true);
  } else if (!open) {
    playExpAni(false);
  }
}

void LudoAudioPlayer::playExpAni(bool play) {
  if (!lab_exp) return;
  // Everything is put back to rest before a new run. Without the stop, an earlier sequence would
  // keep moving and fading the label, and its closing callback would hide it in the middle of the
  // new run.
  SceneNodeExtension::stopAllActions(lab_exp);
  lab_exp->transform().SetLocalPosition(mInitExpPos);
  SceneNodeExtension::opacity(lab_exp, 255);
  Show(node_exp, true);
  lab_exp->SetActive(play);
  if (!play) return;
  NodeRef label = lab_exp;
  const glm::vec3 start = mInitExpPos;
  // Fade and rise run side by side, then the callback restores the label. With a resting y of 40
  // it climbs to 240 in 2 seconds. The callback holds copies of the label and the start point, not
  // this, so it does not depend on the view.
  SceneNodeExtension::runAction(
      label, cc::sequence(cc::spawn(cc::fadeOut(kExpSeconds), cc::moveTo(kExpSeconds, start.x, start.y + kExpRise)),
                          cc::callFunc([label, start] {
                            if (!label) return;
                            label->transform().SetLocalPosition(start);
                            SceneNodeExtension::opacity(label, 255);
                            label->SetActive(false);
                          })));
}

// Call this while the label is at rest and before the first playExpAni. Taken during a rise, the
// raised point would become the new base for later runs.
void LudoAudioPlayer::SetInitExpPos() {
  if (lab_exp) mInitExpPos = lab_exp->transform().localPosition();
}

// Hiding also empties the text, so an old message cannot flash up later. Showing fills text and
// picture first and activates the bubble last; the picture follows getChatId, not the text.
void LudoAudioPlayer::showChat(bool show, std::string text) {
  if (!node_chat) return;
  if (!show) {
    node_chat->SetActive(false);
    if (auto* label = LabelOf(lab_chat.get())) label->text.clear();
    return;
  }
  if (auto* label = LabelOf(lab_chat.get())) label->text = Tools::formatNick(text, 30);
  if (Ludo* app = Ludo::current(); app && node_chat_img) {
    app->setSpriteFrameByPath(ImageOf(node_chat_img), Ludo::getChatPathById(getChatId()), nullptr);
  }
  node_chat->SetActive(true);
  Tools::doTweenAction(node_chat, kChatSeconds);
}

// Replaces the seat's bubble with a fresh copy of the screen's prefab. Old bubbles go first, even
// when no prefab is found. Type 1 shows an arrow with text, type 2 the face, and other types leave
// these three parts hidden.
void LudoAudioPlayer::action_chat(std::int32_t type, JsonValue payload) {
  if (!mNodPlayerEff) return;
  SceneNodeExtension::destroyAllChildren(mNodPlayerEff);
  LudoAudioGameUI* screen = Screen();
  engine::GameObject* fab = screen ? screen->getChatFab() : nullptr;
  if (!fab) return;
  engine::GameObject* bubble = engine::Instantiate(fab, mNodPlayerEff.get());
  bubble->transform().SetLocalScale({kChatScale, kChatScale, 1});
  bubble->SetActive(true);
  NodeRef node(bubble);
  for (const char* part : {"right_ar", "left_ar", "face"}) Show(SceneNodeExtension::getChildByName(node, part), false);
  std::string text;
  std::int32_t phrase = -1;
  JsonValue t = payload.isObject() ? payload.get("text") : JsonValue();
  JsonValue n = payload.isObject() ? payload.get("n") : JsonValue();
  // A written text wins over a phrase number. It leaves phrase at -1, which later keeps the voice
  // from playing.
  if (t.isString()) {
    text = t.asString();
  } else if (n.isInt()) {
    phrase = n.asInt();
    if (Ludo* app = Ludo::current()) text = app->getSpeakRes(m_sexId, phrase);
  }
  if (type == 2) Show(SceneNodeExtension::getChildByName(node, "face"), true);
  if (type != 1) return;
  // Distance 0 takes the left arrow at x 100; any other value takes the right arrow at x -100. If
  // the arrow is missing, the method ends here without text or voice.
  engine::GameObject* arrow = SceneNodeExtension::getChildByName(node, mIntPosChatDis == 0 ? "left_ar" : "right_ar");
  if (!arrow) return;
  NodeRef side(arrow);
  SceneNodeExtension::setX(side, mIntPosChatDis == 0 ? kChatArrowX : -kChatArrowX);
  if (auto* label = LabelOf(SceneNodeExtension::getChildByName(side, "txt"))) label->text = text;
  side->SetActive(true);
  if (auto* skeleton = arrow->GetComponentInChildren<engine::SkeletonView>(); skeleton && skeleton->HasAnimationState()) {
    skeleton->SetAnimation(0, "speak", false);
  }
  Show(mNodPlayerEff, true);
  if (phrase >= 0) {
    if (Ludo* app = Ludo::current()) {
      // Sound names count from 1 while phrases count from 0: phrase 3 with m_sexId 0 plays
      // "DDZ/Woman/yuyin/yuyin_4-1".
      app->playSound(std::string(m_sexId < 1 ? "DDZ/Woman/yuyin/yuyin_" : "DDZ/Man/yuyin/yuyin_") +
                     std::to_string(phrase + 1) + "-1");
    }
  }
}

void LudoAudioPlayer::chatover() {
  if (mNodPlayerEff) SceneNodeExtension::destroyAllChildren(mNodPlayerEff);
}

void LudoAudioPlayer::setPlayerScore(std::string text) {
  if (auto* label = LabelOf(mLabScore.get())) label->text = text;
}

void LudoAudioPlayer::onHeadClick(std::string corner) {
  if (LudoAudioGameUI* screen = Screen()) screen->onHeadClick(corner);
}

void LudoAudioPlayer::onHeadItemClick(std::string corner) {
  if (LudoAudioGameUI* screen = Screen()) screen->onHeadItemClick(corner);
}

void LudoAudioPlayer::touchHead() {
  if (LudoAudioGameUI* screen = Screen()) screen->cancelAuto();
}

// Both texts are ignored; the call has the same effect as touching the head.
void LudoAudioPlayer::cancelAutoClick(std::string, std::string) { touchHead(); }

}  // namespace Tessaro::TrevikGame

namespace Tessaro::TrevikGame {

// The scene references of the player view and the badge row.
void LudoAudioPlayerViewFields(engine::ComponentRegistry::Builder<LudoAudioPlayer>& b) {
  using P = LudoAudioPlayer;
  // Each text ties a scene reference to its member, so a renamed member must keep its text for
  // scenes that use it.
  b.Field("mLabNick", &P::mLabNick)
      .Field("mLabScore", &P::mLabScore)
      .Field("mNodNickBg", &P::mNodNickBg)
      .Field("mNodHead", &P::mNodHead)
      .Field("mNodHeadFrame", &P::mNodHeadFrame)
      .Field("img_offline", &P::img_offline)
      .Field("img_gvp", &P::img_gvp)
      .Field("node_exp", &P::node_exp)
      .Field("lab_exp", &P::lab_exp)
      .Field("node_micon", &P::node_micon)
      .Field("node_micoff", &P::node_micoff)
      .Field("node_volbg", &P::node_volbg)
      .Field("node_yuyin", &P::node_yuyin)
      .Field("node_chat", &P::node_chat)
      .Field("node_chat_img", &P::node_chat_img)
      .Field("lab_chat", &P::lab_chat)
      .Field("Badge", &P::Badge);
}

}  // namespace Tessaro::TrevikGame
