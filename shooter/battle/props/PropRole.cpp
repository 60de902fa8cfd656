// The chick cage (with the golden cage) and the special-skill book.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/AnimationMachine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/routine/Awaitables.h"
#include "engine/text/Format.h"
#include "shooter/battle/HudHooks.h"
#include "shooter/battle/components/SceneComponents.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/TeJiMgr.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/props/PropRules.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/battle/team/TargetControl.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/services/AudioMgr.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

using engine::text::Format;

void Play2D(const std::string& sound) {
  if (AudioMgr* audio = AudioMgr::Ins()) audio->Play2DEffect(sound, 1.0f);
}

const char* TypeName(InteractableObjectType type) {
  switch (type) {
    case InteractableObjectType::NPC_XianDan: return "NPC_XianDan";
    case InteractableObjectType::NPC_MangHe: return "NPC_MangHe";
    case InteractableObjectType::Default: break;
  }
  return "Default";
}

// Fairy eggs and blind boxes still allowed in this battle (eggs 0 once the fairy egg was
// taken); none without a chapter row with both entries.
struct GoldLeft {
  // Either number can drop below zero if the battle's count exceeds the chapter's entry; the
  // callers test for more than zero, so that counts as none left.
  int eggs = 0;
  int boxes = 0;
};
// An empty result means the chapter row is unusable, while zeros mean the quota is used up; both
// keep a golden cage from showing. The log flag lets CanShowGold report the counts and
// RandomGoldNPC read them again without repeating the lines.
std::optional<GoldLeft> GoldCagesLeft(bool log) {
  const auto chapter = props::ChapterRow();
  if (!chapter || chapter->gold_cages_count_size() < 2) {
    engine::Log::Error(Format("PropRole: gold_cages_count of chapter {0} needs two entries", GameData::Chapter().Value()));
    return std::nullopt;
  }
  // Entries of 2 and 1 with one egg and no box shown so far leave 1 egg and 1 box.
  GoldLeft left{chapter->gold_cages_count(0) - GameData::GoldXianDanCount(),
                chapter->gold_cages_count(1) - GameData::GoldMangHeCount()};
  const auto report = [&] {
    if (log) {
      engine::Log::Warning(Format("仙蛋计数{0}/{1}，盲盒计数{2}/{3}，", GameData::GoldXianDanCount(), left.eggs,
                                  GameData::GoldMangHeCount(), left.boxes));
    }
  };
  report();
  if (GameData::XianDanActivated()) {
    left.eggs = 0;
    report();
  }
  return left;
}

}  // namespace

// ----- Chick cage: creation

void PropRole::SetCageSettings(PropRoleType type, bool fixedRoleId, std::int32_t roleId) {
  RoleType = type;
  FixedRoleID = fixedRoleId;
  RoleID = roleId;
  PVPMgr* pvp = PVPMgr::Ins();
  // The range test covers a cage that has not registered yet (-1) and a list that has become
  // shorter since. RoleType is used by Decide in Start, so a type written after that no longer
  // changes whether the cage shows.
  if (pvp && registeredAt >= 0 && registeredAt < static_cast<std::ptrdiff_t>(pvp->PRIds.size())) {
    pvp->PRIds[static_cast<std::size_t>(registeredAt)] = roleId;
  }
}

bool PropRole::Decide() {
  const auto stage = props::StageRow();
  if (!stage) return false;  // the store logged the missing row
  // Every cage that decides adds the stage's rate, whatever its type, and before the type is
  // looked at. With a rate of 0.1, the first cage raises a chance of 0 to 0.1 and the second to
  // 0.2. A stage without a rate clears both the chance and the mark that a golden cage was shown.
  if (stage->gold_cages_rate() > 0.0f) {
    GameData::GoldRate(GameData::GoldRate() + stage->gold_cages_rate());
  } else {
    GameData::GoldRate(0.0f);
    GameData::CurrentGoldGroupShown(false);
  }
  // The advertisement cage follows its own rule and ignores whether the stage needs a chick.
  if (RoleType == PropRoleType::GuangGao) {
    return ModelHelper::CanShowFirstFreeChicken() &&
           !props::IsCurrentStage(GameData::LastMovieRoleChapter(), GameData::LastMovieRoleChapterLv());
  }
  // A player without any chicks is given a cage even on a stage that does not ask for one.
  const bool needsChick = stage->jiuxiaoji() != 0 || GameData::Roles().empty();
  const bool freedHere = props::IsCurrentStage(GameData::LastPickRoleChapter(), GameData::LastPickRoleChapterLv());
  // While a chick is still due here, the ordinary cages show and the golden one does not.
  // Otherwise the ordinary ones hide and the golden cage gets its draw below.
  if (needsChick && !freedHere) return RoleType != PropRoleType::Gold;
  if (RoleType != PropRoleType::Gold) return false;
  if (!CanShowGold()) return false;
  // Called after the chance has held, because it uses up one of the chapter's golden cages and
  // blocks further ones.
  RandomGoldNPC();
  return true;
}

void PropRole::Start() {
  if (!Decide()) {
    gameObject()->SetActive(false);
    return;
  }
  const auto& children = gameObject()->children();
  // The parts are found by their order among the children: idle, opened with a chick, opened
  // empty. Reordering them in the template changes what is shown.
  if (children.size() < 3) {
    engine::Log::Error(Format("PropRole: the cage {0} needs three parts, it has {1}", gameObject()->name(),
                              static_cast<int>(children.size())));
    gameObject()->SetActive(false);
    return;
  }
  speed = 20.0f;
  pickDis = 1.0f;
  idle = children[0].get();
  pick = children[1].get();
  unpick = children[2].get();
  idle->SetActive(true);
  pick->SetActive(false);
  unpick->SetActive(false);
  // The idle animation waits for its random start.
  if (auto* animator = idle->GetComponentInChildren<engine::AnimationMachine>(true)) animator->SetEnabled(false);
  StartCoroutine(IHD());
  source = gameObject()->GetComponent<engine::AudioSource>();
  // No onPickedFake is installed, so on a viewer's client a contact just sets picked, and the cage
  // opens through SyncPick.
  onPicked = [this] { PickRole(); };
  // OnEnable and OnDisable do their work only from here on. A cage that Start hid never gets this
  // far, so its disable does not try to undo a registration.
  awaken = true;
  if (XUserModel::IsAnchorClient()) {
    // Only the streamer's client asks the HUD for an indicator; elsewhere the pointer stays empty,
    // and its users test for that.
    m_chickTargetUI = HudHooks::Hud().GetOneChickTarget(this);
    if (m_chickTargetUI) m_chickTargetUI->Init(this);
  }
  // The cage was enabled before it was decided: the enable steps now.
  EnableSteps();
}

engine::Routine PropRole::IHD() {
  // Each cage draws its own wait, so several cages standing together do not move in step.
  co_await engine::WaitForSeconds(Random::Range(0.0f, kMaxIdleDelay));
  // The cage may have been opened or removed during the wait, so the part is tested again.
  if (!idle) co_return;
  if (auto* animator = idle->GetComponentInChildren<engine::AnimationMachine>(true)) animator->SetEnabled(true);
}

bool PropRole::CanShowGold() {
  engine::Log::Warning("判断是否显示黄金笼子! 当前几率: " + Format("{0}", GameData::GoldRate()));
  // A golden cage already shown, or a chance of zero, ends the matter before a random number is
  // spent.
  if (GameData::CurrentGoldGroupShown() || GameData::GoldRate() <= 0.0f) return false;
  // A chance of 0.3 passes draws up to 0.3; an accumulated chance of 1 or more passes every draw.
  if (Random::Range(0.0f, 1.0f) > GameData::GoldRate()) return false;
  const auto left = GoldCagesLeft(true);
  return left && (left->boxes > 0 || left->eggs > 0);
}

void PropRole::RandomGoldNPC() {
  engine::Log::Warning("RandomGoldNPC");
  const GoldLeft left = GoldCagesLeft(false).value_or(GoldLeft{});
  if (left.eggs >= 1 && left.boxes >= 1) {
    // The draw is weighted by what is left, and its upper bound is excluded. With 2 eggs and 1
    // box, r is 0, 1 or 2: 0 and 1 give the egg, and 2 gives the box because 3 > 2.
    const std::int32_t r = Random::Range(0, left.eggs + left.boxes);
    interactType = r + 1 > left.eggs ? InteractableObjectType::NPC_MangHe : InteractableObjectType::NPC_XianDan;
  } else if (left.eggs >= 1) {
    interactType = InteractableObjectType::NPC_XianDan;
  } else if (left.boxes >= 1) {
    interactType = InteractableObjectType::NPC_MangHe;
  }
  engine::Log::Warning(TypeName(interactType));
  if (interactType == InteractableObjectType::NPC_MangHe) {
    // The count rises when the cage is shown, not when it is opened, so a cage the player leaves
    // untouched uses up its place too.
    GameData::GoldMangHeCount(GameData::GoldMangHeCount() + 1);
    SetActive(MangHeGos, true);
    SetActive(XianDanGos, false);
  } else if (interactType == InteractableObjectType::NPC_XianDan) {
    GameData::GoldXianDanCount(GameData::GoldXianDanCount() + 1);
    SetActive(XianDanGos, true);
    SetActive(MangHeGos, false);
  }
  // Makes CanShowGold refuse the other golden cages until Decide runs on a stage without a golden
  // rate.
  GameData::CurrentGoldGroupShown(true);
}

void PropRole::SetActive(const std::vector<engine::Ref<engine::GameObject>>& list, bool active) {
  for (const auto& go : list) {
    if (go) go->SetActive(active);
  }
}

bool PropRole::Jilongkaiguan() {
  const auto lua = props::LuaRow();
  // A missing row counts as switched off, which sends PickRole to the fixed chick or the choice.
  return lua && lua->jilongkaiguan() != 0;
}

std::vector<std::int32_t> PropRole::Jilongsuiji() {
  const auto lua = props::LuaRow();
  if (!lua) return {};
  return {lua->jilongsuiji().begin(), lua->jilongsuiji().end()};
}

// ----- Chick cage: registration

bool PropRole::Registers() const {
  // The golden cage always registers and the advertisement cage does not. The others depend on the
  // stage's own flag, so a cage shown merely because the player has no chicks stays unregistered.
  if (RoleType == PropRoleType::Gold) return true;
  if (RoleType == PropRoleType::GuangGao) return false;
  const auto stage = props::StageRow();
  return stage && stage->jiuxiaoji() != 0;
}

void PropRole::EnableSteps() {
  Prop::OnEnable();
  if (RoleType != PropRoleType::Gold) {
    // The golden cage is answered through FinishInteract, so it does not listen to chick choices.
    chooseConnection = GameMgr::OnChooseXiaoJiOk.Connect(
        [this](std::int32_t roleId, std::int32_t count) { OnChooseXiaoJiOk(roleId, count); });
    if (!FixedRoleID) {
      const std::vector<std::int32_t> mine = ModelHelper::GetMyMemberIds();
      // Without a fixed id the cage takes a random chick of the player's members; with no members
      // RoleID keeps its value. This has to precede the registration below, so that the cage
      // registers with its final id.
      if (!mine.empty()) RoleID = mine[static_cast<std::size_t>(Random::Range(0, static_cast<std::int32_t>(mine.size())))];
    }
  }
  PVPMgr* pvp = PVPMgr::Ins();
  registered = pvp && Registers();
  if (registered) {
    // The size is read before AddPropRole, because that is the position the cage's own id is about
    // to take.
    registeredAt = static_cast<std::ptrdiff_t>(pvp->PRIds.size());
    pvp->AddPropRole(this);
  }
}

void PropRole::OnEnable() {
  // The first enable comes before Start has decided, so it does nothing and Start runs the steps
  // itself. Later enables repeat them all, including the random choice of RoleID.
  if (awaken) EnableSteps();
}

void PropRole::OnDisable() {
  // The indicator is released even when the cage never completed its start.
  if (m_chickTargetUI) m_chickTargetUI->Dispose(true);
  if (!awaken) return;
  Prop::OnDisable();
  chooseConnection.Disconnect();
  // The stored flag is used instead of asking Registers again, so the removal matches what was
  // added even if the type or the stage has changed meanwhile.
  if (registered) {
    registered = false;
    if (PVPMgr* pvp = PVPMgr::Ins()) pvp->RemovePropRole(this);
  }
}

void PropRole::Update() {
  // The base FlyIn is deliberately absent from this override: a cage stays where it stands, and
  // the captain has to walk up to it.
  if (m_chickTargetUI) m_chickTargetUI->Update();
}

void PropRole::OnDestroy() {
  if (m_chickTargetUI) m_chickTargetUI->Dispose(true);
  m_chickTargetUI.reset();
}

// ----- Chick cage: the pick

void PropRole::PickRole() {
  // From here the cage accepts an answer in OnChooseXiaoJiOk; Free closes it again.
  waitForChoose = true;
  std::int32_t chick = 0;
  switch (RoleType) {
    case PropRoleType::Default: {
      // The chick pool, when switched on, takes precedence over a fixed id. An empty pool is
      // logged and falls through to the ordinary choice.
      if (Jilongkaiguan()) {
        const std::vector<std::int32_t> pool = Jilongsuiji();
        if (!pool.empty()) {
          chick = pool[static_cast<std::size_t>(Random::Range(0, static_cast<std::int32_t>(pool.size())))];
          // Leaves the switch for the common end below, where a viewer's client may still replace
          // the drawn chick.
          break;
        }
        engine::Log::Error("PropRole: the chick pool jilongsuiji is empty");
      }
      if (FixedRoleID) {
        Free(RoleID, 1);
      } else {
        OfferChoice();
      }
      return;
    }
    case PropRoleType::GuangGao:
      // Nothing is freed yet: the cage stays closed and waits for the answer to arrive through
      // OnChooseXiaoJiOk.
      GameMgr::OnFirstAddRole.Raise();
      return;
    case PropRoleType::Random:
      chick = GameMgr::RandomChick1();
      break;
    case PropRoleType::Gold:
      // The cage publishes itself as the interaction object, and the subscriber replies by calling
      // FinishInteract on it.
      MainContainer::Instance().Bus().Publish<IInteractableObject>(*this);
      return;
  }
  if (!XUserModel::IsAnchorClient()) {
    // A viewer's client must show the chick the streamer's frame names, so its own random draw is
    // overwritten.
    if (XPlayerFrameModel* viewer = XPlayerFrameModel::Current()) chick = viewer->PickRoleId();
  }
  Free(chick, 1);
}

void PropRole::OfferChoice() {
  std::optional<std::vector<std::int32_t>> drawn = GameMgr::RandomChick(3, nullptr);
  if (!drawn || drawn->empty()) {
    // With nothing to offer, the cage still opens and frees its own RoleID, so the player is not
    // left waiting for a choice.
    engine::Log::Error("没有可选择的小鸡!!!");
    Free(RoleID, 1);
    return;
  }
  // The list is filled up to three entries with copies of its first: {7} becomes {7, 7, 7}, and
  // {4, 9} becomes {4, 9, 4}.
  std::vector<std::int32_t>& choices = *drawn;
  // Only the newly offered chick could be drawn: it fills the remaining places.
  while (choices.size() < 3) choices.push_back(choices.front());
  std::string text;
  for (std::int32_t id : choices) text += (text.empty() ? "" : ",") + std::to_string(id);
  engine::Log::Info("choices: " + text);
  GameMgr::OnChooseXiaoJi.Raise(choices);
}

void PropRole::OnChooseXiaoJiOk(std::int32_t roleId, std::int32_t count) {
  // The event reaches every enabled cage that is not golden, so the flag picks out the one that
  // was touched.
  if (waitForChoose) Free(roleId, count);
}

void PropRole::Free(std::int32_t roleId, std::int32_t count) {
  // A cage frees once: a later choice made at another cage does not reach it.
  waitForChoose = false;
  StartCoroutine(CoroutineChooseXiaoJiOk(roleId, count));
}

void PropRole::PlayFreedSound() { Play2D("鸡被解救2"); }

void PropRole::ShowOpened(engine::GameObject* part) {
  if (!part) return;
  part->SetActive(true);
  // The part is moved out before the cage is destroyed, as it would otherwise vanish together with
  // its parent.
  part->SetParent(gameObject()->parent(), true);
  part->AddComponent<AutoDestroy>()->Duration = kOpenSeconds;
}

// Opens the cage in two stages around the wait. The sound, the opened part and the entry in
// GameData come at once; the chick joins the battle team after kOpenSeconds, when the cage is
// removed. A roleId of 0 opens an empty cage and skips the steps that add a chick.
engine::Routine PropRole::CoroutineChooseXiaoJiOk(std::int32_t roleId, std::int32_t count) {
  engine::Log::Warning(Format("PropRole {0}", roleId));
  PlayFreedSound();
  if (idle) idle->SetActive(false);
  ShowOpened(roleId != 0 ? pick.get() : unpick.get());
  if (roleId != 0) GameData::AddRole(roleId, count);
  co_await engine::WaitForSeconds(kOpenSeconds);
  if (roleId != 0) {
    // The controller and the frame model are fetched after the wait, since either may have gone
    // while the cage was opening.
    if (PVPMgr* pvp = PVPMgr::Ins()) pvp->PickRole(roleId, count);
    if (XAnchorFrameModel* anchor = XAnchorFrameModel::Current()) anchor->AddRole(roleId);
  }
  // Advertisement cages keep a separate record from the others, matching the two separate tests in
  // Decide. It is written for an empty cage too.
  if (RoleType == PropRoleType::GuangGao) {
    GameMgr::CacheMovieRole();
  } else {
    GameMgr::CachePickRole();
  }
  // The id is taken before Destroy, so the log line after it does not need the object.
  const int instance = gameObject()->GetInstanceID();
  Destroy(gameObject());
  engine::Log::Info("隐藏小鸡1：" + std::to_string(instance));
}

void PropRole::FinishInteract(std::int32_t ret) {
  engine::Log::Warning("FinishInteract " + std::to_string(ret));
  // An answer sent to any other cage type is logged and otherwise ignored.
  if (RoleType == PropRoleType::Gold) StartCoroutine(CoroutineGoldOk(ret));
}

engine::Routine PropRole::CoroutineGoldOk(std::int32_t ret) {
  engine::Log::Info("黄金笼子开！" + std::to_string(ret));
  PlayFreedSound();
  if (idle) idle->SetActive(false);
  // An answer of 1 or more opens the cage as won, and 0 or less opens it empty. No chick is added
  // on either path; a fairy egg is marked active before the wait begins.
  if (ret >= 1) {
    if (interactType == InteractableObjectType::NPC_XianDan) GameData::IsXianDanActive(true);
    ShowOpened(pick.get());
  } else {
    ShowOpened(unpick.get());
  }
  co_await engine::WaitForSeconds(kOpenSeconds);
  Destroy(gameObject());
}

engine::Routine PropRole::IPick() {
  PlayFreedSound();
  if (idle) idle->SetActive(false);
  ShowOpened(pick.get());
  co_await engine::WaitForSeconds(kOpenSeconds);
  Destroy(gameObject());
}

void PropRole::SyncPick() {
  XPlayerFrameModel* viewer = XPlayerFrameModel::Current();
  // Replays the pick only when the frame carries a chick id. -1 means none, while 0 passes. The
  // base version then runs onPicked and so reaches PickRole, which reads the same id from the
  // frame.
  if (viewer && viewer->PickRoleId() != -1) Prop::SyncPick();
}

// ----- Special-skill book

bool PropTeJi::CanShow() {
  // The tests run from left to right, so a number is drawn only when no book has been shown and
  // the chance is above zero. A chance of 0.25 passes draws up to 0.25.
  return !GameData::CurrentTeJiGroupShown() && GameData::TeJiRate() > 0.0f &&
         Random::Range(0.0f, 1.0f) <= GameData::TeJiRate();
}

bool PropTeJi::KanGuangGao() {
  const auto lua = props::LuaRow();
  UserDataModel* user = ModelHelper::GetUserData();
  // A missing row or missing user data counts as not far enough, so the book then grants its skill
  // directly.
  return lua && user && user->curLevelIndex >= lua->teji_unlock_ad();
}

void PropTeJi::Start() {
  const auto stage = props::StageRow();
  if (!stage) {
    gameObject()->SetActive(false);
    return;
  }
  if (stage->teji_rate() > 0.0f) {
    // The chance builds up with each book that starts: a rate of 0.2 makes it 0.2 and then 0.4. A
    // stage without a rate sets it back to 0 and allows a book to be shown again.
    GameData::TeJiRate(GameData::TeJiRate() + stage->teji_rate());
  } else {
    GameData::TeJiRate(0.0f);
    GameData::CurrentTeJiGroupShown(false);
  }
  if (!CanShow()) {
    gameObject()->SetActive(false);
    return;
  }
  // Set after the draw has succeeded, because CanShow refuses as long as this is set.
  GameData::CurrentTeJiGroupShown(true);
  for (auto& model : gos) {
    if (model) model->SetActive(false);
  }
  // The upper bound is excluded, so a is 0 or 1. It indexes the model, while the skill id is one
  // higher: a = 1 shows gos[1] and grants skill 2.
  const std::int32_t a = Random::Range(0, 2);
  CfgId = a + 1;
  if (a >= static_cast<std::int32_t>(gos.size()) || !gos[static_cast<std::size_t>(a)]) {
    engine::Log::Error(Format("PropTeJi: no model for special skill {0}", CfgId));
    gameObject()->SetActive(false);
    return;
  }
  engine::GameObject* model = gos[static_cast<std::size_t>(a)].get();
  model->SetActive(true);
  anim = model->GetComponentInChildren<engine::AnimationMachine>(true);
  // The callback starts the opening routine, so the grant waits until the animation has had its
  // openTime.
  onPicked = [this] { StartCoroutine(IPicked()); };
  StartStillness();
}

engine::Routine PropTeJi::IPicked() {
  // A model without an animation still plays the sound and waits openTime before the skill is
  // given.
  if (anim) anim->Play(openState);
  Play2D(openAudio);
  co_await engine::WaitForSeconds(openTime);
  Picked();
}

void PropTeJi::Picked() {
  if (KanGuangGao()) {
    // The skill is offered here and not granted; whoever handles the event needs the id, because
    // the book is destroyed right after.
    MainContainer::Instance().Bus().Publish(ShowSpecialSkillUIEvent{.Id = CfgId, .IsTimeMode = false});
  } else if (const auto row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::teji>(), CfgId)) {
    // A skill id without a table row grants nothing, and the book disappears all the same.
    TeJiMgr::AddTeJi(CfgId, static_cast<float>(row->effect_count()), false);
  }
  Destroy(gameObject());
}

// The three parts are not template fields, since Start takes them from the children.
TREVIK_REGISTER_COMPONENT(PropRole, "XGame.PropRole",
                          .Field("delay", &PropRole::delay)
                              .Field("Fx", &PropRole::Fx)
                              .Field("RoleType", &PropRole::RoleType)
                              .Field("FixedRoleID", &PropRole::FixedRoleID)
                              .Field("RoleID", &PropRole::RoleID)
                              .Field("FindIdx", &PropRole::FindIdx)
                              .Field("interactType", &PropRole::interactType)
                              .Field("XianDanGos", &PropRole::XianDanGos)
                              .Field("MangHeGos", &PropRole::MangHeGos));
// CfgId and anim are left out because Start sets them from its draw.
TREVIK_REGISTER_COMPONENT(PropTeJi, "XGame.PropTeJi",
                          .Field("delay", &PropTeJi::delay)
                              .Field("Fx", &PropTeJi::Fx)
                              .Field("is_timer", &PropTeJi::is_timer)
                              .Field("gos", &PropTeJi::gos)
                              .Field("openState", &PropTeJi::openState)
                              .Field("openTime", &PropTeJi::openTime)
                              .Field("openAudio", &PropTeJi::openAudio));

}  // namespace XGame
