#pragma once
// The shooter's application component: data paths, a screen that never sleeps, the frame-rate
// count, focus and quit handling, and the result of a platform sign-in.
//
//   App::Ins()->OnLoseFocus.Connect([] { ... });
//   App::Ins()->LoginResult({.cur_is_succeed = true, .cur_login_type = "google", .cur_uid = "42"});
//
// One live instance: a second copy destroys its own object at once. After every scene load
// the object pools are emptied and unused assets unloaded. Its waking begins the shooter's
// session (ShooterSession). Main thread only.

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/routine/Task.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

// What a platform sign-in reports.
struct SdkLoginInfo {
  bool cur_is_succeed = false;
  std::string cur_login_type;  // "gamecenter", "google", "fb", ...
  std::string cur_uid;
  std::string cur_name;

  void clear() { *this = SdkLoginInfo{}; }
  bool operator==(const SdkLoginInfo&) const = default;
};

class App : public GameBehaviour {
 public:
  static App* Ins();

  // Reserved; nothing reads it.
  static inline bool FromNotice = false;

  // Frames counted in the last full second, and the running count and time of this one.
  std::int32_t FPS = 0;
  std::int32_t frames = 0;
  float t = 0.0f;

  engine::Event<> OnGainFocus;
  engine::Event<> OnLoseFocus;

  std::string DataPath;
  std::string LuaPath;  // kept and logged; no script is looked up there

  // Shows the frame-rate label "FPS:" + FPS at (0, 0), 80 x 30, in the style below, in the
  // immediate-mode GUI pass.
  bool IsDebug = false;
  struct FontStyle {
    bool background = true;
    glm::vec3 color{1.0f};
    int fontSize = 0;
  } fontStyle;

  // The player data saved once after the frame ran: at the module's quit and at the end of
  // the shooter's session (the game's release).
  static void SaveData();

  // The account id of a platform sign-in: "GC-" + uid for Game Center, "GP-" + uid otherwise.
  static std::string AccountId(const SdkLoginInfo& info);

  // Asks the platform to open the address (engine::Application::OpenURL); false when it was
  // not taken.
  bool OpenStoreURL(const std::string& url);
  // No script file is ever present.
  bool CheckLua(const std::string& fn) const;
  // A failure forgets the last sign-in; a success without a main client stores it at once,
  // with one binds it first (LoginAsync).
  void LoginResult(const SdkLoginInfo& info);
  // Binds the account: when it belongs to another player the offer is kept and announced
  // (ShowOtherAccountTips); otherwise it becomes the last sign-in. Without an answer nothing
  // is stored.
  engine::Task<> LoginAsync(SdkLoginInfo info);
  void Login3rd() {}

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;
  void OnDestroy() override;

 private:
  void OnGUI();
  engine::Connection sceneLoaded_;
  engine::Connection guiPass_;
};

}  // namespace XGame
