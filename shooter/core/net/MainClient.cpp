/*
 * Keeps one link to the main server, dispatches its messages by type and lets routines await the
 * answer to a request. Connect creates the transport, and Update pumps it, which leads to the
 * result, message and disconnect handlers here. IDoRequest installs a temporary handler in
 * MainFuncs, sends, and then polls its waiter each frame. Answers are matched by type alone, so
 * unanswered_ and givenUp_ record what the current link still owes, and both are emptied when the
 * link changes. Routines that outlive a frame check alive_ before touching members again.
 */
#include "shooter/core/net/MainClient.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/GameConfig.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/MockMgr.h"
#include "shooter/core/services/XResources.h"
#include "shooter/messages/Packer.h"
#include "shooter/messages/TypeParser.h"

namespace XGame {

namespace {

engine::Ref<MainClient>& Live() {
  static engine::Ref<MainClient> live;
  return live;
}

std::chrono::system_clock::time_point Now() { return engine::Time::UtcNow(); }

std::string TypeName(std::uint16_t t) {
  return Msg::MsgType_IsValid(t) ? Msg::MsgType_Name(static_cast<Msg::MsgType>(t)) : std::to_string(t);
}

}  // namespace

// One request waiting for its answer type.
struct MainClient::Waiter {
  bool answered = false;    // the answer was merged
  bool failed = false;      // its body did not decode
  bool superseded = false;  // a later request of the same answer type took over
  bool abandoned = false;   // given up (AbandonRequest)
  bool ended = false;       // the request routine has ended
};

MainClient* MainClient::Ins() { return Live().get(); }

void MainClient::Awake() {
  // The first live instance stays and a later one destroys its own object. Start tests Ins()
  // again, so a duplicate that still gets that far registers no handlers.
  if (Live() && Live().get() != this) {
    engine::World::Destroy(gameObject());
    return;
  }
  Live() = this;
  QuickReconnect = [this] {
    // Stopping the named routine first keeps two reconnect attempts from running side by side.
    StopNamed(kQuickReconnect);
    StartNamed(kQuickReconnect, IEReConnect2());
  };
}

void MainClient::Start() {
  if (Ins() != this) return;
  MainFuncs[Msg::TheOtherLogin] = [this](const Bytes& plain) { OnMsgOtherLogin(plain); };
  // The empty handler keeps beats out of the "cannot handle" log; their arrival has already
  // refreshed lrt in OnMsgReceiveDo.
  MainFuncs[Msg::TheBeat] = [](const Bytes&) {};
  MainFuncs[Msg::TheMaintainSoon] = [this](const Bytes& plain) { OnMsgMaintainSoon(plain); };
}

bool MainClient::Connected() const { return client_ && client_->Connected(); }

int MainClient::Percent() const { return client_ ? client_->Percent() : 0; }

bool MainClient::Connecting() const { return pending_ && !*pending_ && client_; }

engine::Routine MainClient::IConnect() { return Connect(false); }

// Ends as soon as the attempt has an outcome, good or bad, so a caller must ask Connected()
// whether it worked. It returns at once when a link already stands.
engine::Routine MainClient::Connect(bool retry) {
  auto arrived = std::make_shared<bool>(false);
  if (Connected()) co_return;
  // The shared flag is copied into the routine because the member itself is gone once the client
  // is destroyed.
  const auto alive = alive_;
  if (pending_ && !*pending_) {
    engine::Log::Warning("新的连接尝试取代了未完成的尝试");
    *pending_ = true;  // its waiter ends; its transport goes without calling back
  }
  // Each attempt has its own flag, so ending a replaced attempt does not end the wait of the new
  // one.
  pending_ = arrived;
  client_ = TCPClient::Make();
  ForgetLinkAnswers();  // a new link answers only what is asked on it
  RequestCnt = 0;
  client_->OnResult = [this, arrived, retry](bool connected) { OnConnectResult(connected, arrived, retry); };
  client_->OnDisconnected = [this] { OnDisconnectDo(); };
  client_->OnMsgReceived = [this](const Bytes& plain) { OnMsgReceiveDo(plain); };
  lrt = Now();
  client_->BeginConnect(GameConfig::MainHost, GameConfig::MainPort);
  while (!*arrived) {
    co_await engine::NextFrame{};
    if (!*alive) co_return;
  }
  ReconnectedCount = 0;
  WaitReconnect = false;
}

void MainClient::OnConnectResult(bool connected, const std::shared_ptr<bool>& arrived, bool retry) {
  engine::Log::Info(std::string("收到连接结果：") + (connected ? "True" : "False"));
  if (connected) {
    // The beat loop of an earlier link is stopped first; otherwise a quick reconnect could leave
    // two loops sending.
    StopCoroutine(beat_);
    beat_ = StartCoroutine(ILoopBeat());
  } else {
    OnDisconnectDo(retry);
  }
  // The silence clock restarts with the result, so time spent connecting does not count against
  // MsgTimeOut.
  lrt = Now();
  *arrived = true;
}

void MainClient::Send(std::span<const std::uint8_t> bmsg) {
  if (Connected()) client_->Send(bmsg);
}

void MainClient::Disconnect() {
  if (client_) client_->Disconnect();
}

void MainClient::EndSession() {
  ended_ = true;
  // The handles are copied and the map emptied before any routine is stopped, so nothing that runs
  // during a stop can disturb the iteration.
  std::vector<engine::RoutineHandle> named;
  for (const auto& [name, handle] : named_) named.push_back(handle);
  named_.clear();
  for (const engine::RoutineHandle& handle : named) StopCoroutine(handle);
  QuickReconnect = nullptr;
  OnDisconnected.Clear();
  OnReconnected.Clear();
  // The listeners are already cleared, and this flag keeps OnDisconnectDo from opening a window or
  // reconnecting.
  quietDisconnect_ = true;
  Disconnect();
  quietDisconnect_ = false;
  StopCoroutine(beat_);
}

void MainClient::Update() {
  // Transports dropped by OnDisconnectDo are destroyed here, a step later, because that method can
  // run inside a callback of the very client it drops.
  retired_.clear();
  if (!client_) return;
  client_->Update();
  // The link is tested again because the client's Update may have run OnDisconnectDo, which
  // empties client_.
  if (Connected()) {
    const std::chrono::duration<double> silence = Now() - lrt;
    if (silence.count() > MsgTimeOut) client_->Disconnect();
  }
}

void MainClient::OnDisable() {
  if (!Connected()) return;
  // Clearing comes before the disconnect so that no listener hears of it.
  OnDisconnected.Clear();
  client_->Disconnect();
}

void MainClient::OnDestroy() { *alive_ = false; }

// Also when the world's teardown at the end of a process that ends without the module's quit
// destroys the client without OnDestroy: the request routines it still owns end after this
// and must not reach its members.
MainClient::~MainClient() { *alive_ = false; }

void MainClient::OnApplicationPause(bool paused) {
  // On resuming, the time spent paused is not counted as silence.
  if (!paused) lrt = Now();
}

engine::Routine MainClient::ILoopBeat() {
  double noted = engine::Time::realtimeSinceStartup();
  const Bytes beat = Msg::Packer::PackMsg(Msg::Beat());
  while (Connected()) {
    const double now = engine::Time::realtimeSinceStartup();
    if (now - noted >= 1.0) {
      // Setting the mark to now, not one second on, makes a long frame cost one beat instead of a
      // burst of late ones.
      noted = now;
      Send(beat);
    }
    co_await engine::NextFrame{};
  }
}

void MainClient::OnMsgReceiveDo(const Bytes& plain) {
  // Even a message that is then dropped shows that the link is alive.
  lrt = Now();
  if (plain.size() < 2) {
    engine::Log::Error("主服务器消息过短，丢弃：" + std::to_string(plain.size()) + " 字节");
    return;
  }
  const std::uint16_t t = Msg::Packer::GetMsgType(plain);
  const auto type = static_cast<Msg::MsgType>(t);
  // With two requests of a type sent, the first answer lowers the count to 1 and the second
  // removes the entry. Types nobody asked for have no entry and pass unchanged.
  if (const auto sent = unanswered_.find(type); sent != unanswered_.end() && --sent->second <= 0) unanswered_.erase(sent);
  if (givenUp_.contains(type)) {
    // The type stays blocked until its count has run out: after one abandoned request the late
    // answer removes both entries and is itself dropped, and the next answer is accepted again.
    if (!unanswered_.contains(type)) givenUp_.erase(type);  // every answer asked for on this link came
    engine::Log::Warning("已放弃的请求的回复到达，丢弃：" + TypeName(t));
    return;
  }
  const auto it = Msg::MsgType_IsValid(t) ? MainFuncs.find(static_cast<Msg::MsgType>(t)) : MainFuncs.end();
  if (it == MainFuncs.end()) {
    engine::Log::Info("无法处理操作码  " + TypeName(t));
    return;
  }
  const Handler handler = it->second;  // a handler may replace or remove itself
  // An exception from one handler is logged here, so it does not reach the transport or stop later
  // messages.
  try {
    handler(plain);
  } catch (const std::exception& e) {
    engine::Log::Error("处理消息出错  " + TypeName(t) + ": " + e.what());
  }
}

void MainClient::OnDisconnectDo(bool retry) {
  // The client is moved away before anything else, so listeners raised below already see
  // Connected() as false.
  if (client_) retired_.push_back(std::move(client_));
  ForgetLinkAnswers();
  if (pending_ && !*pending_) *pending_ = true;  // an attempt closed before its result: it failed
  engine::Log::Error("与主服务器断开连接");
  OnDisconnected.Raise();
  RequestCnt = 0;
  // A failed try of the automatic re-login: the lost link had its reaction already.
  if (retry) return;
  // No reaction while the client's own object is being deactivated or destroyed.
  engine::GameObject* self = gameObject();
  if (ended_ || quietDisconnect_ || !self || !self->activeInHierarchy() || self->IsDestroyPending() || IsDestroyPending()) {
    return;
  }
  const std::string scene = ActiveSceneName();
  if (scene == kLobbyScene) {
    ShowDisconnectTipWindow();
  } else if (scene == kBootScene || scene == kLoginScene) {
    // the login flow reacts through OnDisconnected
  } else if (ReconnectedCount == 0 && QuickReconnect && !GameData::OtherLogin()) {
    QuickReconnect();
  }
}

void MainClient::OnMsgOtherLogin(const Bytes&) {
  engine::Log::Error("帐号在其他设备登录");
  // The flag is set before the disconnect because OnDisconnectDo reads it to decide against a
  // quick reconnect.
  GameData::OtherLogin() = true;
  Disconnect();
}

void MainClient::OnMsgMaintainSoon(const Bytes& plain) {
  Msg::MaintainSoon notice;
  Msg::Packer::UnpackMsg(plain, notice);
  GameData::SetMaintain(notice.remain());
}

void MainClient::ShowDisconnectTipWindow() {
  // When a new login is due, the login scene is loaded in place of the reconnect window.
  if (NeedToLogin) {
    ChangeToLogin();
    return;
  }
  WaitReconnect = true;
  ReconnectedCount = 0;
  if (CoreHooks::showDisconnectWindow) CoreHooks::showDisconnectWindow();
}

void MainClient::ChangeToLogin() {
  ReconnectedCount = 0;
  (void)XResources::LoadSceneAsync(kLoginScenePath, engine::LoadSceneMode::Single);
  NeedToLogin = false;
}

std::string MainClient::ActiveSceneName() { return engine::World::ActiveScene().name(); }

bool MainClient::InBattleScene() const {
  if (ended_) return false;
  const std::string scene = ActiveSceneName();
  // Every scene other than these three counts as battle.
  return scene != kLobbyScene && scene != kBootScene && scene != kLoginScene;
}

// Sends r and ends with true once the answer has been merged into a. Both are references held
// across frames, so the caller must keep them alive until the routine ends.
engine::ValueRoutine<bool> MainClient::IDoRequest(const google::protobuf::Message& r, google::protobuf::Message& a) {
  const auto alive = alive_;
  // The answer type comes from the name of the answer message: a message called Beat waits for
  // TheBeat.
  const auto type = static_cast<Msg::MsgType>(Msg::TypeParser::GetMsgTypeShort("The" + a.GetDescriptor()->name()));
  auto waiter = std::make_shared<Waiter>();
  if (const auto it = waiting_.find(type); it != waiting_.end() && !it->second->ended) {
    engine::Log::Warning("上一个同类请求尚未收到回复，已结束：" + TypeName(type));
    // The older waiter ends with false at its next check; its handler is replaced below.
    it->second->superseded = true;
  }
  waiting_[type] = waiter;
  MainFuncs[type] = [waiter, &a, type](const Bytes& plain) {
    // A copy of this handler may outlive its request, and a may then be gone, so the state is
    // tested before a is touched.
    if (waiter->ended || waiter->answered || waiter->failed || waiter->abandoned) return;
    try {
      Msg::Packer::UnpackMsg(plain, a);
      waiter->answered = true;
    } catch (const Msg::DecodeError& e) {
      // A failed decode may have filled some fields; clearing keeps the caller from reading half
      // an answer.
      a.Clear();
      waiter->failed = true;
      engine::Log::Error("无法解析回复  " + TypeName(type) + ": " + e.what());
    }
  };
  // Whatever ends the routine (its end, or its frame destroyed with its caller) releases
  // the handler, unless a later request took the type over.
  struct Release {
    MainClient* client;
    std::shared_ptr<bool> alive;
    std::shared_ptr<Waiter> waiter;
    Msg::MsgType type;
    ~Release() {
      waiter->ended = true;
      if (!*alive) return;
      const auto it = client->waiting_.find(type);
      // Comparing the waiter, not just the type, leaves the entry and handler of a later request
      // in place.
      if (it == client->waiting_.end() || it->second != waiter) return;
      client->waiting_.erase(it);
      client->MainFuncs.erase(type);
    }
  } release{this, alive, waiter, type};

  if (MockMgr* mock = MockMgr::Ins(); mock && mock->ContainsData(type)) {
    const auto canned = mock->GetData(type);
    // Canned data passes through the same handler as a real answer, but nothing is sent or counted
    // as unanswered.
    MainFuncs[type](*canned);
    if (waiter->answered) RequestCnt += 1;
    co_return waiter->answered;
  }
  if (Owes(type)) {
    // The answer that comes next may be the given-up one's: the link is renewed instead.
    engine::Log::Warning("已放弃的同类请求的回复尚未到达，重新建立连接：" + TypeName(type));
    // With the link gone, the loop below counts this request as lost and ends it with false.
    Disconnect();
  } else if (Connected()) {
    Send(Msg::Packer::PackMsg(r));
    // Only a request actually handed to the link is counted, since only such a one can be answered
    // on it.
    unanswered_[type] += 1;
  }
  for (;;) {
    // The answer is tested before the link, so one that arrived just ahead of a disconnect still
    // succeeds.
    if (waiter->answered) {
      RequestCnt += 1;
      co_return true;
    }
    if (waiter->failed || waiter->superseded || waiter->abandoned) co_return false;
    if (!Connected()) {
      LostRequestCnt += 1;
      break;
    }
    co_await engine::NextFrame{};
    if (!*alive) co_return false;
  }
  // In the lobby OnDisconnectDo opens the window itself, so only battle scenes need it here.
  if (InBattleScene()) ShowDisconnectTipWindow();
  co_return false;
}

bool MainClient::AbandonRequest(Msg::MsgType type, bool renew) {
  if (!Waiting(type)) return false;
  waiting_.at(type)->abandoned = true;
  engine::Log::Warning("放弃等待回复：" + TypeName(type));
  // Without a link or a sent request no late answer can come, so there is nothing to block.
  if (!Connected() || !unanswered_.contains(type)) return true;
  // Without renew the link stays up; if the next request of this type comes before the late
  // answer, IDoRequest finds the debt through Owes and drops the link then.
  givenUp_.insert(type);
  if (renew) {
    engine::Log::Warning("放弃等待回复后重新建立连接：" + TypeName(type));
    Disconnect();
  }
  return true;
}

bool MainClient::Owes(Msg::MsgType type) const { return Connected() && givenUp_.contains(type); }

bool MainClient::Waiting(Msg::MsgType type) const {
  const auto it = waiting_.find(type);
  return it != waiting_.end() && !it->second->ended && !it->second->answered && !it->second->failed &&
         !it->second->abandoned && !it->second->superseded;
}

// Must run whenever the link changes: a count left from an old link would wait for answers that a
// new one never sends.
void MainClient::ForgetLinkAnswers() {
  unanswered_.clear();
  givenUp_.clear();
}

}  // namespace XGame
