#pragma once
// The host bridge wrapper of a family-A game: one operation per host method. Each call gets
// a callback name of its own (method + "_call_back" + a number), goes to the host through the
// game-center bridge, and its answer comes back under that name, read into the call's result
// record. Awaitable calls complete once, with the record or with none (an answer without a
// readable JSON object, or one whose values do not fit the record); the wallet is called with
// a handler that runs at every answer under its name until the next Start or Stop.
//
// Callback names are unique for the life of the process (one counter for every game and run),
// so a late answer of a call that a Stop dropped never reaches a newer call. Calls dropped at
// Start or Stop never complete. Host calls have no time limit. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "betting_a/common/PlatformUserInfo.h"
#include "betting_a/common/Record.h"
#include "engine/core/Event.h"
#include "engine/routine/Task.h"
#include "engine/core/Json.h"

namespace qel::betting_a {

class Game;

// ----- host call records

struct GetCodeParam {
  template <class V>
  void Fields(V&) {}
};
struct GetConfigParam {
  int32_t invalid = 1;
  template <class V>
  void Fields(V& v) {
    v("invalid", invalid);
  }
};
struct GetRoomInfoParam {
  template <class V>
  void Fields(V&) {}
};
struct GetRoomStateParam {
  int32_t state = 0;
  template <class V>
  void Fields(V& v) {
    v("state", state);
  }
};
struct DismissLoadingParam {
  template <class V>
  void Fields(V&) {}
};
struct ClearScreenParam {
  template <class V>
  void Fields(V&) {}
};
struct OpenUrlParam {
  int32_t type = 0;
  std::string url;
  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("url", url);
  }
};
struct OpenWalletParam {
  int32_t type = 0;
  template <class V>
  void Fields(V& v) {
    v("type", type);
  }
};
struct SetRoomScrollParam {
  int32_t enable = 0;
  template <class V>
  void Fields(V& v) {
    v("enable", enable);
  }
};
struct DismissLoadingResult {
  bool result = false;
  template <class V>
  void Fields(V& v) {
    v("result", result);
  }
};
struct OpenWalletResult {
  bool result = false;
  int64_t silver = 0;
  template <class V>
  void Fields(V& v) {
    v("result", result);
    v("silver", silver);
  }
};
struct EmptyResult {
  template <class V>
  void Fields(V&) {}
};
using GetRoomStateResult = EmptyResult;
using OpenUrlResult = EmptyResult;
using ClearScreenResult = EmptyResult;
using SetRoomScrollResult = EmptyResult;

class LuSdk {
 public:
  using AnswerHandler = std::function<void(const std::optional<Json>& object)>;

  explicit LuSdk(Game& game);
  ~LuSdk();
  LuSdk(const LuSdk&) = delete;
  LuSdk& operator=(const LuSdk&) = delete;

  // The host's information on the viewer; the start-up merges the host's answers into it.
  std::optional<PlatformUserInfo> userInfo = PlatformUserInfo{};

  // Drops pending calls and (re)subscribes to the host's callbacks, once.
  void Start();
  // Drops pending calls and unsubscribes.
  void Stop();

  engine::Task<std::optional<PlatformUserInfo>> Init();
  engine::Task<std::optional<PlatformUserInfo>> GetGameConfig();
  engine::Task<std::optional<PlatformUserInfo>> GetGameAudioRoomInfo();
  engine::Task<std::optional<GetRoomStateResult>> GetMyGameRoomState();
  engine::Task<std::optional<GetRoomStateResult>> GetGameRoomState();
  engine::Task<std::optional<DismissLoadingResult>> DismissLoading();
  engine::Task<std::optional<ClearScreenResult>> ClearScreen();
  engine::Task<std::optional<OpenUrlResult>> OpenUrl(std::string url, int32_t type);
  void OpenWallet(int32_t type, std::function<void(const std::optional<OpenWalletResult>&)> callBack);
  // Roulette only.
  engine::Task<std::optional<SetRoomScrollResult>> SetRoomScrollEnable(int32_t enable);

  // The awaitable call of a host method.
  template <class Result, class Param>
  engine::Task<std::optional<Result>> NativeRequest(const std::string& method, const Param& param) {
    auto source = std::make_shared<engine::TaskCompletionSource<std::optional<Result>>>();
    engine::Task<std::optional<Result>> answer = source->GetTask();
    Send(method, engine::WriteJson(ToJson(param)), false, [this, method, source](const std::optional<Json>& obj) {
      source->TrySetResult(Convert<Result>(method, obj));
    });
    return answer;
  }
  // The callback form: `callbackFunc` runs at every answer under the call's name.
  template <class Result, class Param>
  void NativeProtocol(const std::string& method, const Param& param,
                      std::function<void(const std::optional<Result>&)> callbackFunc) {
    Send(method, engine::WriteJson(ToJson(param)), true, [this, method, callbackFunc](const std::optional<Json>& obj) {
      if (callbackFunc) callbackFunc(Convert<Result>(method, obj));
    });
  }

  // An answer or a notice of the host (subscribed to the bridge by Start).
  void GetCallBack(const std::string& method, const std::string& result);

  size_t pendingCount() const { return actionList_.size(); }
  // Sets the process-wide call counter (tests that check whole names).
  static void SetCallCounterForTests(int32_t value);
  bool started() const { return subscription_.Connected(); }

 private:
  // Names the call, logs it, stores the handler and calls the host; returns the name.
  std::string Send(const std::string& method, const std::string& paramJson, bool callbackForm,
                   AnswerHandler handler);
  template <class Result>
  std::optional<Result> Convert(const std::string& method, const std::optional<Json>& obj) {
    if (!obj) return std::nullopt;
    std::string error;
    auto record = TryFromJson<Result>(*obj, &error);
    if (!record) LogMismatch(method, error);
    return record;
  }
  void LogMismatch(const std::string& method, const std::string& error);

  Game& game_;
  std::map<std::string, AnswerHandler> actionList_;
  engine::Connection subscription_;
};

}  // namespace qel::betting_a
