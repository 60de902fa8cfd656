/*
 * Runs the login scene with two coroutines side by side. IUpdate brings the link up, asks the main
 * server for a battle and hands the scene change to LoadingMask; UpdateProcess redraws the
 * progress bar, tip and icon each frame. They share Step and PreRate, which IUpdate writes and
 * UpdateProcess reads. Prompts are shown by ShowPrompt, and the coroutines that wait for an answer
 * poll NeedWait until HidePrompt clears it. A lost link reloads the scene, which starts the flow
 * again from the beginning.
 */
#include "shooter/core/LoginMgr.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Package.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/App.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/GameConfig.h"
#include "shooter/core/LoadingMask.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/MockMgr.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/core/services/XResources.h"

namespace XGame {
namespace {

engine::Ref<LoginMgr>& Live() {
  static engine::Ref<LoginMgr> live;
  return live;
}

// The first object named `name` below `root` (depth first), or null.
engine::GameObject* FindBelow(engine::GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  engine::Transform& t = root->transform();
  for (std::size_t i = 0; i < t.childCount(); ++i) {
    engine::GameObject* child = t.GetChild(i)->gameObject();
    if (child->name() == name) return child;
    if (engine::GameObject* found = FindBelow(child, name)) return found;
  }
  return nullptr;
}

// A null panel or an unknown path gives null, which Show and SetText accept, so a scene that lacks
// a part simply skips it.
engine::GameObject* Child(engine::GameObject* panel, std::string_view path) {
  if (!panel) return nullptr;
  engine::Transform* t = panel->transform().Find(path);
  return t ? t->gameObject() : nullptr;
}

void Show(engine::GameObject* panel, std::string_view child, bool shown) {
  if (engine::GameObject* go = Child(panel, child)) go->SetActive(shown);
}

void SetText(engine::GameObject* go, const std::string& text) {
  if (!go) return;
  if (auto* label = go->GetComponent<engine::CanvasText>()) label->text = text;
}

}  // namespace

LoginMgr* LoginMgr::Ins() { return Live().get(); }

// Shrinks prompts on screens narrower than the design and never enlarges them: half the design
// aspect gives 0.5, twice the aspect stays at 1. A height of zero or less gives 1 and avoids the
// division.
float LoginMgr::PromptBaseScale(float screenWidth, float screenHeight) {
  if (screenHeight <= 0.0f) return 1.0f;
  return std::min(1.0f, (screenWidth / screenHeight) / kDesignAspect);
}

// Finds the parts by object name anywhere below root; with duplicate names the first in
// depth-first order wins. A part that is not found stays null, and its users test for that.
void LoginMgr::Bind(engine::GameObject* root) {
  auto image = [root](const char* name) {
    engine::GameObject* go = FindBelow(root, name);
    return engine::Ref<engine::CanvasImage>(go ? go->GetComponent<engine::CanvasImage>() : nullptr);
  };
  Progress = image("Progress");
  Icon = image("Icon");
  engine::GameObject* tip = FindBelow(root, "Tip");
  Tip = engine::Ref<engine::CanvasText>(tip ? tip->GetComponent<engine::CanvasText>() : nullptr);
  PromptPanel = engine::Ref<engine::GameObject>(FindBelow(root, "PromptPanel"));
  PremissionTips = engine::Ref<engine::GameObject>(FindBelow(root, "PremissionTips"));
}

void LoginMgr::SetLabel(engine::GameObject* panel, const char* child, const std::string& key) {
  SetText(Child(panel, child), CoreHooks::GetString(key));
}

void LoginMgr::Awake() {
  NeedWait = false;
  Live() = this;
  // The search by name runs only when none of the five references is set; a single one set
  // beforehand keeps all five as they are.
  if (!Progress && !Tip && !Icon && !PromptPanel && !PremissionTips) Bind(gameObject());
  if (CoreHooks::clearUIByChangeScene) CoreHooks::clearUIByChangeScene();
  // Drops the data model of an earlier battle, so that the next one does not pick it up from the
  // container.
  if (MainContainer::Instance().Resolve<BattleDataModel>()) MainContainer::Instance().Unregister<BattleDataModel>();
  if (CoreHooks::clearGamePlayUI) CoreHooks::clearGamePlayUI();
  curIconIndex = 0;
  // The resting place from which UpdateProcess moves the icon along the bar.
  if (Icon) oldPos = Icon->transform().localPosition();
  curTime = 0.0f;
  engine::GameObject* prompt = PromptPanel.get();
  SetLabel(prompt, "Btn1/Text", "update_btn_text1");
  SetLabel(prompt, "Btn2/Text", "update_btn_text2");
  SetLabel(prompt, "Btn3/Text", "notify_tips_btn_text2");
  SetLabel(prompt, "Btn4/Text", "notify_tips_btn_text1");
  SetLabel(prompt, "Btn/Text", "check_net_btn_text");
  SetLabel(prompt, "Title", "prompt");
  engine::GameObject* notice = PremissionTips.get();
  SetLabel(notice, "Title", "prompt");
  SetLabel(notice, "Content", "premission_des");
  SetLabel(notice, "Btn/Text", "ok");
  if (prompt) prompt->SetActive(false);
  if (notice) notice->SetActive(false);
}

void LoginMgr::Start() {
  StartCoroutine(IUpdate());
  StartCoroutine(UpdateProcess());
}

void LoginMgr::OnDestroy() {
  Unsubscribe();
  // Kill finds the pop-in sequences by the panel that PopIn set as their target.
  if (PromptPanel) engine::Tweens::Kill(PromptPanel.get());
  if (PremissionTips) engine::Tweens::Kill(PremissionTips.get());
  // Cleared only while it still names this object, so that an old scene destroyed late cannot
  // erase the controller of a newly loaded one.
  if (Live().get() == this) Live() = nullptr;
}

void LoginMgr::Subscribe() {
  if (MainClient* client = MainClient::Ins()) {
    // The handler captures this, so OnDestroy must cut the connection before the object goes.
    disconnected_ = client->OnDisconnected.Connect([this] { OnDisconnectDo(); });
  }
}

void LoginMgr::Unsubscribe() { disconnected_.Disconnect(); }

void LoginMgr::OnDisconnectDo() {
  // In this case the scene stays as it is and all its coroutines stop, the progress display
  // included, instead of the flow starting over.
  if (GameData::OtherLogin()) {
    StopAllCoroutines();
    return;
  }
  ReloadScene();
}

engine::Routine LoginMgr::IUpdate() {
  Step = 0;
  PreRate = 0.0f;
  sp = 0.0f;
  MainClient* client = MainClient::Ins();
  if (!client) {
    engine::Log::Error("登录场景没有主服客户端");
    co_return;
  }
  // The first connection: without canned answers the link comes up through the full
  // reconnect before the flow starts.
  if (!MockMgr::Ins() && !client->Connected()) {
    bool reconnected = false;
    auto done = client->OnReconnected.Connect([&reconnected] { reconnected = true; });
    // Given up, it is this scene's prompt alone that offers to try again (also when the
    // scene goes first, the client takes back its own window).
    struct GiveUp {
      engine::Ref<MainClient> client;
      explicit GiveUp(MainClient* c) : client(c) { c->LeaveGiveUpToCaller = true; }
      ~GiveUp() {
        if (client) client->LeaveGiveUpToCaller = false;
      }
    };
    {
      // Set before ReConnect, so that an attempt that fails early already finds the flag.
      const GiveUp ours(client);
      client->ReConnect(false);
      while (!reconnected && client->IsRunning(MainClient::kFullReconnect)) co_await engine::NextFrame{};
    }
    // The wait also ends when the reconnect routine has stopped without success; only the flag
    // tells the two outcomes apart.
    if (!reconnected) {
      NeedWait = true;
      ShowPrompt(3, CoreHooks::GetString("check_net_tips"));
      co_return;
    }
  }
  // Subscribed only now, so that link losses during the first connection do not reload the scene
  // under the reconnect.
  Subscribe();
  // The finished step's share is added before Step moves on, since Step is the index. No
  // suspension lies between the two lines, so UpdateProcess never sees one changed without the
  // other.
  PreRate += Rates[static_cast<std::size_t>(Step)];
  Step += 1;
  co_await IToNextScene();
}

engine::Routine LoginMgr::IToNextScene() {
  MainClient* client = MainClient::Ins();
  if (!client) co_return;
  GameData::HardMode(false);
  const std::int32_t chapter = GameData::Chapter();
  const std::int32_t level = GameData::ChapterLv();
  engine::Log::Warning("next secene id " + std::to_string(chapter) + "-" + std::to_string(level));
  {
    auto fight = client->IFight(false, 0);
    const auto result = co_await fight;
    // Only an answered refusal stops the flow here; a request without an answer goes on to the
    // scene change.
    if (result.answered && result.value.rlt() != Msg::StartFightA::Success) {
      if (CoreHooks::dataErrTips) {
        CoreHooks::dataErrTips();
      } else {
        CoreHooks::ShowTips(CoreHooks::GetString("data_err"));
      }
      co_return;
    }
  }
  if (!CoreHooks::scenePath) {
    engine::Log::Error("没有战斗场景管理，无法进入战斗");
    co_return;
  }
  // Only the scene path is used here; the second of the pair, the environment path, is left out.
  const std::string path = CoreHooks::scenePath(chapter, level, false).first;
  // Awaited before the change is requested, so the ask for a newer setting is over before the
  // battle scene starts to load.
  if (CoreHooks::getSceneSetting) co_await CoreHooks::getSceneSetting(path);
  engine::Log::Info("加载下一个场景>>>：" + path);
  CoreHooks::SceneChange change;
  change.type = LoadingMask::kBattleAfterLogin;
  change.nextScene = path;
  LoadingMask::Show(change);
  engine::Log::Info("------loginmgr----");
  // EnterGame runs as a separate task that may outlive this coroutine. The shared flag keeps the
  // callback from writing into a destroyed frame.
  auto entered = std::make_shared<bool>(false);
  (void)EnterGame([entered] { *entered = true; });
  while (!*entered) co_await engine::NextFrame{};
  if (CoreHooks::gameReady) co_await CoreHooks::gameReady();
  // From here on a lost link no longer brings the player back to the login scene.
  Unsubscribe();
}

// Loads the two UI packages one after the other, skipping those already registered. The callback
// comes last, so the waiting caller goes on only when the packages and the HUD hook are done.
engine::Task<> LoginMgr::EnterGame(std::function<void()> callback) {
  for (const auto& [path, prefix] : {std::pair<const char*, const char*>{"UI/Battle", "Battle"}, {"UI/Card", "Card"}}) {
    if (!engine::ui::Package::GetByName(prefix)) co_await XResources::AddPackage(path, prefix);
  }
  if (CoreHooks::initNewBattle) CoreHooks::initNewBattle(false);
  callback();
}

// Moves the bar by time, not by measured work: each step fills its share of the bar and then holds
// there until IUpdate advances Step.
engine::Routine LoginMgr::UpdateProcess() {
  if (Progress) Progress->SetFillAmount(0.0f);
  if (Tip) Tip->text = CoreHooks::GetString("main_loading_tips1", {"0"});
  std::int32_t timedStep = Step;
  float elapsed = 0.0f;
  // Disabling the component ends the loop, and only Start launches it.
  while (isActiveAndEnabled()) {
    const float dt = static_cast<float>(engine::Time::deltaTime());
    // A new step restarts its own clock; otherwise the time spent in the previous step would fill
    // the new share at once.
    if (Step != timedStep) {
      timedStep = Step;
      elapsed = 0.0f;
    }
    elapsed += dt;
    const float share = Rates[static_cast<std::size_t>(std::clamp(Step, 0, 3))];
    // A step's duration grows with its share, so the bar moves at the same speed in every step, 1
    // / kStepSeconds of its length per second.
    const float within = std::min(elapsed / (kStepSeconds * share), 1.0f);
    // With PreRate 0.2, share 0.5 and half the step's time gone, the fill is 0.2 + 0.5 * 0.5 =
    // 0.45. std::clamp needs its bounds in order, so PreRate must not exceed 1.
    const float fill = std::clamp(PreRate + share * within, PreRate, 1.0f);
    sp = within * 100.0f;
    if (Progress) Progress->SetFillAmount(fill);
    if (Tip) {
      // During step 1 the text shows the client's own percentage while the bar still follows time.
      // The value is rounded up below, so 0.4 reads as 1.
      const float percent = Step == 1 ? static_cast<float>(MainClient::Ins() ? MainClient::Ins()->Percent() : 0) : sp;
      Tip->text = CoreHooks::GetString("main_loading_tips" + std::to_string(Step + 1),
                                       {std::to_string(static_cast<int>(std::ceil(percent)))});
    }
    curTime += dt;
    if (curTime >= kIconFrameSeconds) {
      // The surplus time is dropped, so a long frame advances the icon by one sprite and not by
      // several.
      curTime = 0.0f;
      if (Icon && !Sprs.empty()) {
        curIconIndex = (curIconIndex + 1) % static_cast<std::int32_t>(Sprs.size());
        Icon->sprite = Sprs[static_cast<std::size_t>(curIconIndex)];
      }
    }
    if (Icon && Progress) {
      const float width = Progress->placement() ? Progress->placement()->rect().width() : 0.0f;
      // With a bar 400 wide and a fill of 0.25 the icon stands 100 to the right of its resting
      // place. Without a placement the width counts as 0 and it stays there.
      Icon->transform().SetLocalPosition({oldPos.x + fill * width, oldPos.y, oldPos.z});
    }
    co_await engine::NextFrame{};
  }
}

void LoginMgr::PopIn(engine::GameObject* panel) {
  if (!panel) return;
  // A sequence still running from an earlier call would write the same scale as the new one.
  engine::Tweens::Kill(panel);
  panel->SetActive(true);
  const auto& screen = engine::Settings::screen();
  const float base = PromptBaseScale(static_cast<float>(screen.width), static_cast<float>(screen.height));
  engine::Ref<engine::GameObject> target(panel);
  // The sequence can outlive the panel, so both accessors test the reference: a lost panel reads
  // as scale 1 and writes are dropped.
  auto get = [target] { return target ? target->transform().localScale() : glm::vec3(1.0f); };
  auto set = [target](glm::vec3 v) {
    if (target) target->transform().SetLocalScale(v);
  };
  // Set before the tweens start, so the panel does not flash at its old size. It then grows past
  // its final size and settles back to base.
  panel->transform().SetLocalScale(glm::vec3(kPromptFromScale * base));
  auto sequence = engine::Tweens::NewSequence();
  sequence->Append(engine::Tweens::To<glm::vec3>(get, set, glm::vec3(kPromptOverScale * base), kPromptUpSeconds));
  sequence->Append(engine::Tweens::To<glm::vec3>(get, set, glm::vec3(base), kPromptBackSeconds));
  sequence->SetTarget(panel);
}

void LoginMgr::ShowPrompt(std::int32_t type, const std::string& content) {
  engine::GameObject* panel = PromptPanel.get();
  if (!panel) return;
  const bool inFirst = type >= 1 && type <= 4;
  SetText(Child(panel, inFirst ? "Content1" : "Content2"), content);
  std::vector<std::string> shown;
  switch (type) {
    case 0: shown = {"Content2"}; break;
    case 1: shown = {"Content1", "Btn1"}; break;
    case 2: shown = {"Content1", "Btn1", "Btn2"}; break;
    case 3: shown = {"Content1", "Btn"}; break;
    case 4: shown = {"Content1", "Btn3", "Btn4"}; break;
    default: shown = {"Content1"}; break;
  }
  // Goes through all the parts and not just the wanted ones, so that buttons left from an earlier
  // prompt disappear.
  for (const char* part : {"Content1", "Content2", "Btn", "Btn1", "Btn2", "Btn3", "Btn4"}) {
    Show(panel, part, std::find(shown.begin(), shown.end(), part) != shown.end());
  }
  if (type == 1 || type == 2) {
    if (engine::GameObject* btn1 = Child(panel, "Btn1")) {
      const glm::vec3 at = btn1->transform().localPosition();
      // Set for both types, because the offset of a two-button prompt would otherwise remain when
      // Btn1 is next shown alone.
      btn1->transform().SetLocalPosition({type == 2 ? kBtn1TwoButtonsX : 0.0f, at.y, 0.0f});
    }
  }
  PopIn(panel);
}

void LoginMgr::ShowPremissionTips() { PopIn(PremissionTips.get()); }

void LoginMgr::HidePrompt() {
  if (PromptPanel) PromptPanel->SetActive(false);
  // Releases whichever of ICheckNetwork, IShowCanUpgrade and IShowOpenNoticeTips is waiting.
  NeedWait = false;
}

void LoginMgr::ReloadScene() { (void)XResources::LoadSceneAsync(kLoginScene, engine::LoadSceneMode::Single); }

void LoginMgr::ShowUpgrade() {
  engine::Log::Info("显示更新提示面板");
  // Type 1 has Btn1 and no second button, unlike type 2 in IShowCanUpgrade.
  ShowPrompt(1, CoreHooks::GetString("update_tips1"));
}

// Leaves the prompt open, so it is still there when the player comes back from the store.
void LoginMgr::ToUpdate() {
  SoundHelper::PlayBtnOnSound();
  if (App* app = App::Ins()) app->OpenStoreURL(GameConfig::StoreURL);
}

void LoginMgr::CancelUpdate() {
  SoundHelper::PlayBtnOnSound();
  HidePrompt();
  engine::Log::Info("隐藏可以更新面板");
}

void LoginMgr::RetryNet() {
  SoundHelper::PlayBtnOnSound();
  ReloadScene();
}

void LoginMgr::OpenNotice(bool open) {
  SoundHelper::PlayBtnOnSound();
  StatisticalHelper::OpenNotice("登录", open);
  // Accepting ends here with the prompt still shown; declining also stores the choice and closes
  // the prompt, which ends the wait in IShowOpenNoticeTips.
  if (open) return;
  GameData::OpenNotice(false);
  HidePrompt();
}

void LoginMgr::SurePremission() {
  SoundHelper::PlayBtnOnSound();
  if (PremissionTips) PremissionTips->SetActive(false);
  // Recorded before the flow continues towards the battle.
  GameData::ReadUserProtocol();
  StartCoroutine(IToNextScene());
}

void LoginMgr::ToNextScene() { StartCoroutine(IToNextScene()); }

void LoginMgr::OnAdPermissionCallBack() { StartCoroutine(IToNextScene()); }

engine::Routine LoginMgr::ICheckNetwork() {
  engine::Log::Info("显示网络异常面板");
  // Holds the prompt back for five seconds after the call.
  co_await engine::WaitForSeconds(5.0);
  NeedWait = true;
  ShowPrompt(3, CoreHooks::GetString("check_net_tips"));
  while (NeedWait) co_await engine::NextFrame{};
}

engine::Routine LoginMgr::IShowCanUpgrade() {
  engine::Log::Info("显示可以更新面板");
  // Raised before the prompt appears; HidePrompt lowers it again and so ends the loop below.
  NeedWait = true;
  ShowPrompt(2, CoreHooks::GetString("update_tips2"));
  while (NeedWait) co_await engine::NextFrame{};
}

engine::Routine LoginMgr::IShowOpenNoticeTips() {
  NeedWait = true;
  ShowPrompt(4, CoreHooks::GetString("open_notice_tips3"));
  while (NeedWait) co_await engine::NextFrame{};
}

engine::Routine LoginMgr::ILogin() {
  MainClient* client = MainClient::Ins();
  if (!client) co_return;
  {
    auto login = client->ILogin();
    co_await login;
  }
  // Done before the lobby load, so a link lost during it cannot reload the login scene over the
  // lobby.
  Unsubscribe();
  client->AutoRelogin();
  (void)XResources::LoadSceneAsync(kLobbyScene, engine::LoadSceneMode::Single);
}

}  // namespace XGame
