/*
 * Opens an interaction when the captain touches a stage character and takes the player's answer
 * back. The merchant and the angel build their offer from the stage's scenes row and raise an
 * event that carries it. The answer returns through FinishInteract, FinishInteraction or a
 * callback, which can store the result, hide the character and let the battle go on. Both remember
 * that they are done in the same way: three preferences that must all match the running battle,
 * chapter and level.
 */
#include "shooter/battle/level/NPC.h"

#include <stdexcept>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/enemies/LayerMask.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/level/ChouJiangMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/hero/LevelTables.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/ShooterPrefs.h"

namespace XGame {

namespace {

bool IsCaptain(const engine::Collider& other) { return other.gameObject()->layer == LayerMask::NameToLayer("Leader"); }

std::string StageKey() { return LevelTables::StageAddress(GameData::Chapter(), GameData::ChapterLv()); }

constexpr std::size_t kPrizes = 6;

// The done state of one character for this battle and stage, in three plain preferences.
struct DoneRecord {
  // The references point at a character's static fields, which is why const methods can change
  // them. The fields are only a copy: Read fetches all three from the preferences again on every
  // call.
  const char* idKey;
  const char* chapterKey;
  const char* levelKey;
  std::string& id;
  std::int32_t& chapter;
  std::int32_t& level;

  bool Read() const {
    id = engine::Prefs::GetString(idKey, "");
    chapter = engine::Prefs::GetInt(chapterKey, 0);
    level = engine::Prefs::GetInt(levelKey, 0);
    // One record holds only the last finished stage. With battle "b1", chapter 2, level 3 stored,
    // level 4 does not match, so the character is fresh there; writing level 4 then replaces level
    // 3.
    return id == GameMgr::GameId() && chapter == GameData::Chapter() && level == GameData::ChapterLv();
  }
  void Write(bool done) const {
    if (!done) return;
    SetId(GameMgr::GameId());
    SetChapter(GameData::Chapter());
    SetLevel(GameData::ChapterLv());
  }
  void SetId(const std::string& value) const {
    id = value;
    ShooterPrefs::SetString(idKey, value);
  }
  void SetChapter(std::int32_t value) const {
    chapter = value;
    ShooterPrefs::SetInt(chapterKey, value);
  }
  void SetLevel(std::int32_t value) const {
    level = value;
    ShooterPrefs::SetInt(levelKey, value);
  }
};

}  // namespace

void NPC::BeginInteraction() { MainContainer::Instance().Bus().Publish<IInteractableObject>(*this); }

// --- fairy egg and blind box ---

void NPCXianDan::FinishInteraction(bool active) {
  if (Current) Current->gameObject()->SetActive(active);
}

// Answer 1 sets the flag that OnTriggerEnter reads, so a later egg hides itself instead of
// offering again.
void NPCXianDan::FinishInteract(std::int32_t answer) {
  if (answer == 1) GameData::IsXianDanActive(true);
  gameObject()->SetActive(false);
}

void NPCXianDan::OnTriggerEnter(engine::Collider& other) {
  if (!IsCaptain(other)) return;
  if (GameData::IsXianDanActive() || GameData::XianDanActivated()) {
    gameObject()->SetActive(false);
    return;
  }
  OnActivated.Raise();
  BeginInteraction();
}

void NPCMangHe::FinishInteraction(bool active) {
  if (Current) Current->gameObject()->SetActive(active);
}

void NPCMangHe::OnTriggerEnter(engine::Collider& other) {
  if (!IsCaptain(other)) return;
  CfgMgr::GetTable<Config::teji>();
}

// --- merchant ---

namespace {
// The record is built for one call and borrows the static fields passed in. Its key names differ
// from the angel's, so finishing one character does not mark the other as done.
DoneRecord ShangRenRecord(std::string& id, std::int32_t& chapter, std::int32_t& level) {
  return {"shangren_gameid", "shangren_chapter", "shangren_chapterlv", id, chapter, level};
}
}  // namespace

bool NPCShangRen::ChouJiangDone() { return ShangRenRecord(gameId, shangrenChapter, shangrenChapterLv).Read(); }
void NPCShangRen::ChouJiangDone(bool done) { ShangRenRecord(gameId, shangrenChapter, shangrenChapterLv).Write(done); }
const std::string& NPCShangRen::GameId() {
  gameId = engine::Prefs::GetString("shangren_gameid", "");
  return gameId;
}
void NPCShangRen::GameId(const std::string& value) { ShangRenRecord(gameId, shangrenChapter, shangrenChapterLv).SetId(value); }
std::int32_t NPCShangRen::ShangRenChapter() { return shangrenChapter = engine::Prefs::GetInt("shangren_chapter", 0); }
void NPCShangRen::ShangRenChapter(std::int32_t value) {
  ShangRenRecord(gameId, shangrenChapter, shangrenChapterLv).SetChapter(value);
}
std::int32_t NPCShangRen::ShangRenChapterLv() { return shangrenChapterLv = engine::Prefs::GetInt("shangren_chapterlv", 0); }
void NPCShangRen::ShangRenChapterLv(std::int32_t value) {
  ShangRenRecord(gameId, shangrenChapter, shangrenChapterLv).SetLevel(value);
}

void NPCShangRen::ChouJiang() {
  // A finished draw still goes through FinishInteraction, because that call is what lets the stage
  // go on; a bare return would leave the stage's end waiting.
  if (ChouJiangDone()) {
    FinishInteraction(nullptr, true);
    return;
  }
  ChouJiangEventData data;
  const std::string key = StageKey();
  data.Datas = ChouJiangMgr::GetChouJiangList(key);
  if (data.Datas.size() != kPrizes) {
    // No lottery can be drawn on this stage: it counts as finished, so the stage goes on.
    engine::Log::Warning("NPCShangRen.ChouJiang: the prizes of [" + key + "] are " + std::to_string(data.Datas.size()) +
                         ", not 6: no lottery");
    FinishInteraction(nullptr, true);
    return;
  }
  // The size check above makes every index from 0 to 5 valid. The winner is fixed before the event
  // goes out, and ShangRen stays unset because no merchant takes part.
  data.DrawIndex = Random::Range(0, static_cast<std::int32_t>(kPrizes));
  OnActivated.Raise(data);
}

// A window closed without `done` stores nothing, so the draw can be opened again. While an enemy
// or a prop role is left, the draw is only recorded and the merchant hidden; OnDeactivedShangRen
// is not called from here.
void NPCShangRen::FinishInteraction(NPCShangRen* npc, bool done) {
  if (!done) return;
  ChouJiangDone(true);
  if (npc) npc->Leave();
  if (GameMgr* session = GameMgr::Ins(); session && !GameMgr::HasAnyEnemy() && !GameMgr::HasAnyPropRole()) {
    session->OnDeactivedShangRen();
  }
}

bool NPCShangRen::HasActiveShangRen() { return engine::World::FindObjectOfType<NPCShangRen>() != nullptr; }

void NPCShangRen::CreateShangRen(const glm::vec3& /*position*/) {
  if (HasActiveShangRen()) return;
  PVPMgr* pvp = PVPMgr::Ins();
  BattleResources* res = BattleResources::Ins();
  if (!pvp || !pvp->Leader || !res) return;
  engine::GameObject* go = res->PropIns("NPCShangRen");
  if (!go) return;
  go->transform().SetPosition(pvp->Leader->transform().position());
  go->transform().SetEulerAngles(glm::vec3(0.0f, -120.0f, 0.0f));
}

// Only deactivates: Current is cleared in OnDestroy, so HasShangRen can stay true after the
// merchant has left.
void NPCShangRen::Leave() { gameObject()->SetActive(false); }

void NPCShangRen::OnEnable() {
  if (!Current) Current = engine::Ref<NPCShangRen>(this);
}

void NPCShangRen::OnDestroy() {
  // OnEnable gives the slot to the first merchant only, so a second one must not clear it when
  // destroyed.
  if (Current.get() == this) Current = {};
}

void NPCShangRen::OnTriggerEnter(engine::Collider& other) {
  if (!IsCaptain(other)) return;
  if (ChouJiangDone()) {
    FinishInteraction(this, true);
    return;
  }
  if (!OverrideRecord) ID = StageKey();
  ChouJiangEventData data;
  data.Datas = ChouJiangMgr::GetChouJiangList(ID);
  if (data.Datas.empty()) {
    FinishInteraction(this, true);
    return;
  }
  std::string prizes;
  for (const ChouJiangData& d : data.Datas) {
    prizes += (prizes.empty() ? "" : ",") + std::to_string(d.Type) + ":" + std::to_string(d.Value);
  }
  engine::Log::Info("prizes: " + prizes);
  if (data.Datas.size() != kPrizes) return;
  data.DrawIndex = Random::Range(0, static_cast<std::int32_t>(kPrizes));
  // The event carries this merchant so that its receiver can hand it to FinishInteraction, which
  // hides it.
  data.ShangRen = engine::Ref<engine::Component>(this);
  OnActivated.Raise(data);
  engine::Log::Info("ChouJiang");
}

// --- angel ---

namespace {
DoneRecord TianShiRecord(std::string& id, std::int32_t& chapter, std::int32_t& level) {
  return {"tianshi_gameid", "tianshi_chapter", "tianshi_chapterlv", id, chapter, level};
}
}  // namespace

bool NPCTianShi::TianShiDone() { return TianShiRecord(gameId, tianshiChapter, tianshiChapterLv).Read(); }
void NPCTianShi::TianShiDone(bool done) { TianShiRecord(gameId, tianshiChapter, tianshiChapterLv).Write(done); }
const std::string& NPCTianShi::GameId() {
  gameId = engine::Prefs::GetString("tianshi_gameid", "");
  return gameId;
}
void NPCTianShi::GameId(const std::string& value) { TianShiRecord(gameId, tianshiChapter, tianshiChapterLv).SetId(value); }
std::int32_t NPCTianShi::TianShiChapter() { return tianshiChapter = engine::Prefs::GetInt("tianshi_chapter", 0); }
void NPCTianShi::TianShiChapter(std::int32_t value) { TianShiRecord(gameId, tianshiChapter, tianshiChapterLv).SetChapter(value); }
std::int32_t NPCTianShi::TianShiChapterLv() { return tianshiChapterLv = engine::Prefs::GetInt("tianshi_chapterlv", 0); }
void NPCTianShi::TianShiChapterLv(std::int32_t value) {
  TianShiRecord(gameId, tianshiChapter, tianshiChapterLv).SetLevel(value);
}

bool NPCTianShi::HasActiveTianShi() { return engine::World::FindObjectOfType<NPCTianShi>() != nullptr; }

// Not done only reopens the angel for the next contact. Done stores the record before the event
// goes out, so a listener that asks TianShiDone already gets true.
void NPCTianShi::Finish(bool done) {
  if (!done) {
    activated = false;
    return;
  }
  TianShiDone(true);
  Leave();
  OnDeactivated.Raise(transform().position());
}

void NPCTianShi::Leave() { gameObject()->SetActive(false); }

void NPCTianShi::OnTriggerEnter(engine::Collider& other) {
  if (activated || !IsCaptain(other)) return;
  // Set before the draw, so that further contacts while the choice is open do not draw again. It
  // stays set after a finished choice.
  activated = true;
  ActiveTianShiEventData data;
  // A missing row and an empty list are thrown so that both end in one place: the error is logged
  // and the angel is finished, instead of waiting with nothing to offer.
  try {
    const auto row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::scenes>(), StageKey());
    if (!row) throw std::runtime_error("the stage has no scenes row");
    const BuffMgr* buffs = BuffMgr::Ins();
    if (ThreeOption) {
      std::vector<std::int32_t> ids(row->tianshi2().begin(), row->tianshi2().end());
      data.BuffIds = buffs->RandomBuffs(ids, 3);
    } else {
      if (row->tianshi().empty()) throw std::runtime_error("tianshi is empty");
      // This plain draw is the fallback. With tianshi 11, 12, 13 it may give 12; if RandomBuffs
      // returns 13, the choice offers 13, and if it returns nothing, 12 stays. The fixed buff
      // comes first either way.
      std::int32_t id = row->tianshi(Random::Range(0, row->tianshi_size()));
      std::vector<std::int32_t> ids(row->tianshi().begin(), row->tianshi().end());
      if (const auto drawn = buffs->RandomBuffs(ids, 1); !drawn.empty()) id = drawn.front();
      data.BuffIds = {row->tianshi_guding(), id};
    }
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("angel: ") + e.what());
    Finish(true);
    return;
  }
  // The callback holds a reference instead of `this`: the answer may come after the angel was
  // destroyed, and then it does nothing.
  engine::Ref<NPCTianShi> self(this);
  data.Callback = [self](bool done) {
    if (self) self->Finish(done);
  };
  OnActivated.Raise(data);
}

TREVIK_REGISTER_COMPONENT(NPCXianDan, "XGame.NPCXianDan");
TREVIK_REGISTER_COMPONENT(NPCMangHe, "XGame.NPCMangHe");
TREVIK_REGISTER_COMPONENT(NPCShangRen, "XGame.NPCShangRen", .Field("OverrideRecord", &NPCShangRen::OverrideRecord)
                                                            .Field("ID", &NPCShangRen::ID));
TREVIK_REGISTER_COMPONENT(NPCTianShi, "XGame.NPCTianShi", .Field("ThreeOption", &NPCTianShi::ThreeOption));

}  // namespace XGame
