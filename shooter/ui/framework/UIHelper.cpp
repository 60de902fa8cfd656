/*
 * Gathers what the screens share: set-up and teardown of the UI between scenes, an input lock,
 * translation of designed texts, the player's totals, unlock reports and short number texts. A
 * reward is added to what is held and handed to SetTotal, which picks the command published on the
 * container's bus. The lock counts and the line of unlock reports live in function-local statics
 * that a toolkit reset clears; a scene change releases the locks as well. LoadUIRes and
 * UnlockSystem are coroutines, so state may change across their waits.
 */
#include "shooter/ui/framework/UIHelper.h"

#include <algorithm>
#include <deque>
#include <charconv>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/core/Time.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widgets.h"
#include "shooter/config/economy/UnlockRules.h"
#include "shooter/core/data/ChangeCommands.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/Holdings.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/AudioMgr.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/XResources.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/LoadingMaskWindow.h"
#include "shooter/ui/framework/PackageOutline.h"
#include "shooter/ui/framework/TipsMgr.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

namespace ui = engine::ui;

namespace {
// Every Lock released (defined with the input lock below).
void ReleaseLocks();

// Registers a default-constructed model when the container has none, so callers can use the
// reference without a null check.
UserDataModel& User() {
  auto& container = MainContainer::Instance();
  if (UserDataModel* user = container.Resolve<UserDataModel>()) return *user;
  return container.Register(std::make_unique<UserDataModel>());
}

template <class C>
void Send(C&& command) {
  // The explicit argument publishes under CommandBase instead of the concrete command's own type.
  MainContainer::Instance().Bus().Publish<CommandBase>(command);
}

template <class E>
void Publish() {
  MainContainer::Instance().Bus().Publish<E>();
}

void Toast(const std::string& key) { UiNeighbours::showToast(UIHelper::GetText(key)); }

template <class C>
void PackKey(int newValue) {
  C command;
  command.newValue = newValue;  // nextFreeTime stays -1: the next free time is not touched
  Send(command);
}

// Keeps empty parts: "a::b" split at ':' gives "a", "" and "b", and an empty text gives one empty
// part, so callers test for blanks themselves.
std::vector<std::string> SplitLines(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (;;) {
    const std::size_t next = text.find(by, at);
    parts.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) return parts;
    at = next + 1;
  }
}

// The value over the unit of its range with its letter, and whether it has one.
struct Scaled {
  double unit = 1;
  const char* letter = "";
};
// The bounds are exclusive: 999 has no letter, 1000 is in K and 1000000 in M. Negative values pass
// the first test and so get no letter.
Scaled ScaleOf(double value) {
  if (value < 1000) return {};
  if (value < 1000000) return {1e3, "K"};
  if (value < 1000000000) return {1e6, "M"};
  return {1e9, "G"};
}

}  // namespace

// --- Windows and pages

void UIHelper::StopMusic() {
  SoundHelper::StopMusic();
  if (AudioMgr* audio = AudioMgr::Ins()) audio->StopMusic();
}

LoadingMaskWindow* UIHelper::ShowLoadingMask(ChangeSceneDate data) {
  StopMusic();
  auto mask = std::make_shared<LoadingMaskWindow>();
  mask->SetDate(std::move(data));
  mask->SetSortingOrder(LoadingMaskWindow::kSortingOrder);
  mask->Show();  // the root holds it from now on
  // The pointer is borrowed: the local shared_ptr ends here, and the mask lives only as long as
  // something else holds it.
  return mask.get();
}

void UIHelper::SetMainUI(ui::Ptr<ui::Component> main) { UIFormMgr::Instance().MainUI(std::move(main)); }

void UIHelper::ShowFullWindow(bool hideTop) {
  MainContainer::Instance().Bus().Publish(HidePageAndBottomEvent{true, hideTop});
}

void UIHelper::HideFullWindow(bool hideTop) {
  MainContainer::Instance().Bus().Publish(HidePageAndBottomEvent{false, hideTop});
}

// --- Set-up

void UIHelper::InitUIConfig() {
  ui::UIConfig& config = ui::Toolkit::config();
  config.modalLayerColor = ui::Color(255, 255, 255, 0);
  config.tooltipsWin.clear();
  config.enhancedTextOutline = true;
  ui::Root::Instance()->SetContentScaleFactor(kDesignWidth, kDesignHeight, ui::ScreenMatchMode::MatchWidthOrHeight);
  engine::Log::Info("UIHelper InitUIConfig");
}

engine::Routine UIHelper::LoadUIRes(bool) {
  ui::Toolkit::config().defaultFont = kDefaultFont;
  co_await XResources::AddPackage("UI/Common", "Common");
  // The lobby's own packages and its pages': the lobby scene builds itself from them, and no
  // earlier scene of a stand-alone game has added them.
  for (const char* name : {"Main", "Menu", "Shop", "ChooseRole", "Talent"}) {
    // Packages of this list that are already there are skipped, while Common above is requested on
    // every run.
    if (!ui::Package::GetByName(name)) co_await XResources::AddPackage(std::string("UI/") + name, name);
  }
}

// --- Scene change

void UIHelper::ClearUIByChangeScene() {
  // Stands before the test for a root, so the time scale is back at 1 even when there is no UI to
  // clear.
  engine::Time::SetTimeScale(1.0);
  const bool missing = !ui::Root::Exists();
  engine::Log::Info(std::string("stage == null?  : ") + (missing ? "True" : "False"));
  if (missing) return;
  ui::Root* root = ui::Root::Instance();
  // The root's own modal layer and waiting indicator stay; every other child goes.
  std::vector<ui::NodePtr> children;
  for (const ui::NodePtr& child : root->children()) {
    if (child.get() != root->modalWaitingObject() && child.get() != static_cast<ui::Node*>(root->modalLayer())) {
      children.push_back(child);
    }
  }
  // The children were first gathered in a list of their own, because removing one from the root
  // changes the list that would be walked.
  for (const ui::NodePtr& child : children) {
    child->RemoveFromParent();
    child->Dispose();
  }
  // Toasts in use went with them; the line of waiting toasts starts again.
  TipsMgr::Clear();
  WindowMgr::Instance().ClearAll();
  // The loop above may already have disposed the pages' components. Destory and MainUI test for
  // that before disposing, and the pages' hooks still run.
  UIFormMgr::Instance().ClearAll();
  StopMusic();
  // The screens that held the input lock are gone: the new scene starts free.
  ReleaseLocks();
}

void UIHelper::BackMain() {
  engine::Time::SetTimeScale(1.0);
  UiNeighbours::clearBattleHud();
  ChangeSceneDate data;
  data.type = 2;
  data.homeScene = LiveHooks::Room().Env() == 0 ? "Scenes/test_room" : "Scenes/room";
  ShowLoadingMask(std::move(data));
}

void UIHelper::BackGameLauncher() {
  UiNeighbours::releaseLiveWorld();
  UiNeighbours::loadSceneByFullPath(kLauncherScene, engine::LoadSceneMode::Single);
}

// --- Input lock

namespace {

// The Locks held: with the waiting indicator and without it. A fresh toolkit has none.
struct InputLocks {
  int waiting = 0;
  int plain = 0;
};
InputLocks& Locks() {
  static InputLocks locks;
  return locks;
}
// Initialised only for its side effect: the comma expression registers the reset callback and
// yields true. The callback reaches the counts through Locks(), whose static is built on first
// use, so the order of static initialisation does not matter.
[[maybe_unused]] const bool kLocksReset = (ui::Toolkit::OnReset([] { Locks() = {}; }), true);

// Brings the root in line with the counts and can be called again without harm when nothing
// changed. The two counts act apart: with waiting 1 and plain 0 the indicator shows, and
// SetTouchable still receives true.
void ApplyLocks() {
  ui::Root* root = ui::Root::Instance();
  const InputLocks& locks = Locks();
  if (locks.waiting > 0 && !root->modalWaiting()) root->ShowModalWait();
  if (locks.waiting == 0 && root->modalWaiting()) root->CloseModalWait();
  root->SetTouchable(locks.plain == 0);
}

// Applies the zeroed counts at once. An UnLock that comes late then finds both at 0 and leaves
// them there.
void ReleaseLocks() {
  Locks() = {};
  ApplyLocks();
}

}  // namespace

// Locks are counted, so each call needs an UnLock of its own before input is free again.
void UIHelper::Lock(bool showWait) {
  ++(showWait ? Locks().waiting : Locks().plain);
  ApplyLocks();
}

// Takes no kind, so it releases waiting locks before plain ones: with one of each, the first call
// closes the indicator and the second makes the root touchable. With both counts at 0 neither goes
// negative.
void UIHelper::UnLock() {
  InputLocks& locks = Locks();
  if (locks.waiting > 0) {
    --locks.waiting;
  } else if (locks.plain > 0) {
    --locks.plain;
  }
  ApplyLocks();
}

// --- Designed texts

std::string UIHelper::GetText(const std::string& key) {
  return LanguagesTool::GetString(key);
}

// A null `from` or a path without a text field is passed over silently, so callers need not test
// for optional parts of a design.
void UIHelper::SetText(const ui::Component* from, std::string_view path, const std::string& text) {
  if (auto field = from ? from->GetChildByPath<ui::TextField>(path) : nullptr) field->SetText(text);
}

void UIHelper::SetPage(const ui::Component* from, std::string_view controller, int page) {
  if (ui::Controller* c = from ? from->GetController(controller) : nullptr) c->SetSelectedIndex(page);
}

// Goes through the tree depth first and translates each child that carries custom data. In a
// window, the direct child named "frame" is handled apart: its custom data is the key for its
// "title" child, and its other children are not visited. Deeper levels get isWindow false, so a
// "frame" further down is walked like any other component.
void UIHelper::RecursiveSetLanguage(ui::Component* root, bool isWindow) {
  if (!root) return;
  // A copy of the handles, so the walk does not depend on the live child list while texts are
  // being set.
  const std::vector<ui::NodePtr> children = root->children();
  for (const ui::NodePtr& child : children) {
    if (!child->customData().empty()) parseLanguageDate(child.get());
    auto* component = dynamic_cast<ui::Component*>(child.get());
    if (!component) continue;
    if (isWindow && component->name() == "frame") {
      if (!component->customData().empty()) {
        if (auto title = std::dynamic_pointer_cast<ui::TextField>(component->GetChild("title"))) {
          title->SetText(GetText(component->customData()));
        }
      }
      continue;
    }
    if (component->numChildren() > 0) RecursiveSetLanguage(component, false);
  }
}

// Reads custom data in two forms. Without a colon the whole text is the key for the node's own
// text field; with one, each line is child and key, so "title:shop_name" gives the child "title"
// the text of "shop_name".
void UIHelper::parseLanguageDate(ui::Node* com) {
  if (!com) return;
  const std::string& data = com->customData();
  if (data.find(':') == std::string::npos) {
    if (auto* text = dynamic_cast<ui::TextField*>(com)) text->SetText(GetText(data));
    return;
  }
  auto* component = dynamic_cast<ui::Component*>(com);
  if (!component) {
    engine::Log::Warning("designed text \"" + data + "\" of " + com->name() + " names children, but it has none");
    return;
  }
  bool malformed = false;
  for (const std::string& line : SplitLines(data, '\n')) {
    if (line.empty()) continue;
    const auto parts = SplitLines(line, ':');
    // Parts after a second colon are ignored. A line such as "title:" is skipped, so the lines
    // after it still take effect, and one warning after the loop covers them all.
    if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) {
      malformed = true;
      continue;
    }
    if (auto text = std::dynamic_pointer_cast<ui::TextField>(component->GetChild(parts[0]))) {
      text->SetText(GetText(parts[1]));
    }
  }
  if (malformed) engine::Log::Warning("designed text of " + com->name() + " has lines without child and key");
}

// --- Player data

void UIHelper::ChangeGold(std::int64_t newValue) {
  // newValue is the new total, not a difference; an amount to add must be summed with what is held
  // first, as AddItemDataByType does.
  GoldChangeCommand command;
  command.newValue = newValue;
  Send(command);
}

void UIHelper::ChangeGem(std::int64_t newValue) {
  GemChangeCommand command;
  command.newValue = newValue;
  Send(command);
}

void UIHelper::ChangeEnergy(std::int32_t newValue) {
  EnergyChangeCommand command;
  command.newValue = newValue;
  Send(command);
}

void UIHelper::ChangeEquipmentToken(std::int32_t type, std::int32_t newValue) {
  EquipmentTokenChangeCommand command;
  command.type = type;
  command.newValue = newValue;
  Send(command);
}

void UIHelper::ChangeExp(std::int32_t exp, std::int32_t lv) {
  ExpChangeCommand command;
  command.exp = exp;
  command.lv = lv;
  Send(command);
}

void UIHelper::SetTotal(std::int32_t type, std::int64_t total) {
  // A total that Holdings does not accept ends here, before any command is sent, so what is held
  // stays as it was.
  if (!Holdings::AcceptTotal(type, total, "UIHelper: the total of " + Holdings::KindName(type))) return;
  // The cap is applied in 64 bits, before the narrowing cast. Gold, gems and GR_Energy are sent
  // with the full total instead.
  const auto count = static_cast<std::int32_t>(std::min(total, Holdings::kCountTop));
  switch (type) {
    case Msg::GR_Gold: return ChangeGold(total);
    case Msg::GR_Gem: return ChangeGem(total);
    // The names cross here: GR_Power goes out as the energy command and GR_Energy as the power
    // command. HeldOf pairs them the same way; changing one without the other would add rewards to
    // the wrong total.
    case Msg::GR_Power: return ChangeEnergy(count);
    case Msg::GR_Energy: {
      PowerChangeCommand command;
      command.newValue = total;
      return Send(command);
    }
    case Msg::GR_OrdinaryChickBoxKey: return PackKey<ChickPackKeyChangeCommand>(count);
    case Msg::GR_SeniorChickBoxKey: return PackKey<SeniorChickPackKeyChangeCommand>(count);
    case Msg::GR_OrdinaryResBoxKey: return PackKey<EquipmentPackKeyChangeCommand>(count);
    case Msg::GR_SeniorResBoxKey: return PackKey<SeniorEquipmentPackKeyChangeCommand>(count);
    case Msg::GR_SkinBoxKey: return PackKey<SkinPackKeyChangeCommand>(count);
    case Msg::GR_EquipmentToken1:
    case Msg::GR_EquipmentToken2:
    case Msg::GR_EquipmentToken3:
    // The command counts token types from 1, while HeldOf indexes its list from 0:
    // GR_EquipmentToken1 is 1 here and 0 there. Both rely on the four constants following one
    // another.
    case Msg::GR_EquipmentToken4: return ChangeEquipmentToken(type - Msg::GR_EquipmentToken1 + 1, count);
    default: return;
  }
}

namespace {

// What is held of a kind with a total; 0 for the others.
std::int64_t HeldOf(const UserDataModel& user, std::int32_t type) {
  switch (type) {
    case Msg::GR_Gold: return user.gold;
    case Msg::GR_Gem: return user.gem;
    case Msg::GR_Power: return user.energy;
    case Msg::GR_Energy: return user.power;
    case Msg::GR_OrdinaryChickBoxKey: return user.chickenPackKey;
    case Msg::GR_SeniorChickBoxKey: return user.superChickenPackKey;
    case Msg::GR_OrdinaryResBoxKey: return user.equipmentPackKey;
    case Msg::GR_SeniorResBoxKey: return user.superEquipmentPackKey;
    case Msg::GR_SkinBoxKey: return user.skinPackKey;
    case Msg::GR_EquipmentToken1:
    case Msg::GR_EquipmentToken2:
    case Msg::GR_EquipmentToken3:
    case Msg::GR_EquipmentToken4: {
      const auto index = static_cast<std::size_t>(type - Msg::GR_EquipmentToken1);
      // A slot the list does not reach counts as 0 held, which also keeps the index in range.
      return index < user.equipmentToken.size() ? user.equipmentToken[index] : 0;
    }
    default: return 0;
  }
}

// What is held of a kind with a total after adding `value` (Holdings::Credit).
std::int64_t After(const UserDataModel& user, std::int32_t type, std::int64_t value) {
  return Holdings::Credit(type, HeldOf(user, type), value, "UIHelper: the reward of " + Holdings::KindName(type));
}

}  // namespace

// An empty result means a kind without a total, which is not the same as holding 0 of it.
std::optional<std::int64_t> UIHelper::HeldTotal(std::int32_t type) {
  if (!Holdings::Top(type)) return std::nullopt;
  return HeldOf(User(), type);
}

void UIHelper::AddItemDataByType(std::int32_t type, std::int64_t value) {
  // These kinds only announce a change and return before the amount is looked at, so `value` plays
  // no part for them.
  switch (type) {
    case Msg::GR_ChickPice:
    case Msg::GR_Skin: return Publish<ChickenChangeEvent>();
    case Msg::GR_UnlockLeader: return Publish<CaptainChangeEvent>();
    case Msg::GR_Equipment: return Publish<ChangeEquipmentEvent>();
    default: break;
  }
  if (!Holdings::Top(type)) return;  // a kind the player holds no total of
  // Checked before the sum is made, so a refused amount leaves the total untouched.
  if (!Holdings::AcceptAmount(type, value, "UIHelper")) return;
  SetTotal(type, After(User(), type, value));
}

void UIHelper::AddItemDataWithAnim(std::int32_t type, std::int64_t value, ui::Node* fromO) {
  if (fromO && value >= 0 && (type == Msg::GR_Gold || type == Msg::GR_Power || type == Msg::GR_Gem)) {
    // Worked out before the credit below changes what is held: with 100 held and a reward of 20
    // the animation is given 120. Computed afterwards, the reward would be counted twice.
    UiNeighbours::flyRewardAnim(type, After(User(), type, value), fromO);
  }
  AddItemDataByType(type, value);
}

bool UIHelper::AcceptId(std::int64_t id, std::string_view what) { return Holdings::AcceptId(id, what); }

bool UIHelper::AcceptCount(std::int64_t count, std::string_view what, std::string_view unit) {
  return Holdings::AcceptCount(count, what, unit);
}

// --- Checks and tips

bool UIHelper::CheckGold(std::int64_t need) {
  // Holding exactly `need` is enough, and nothing is deducted here; spending is left to the
  // caller.
  if (User().gold >= need) return true;
  Toast("gold_not_enough");
  SoundHelper::PlaySound(SoundHelper::ERROR);
  return false;
}

bool UIHelper::CheckGem(std::int64_t need) {
  if (User().gem >= need) return true;
  Toast("gem_not_enough");
  SoundHelper::PlaySound(SoundHelper::ERROR);
  return false;
}

bool UIHelper::CheckEnergy(std::int32_t need) {
  // Unlike gold and gems, a shortage opens a window instead of showing a toast with the error
  // sound.
  if (User().energy >= need) return true;
  UiNeighbours::openAddEnergyWindow();
  return false;
}

void UIHelper::DataErrTips() {
  MainClient* client = MainClient::Ins();
  // Without a connected client the call stays silent, with neither sound nor toast.
  if (!client || !client->Connected()) return;
  SoundHelper::PlaySound(SoundHelper::ERROR);
  Toast("data_err");
}

void UIHelper::ShowTipsWithErrSound(const std::string& text) {
  SoundHelper::PlaySound(SoundHelper::ERROR);
  UiNeighbours::showToast(text);
}

std::shared_ptr<const Config::lua::Record> UIHelper::GetConfigRd() {
  try {
    // Both the table and the record lookup stand inside the try: an exception from either is
    // logged and becomes null, so callers must test the result.
    return CfgMgr::GetRecordById(CfgMgr::GetTable<Config::lua>(), 1);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return nullptr;
  }
}

bool UIHelper::CanShowDot() {
  const auto rd = GetConfigRd();
  // Without the config record no dot is shown.
  return rd && User().fightTimes >= rd->dot_tip_unlock();
}

// --- Unlocks

bool UIHelper::SysHasUnlock(std::int32_t sysId) {
  try {
    return UnlockRules::SysHasUnlock(CfgMgr::GetTable<Config::unlock_sys>(), sysId, User().curLevelIndex,
                                     GameData::IsIosAudit());
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    // When the rule cannot be read, the system counts as locked.
    return false;
  }
}

namespace {

// The unlock reports not sent yet, in the order asked, and whether a call is sending them.
// They go one at a time: the main client keeps one wait per answer type, so a second report
// sent before the first was answered would end the first one's wait. A fresh toolkit starts
// a new line; a call still sending for the old one stops when it resumes.
struct UnlockReports {
  std::deque<std::int32_t> line;
  bool sending = false;
  int generation = 0;
};
UnlockReports& Reports() {
  static UnlockReports reports;
  return reports;
}
[[maybe_unused]] const bool kReportsReset = (ui::Toolkit::OnReset([] {
                                               UnlockReports& r = Reports();
                                               r.line.clear();
                                               r.sending = false;
                                               ++r.generation;
                                             }),
                                             true);

}  // namespace

// A call that finds no sender at work becomes the sender and drains the line; others add their id
// and end. If 7 is asked for while 5 awaits its answer, the second call returns at once and the
// first goes on to 7 afterwards.
engine::Routine UIHelper::UnlockSystem(std::int32_t id) {
  auto& done = User().hasUnlockSys;
  if (std::find(done.begin(), done.end(), id) != done.end()) co_return;
  // Tested before the id is marked, so an id asked for without a client stays unmarked and can be
  // asked for again.
  if (!MainClient::Ins()) {
    engine::Log::Warning("UnlockSystem " + std::to_string(id) + ": no main client");
    co_return;
  }
  // Marked at once, as the request marks it when it goes out (that mark replaces this one).
  done.push_back(id);
  UnlockReports& reports = Reports();
  reports.line.push_back(id);
  if (reports.sending) co_return;  // the call sending now sends this one in its turn
  reports.sending = true;
  // Its destructor runs however the coroutine ends, including when the frame is destroyed while
  // suspended at the co_await. Otherwise `sending` would stay true, and later ids would join a
  // line that nobody drains.
  struct Stop {
    int generation;
    ~Stop() {
      UnlockReports& r = Reports();
      if (r.generation != generation) return;  // a new line began meanwhile
      if (!r.line.empty()) {
        engine::Log::Warning("UnlockSystem: stopped with " + std::to_string(r.line.size()) + " reports unsent");
      }
      r.line.clear();
      r.sending = false;
    }
  } stop{reports.generation};
  while (Reports().generation == stop.generation && !Reports().line.empty()) {
    const std::int32_t next = Reports().line.front();
    // Looked up anew for each report, since the client may have changed during the wait before.
    if (MainClient* client = MainClient::Ins()) {
      auto& marks = User().hasUnlockSys;
      // Takes off the mark made when the id was queued, so that the request's own mark does not
      // list it twice.
      if (const auto early = std::find(marks.begin(), marks.end(), next); early != marks.end()) marks.erase(early);
      auto request = client->IUnlockSys(next);
      co_await request;
    }
    // The id stays at the front until its wait is over. After a reset the front belongs to a new
    // line, so it must not be popped here.
    if (Reports().generation == stop.generation) Reports().line.pop_front();
  }
}

// --- Number texts

std::string UIHelper::GetString(std::int64_t value) {
  const Scaled s = ScaleOf(static_cast<double>(value));
  if (!*s.letter) return std::to_string(value);
  // Integer division drops the remainder: 1999 gives "1K" and 1999999 gives "1M", where the
  // floating-point overloads round.
  return std::to_string(value / static_cast<std::int64_t>(s.unit)) + s.letter;
}

namespace {
// Below 1000 the shortest text that reads back as the value; above, rounded to whole units
// (halves away from zero) with the letter.
template <class F>
std::string FloatText(F value) {
  const Scaled s = ScaleOf(static_cast<double>(value));
  if (!*s.letter) {
    char text[64];
    // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
  }
  // For example 1499.0 gives "1K" and 1500.0 gives "2K".
  return std::to_string(static_cast<std::int64_t>(std::round(static_cast<double>(value) / s.unit))) + s.letter;
}
}  // namespace

std::string UIHelper::GetString(double value) { return FloatText(value); }
// The value stays a float down to to_chars, so 0.1f reads "0.1"; widened to double first, it would
// show the extra digits of its binary value.
std::string UIHelper::GetString(float value) { return FloatText(value); }

std::string UIHelper::GetFormValueStr(std::int64_t value) {
  // Switches unit later than GetString and cuts off the remainder: 99999 is written in full,
  // 100000 is "100K", 9999999 is "9999K" and 10000000 is "10M". Negative values are written in
  // full.
  if (value <= 99999) return std::to_string(value);
  if (value <= 9999999) return std::to_string(value / 1000) + "K";
  if (value <= 9999999999) return std::to_string(value / 1000000) + "M";
  return std::to_string(value / 1000000000) + "G";
}

// --- Rewarded ads

bool UIHelper::ShowAd(const std::function<void(EAdCallbackType)>& callback, StatisticalHelper::EAdType,
                      bool, const std::string&, std::int32_t) {
  // Read before the callback runs, so nothing the callback does can change the returned value.
  const bool skip = UiNeighbours::skipAd();
  // Runs inside this call, so the caller's state must be ready for the reward before ShowAd is
  // called.
  if (callback) callback(EAdCallbackType::Reward);
  UiNeighbours::updateTask(1, 1);
  return !skip;
}

}  // namespace XGame
