#pragma once
// The holder of the Ludo module's single instances: `init` takes (and so creates) them in a
// fixed order at the first command of a launch; `uninit` tears the module down when the host
// releases the game, in a fixed order, and forgets them, so that the next launch builds fresh
// ones. Each step acts on the service it names when that service is part of the module.
// Main thread only.

#include <string>
#include <vector>

namespace Tessaro::TrevikGame {

class Manager;
class NetSocket;
class NetHttp;
class MsgCache;
class AudioManager;
class AssetsManager;
class BundleManager;
class SdkManager;
class Global;
class Player;
class ChargeManager;

class G {
 public:
  static inline TrevikGame::Manager* Manager = nullptr;
  static inline TrevikGame::NetSocket* Socket = nullptr;
  static inline TrevikGame::NetHttp* Http = nullptr;
  static inline TrevikGame::MsgCache* Cache = nullptr;
  static inline TrevikGame::AudioManager* AudioMgr = nullptr;
  static inline TrevikGame::AssetsManager* AssetsMgr = nullptr;
  static inline TrevikGame::BundleManager* BundleMgr = nullptr;
  static inline TrevikGame::SdkManager* Sdk = nullptr;
  static inline TrevikGame::Global* Global = nullptr;
  static inline TrevikGame::Player* Player = nullptr;
  static inline TrevikGame::ChargeManager* ChargeMgr = nullptr;

  static void init();
  static void uninit();
  // Before every scene switch: the scene-bound socket listeners and every pop-up are cleared.
  static void preChangeUI();

  // The single instances forgotten by the last uninit, in order.
  static const std::vector<std::string>& forgotten();
};

}  // namespace Tessaro::TrevikGame
