/*
 * Carries each call from its parameters to the caller's awaited result. CreateRaw wraps the call
 * in a request whose handler completes a task, flushAPIQueue and send pass it through the hooks to
 * the transport, and the answer returns through that handler. setupAPI has to run first, because
 * sending reads the configuration without checking it again.
 */
#include "betting_a/common/Api.h"

#include "betting_a/common/Game.h"

namespace qel::betting_a {

void Api::setupAPI(APIConfigType config) { config_ = std::move(config); }

engine::Task<Api::Outcome> Api::CreateRaw(std::string path, Json param, std::optional<CreateAPIOptions> options) {
  auto source = std::make_shared<engine::TaskCompletionSource<Outcome>>();
  engine::Task<Outcome> done = source->GetTask();
  auto request = std::make_shared<APIQueueInstance>();
  request->path = std::move(path);
  request->param = std::move(param);
  request->options = options;
  std::weak_ptr<APIQueueInstance> weak = request;
  // The request owns this handler, so capturing the request strongly would form a cycle that is
  // never freed; the weak pointer avoids it.
  request->handler = [this, source, weak](int32_t code, const std::optional<ServerData>& envelope) {
    auto self = weak.lock();
    if (!self) return;
    if (config_) {
      // Iterates over a copy, so the loop stays valid if a hook replaces the configuration.
      auto hooks = config_->hooks;
      for (auto& hook : hooks) hook->beforeHandle(*self, code, envelope);
    }
    Outcome outcome;
    // The first matching case decides: code 0 with envelope error 7 fails as "7", while a missing
    // envelope or missing data gives "-1".
    if (code != 0) {
      game_.log().log("[API] Network error:", self->path, code);
      outcome.failure = std::to_string(code);
    } else if (!envelope) {
      outcome.failure = "-1";
    } else if (envelope->error != 0) {
      game_.log().log("[API] Service error:", self->path, envelope->error);
      outcome.failure = std::to_string(envelope->error);
    } else if (!envelope->data) {
      outcome.failure = "-1";
    } else {
      outcome.data = envelope->data;
    }
    source->TrySetResult(std::move(outcome));
  };
  if (!config_) throw std::logic_error("the API client is used before its set-up");
  for (auto& hook : config_->hooks) hook->onCreate(*request);
  if (options && options->disableBatch) {
    flushAPIQueue({request});
  } else {
    aPIQueue_.push_back(request);
    tryFlushAPIQueue();
  }
  co_return co_await done;
}

void Api::tryFlushAPIQueue() {
  while (!aPIQueue_.empty()) {
    auto first = aPIQueue_.front();
    flushAPIQueue({first});
    if (!aPIQueue_.empty() && aPIQueue_.front() == first) aPIQueue_.erase(aPIQueue_.begin());
  }
}

void Api::flushAPIQueue(std::vector<std::shared_ptr<APIQueueInstance>> list) {
  if (list.empty()) return;
  for (auto& hook : config_->hooks) hook->beforeSend(list, nullptr);
  for (auto& request : list) send(request);
}

void Api::send(const std::shared_ptr<APIQueueInstance>& request) {
  // Hooks rewrite this copy only, so the handler still logs the path the caller gave.
  APIRequest outgoing{request->path, request->param, std::nullopt};
  for (auto& hook : config_->hooks) hook->onSend(outgoing);
  RequestOptions options{outgoing.headers, config_->timeout};
  // The transport holds the request until its answer; the request's handler then lets go.
  auto keep = request;
  Request::PostAsync(game_, outgoing.path, outgoing.param,
                     [keep](int32_t code, const std::optional<ServerData>& envelope) { keep->handler(code, envelope); },
                     options);
}

// Other profiles drop the reason here; CreateApi can still hand it out through failureOut.
void Api::Failed(const std::string& failure) {
  if (game_.profile().roulette()) game_.log().log("Api", failure);
}

}  // namespace qel::betting_a
