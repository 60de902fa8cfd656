#include "shooter/live/LiveHooks.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace XGame {
namespace {

// Until the battle registers the world's generator, draws come from the engine's shared one.
class DefaultRandom : public IRandomHook {
 public:
  std::int32_t Next() override {
    Warn();
    return static_cast<std::int32_t>(engine::Random::Shared().NextUInt() >> 1);
  }
  int Range(int minInclusive, int maxExclusive) override {
    return engine::Random::Shared().Range(minInclusive, maxExclusive);
  }

 private:
  void Warn() {
    if (warned_) return;
    warned_ = true;
    engine::Log::Warning("<live> no world generator registered: drawing from the shared one");
  }
  bool warned_ = false;
};

// Until the game model registers itself: the test environment, and the flag kept here.
class DefaultRoom : public IRoomModelHook {
 public:
  int Env() const override { return 2; }
  bool NetErrorTipIsOn() const override { return on_; }
  void SetNetErrorTipIsOn(bool on) override {
    on_ = on;
    engine::Log::Info(std::string("<live> no game model registered: NetErrorTipIsOn ") + (on ? "True" : "False"));
  }

 private:
  bool on_ = false;
};

class DefaultUi : public IUiHook {
 public:
  void ShowTips(const std::string& text, TipsType, std::function<void()>, std::function<void()>, bool) override {
    engine::Log::Warning("<live> no tips registered: " + text);
  }
  std::string GetString(std::string_view key) override { return std::string(key); }
  void BackGameLauncher() override { engine::Log::Warning("<live> no launcher registered: BackGameLauncher"); }
};

DefaultRandom g_defaultRandom;
DefaultRoom g_defaultRoom;
DefaultUi g_defaultUi;
IRandomHook* g_random = &g_defaultRandom;
IRoomModelHook* g_room = &g_defaultRoom;
IUiHook* g_ui = &g_defaultUi;

}  // namespace

IRandomHook& LiveHooks::Random() { return *g_random; }
IRoomModelHook& LiveHooks::Room() { return *g_room; }
IUiHook& LiveHooks::Ui() { return *g_ui; }

void LiveHooks::SetRandom(IRandomHook* hook) { g_random = hook ? hook : &g_defaultRandom; }
void LiveHooks::SetRoom(IRoomModelHook* hook) { g_room = hook ? hook : &g_defaultRoom; }
void LiveHooks::SetUi(IUiHook* hook) { g_ui = hook ? hook : &g_defaultUi; }

}  // namespace XGame
