#pragma once
// The live room's stand-in for the main server: canned answers for the 14 answer types a
// live-room session asks for (sign-in, player information, leaders, members, jobs,
// activities, daily and activity quests, ad promotion, battle pass, skins, equipment, battle
// start and scene setting). When it is created it fills the player data store from them as
// a sign-in followed by the list requests would; from then on the main client's request wait
// (MainClient::IDoRequest) answers every request of a canned type from here, in the same
// step, without a link.
//
//   world->AddComponent<XGame::MockMgr>();      // the live-room launcher
//   XGame::MockMgr::Ins()->ContainsData(Msg::TheStartFightA);
//
// It also keeps the UI's stage camera ("Stage Camera") stacked as the only overlay of the
// scene's main camera after every scene load, and offers three developer operations (in
// development builds only).
//
// One live manager: a second one destroys its own object. Ins() is cleared when the manager
// is destroyed and on the game-release event. While a manager lives, the player data store
// does not switch accounts: the canned player never replaces a real player's local state.
// Main thread only.

#include <map>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/render/Camera.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/core/data/XXTEA.h"
#include "shooter/messages/msg_type.pb.h"

namespace google::protobuf {
class Message;
}

namespace XGame {

class MockMgr : public GameBehaviour {
 public:
  static constexpr const char* kStageCamera = "Stage Camera";
  static constexpr const char* kRoomScene = "Scenes/room";
  static constexpr const char* kBarrageNotice = "onSendGameBarrageResponse";

  static MockMgr* Ins();

  // The canned plaintexts (u16 LE MsgType, then the body) as standard base64, by type.
  std::map<Msg::MsgType, std::string> netData;
  bool cameraInit = false;
  engine::Ref<engine::Camera> m_camera;
  std::string m_nextScene = "GameLauncher";

  bool ContainsData(Msg::MsgType t) const;
  // A fresh copy of the canned plaintext of `t`; none without an entry.
  std::optional<Bytes> GetData(Msg::MsgType t) const;
  // Fills `a` from the canned entry of its type ("The" + its name); `r` is not looked at.
  // std::out_of_range when there is no entry.
  void IDoRequest(const google::protobuf::Message& r, google::protobuf::Message& a) const;

  // Developer operations, in development builds only (shooter_core_dev; nothing in the module
  // calls them): release the live-room world and load the launcher scene (false when it could
  // not be loaded); start loading the room scene; deliver a simulated bullet-comment notice as
  // if the host had sent it.
  bool LoadLauncherLevel();
  void BackMain();
  void SendGameBarrageNotify();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Init();
  void LoadData();
  void OnSceneLoaded();
  void StackStageCamera();

  engine::Connection sceneLoaded_;
  engine::Connection gameRelease_;
};

}  // namespace XGame
