// The Ludo account server's answer to the token request, as the login flow receives it: the
// input is the body of the HTTP answer that a loopback server gives the request which the
// host's login code starts (LoginManager.trelk_code). The request queue reads it (JSON, error
// markers), the account takes or caches the token, and the login flow goes on: a lobby
// sign-in towards a loopback listener that never accepts, or its retries and pop-ups. Every
// input runs in a fresh launch of the shell (LudoShell.h); frames without engine time run until
// the request has its outcome (bounded in real time), then one of 10 ms. Then what must hold is
// checked (fuzz::LudoRules): the player's amounts never below 0 and changed only when the
// answer carries them, the notices kept within the row limit, the answer taken within the
// frame bound.
#include <chrono>
#include <exception>
#include <string>

#include "engine/routine/MainThread.h"
#include "fuzz/Loopback.h"
#include "fuzz/LudoShell.h"
#include "ludo/shell/LoginManager.h"
#include "ludo/shell/NetHttp.h"

using namespace Tessaro::TrevikGame;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::AnswerServer account;
  static fuzz::SilentListener game;
  static fuzz::LudoShell shell("ludo_account", account.port(), game.port());
  shell.Start();
  const std::string body(fuzz::Text(data, size));
  JsonValue read;
  try {
    read = JsonValue::parse(body);
  } catch (const std::exception&) {
    // Text that is no JSON carries no member.
  }
  const fuzz::Message message = fuzz::LudoMessage(body, read);
  fuzz::LudoRules rules;
  account.SetAnswer(body);
  LoginManager::getInstance()->trelk_code("fuzz-code");
  // Frames without engine time until the answer is read, so that no time-out can come first.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (NetHttp::current() && NetHttp::current()->queued() > 0 && std::chrono::steady_clock::now() < until) {
    engine::test::RunFrames(1, 0.0);
    engine::MainThread::WaitForWork(std::chrono::milliseconds(5));
  }
  engine::test::RunFrames(1, 0.01);  // the timers the outcome started
  rules.Check(message);
  shell.Release();
  return 0;
}
