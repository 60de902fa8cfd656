#pragma once
// The stand-in host's call log as C++ strings, for tests and tools.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "host/fakehost/FakeHost.h"
#include "host/gamecenter/GameCenterBridge.h"

namespace fakehost {

// Every call the host saw, in order, as "Export(arguments)".
inline std::vector<std::string> Calls() {
  std::vector<std::string> out;
  std::vector<char> buf(1 << 16);
  for (int i = 0; i < FakeHost_LogSize(); ++i) {
    FakeHost_LogAt(i, buf.data(), static_cast<int>(buf.size()));
    out.emplace_back(buf.data());
  }
  return out;
}

// The same without the forwarded log lines.
inline std::vector<std::string> CallsWithoutLog() {
  std::vector<std::string> out;
  for (auto& c : Calls()) {
    if (c.rfind("OnLogPrint(", 0) != 0) out.push_back(std::move(c));
  }
  return out;
}

// The argument texts of every call of one export.
inline std::vector<std::string> ArgumentsOf(const std::string& name) {
  std::vector<std::string> out;
  for (auto& e : Calls()) {
    if (e.rfind(name + "(", 0) == 0) out.push_back(e.substr(name.size() + 1, e.size() - name.size() - 2));
  }
  return out;
}

// The callback name of a game-center request ("method|callback|params"), as the host got it.
inline std::string CallbackOf(const std::string& arguments) {
  const std::size_t from = arguments.find('|') + 1;
  return arguments.substr(from, arguments.find('|', from) - from);
}

// The callback names the host got with the requests of `method`, in order.
inline std::vector<std::string> CallbacksOf(const std::string& method) {
  std::vector<std::string> out;
  for (const auto& a : ArgumentsOf("NativeProtocol")) {
    if (a.compare(0, a.find('|'), method) == 0) out.push_back(CallbackOf(a));
  }
  return out;
}

// A game-center request with the callback name the game gave in place of the one the host got.
inline std::string WithOwnName(const std::string& arguments) {
  const std::size_t from = arguments.find('|');
  if (from == std::string::npos) return arguments;
  const std::size_t to = arguments.find('|', from + 1);
  const std::string wire = arguments.substr(from + 1, to == std::string::npos ? std::string::npos : to - from - 1);
  return arguments.substr(0, from + 1) + Norbrix::GameCenterBridge::OwnName(wire) +
         (to == std::string::npos ? std::string() : arguments.substr(to));
}

// The name the host got for the latest request a game named `own`, as the host answers it;
// `own` itself when the call log holds none (a notice).
inline std::string WireNameOf(const std::string& own) {
  const auto calls = ArgumentsOf("NativeProtocol");
  for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
    const std::string wire = CallbackOf(*it);
    if (Norbrix::GameCenterBridge::OwnName(wire) == own) return wire;
  }
  return own;
}

// Answers the game-center requests ("NativeProtocol" calls, "method|callback|params") that the
// call log holds past its first `seen` entries, each method found in `answers` with its text
// through its callback; `seen` moves to the end of the log as it was on the call (start it at 0,
// and again after FakeHost_Reset).
inline void AnswerNativeProtocol(const std::map<std::string, std::string>& answers, std::size_t& seen) {
  static const std::string prefix = "NativeProtocol(";
  const std::size_t end = static_cast<std::size_t>(FakeHost_LogSize());
  std::vector<char> buf(1 << 16);
  for (; seen < end; ++seen) {
    FakeHost_LogAt(static_cast<int>(seen), buf.data(), static_cast<int>(buf.size()));
    const std::string e(buf.data());
    if (e.rfind(prefix, 0) != 0) continue;
    const std::string a = e.substr(prefix.size(), e.size() - prefix.size() - 1);
    const std::size_t p1 = a.find('|'), p2 = a.find('|', p1 + 1);
    const auto it = answers.find(a.substr(0, p1));
    if (it != answers.end())
      FakeGameCenter_FireNativeProtocolCallback(a.substr(p1 + 1, p2 - p1 - 1).c_str(), it->second.c_str());
  }
}

}  // namespace fakehost
