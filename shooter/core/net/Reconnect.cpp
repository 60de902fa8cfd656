// MainClient's reconnect routines, the table sync and the sign-in.

#include <exception>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/net/GateClient.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/requests/Requests.h"
#include "shooter/core/services/XResources.h"
#include "shooter/core/services/XSdkMgr.h"

namespace XGame {
namespace {

// The reconnects run as named coroutines: ReConnect picks the full or the quick routine by the
// active scene, and a routine that fails hands over to the next try through NextTry, which comes
// back to ReConnect. ReconnectedCount carries the state from one try to the next, while named_
// holds the handles by which a routine is stopped or found running. Both routines ask the gate,
// connect, then sign in; the full one syncs the tables before signing in and reloads the player's
// lists after it. IAutoRelogin is a separate loop that starts from OnDisconnected and asks no
// gate.
constexpr float kTableSyncTimeOut = 60.0f;
constexpr float kDefaultTimeOut = 10.0f;
constexpr std::string_view kLanguagePrefix = "languages_";

// No result at all or the code -2 counts as no address. The empty case is tested first because the
// second half dereferences the result.
bool Unreachable(const GateClient::Result& result) { return !result || *result == -2; }

}  // namespace

// Only replaces the stored handle and does not stop an older routine of that name, so callers use
// StopNamed or check IsRunning beforehand.
void MainClient::StartNamed(const std::string& name, engine::Routine routine) {
  named_[name] = StartCoroutine(std::move(routine));
}

void MainClient::StopNamed(const std::string& name) {
  const auto it = named_.find(name);
  if (it == named_.end()) return;
  // Copied out because the erase invalidates the iterator.
  const engine::RoutineHandle handle = it->second;
  named_.erase(it);
  StopCoroutine(handle);
}

bool MainClient::IsRunning(const std::string& name) const {
  const auto it = named_.find(name);
  // A routine that ended by itself can leave its entry behind, so finding the name is not enough
  // and the handle is asked too.
  return it != named_.end() && it->second.IsRunning();
}

void MainClient::ReConnect(bool change) {
  if (ended_) return;  // the session is over
  if (change) {
    curTimeScale = static_cast<float>(engine::Time::timeScale());
    timeScaleSaved_ = true;
    engine::Time::SetTimeScale(1.0);
  }
  const std::string scene = ActiveSceneName();
  const bool full = scene == kBootScene || scene == kLoginScene || scene == kLobbyScene;
  const std::string name = full ? kFullReconnect : kQuickReconnect;
  // IEReConnect2 returns at once when the count is above 0, and a routine stopped midway leaves it
  // at 1. The full reconnect keeps the count, since that is how it reaches its limit.
  if (!full) ReconnectedCount = 0;
  StopNamed(name);
  engine::GameObject* self = gameObject();
  // Checked after the stop, so an inactive object ends the old routine without starting a new one.
  if (!self || !self->activeInHierarchy()) return;
  StartNamed(name, full ? IEReConnect() : IEReConnect2());
}

void MainClient::NextTry(const std::string& self) {
  // ReConnect stops whatever runs under the chosen name; with the entry still there, it would stop
  // the very routine that is calling.
  named_.erase(self);  // the routine asking ends right after: it is not stopped
  ReConnect(false);
}

engine::ValueRoutine<bool> MainClient::IAskGate() {
  GateClient* gate = GateClient::Ins();
  engine::Log::Info("获取主服地址");
  if (!gate) {
    engine::Log::Error("没有网关客户端");
    co_return false;
  }
  auto appHost = gate->IAppHost();
  GateClient::Result result = co_await appHost;
  if (Unreachable(result)) co_return false;
  engine::Log::Info("获取服务器地址");
  // Code 0 calls for the second question. Any other code except -2 ends the gate step successfully
  // with the first answer alone.
  if (*result == 0) {
    auto serHost = gate->ISerHost();
    result = co_await serHost;
    if (Unreachable(result)) co_return false;
  }
  co_return true;
}

engine::Routine MainClient::IEReConnect() {
  ReconnectedCount += 1;
  // From a count of 0, the first try runs at once and tries 2 to 9 wait a second each; the tenth
  // entry makes the count 10 and gives up.
  if (ReconnectedCount > kMaxReconnectTries) {
    named_.erase(kFullReconnect);
    if (LeaveGiveUpToCaller) {
      ReconnectedCount = 0;
    } else {
      ShowDisconnectTipWindow();
    }
    co_return;
  }
  if (ReconnectedCount >= 2) co_await engine::WaitForSeconds(1.0);
  {
    auto ask = IAskGate();
    const bool known = co_await ask;
    if (!known) {
      NextTry(kFullReconnect);
      co_return;
    }
  }
  engine::Log::Info("开始重连主服");
  // A failed connection counts as a try like a gate failure (the connection result resets
  // the count, and the disconnect path may too).
  const std::int32_t tries = ReconnectedCount;
  co_await IConnect();
  if (!Connected()) {
    ReconnectedCount = tries;
    NextTry(kFullReconnect);
    co_return;
  }
  // Each co_await stands left of the &&, so an earlier miss never short-circuits a later request:
  // all eight are sent, and one miss fails the whole try.
  bool answered = true;
  {
    auto r = ITables();
    answered = (co_await r).answered && answered;
  }
  {
    auto r = ILogin();
    answered = (co_await r).answered && answered;
  }
  {
    auto r = IGetPlayerInfo();
    answered = (co_await r).answered && answered;
  }
  {
    auto r = IAllLeader();
    answered = (co_await r).answered && answered;
  }
  {
    auto r = IAllMembers();
    answered = (co_await r).answered && answered;
  }
  {
    auto r = IAllSkin();
    answered = (co_await r).answered && answered;
  }
  {
    auto r = IAllEquipment();
    answered = (co_await r).answered && answered;
  }
  {
    auto r = IAllWorkingInfos();
    answered = (co_await r).answered && answered;
  }
  if (!answered) {
    engine::Log::Warning("重连后的请求没有全部回复，再试一次");
    // A successful connection resets the count, so without this a server that connects but does
    // not answer would be retried without ever reaching the limit.
    ReconnectedCount = tries;
    NextTry(kFullReconnect);
    co_return;
  }
  CoreHooks::ShowTips(CoreHooks::GetString("reconnect_success"));
  if (CoreHooks::unlockUI) CoreHooks::unlockUI();
  // curTimeScale means something only after ReConnect(true) saved it; clearing the flag keeps a
  // later success from applying an old value again.
  if (timeScaleSaved_) {
    engine::Time::SetTimeScale(curTimeScale);
    timeScaleSaved_ = false;
  }
  ReconnectedCount = 0;
  WaitReconnect = false;
  // The name goes before the event is raised, so a handler that calls ReConnect cannot stop this
  // routine while it is still running.
  named_.erase(kFullReconnect);
  OnReconnected.Raise();
  StopNamed(kFirstSets);
  StartNamed(kFirstSets, IFirstSets());
}

engine::Routine MainClient::IFirstSets() {
  {
    auto r = IGetQuestInfo();
    co_await r;
  }
  {
    auto r = IAllActiveInfos();
    co_await r;
  }
  {
    auto r = IGetActiveQuestInfo();
    co_await r;
  }
  {
    auto r = IGetBattlePassInfo();
    co_await r;
  }
  {
    auto r = IGetAdPromotion();
    co_await r;
  }
}

engine::Routine MainClient::IEReConnect2() {
  if (ReconnectedCount > 0) co_return;
  ReconnectedCount += 1;
  co_await engine::WaitForSeconds(2.0);
  if (GameData::OtherLogin()) {
    // The account went to another device: signing in would take it back.
    ReconnectedCount = 0;
    co_return;
  }
  {
    auto ask = IAskGate();
    const bool known = co_await ask;
    if (!known) {
      NextTry(kQuickReconnect);
      co_return;
    }
  }
  co_await IConnect();
  ReconnectedCount = 0;
  // The account is checked again because it can be taken over during the gate and connection
  // waits.
  if (!Connected() || GameData::OtherLogin()) co_return;
  {
    auto login = ILogin();
    co_await login;
  }
  {
    auto info = IGetPlayerInfoKeepingSquad();
    co_await info;
  }
  OnReconnected.Raise();
}

RequestRoutine<NoValue> MainClient::IGetPlayerInfoKeepingSquad() {
  // A copy, not a reference: IGetPlayerInfo replaces the user model when the record arrives.
  const std::vector<int> squad = Requests::User().chickenIds;
  auto info = IGetPlayerInfo();
  const auto result = co_await info;
  Requests::User().chickenIds = squad;
  co_return result;
}

bool MainClient::SigningIn() const {
  return IsRunning(kFullReconnect) || IsRunning(kQuickReconnect) || IsRunning(kFirstSets) || IsRunning(kAutoRelogin);
}

RequestRoutine<NoValue> MainClient::ITables() {
  // The limit returns to its default however the routine ends (also when it is stopped).
  struct Restore {
    MainClient* client;
    std::shared_ptr<bool> alive;
    ~Restore() {
      // The shared flag is read before the pointer, because the routine's frame may outlive the
      // client.
      if (*alive) client->MsgTimeOut = kDefaultTimeOut;
    }
  } restore{this, alive_};
  MsgTimeOut = kTableSyncTimeOut;
  Msg::TableR request;
  const std::string language = CoreHooks::LanguageName();
  for (const std::string& name : CfgMgr::TableNames()) {
    // If the language is "en", "languages_en" is asked for and "languages_fr" is left out; tables
    // without the prefix are always asked for.
    if (name.starts_with(kLanguagePrefix) && name.substr(kLanguagePrefix.size()) != language) continue;
    std::int64_t version = 0;
    try {
      version = CfgMgr::GetTableVersion(name);
    } catch (const std::exception& e) {
      engine::Log::Warning("表未加载，按版本0请求：" + name);
    }
    // Name and version are added together, also for a table that is not loaded, so both lists stay
    // matched by index.
    request.add_names(name);
    request.add_versions(version);
  }
  Msg::TableA answer;
  const bool answered = co_await IDoRequest(request, answer);
  // Result, name and data belong together by index, but the lists may differ in length, hence the
  // size checks. Without an answer the lists are empty and nothing is stored.
  for (int i = 0; i < answer.rlts_size(); ++i) {
    const auto rlt = answer.rlts(i);
    if (rlt == Msg::TableA::HasLatest) continue;
    if (i >= answer.names_size() || answer.names(i).empty()) {
      engine::Log::Error("表回复的第" + std::to_string(i) + "项没有表名，跳过");
      continue;
    }
    const std::string& name = answer.names(i);
    if (rlt == Msg::TableA::NoTable) {
      engine::Log::Warning("没有指定表：" + name);
      continue;
    }
    if (rlt != Msg::TableA::NeedUpdate) continue;
    if (i >= answer.datas_size() || answer.datas(i).empty()) {
      engine::Log::Error("表回复没有数据，跳过：" + name);
      continue;
    }
    // Caught per table, so one that cannot be saved does not keep the rest from being stored.
    try {
      if (CfgMgr::SaveTable(name, answer.datas(i))) engine::Log::Warning("更新表：" + name);
    } catch (const std::exception& e) {
      engine::Log::Error("保存表失败：" + name + ": " + e.what());
    }
  }
  co_return RequestResult<NoValue>{NoValue{}, answered};
}

RequestRoutine<bool> MainClient::ILogin() {
  return Requests::Ask<Msg::LoginA>(
      *this,
      [] {
        Msg::LoginR request;
        request.set_id(GameData::LastLoginID().empty() ? GameData::DeviceID() : GameData::LastLoginID());
        request.set_appversion(engine::Settings::application().version);
        request.set_platform(engine::Settings::application().platform == engine::RuntimePlatform::IPhonePlayer ? "Ios"
                                                                                                               : "Android");
        return request;
      },
      [](const Msg::LoginA& answer, bool answered) {
        GameData::IsIosAudit() = answer.isiosverify();
        // Signed in: the purchases a lost link left unconfirmed go to the server now.
        if (answered && !answer.needrelogin()) XSdkMgr::ConfirmKeptReceipts();
        return answer.needrelogin();
      });
}

double MainClient::AutoReloginWait(std::int32_t failures) {
  if (failures <= 0) return 0.0;
  // Failure 1 gives 1 << 0 = 1 s, failure 3 gives 4 s and failure 5 gives 16 s; from the sixth on
  // it stays at 30 s, which also keeps the shift small.
  return failures >= 6 ? 30.0 : static_cast<double>(1 << (failures - 1));
}

void MainClient::AutoRelogin() {
  // The handler lives as long as the event, a member of this client.
  OnDisconnected
      .Connect([this] {
        if (ended_ || GameData::OtherLogin() || IsRunning(kAutoRelogin)) return;
        StartNamed(kAutoRelogin, IAutoRelogin());
      })
      .Release();
}

engine::Routine MainClient::IAutoRelogin() {
  std::int32_t failures = 0;
  for (;;) {
    if (failures > 0) co_await engine::WaitForSecondsRealtime(AutoReloginWait(failures));
    // Tested after the wait, during which another routine may have connected or another device
    // taken the account.
    if (GameData::OtherLogin() || Connected()) co_return;
    // Starting a connection now would end the attempt under way and fail its waiter.
    if (Connecting()) {  // another routine's attempt: its outcome first
      co_await engine::NextFrame{};
      continue;
    }
    co_await Connect(true);
    if (!Connected()) {
      ++failures;
      continue;
    }
    auto login = ILogin();
    const auto result = co_await login;
    // True means the server wants a new sign-in. A lost answer gives false and goes on to the link
    // check below.
    if (result.value) break;
    // Lost again while signing in: a new loss, tried again at once.
    if (Connected() || GameData::OtherLogin()) co_return;
    // Zero failures make the next pass skip the wait.
    failures = 0;
  }
  // Cleared first so that closing the link below reaches no handler, including the one that starts
  // this routine; AutoRelogin must be called again to get it back.
  OnDisconnected.Clear();
  quietDisconnect_ = true;
  Disconnect();
  quietDisconnect_ = false;
  (void)XResources::LoadSceneAsync(kLoginScenePath, engine::LoadSceneMode::Single);
}

}  // namespace XGame
