#pragma once
// The client of the shooter's gate: a small TCP service, in the main server's frame, that
// tells where the main server is and answers a few questions about the app.
//
//   auto query = XGame::GateClient::Ins()->IAppHost();
//   std::optional<int> result = co_await query;   // none: the gate's name did not resolve
//   if (result && *result == 1) ...                // GameConfig::MainHost (and MainPort) set
//
// Every query opens its own connection, sends one UTF-8 question as one frame, reads the
// first payload that comes back, closes the connection and ends with a small number: -2 the
// gate was not reachable, the link ended before an answer, no answer came within
// kAnswerSeconds of frame time or the answer could not be read (a port or a status that is
// not a decimal number); 0 an empty or unusable answer; 1 (or the answer's byte or number)
// otherwise. Queries may run side by side. The component that awoke last is Ins(). Main
// thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/routine/ValueRoutine.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/core/data/XXTEA.h"

namespace XGame {

class GateClient : public GameBehaviour {
 public:
  using Result = std::optional<std::int32_t>;
  static constexpr double kAnswerSeconds = 10.0;

  static GateClient* Ins();

  // Taken from GameConfig (after its environment) when the component awakes.
  std::string host;
  std::int32_t port = 20003;

  // The application's version without its dots (1.2.3 -> "123").
  static std::string VersionDigits();

  // Host and optional port: GameConfig::MainHost, MainPort.
  engine::ValueRoutine<Result> IAppHost();
  // The main server's host by account and device: GameConfig::MainHost.
  engine::ValueRoutine<Result> ISerHost();
  // GameConfig::StoreURL.
  engine::ValueRoutine<Result> IStoreURL();
  // 1: show the permission pop-up.
  engine::ValueRoutine<Result> IIOSAsk();
  // 0 usable, 1 update available, 2 update required.
  engine::ValueRoutine<Result> IAppUpgrade();
  // Not 0: in maintenance.
  engine::ValueRoutine<Result> IMaintainStatus();
  // GameConfig::MaintainInfo.
  engine::ValueRoutine<Result> IMaintainInfo();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  using Reader = std::function<std::int32_t(const Bytes& answer)>;
  engine::ValueRoutine<Result> Query(std::string question, Reader read);
};

}  // namespace XGame
