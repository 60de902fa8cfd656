// The module API. Every entry point catches what the engine throws and logs it: nothing
// crosses back into the host as an exception.

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Clipboard.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/routine/MainThread.h"
#include "engine/routine/Scheduler.h"
#include "engine/routine/Unhandled.h"
#include "engine/scene/SceneManager.h"
#include "module/trevik.h"

namespace {

// Atomic because trevik_send_message and trevik_set_paused read it without requiring the main
// thread. g_mainThread is written before this turns true, so a thread that reads true also sees
// the id.
std::atomic<bool> g_started{false};
std::thread::id g_mainThread;

// A throw skips the rest of `f` and nothing after the Guarded call, so steps that must run
// regardless of each other need a Guarded each. catch (...) also takes types not derived from
// std::exception.
template <class F>
void Guarded(const char* entry, F&& f) {
  try {
    f();
  } catch (...) {
    engine::Log::Error(std::string(entry) + " failed");
    engine::Log::Exception(std::current_exception());
  }
}

bool RequireStarted(const char* entry) {
  if (g_started.load()) return true;
  engine::Log::Error(std::string(entry) + ": the module is not started");
  return false;
}

// Called after RequireStarted, since g_mainThread names the current run's thread only once a start
// has set it.
bool RequireMainThread(const char* entry) {
  if (std::this_thread::get_id() == g_mainThread) return true;
  engine::Log::Error(std::string(entry) + ": must be called on the thread that started the module");
  return false;
}

}  // namespace

// Returns 0 when started, 1 when already running, 2 when a folder is null or empty, and 3 when a
// start step threw.
extern "C" int trevik_start(const char* persistent_data_dir, const char* temporary_cache_dir) {
  using namespace engine;
  if (g_started.load()) {
    Log::Error("trevik_start: the module is already started");
    return 1;
  }
  if (!persistent_data_dir || !*persistent_data_dir || !temporary_cache_dir || !*temporary_cache_dir) {
    Log::Error("trevik_start: the persistent data folder and the temporary cache folder are required");
    return 2;
  }
  // Stands until the last statement of the block below replaces it, so a throw at any step is
  // reported as 3.
  int result = 3;
  Guarded("trevik_start", [&] {
    std::error_code ec;
    std::filesystem::create_directories(persistent_data_dir, ec);
    std::filesystem::create_directories(temporary_cache_dir, ec);

    g_mainThread = std::this_thread::get_id();
    MainThread::SetMainThread(g_mainThread);
    // What other threads handed over after the last run ended belongs to no run.
    if (size_t dropped = MainThread::Clear()) {
      Log::Warning("trevik_start: " + std::to_string(dropped) + " main-thread action(s) of no run dropped");
    }
    SetUnhandledHandler([](std::exception_ptr error, std::string_view where) {
      Log::Write(LogType::Exception, std::string(where) + ": " + DescribeException(error));
    });
    // The resets come before the paths and isPlaying are written, so they cannot undo them.
    Settings::Reset();
    Layers::Reset();
    Time::Reset();
    PlayerLoop::Reset();
    auto& app = Settings::application();
    app.persistentDataPath = persistent_data_dir;
    app.temporaryCachePath = temporary_cache_dir;
    app.isPlaying = true;
    Prefs::Load(persistent_data_dir);
    SceneManager::Reset();

    // Set before the hooks and the first scene load, so an entry point called from within them
    // passes RequireStarted.
    g_started = true;
    RuntimeHooks::Run(RuntimeHooks::Phase::BeforeSceneLoad);
    SceneManager::LoadScene("Bootstrap");
    result = 0;
  });
  return result;
}

extern "C" void trevik_frame(double delta_seconds) {
  if (!RequireStarted("trevik_frame") || !RequireMainThread("trevik_frame")) return;
  Guarded("trevik_frame", [&] { engine::PlayerLoop::RunFrame(delta_seconds); });
}

// May be called from any thread: the message is posted, with no main-thread check.
extern "C" void trevik_send_message(const char* object_name, const char* method, const char* argument) {
  if (!RequireStarted("trevik_send_message")) return;
  if (!object_name || !method) {
    engine::Log::Error("trevik_send_message: object name and method are required");
    return;
  }
  Guarded("trevik_send_message", [&] {
    std::optional<std::string> arg;
    // A null argument stays an empty optional, which keeps "no argument" distinct from an empty
    // string.
    if (argument) arg = argument;
    engine::Messages::Post(object_name, method, std::move(arg));
  });
}

namespace {
void Touch(const char* entry, int id, int phase, float x, float y) {
  if (!RequireStarted(entry) || !RequireMainThread(entry)) return;
  // `entry` goes along so that errors name the export the host called, not this shared helper.
  Guarded(entry, [&] { engine::input::Input::InjectTouch(id, phase, {x, y}, entry); });
}
}  // namespace

// Uses id 0, the same touch as trevik_touch_point with id 0.
extern "C" void trevik_touch(int phase, float x, float y) { Touch("trevik_touch", 0, phase, x, y); }

extern "C" void trevik_touch_point(int id, int phase, float x, float y) {
  Touch("trevik_touch_point", id, phase, x, y);
}

extern "C" void trevik_set_paused(int paused) {
  if (!RequireStarted("trevik_set_paused")) return;
  bool p = paused != 0;
  Guarded("trevik_set_paused", [&] {
    if (std::this_thread::get_id() == g_mainThread) {
      engine::PlayerLoop::SetPaused(p);
    } else {
      // Captures `p` by value, as the action may run after this call has returned. On the main
      // thread the pause takes effect before the call returns.
      engine::MainThread::Post([p] { engine::PlayerLoop::SetPaused(p); });
    }
  });
}

extern "C" void trevik_set_clipboard(const char* text) {
  // Works before a start and after a quit too, as it checks neither the run nor the thread. Null
  // sets an empty text.
  Guarded("trevik_set_clipboard", [&] { engine::Clipboard::Set(text ? text : ""); });
}

extern "C" void trevik_quit(void) {
  using namespace engine;
  if (!RequireStarted("trevik_quit") || !RequireMainThread("trevik_quit")) return;
  // Each step has its own Guarded, so an object that throws while being destroyed does not keep
  // the prefs from being saved. Quit callbacks come first, while the objects still exist, and the
  // save follows the destruction so that prefs changed during it are included.
  Guarded("trevik_quit", [] { World::RunQuit(); });
  Guarded("trevik_quit", [] { World::DestroyAll(); });
  Guarded("trevik_quit", [] { Prefs::Save(); });
  Guarded("trevik_quit", [] { RuntimeHooks::Run(RuntimeHooks::Phase::Quit); });
  Guarded("trevik_quit", [] {
    Scheduler::DestroyAllFrames();
    // After the frames are destroyed, so actions posted during their destruction are dropped as
    // well.
    MainThread::Clear();
    SceneManager::Reset();
    Settings::application().isPlaying = false;
  });
  // Cleared last and outside Guarded: entry points called during the teardown still pass
  // RequireStarted, and a new trevik_start is accepted even when a step failed.
  g_started = false;
}
