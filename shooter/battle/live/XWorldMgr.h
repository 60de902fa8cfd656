#pragma once
// The live-room world: one persistent scene object that owns the room's client-side models
// (user, game, the streamer's and the viewer's frame models, gift buffs, backpack), connects
// to the live-room server and signs in, registers the handlers of the server's notices,
// answers the socket manager's ping and tears everything down when the game leaves the room.
// The launcher adds it through the live room's world hook (InstallHooks). Main thread only.

#include <memory>

#include "engine/routine/Routine.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/live/XNetSocketMgr.h"

class XBuffModel;

namespace XGame {

class XUserModel;
class XGameModel;
class XAnchorFrameModel;
class XPlayerFrameModel;
class XBackPackageModel;

class XWorldMgr : public GameBehaviour, public ISocketMiddleware {
 public:
  ~XWorldMgr() override;

  // The world of the running game; null once released.
  static XWorldMgr* Ins() { return ins; }

  // The six models, in the world's order.
  std::unique_ptr<XUserModel> userModel;
  std::unique_ptr<XGameModel> gameModel;
  std::unique_ptr<XAnchorFrameModel> anchorFrameModel;
  std::unique_ptr<XPlayerFrameModel> playerFrameModel;
  std::unique_ptr<XBuffModel> buffModel;
  std::unique_ptr<XBackPackageModel> backPackageModel;

  // (Re)connects to the live-room server and signs in ("lobby.signin").
  void ConnectGame();
  // With the link open: the middleware cleared and the link closed without tips.
  void DisconnectGame();
  // Tears the world down; Ins is null afterwards.
  static void ReleaseWorld();
  // Once the battle scene controller exists, its end sequence.
  engine::Routine WaitPVPMgr();

  void OnPing() override;
  void OnDisconnected() override;
  void OnReconnected() override {}

  // The live room's world, frame and random hooks point at the world and its models (the
  // world hook is installed at start-up, the others when a world is made).
  static void InstallHooks();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  engine::Routine IConnect();
  engine::RoutineHandle m_connect;
  static inline XWorldMgr* ins = nullptr;
};

}  // namespace XGame
