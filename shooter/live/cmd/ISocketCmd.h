#pragma once
// A request to the live-room server as the socket manager sees it. Commands live in shared
// pointers (their classes' New makes them so): the manager keeps a command from its send until
// its outcome.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/routine/Awaitables.h"
#include "shooter/core/data/XXTEA.h"  // Bytes
#include "shooter/live/records/Data.h"

namespace XGame {

using ReqPtr = std::shared_ptr<XServerData::Req>;

class SocketCmdWaitForCompletion;

class ISocketCmd : public std::enable_shared_from_this<ISocketCmd> {
 public:
  virtual ~ISocketCmd() = default;
  // The packed request of the last send; nothing when it does not fit the frame format.
  virtual std::optional<Bytes> Msg() const = 0;
  // The request id of the last send.
  virtual std::int32_t ID() const = 0;
  // The last send has its outcome (an answer, an error, or the end of the link).
  virtual bool HasResp() const = 0;
  // Sends `req` (none: the command's own request); returns the command.
  virtual ISocketCmd& Send(ReqPtr req = nullptr) = 0;
  // What a routine awaits until the outcome; nothing once it is there.
  virtual std::unique_ptr<SocketCmdWaitForCompletion> WaitForCompletion() = 0;
  // The outcome of the last send: code 0 with the answer's JSON text, or an error code and text.
  virtual void OnHandler(std::int32_t code, const std::string& text) = 0;
  // Hands the command back to its pool, if it has one.
  virtual void Recycle() = 0;
  // The last send ends without an outcome (the link was closed on purpose, or the request
  // could not be packed): marked answered, with one log line.
  virtual void OnClosed(const std::string& why) = 0;
};

// Awaited by a routine: ends in the first frame in which the command has its outcome, and then
// hands the command back to its pool.
//
//   if (auto wait = cmd->WaitForCompletion()) co_await *wait;
class SocketCmdWaitForCompletion {
 public:
  explicit SocketCmdWaitForCompletion(std::shared_ptr<ISocketCmd> command) : cmd(std::move(command)) {}
  std::shared_ptr<ISocketCmd> cmd;

  // Polled once per frame: true while the outcome is missing.
  bool keepWaiting();
  auto operator co_await() { return engine::WaitUntil([this] { return !keepWaiting(); }); }

 private:
  bool done_ = false;
};

}  // namespace XGame
