/*
 * Shows the running match's settings and prizes and drives the music and effect switches.
 * refWinData fills the labels and, from the current volumes, picks the visible node of each on/off
 * pair; those nodes then serve as the record of what is switched on. A press goes from btnClick
 * through Switch to a report handler, either by way of the host or at once. The handler changes
 * the nodes, the audio and the player's stored setting, and does so only on a true answer. Between
 * press and answer, m_isMusicOn and m_isSoundOn hold the wanted value.
 */
#include "ludo/room/windows/WinSetScore.h"

#include <cstdint>
#include <optional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Numbers.h"
#include "ludo/room/match/Ludo.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/AudioManager.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

namespace {

[[maybe_unused]] const bool kMethods = [] {
  using M = cc::Methods<WinSetScore>;
  M::add("refWinData", &WinSetScore::refWinData);
  M::add("btnClick", &WinSetScore::btnClick);
  M::add("reportGameMusic", &WinSetScore::reportGameMusic);
  M::add("reportGameSound", &WinSetScore::reportGameSound);
  return true;
}();

void Show(const engine::Ref<engine::GameObject>& node, bool on) {
  if (node) node->SetActive(on);
}

// Reads the node's own flag, so a hidden parent does not matter; a missing node counts as not
// shown.
bool Shown(const engine::Ref<engine::GameObject>& node) { return node && node->activeSelf(); }

void SetText(const engine::Ref<engine::CanvasText>& label, const std::string& text) {
  if (label) label->text = text;
}

JsonValue Get(const JsonValue& v, std::string_view key) { return v.isObject() ? v.get(key) : JsonValue(); }
// Anything but a whole number becomes 0, which the callers treat as an unknown kind or type, or as
// a cost of nothing.
std::int64_t Whole(const JsonValue& v) { return v.isInt() || v.isLong() ? v.asLong() : 0; }
std::string Flag(bool v) { return Boxed(v).toText(); }
std::string TextOr(const JsonValue& v, const char* fallback) { return v ? v.toText() : std::string(fallback); }

}  // namespace

std::string WinSetScore::notifyName() const { return LudoDef::EVENTS::NOTIFY_SETSCORE; }

// Stays hidden until refWinData has run and decided by platform.
void WinSetScore::Awake() { Show(btnExit, false); }

void WinSetScore::OnEnable() {
  // This override replaces the base's version, so the base's own enabling work has to be called;
  // OnDisable does the same.
  UIWindowBase::OnEnable();
  engine::Ref<WinSetScore> self(this);
  UIWindow::connectButtons(gameObject(), [self] {
    if (self) self->btnClick();
  }, {}, m_controls);
}

void WinSetScore::OnDisable() {
  UIWindowBase::OnDisable();
  m_controls.Clear();
}

void WinSetScore::refWinData(const Boxed& dataInfo) {
  m_sceneScript = dynamic_cast<LudoAudioGameUI*>(screen());
  if (!m_sceneScript) m_sceneScript = gameObject()->GetComponentInParent<LudoAudioGameUI>();
  const JsonValue* given = dataInfo.getIf<JsonValue>();
  m_data = given ? *given : JsonValue();
  AudioManager* audio = AudioManager::getInstance();
  const std::int32_t music = audio ? audio->getMusicVolume() : 0;
  const std::int32_t effects = audio ? audio->getSoundVolume() : 0;
  Logger::info("musicVol:" + std::to_string(music) + ",audioVal:" + std::to_string(effects));
  // A volume above 0 shows the "on" node and exactly 0 the "off" node: 30 shows mNodMusicOn alone.
  // Without an audio manager both volumes count as 0 and both switches show off.
  Show(mNodMusicOn, music > 0);
  Show(mNodMusicOff, music == 0);
  Show(mNodAudioOn, effects > 0);
  Show(mNodAudioOff, effects == 0);
  const JsonValue states = Get(m_data, "states");
  Prizes(static_cast<std::int32_t>(Whole(Get(m_data, "ptype"))), states);
  // The three game types have a name; another type (or none) shows none.
  const std::int64_t type = Whole(Get(states, "gametype"));
  // The range is tested on the 64-bit value, so the cast to 32 bits sees nothing but 1, 2 or 3.
  SetText(lab_gametype, type >= 1 && type <= 3 ? LangManager::getInstance()->getLocalString(
                                                     GameUtil::getLangIdByGameType(static_cast<std::int32_t>(type)))
                                               : std::string());
  Show(btnExit, !cfg::isPlatTrelk);
}

void WinSetScore::Prizes(std::int32_t ptype, const JsonValue& states) {
  if (ptype == 1 || ptype == 4) {
    const JsonValue prizes = Get(states, "wingold2");
    const bool listed = prizes.isArray();
    SetText(lab_gamecost, listed && prizes.count() > 0 ? TextOr(prizes.at(0), "") : std::string());
    // The second place appears for exactly two prizes: [800, 200] shows both, while [800] or a
    // list of three shows just the first.
    const bool second = listed && prizes.count() == 2;
    Show(node_player2, second);
    if (second) SetText(labJiangchiNum2, TextOr(prizes.at(1), ""));
  } else if (ptype == 3) {
    // A tower room has a single reward, so the second place is hidden; a missing amount reads "0".
    Show(node_player2, false);
    const JsonValue reward = Get(states, "levelreward");
    SetText(lab_gamecost, TextOr(Get(reward, "itemn"), "0"));
  } else if (ptype == 5) {
    // The pool: entry cost times players, shared out in whole per cent. The player count is
    // one of the pools' before any arithmetic; a pool that does not fit (or a negative cost)
    // shows no prize.
    const std::int64_t players = Whole(Get(states, "playern"));
    // The cast yields nothing when the number does not fit. A plain cast would wrap: 4294967298
    // players would be looked up as 2.
    const std::optional<std::int32_t> count = engine::CheckedCast<std::int32_t>(players);
    if (!count) return;
    const auto shares = GameDef::GAME_POOLS.find(*count);
    if (shares == GameDef::GAME_POOLS.end()) return;
    // A match with the first player count of GAME_PLAYERN shows one prize; larger or other listed
    // counts also show the second place.
    const bool two = players == GameDef::GAME_PLAYERN[0];
    Show(node_player2, !two);
    const std::int64_t cost = Whole(Get(states, "cost"));
    std::int64_t pool = 0;
    // The builtin returns true when the product overflows and otherwise writes it to pool: cost
    // 500 with 4 players gives 2000. A cost of 0 passes and gives prizes of 0.
    if (cost < 0 || __builtin_mul_overflow(cost, players, &pool)) {
      Logger::info("WinSetScore the prize pool does not fit: cost " + std::to_string(cost) + " x players " +
                   std::to_string(players));
      // Both labels are emptied, so no prize from an earlier filling stays beside a pool that
      // could not be worked out.
      SetText(lab_gamecost, "");
      SetText(labJiangchiNum2, "");
      return;
    }
    // pool * share / 100 without the product, which may not fit: whole hundreds first.
    auto prize = [pool](std::int64_t share) { return std::to_string(pool / 100 * share + pool % 100 * share / 100); };
    // Relies on each entry of GAME_POOLS having at least one share; the second is tested for
    // below.
    SetText(lab_gamecost, prize(shares->second[0]));
    if (!two && shares->second.size() > 1) SetText(labJiangchiNum2, prize(shares->second[1]));
  }
}

void WinSetScore::btnClick() {
  const std::string name = UIWindow::selectedName();
  Logger::info("WinSetScore btnClick btnname:" + name);
  if (name == "btn_bgm_on" || name == "btn_bgm_off") {
    // The button's name tells the present state, so pressing "btn_bgm_on" asks for off. The member
    // must be set before Switch, because outside the host the handler runs inside that call and
    // reads it.
    m_isMusicOn = name == "btn_bgm_off";
    // The other switch's state is read from its node, not from m_isSoundOn, which stays false
    // until the effects button is first pressed and does not follow the volumes.
    Switch(m_isMusicOn, Shown(mNodAudioOn), &WinSetScore::reportGameMusic);
  } else if (name == "btn_sound_on" || name == "btn_sound_off") {
    m_isSoundOn = name == "btn_sound_off";
    Switch(Shown(mNodMusicOn), m_isSoundOn, &WinSetScore::reportGameSound);
  } else if (name == "bg_close") {
    close();
  } else if (name == "btn_exit") {
    if (m_sceneScript) m_sceneScript->showQuit();
  }
}

void WinSetScore::Switch(bool music, bool sound, void (WinSetScore::*handler)(JsonValue)) {
  // Outside the host an answer of the same shape is made up on the spot, so the report handlers
  // have one path for both cases.
  if (!cfg::isPlatTrelk) {
    (this->*handler)(JsonValue::parse(R"({"result":true})"));
    return;
  }
  JsonValue payload = JsonValue::object();
  payload.set("bgMusicSwitch", music);
  payload.set("dynamicMusicSwitch", sound);
  engine::Ref<WinSetScore> self(this);
  // The host may answer after the window has gone, so the reference is tested before the handler
  // runs.
  SdkManager::getInstance()->request("switchSound", payload, [self, handler](const JsonValue& infos) {
    if (self) (self.get()->*handler)(infos);
  });
}

bool WinSetScore::Taken(const char* report, const JsonValue& infos, const char* field, bool value) {
  Logger::info(std::string("WinSetScore ") + report + " infos====" + (infos ? infos.toJson() : std::string("null")) +
               ",this." + field + "==" + Flag(value));
  const JsonValue result = Get(infos, "result");
  // Only a boolean true counts: a missing result, the text "true" or the number 1 is a refusal.
  return result.isBoolean() && result.asBool();
}

void WinSetScore::reportGameMusic(JsonValue infos) {
  // On a refusal nothing below runs, so the nodes go on showing the state that is still in force.
  if (!Taken("reportGameMusic", infos, "m_isMusicOn", m_isMusicOn)) return;
  Show(mNodMusicOn, m_isMusicOn);
  Show(mNodMusicOff, !m_isMusicOn);
  if (AudioManager* audio = AudioManager::getInstance()) {
    audio->switchMusic(m_isMusicOn);
    // Music is switched on first and a track started only if none is playing, so a track already
    // running is not started over.
    if (m_isMusicOn && !audio->isMusicPlaying()) Ludo::getInstance()->playMusic("bgmusic");
  }
  // Uses the same key as the request to the host.
  Player::getInstance()->setTrelkInfoBykey("bgMusicSwitch", m_isMusicOn);
}

// Works like reportGameMusic, except that effects have no running track to start.
void WinSetScore::reportGameSound(JsonValue infos) {
  if (!Taken("reportGameSound", infos, "m_isSoundOn", m_isSoundOn)) return;
  Show(mNodAudioOn, m_isSoundOn);
  Show(mNodAudioOff, !m_isSoundOn);
  if (AudioManager* audio = AudioManager::getInstance()) audio->switchSound(m_isSoundOn);
  Player::getInstance()->setTrelkInfoBykey("dynamicMusicSwitch", m_isSoundOn);
}

}  // namespace Tessaro::TrevikGame

// Members not listed here, such as m_data and m_sceneScript, are set by refWinData at run time.
TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::WinSetScore, "Tessaro.TrevikGame.WinSetScore",
                          .Field("mNodMusicOn", &Tessaro::TrevikGame::WinSetScore::mNodMusicOn)
                          .Field("mNodMusicOff", &Tessaro::TrevikGame::WinSetScore::mNodMusicOff)
                          .Field("mNodAudioOn", &Tessaro::TrevikGame::WinSetScore::mNodAudioOn)
                          .Field("mNodAudioOff", &Tessaro::TrevikGame::WinSetScore::mNodAudioOff)
                          .Field("btnExit", &Tessaro::TrevikGame::WinSetScore::btnExit)
                          .Field("lab_gametype", &Tessaro::TrevikGame::WinSetScore::lab_gametype)
                          .Field("lab_gamecost", &Tessaro::TrevikGame::WinSetScore::lab_gamecost)
                          .Field("node_player2", &Tessaro::TrevikGame::WinSetScore::node_player2)
                          .Field("labJiangchiNum2", &Tessaro::TrevikGame::WinSetScore::labJiangchiNum2));
