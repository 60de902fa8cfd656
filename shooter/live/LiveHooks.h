#pragma once
// What the live room reaches above itself: the world's random source, the room model's flags,
// and the UI framework's tips, texts and way back to the launcher. The libraries above fill
// these at start-up (Set*); until then each hook has a default that logs what it was asked and
// answers something harmless. Tests put recording fakes in their place
// (shooter/live/tests/FakeLiveHooks.h). Main thread only.
//
//   XGame::LiveHooks::SetRoom(&gameModelHooks);     // the battle's game model
//   if (XGame::LiveHooks::Room().Env() == 1) ...

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace XGame {

// The world's seeded generator and the engine's uniform draws.
class IRandomHook {
 public:
  virtual ~IRandomHook() = default;
  // The next 32-bit value of the world's seeded generator.
  virtual std::int32_t Next() = 0;
  // An integer from minInclusive up to, not including, maxExclusive.
  virtual int Range(int minInclusive, int maxExclusive) = 0;
};

// The room model: the environment (1 production, 0 development, other values test) and the
// flag that holds back a second network tip.
class IRoomModelHook {
 public:
  virtual ~IRoomModelHook() = default;
  virtual int Env() const = 0;
  virtual bool NetErrorTipIsOn() const = 0;
  virtual void SetNetErrorTipIsOn(bool on) = 0;
};

enum class TipsType : std::int32_t { OneBtn = 0, TwoBtn = 1 };

// The UI framework: a full-screen prompt with one or two buttons, texts by key, and the way
// back to the game launcher.
class IUiHook {
 public:
  virtual ~IUiHook() = default;
  // The first button hides the prompt and runs `first`, the second runs `second`; the close
  // button (hidden when `hideCloseBtn`) only hides it.
  virtual void ShowTips(const std::string& text, TipsType type, std::function<void()> first,
                        std::function<void()> second, bool hideCloseBtn) = 0;
  // The key's text in the current language; the key itself when it has none.
  virtual std::string GetString(std::string_view key) = 0;
  // Releases the live-room world and loads the launcher scene.
  virtual void BackGameLauncher() = 0;
};

class LiveHooks {
 public:
  static IRandomHook& Random();
  static IRoomModelHook& Room();
  static IUiHook& Ui();

  // The hooks stay owned by the caller and must outlive their use; nullptr restores the default.
  static void SetRandom(IRandomHook* hook);
  static void SetRoom(IRoomModelHook* hook);
  static void SetUi(IUiHook* hook);
};

}  // namespace XGame
