#pragma once
// The roots of every live-room record (see Record.h for how a record declares its members):
// `Data` with its JSON operations, the request, answer and notice bases, the HTTP and host
// answer bases, the local notice id, and the two message shapes the command classes read.

#include <glm/vec2.hpp>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shooter/live/records/Record.h"

namespace XGame::XServerData {

// The type of the marker `check`: no content, only presence.
struct IsNull {};

class Data {
 public:
  virtual ~Data() = default;

  // The record's JSON text: one object, its members in declaration order, base members first.
  std::string ToJson() const;
  // The same text written over `out`, whose room is reused: a record written again and again
  // into one string allocates nothing once the string has grown to its size.
  void ToJson(std::string& out) const;
  // The same as a JSON value (a map from member name to value), for form fields.
  records::Json ToHash() const { return ToValue(); }
  // Fills the record from a JSON text over its current values. A text that is not a JSON object
  // logs "json parse err {0}" (credentials masked), changes nothing and gives false.
  bool Unpack(std::string_view text);
  // True while the record has not been filled from a JSON text. A nested record stays default
  // when the text leaves its member out, which is how callers tell that a message lacked it.
  bool IsDefault() const { return !check.has_value(); }

  // Never written: set when the record is read from a JSON object.
  std::optional<IsNull> check;

  // The record layer's entry points, filled in by XGAME_RECORD.
  virtual records::Json ToValue() const { return records::WriteRecord(*this); }
  virtual void AppendJson(std::string& out) const { records::AppendRecord(*this, out); }
  virtual void ReadValue(const records::Value& in) { records::ReadRecord(*this, in); }
  virtual const char* RecordName() const { return kRecordName; }

  XGAME_VALUE_RECORD(Data)
};

// Request payloads.
struct Req : Data {
  XGAME_RECORD(Req, Data)
};

// Answer payloads; also the answer of requests whose answer is not read.
struct Resp : Data {
  XGAME_RECORD(Resp, Data)
};

// Notice payloads.
struct Notify : Data {
  XGAME_RECORD(Notify, Data)
};

// HTTP and host answers: an `error.code` other than 0 is a failure.
struct HttpResp : Resp {
  struct Error : Data {
    std::int32_t code = 0;
    std::string message;
    XGAME_RECORD(Error, Data, code, message)
  };
  Error error;
  XGAME_RECORD(HttpResp, Resp, error)
};

// Host answers.
struct SdkResp : HttpResp {
  bool result = false;
  XGAME_RECORD(SdkResp, HttpResp, result)
};

// A notice that the client numbers itself (bullet comments, tips); the id and the position are
// local and never written.
struct NotifyID : Notify {
  // 0 until the first Id(): then the next value of a counter shared by every notice, from 501.
  std::int32_t id = 0;
  glm::vec2 pos{0.0f, 0.0f};

  std::int32_t Id();
  const glm::vec2& Position() const { return pos; }
  void SetPosition(const glm::vec2& p) { pos = p; }
  // Tests only: the next Id() taken from the counter is 501 again.
  static void ResetCounterForTesting();

  XGAME_RECORD(NotifyID, Notify)
};

// An answer as a request command reads it.
template <class TPayload>
struct RespSocketMsg : Data {
  TPayload payload;
  XGAME_RECORD(RespSocketMsg, Data, payload)
};

// A notice as a notice command reads it.
template <class TPayload>
struct NotifyMsg : Data {
  TPayload payload;
  XGAME_RECORD(NotifyMsg, Data, payload)
};

}  // namespace XGame::XServerData
