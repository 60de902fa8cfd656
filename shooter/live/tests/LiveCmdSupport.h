#pragma once
// Commands for the live-room tests: request commands that record their outcomes, in each
// variant, and a notice command that records its notices.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shooter/live/cmd/XNotifyCmd.h"
#include "shooter/live/cmd/XSocketCmd.h"

namespace XGame::testing {

struct TestReq : XServerData::Req {
  std::int32_t n = 0;
  std::string token;
  XGAME_RECORD(TestReq, XServerData::Req, n, token)
};

struct TestResp : XServerData::Resp {
  std::int32_t value = 0;
  XGAME_RECORD(TestResp, XServerData::Resp, value)
};

struct TestNotify : XServerData::Notify {
  std::string text;
  XGAME_RECORD(TestNotify, XServerData::Notify, text)
};

// Keeps every outcome: the answers' values, the errors' codes and texts.
template <class Base>
class Recording : public Base {
 public:
  std::string path = "pkgame.ready";
  std::vector<std::int32_t> values;
  std::vector<std::pair<std::int32_t, std::string>> errors;
  std::function<void()> onResponse;  // runs inside OnResponse

  std::string Path() const override { return path; }

 protected:
  void OnResponse(TestResp& resp) override {
    values.push_back(resp.value);
    if (onResponse) onResponse();
  }
  void OnError(std::int32_t code, const std::string& message) override {
    errors.emplace_back(code, message);
    Base::OnError(code, message);
  }
};

using PlainCmd = Recording<XDefaultReqSocketCmd<TestReq, TestResp>>;
using MustCmd = Recording<XMustReqSocketCmd<TestReq, TestResp>>;
class PooledCmd : public Recording<XPoolSocketCmd<TestReq, TestResp, PooledCmd>> {
 public:
  std::unique_ptr<PooledCmd> Clone() const override { return std::make_unique<PooledCmd>(); }
};

class RecordingNotify : public XNotifyCmd<TestNotify> {
 public:
  explicit RecordingNotify(std::string p) : path(std::move(p)) {}
  std::string Path() const override { return path; }
  std::string path;
  std::vector<std::string> texts;

 protected:
  void OnNotify(TestNotify& notify) override { texts.push_back(notify.text); }
};

}  // namespace XGame::testing
