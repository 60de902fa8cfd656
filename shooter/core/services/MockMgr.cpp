/*
 * Plays the main server's part for the live room by answering each request from a table of
 * prepared messages. On waking, the one live manager encodes those messages into netData, then
 * runs a sign-in and the list requests against itself to fill the player data and the stores. The
 * order matters: the table must exist before the first request, because a request whose answer
 * type has no entry throws. Separately, each scene load clears cameraInit, and Update keeps
 * retrying until the stage camera is stacked on the scene's main camera.
 */
#include "shooter/core/services/MockMgr.h"

#include <google/protobuf/message.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/Base64.h"
#include "host/gamecenter/GameCenterBridge.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/Masking.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/requests/Stores.h"
#include "shooter/core/services/CannedAnswers.h"
#include "shooter/messages/MsgContract.h"
#include "shooter/messages/Packer.h"
#include "shooter/messages/TypeParser.h"

namespace XGame {

namespace {

// The single reference behind Ins(). Awake sets it, and both OnDestroy and the game-release event
// clear it, so callers must expect null outside that span.
engine::Ref<MockMgr>& Live() {
  static engine::Ref<MockMgr> live;
  return live;
}

// The type is looked up by message name with "The" in front, so a LoginA is searched for as
// "TheLoginA". Renaming a message therefore changes which entry it finds.
Msg::MsgType TypeOf(const google::protobuf::Message& a) {
  return static_cast<Msg::MsgType>(Msg::TypeParser::GetMsgTypeShort("The" + a.GetDescriptor()->name()));
}

}  // namespace

MockMgr* MockMgr::Ins() { return Live().get(); }

void MockMgr::Awake() {
  // A second manager leaves before it connects events or loads data, so the first one's table and
  // the filled stores stay as they are.
  if (Live() && Live().get() != this) {
    GameBehaviour::Destroy(engine::Ref<engine::GameObject>(gameObject()));
    return;
  }
  // Set before the loading below, so Ins() already returns this manager while the stores are being
  // filled.
  Live() = this;
  Init();
  LoadData();
  sceneLoaded_ = engine::SceneManager::sceneLoaded().Connect([this](engine::Scene, engine::LoadSceneMode) { OnSceneLoaded(); });
  // The handler captures nothing and just drops the shared reference; the component itself goes
  // through OnDestroy, which then finds nothing of its own to clear.
  gameRelease_ = Norbrix::GameCenterBridge::OnGameReleaseEvent().Connect([] { Live() = nullptr; });
  if (CoreHooks::initUIConfig) CoreHooks::initUIConfig();
}

void MockMgr::OnDestroy() {
  sceneLoaded_.Disconnect();
  gameRelease_.Disconnect();
  // The comparison keeps a rejected duplicate from clearing the reference to the manager that is
  // still live.
  if (Live().get() == this) Live() = nullptr;
}

void MockMgr::Init() {
  for (const CannedAnswer& answer : CannedAnswers()) {
    // The key comes from the type stored in the message's own bytes, so the list needs no separate
    // type column. If two entries carry the same type, the later one wins.
    const auto type = static_cast<Msg::MsgType>(Msg::Packer::GetMsgType(answer.plain));
    netData[type] = engine::text::Base64Encode(answer.plain);
  }
}

bool MockMgr::ContainsData(Msg::MsgType t) const { return netData.contains(t); }

std::optional<Bytes> MockMgr::GetData(Msg::MsgType t) const {
  const auto it = netData.find(t);
  if (it == netData.end()) return std::nullopt;
  auto bytes = engine::text::Base64Decode(it->second);
  // Text that does not decode is reported like a missing entry, so IDoRequest throws for both.
  if (!bytes) return std::nullopt;
  return Bytes(bytes->begin(), bytes->end());
}

void MockMgr::IDoRequest(const google::protobuf::Message&, google::protobuf::Message& a) const {
  const auto data = GetData(TypeOf(a));
  if (!data) throw std::out_of_range("no canned answer for " + a.GetDescriptor()->name());
  Msg::Packer::UnpackMsg(*data, a);
}

void MockMgr::LoadData() {
  // Sign-in.
  Msg::LoginR login;
  // The last login ID takes precedence; the device ID stands in when none is stored.
  login.set_id(!GameData::LastLoginID().empty() ? GameData::LastLoginID() : GameData::DeviceID());
  login.set_appversion(engine::Settings::application().version);
  login.set_platform(engine::Settings::application().platform == engine::RuntimePlatform::IPhonePlayer ? "Ios" : "Android");
  Msg::LoginA loginA;
  IDoRequest(login, loginA);
  GameData::IsIosAudit() = loginA.isiosverify();
  engine::Log::Info("GameData over");

  // Player information. The canned player is not the device's player: no account switch.
  Msg::PlayerInfoA info;
  IDoRequest(Msg::PlayerInfoR(), info);
  GameData::MyInfo() = ExPlayer(info.info());
  UserDataModel* user = MainContainer::Instance().Resolve<UserDataModel>();
  if (user) user->Parse(info.info());
  engine::Log::Info("当前设备号" + MaskId(GameData::DeviceID()) + ",当前玩家id:" +
                    MaskId(std::to_string(user ? user->playerId : info.info().id())));

  // Leaders: two owned ones of the live room, not the canned list.
  Msg::AllLeadersA leaders;
  IDoRequest(Msg::AllLeadersR(), leaders);
  // Only the repeated list is emptied; the answer's other fields stay as prepared.
  leaders.clear_leaders();
  for (int id : {1, 2}) {
    Msg::Leader* leader = leaders.add_leaders();
    leader->set_id(id);
    leader->set_cfgid(id);
    leader->set_lv(1);
    leader->set_owned(true);
    engine::Log::Warning("leader " + Msg::MsgToJson(*leader));
  }
  Stores::Fill(leaders);

  // Members: stored as canned, through the same refill as the server's; the default members
  // join the player's member list.
  Msg::AllMembersA members;
  IDoRequest(Msg::AllMembersR(), members);
  Stores::Fill(members);
  if (user) Stores::JoinDefaultMembers(members, user->chickenIds);

  Msg::AllWorkingInfosA jobs;
  IDoRequest(Msg::AllWorkingInfosR(), jobs);
  Stores::Fill(jobs);

  Msg::AllSkinA skins;
  IDoRequest(Msg::AllSkinR(), skins);
  Stores::Fill(skins);

  Msg::AllEquipmentA equipment;
  IDoRequest(Msg::AllEquipmentR(), equipment);
  Stores::Fill(equipment);  // bonuses worked out from the list before are stale
}

void MockMgr::Update() {
  // Covers a stage camera or main camera that appears some frames after the scene load; once
  // stacking succeeds this costs one flag test.
  if (!cameraInit) StackStageCamera();
}

void MockMgr::OnSceneLoaded() {
  // The new scene may bring another main camera, so the earlier stacking no longer counts. The
  // hook runs before the first attempt to stack.
  cameraInit = false;
  if (CoreHooks::checkStageCamera) CoreHooks::checkStageCamera();
  StackStageCamera();
}

// Each early return leaves cameraInit false, which is what makes Update try again on the next
// frame.
void MockMgr::StackStageCamera() {
  engine::GameObject* stage = engine::GameObject::Find(kStageCamera);
  if (!stage) return;
  auto* camera = stage->GetComponent<engine::Camera>();
  if (!camera) return;
  m_camera = camera;
  camera->renderType = engine::Camera::RenderType::Overlay;
  engine::Camera* main = engine::Camera::main();
  // The stage camera can itself be the main one, and a camera must not be put in its own stack.
  if (!main || main == camera) return;
  // Clearing first leaves exactly one overlay, however often this runs for the same main camera.
  main->cameraStack.clear();
  main->cameraStack.push_back(m_camera);
  cameraInit = true;
}

}  // namespace XGame
