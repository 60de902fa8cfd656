#pragma once
// The API client of a family-A game: every call to the game server goes through it. A caller
// names the endpoint path, gives the parameter record and options, and awaits the answer
// record, or none on any failure (transport, server error, an answer without data or with data
// that does not fit). Around every request the configuration's hooks run at four stages:
//   onCreate(request)            once, when the request is made
//   beforeSend(list, batch)      once per list about to leave
//   onSend(outgoing)             once per outgoing copy: may rewrite its path, add headers
//   beforeHandle(request, code, envelope)   once per answer, before the caller resumes
// Requests leave in the order they were made; answers come back in any order, each to its own
// caller. The hooks of the configuration current when an answer arrives handle it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "betting_a/common/Record.h"
#include "betting_a/common/Request.h"
#include "engine/routine/Task.h"

namespace qel::betting_a {

class Game;

struct CreateAPIOptions {
  bool disableBatch = false;
  bool ignoreError = false;
};

struct APIQueueInstance {
  std::string path;  // the endpoint path as given; never rewritten
  Json param;
  std::optional<CreateAPIOptions> options;
  std::function<void(int32_t code, const std::optional<ServerData>& envelope)> handler;
  bool ignoreError() const { return options && options->ignoreError; }
};

struct APIRequest {
  std::string path;
  Json param;
  std::optional<Json> headers;
};

// Batched sending: described, never configured.
struct APIBatch {
  std::string path;
  int32_t size = 0;
};

class APIHook {
 public:
  virtual ~APIHook() = default;
  virtual void onCreate(APIQueueInstance&) {}
  virtual void beforeSend(std::vector<std::shared_ptr<APIQueueInstance>>&, const APIBatch*) {}
  virtual void onSend(APIRequest&) {}
  virtual void beforeHandle(const APIQueueInstance&, int32_t /*code*/, const std::optional<ServerData>&) {}
};

struct APIConfigType {
  std::optional<APIBatch> batch;
  std::vector<std::shared_ptr<APIHook>> hooks;
  int32_t timeout = 0;
};

class Api {
 public:
  explicit Api(Game& game) : game_(game) {}

  void setupAPI(APIConfigType config);
  const APIConfigType* config() const { return config_ ? &*config_ : nullptr; }

  // The answer's data, or none with the reason.
  struct Outcome {
    std::optional<Json> data;
    std::string failure;
  };
  engine::Task<Outcome> CreateRaw(std::string path, Json param, std::optional<CreateAPIOptions> options);

  // With `failure`, the reason of a failure lands there (the error code as decimal text, or
  // why the data did not fit).
  template <class Result, class Param>
  engine::Task<std::optional<Result>> CreateApi(std::string path, const Param& param,
                                                std::optional<CreateAPIOptions> options = std::nullopt,
                                                std::shared_ptr<std::string> failureOut = nullptr) {
    engine::Task<Outcome> raw = CreateRaw(std::move(path), ToJson(param), options);
    Outcome outcome = co_await raw;
    std::string failure = outcome.failure;
    if (outcome.data) {
      std::string error;
      if (auto record = TryFromJson<Result>(*outcome.data, &error)) co_return record;
      failure = "-1";
      Failed(error);
    } else {
      Failed(failure);
    }
    if (failureOut) *failureOut = failure;
    co_return std::nullopt;
  }

 private:
  void tryFlushAPIQueue();
  void flushAPIQueue(std::vector<std::shared_ptr<APIQueueInstance>> list);
  void send(const std::shared_ptr<APIQueueInstance>& request);
  void Failed(const std::string& failure);

  Game& game_;
  std::optional<APIConfigType> config_;
  std::vector<std::shared_ptr<APIQueueInstance>> aPIQueue_;
};

}  // namespace qel::betting_a
