#pragma once
// The family-B games' way to the host app: `SdkManager` (the entry point game code calls),
// `Sdk_Trelk` (the one host implementation) and `GameCenterWrapper` (callback names, the
// answer handlers and the game-center bridge). Each game has its own copy in its context.
//
//   SdkManagerOf<GreedyGame>::getInstance().request("getCode", DynValue::Object(),
//                                                    [](const DynValue& answer) { ... });
//
// Every request gets a new callback name ("Callback_<n>", in the carnival edition
// "<method>_Callback_<n>"; n only grows). An answer under that name is parsed (empty text
// reads as an empty object; text that is not JSON is logged without its text and reaches no
// handler) and handed to the handler: at the next timer update in G, H and P, at once in C.
// Handlers stay registered until `clear` (the game's teardown), so an answer delivered twice
// reaches its handler twice. A handler that throws is logged and the bridge goes on. Answer
// texts are never logged. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "betting_b/common/DynValue.h"
#include "engine/core/Event.h"

namespace betting_b {

class GameContext;

using AnswerHandler = std::function<void(const DynValue& answer)>;

// The one-call JSON helpers of the host bridge's log lines and parameter texts.
struct JSON {
  // The value's JSON text; none for null.
  static std::optional<std::string> stringify(const DynValue& value);
  // The same text without line feeds, tabs and carriage returns, then without any run of
  // four blanks; none for null.
  static std::optional<std::string> formatLine(const DynValue& value);
};

class GameCenterWrapper {
 public:
  explicit GameCenterWrapper(GameContext& context) : context_(context) {}
  GameCenterWrapper(const GameCenterWrapper&) = delete;
  GameCenterWrapper& operator=(const GameCenterWrapper&) = delete;

  bool init = false;            // subscribed to the bridge's callback event
  std::int32_t nCallbackID = 0;  // last number of a callback name
  std::map<std::string, AnswerHandler> callbackDic;
  bool isGameRuning = true;
  engine::Event<> OnGameReleaseEvent;
  engine::Event<const std::string&, const std::string&> NativeProtocolCallbackEvent;

  // Registers `handler` under a new callback name and sends the request to the host.
  void NativeProtocol(const std::string& method, const std::string& parameters, AnswerHandler handler);
  // The handler of the bridge's callback event (the host's answer under `name`).
  void OnNativeCallback(const std::string& name, const std::string& parameters);
  // Forgets every registered handler (the game's teardown).
  void clear() { callbackDic.clear(); }

 private:
  void Deliver(const std::string& name, const std::string& parameters, const AnswerHandler& handler) const;

  GameContext& context_;
  engine::Connection subscription_;
};

class Sdk_Base {
 public:
  virtual ~Sdk_Base() = default;
  virtual void init_sdk(const DynValue& /*parameters*/) {}
  virtual void request(const std::string& /*method*/, const DynValue& /*args*/, AnswerHandler /*handler*/) {}
  virtual void hideLoading(const std::string& /*pos*/) {}

  bool sdk_login_state = false;
  bool is_init = false;
};

class Sdk_Trelk final : public Sdk_Base {
 public:
  static constexpr std::int32_t REQ_TIMEOUT = 5000;  // host requests have no time-out of their own

  explicit Sdk_Trelk(GameContext& context) : context_(context) {}
  void init_sdk(const DynValue& parameters) override;
  // Sends `method` with `args` (null: no parameter text; no members: empty text).
  void request(const std::string& method, const DynValue& args, AnswerHandler handler) override;
  // Requests "dismissLoading" with {"pos": pos}.
  void hideLoading(const std::string& pos) override;

 private:
  GameContext& context_;
};

class SdkManager {
 public:
  explicit SdkManager(GameContext& context) : context_(context) {}
  // Hands the request to the implementation (a Sdk_Trelk made on first use).
  void request(const std::string& method, const DynValue& params, AnswerHandler handler);
  Sdk_Base& sdk();

 private:
  GameContext& context_;
  std::unique_ptr<Sdk_Base> sdk_instance;
};

}  // namespace betting_b
