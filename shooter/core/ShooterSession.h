#pragma once
// The shooter's session in the module: it begins when the stand-alone shooter's boot scene or
// the live room's launcher wakes, and ends at the game's release, the host layer's notice that
// the module is back home after the game. The end tears the shooter down as the module's quit
// does, while the module goes on with another game:
//   - the timed waits given the session's token end;
//   - the main-server link closed with no reconnect, no sign-in and no scene reaction;
//   - the quit notice to what the shooter keeps across scene loads (a battle under way caches
//     what its continuation needs, as at quit);
//   - each purchase attempt under way ends with no answer (its order kept for the next
//     sign-in), and the confirmations stop;
//   - what the libraries above the core end with it (CoreHooks::endSession: every window and
//     screen, the battle's HUD and data), the tweens left, the UI packages it registered, its
//     sound channels;
//   - every object kept across scene loads destroyed (the boot scene's App with the main and
//     gate clients, the battle's managers, the platform bridge, the live room's world);
//   - the player data saved as at quit, and the account taken by another device forgotten.
// A new load then begins a new session, on new objects.
//
//   ShooterSession::Begin();                         // App::Awake, XGameLauncher::Awake
//   ShooterSession::KeepAcrossLoads(gameObject());   // instead of World::DontDestroyOnLoad
//
// Main thread only.

#include <cstdint>

#include "engine/routine/Cancellation.h"

namespace engine {
class GameObject;
}

namespace XGame {

class ShooterSession {
 public:
  // Begins a session, unless one is live: the game's release is heard from now on.
  static void Begin();
  // How many sessions have ended in this process: a routine that began in one session
  // compares it after its awaits and stops once it moved on.
  static std::uint64_t Ended();
  // Cancelled at the end of the session under way (of the next one while none is live): a
  // timed wait given it ends with the session.
  static engine::CancellationToken Token();
  // Keeps the object across scene loads until the session's end, which destroys it. Every
  // object of the shooter that outlives a scene load is kept here (none through the engine
  // directly).
  static void KeepAcrossLoads(engine::GameObject* go);
  // The session's end, as described above; nothing when none is live. Each step runs even
  // when one before it failed (logged).
  static void End();
};

}  // namespace XGame
