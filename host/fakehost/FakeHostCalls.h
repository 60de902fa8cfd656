#pragma once
// The stand-in host's call log as C++ strings, for tests and tools.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "host/fakehost/FakeHost.h"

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

// Answers the game-center requests ("NativeProtocol" calls, "method|callback|params") made
// since the `answered` first ones, each method found in `answers` with its text through its
// callback; `answered` moves past them all.
inline void AnswerNativeProtocol(const std::map<std::string, std::string>& answers, std::size_t& answered) {
  const auto calls = ArgumentsOf("NativeProtocol");
  for (; answered < calls.size(); ++answered) {
    const std::string& a = calls[answered];
    const std::size_t p1 = a.find('|'), p2 = a.find('|', p1 + 1);
    const auto it = answers.find(a.substr(0, p1));
    if (it != answers.end())
      FakeGameCenter_FireNativeProtocolCallback(a.substr(p1 + 1, p2 - p1 - 1).c_str(), it->second.c_str());
  }
}

}  // namespace fakehost
