#pragma once
// Loopback servers and waiting helpers for the network client tests.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/TestSupport.h"
#include "tests/support/Certificate.h"
#include "tests/support/Loopback.h"

namespace engine::test {

// A self-signed certificate for "localhost"; see tests/support/Certificate.h.
using trevik::test::TestCertificate;

// tests/peers/net_server.js run by Node on loopback; see that file for what it serves.
class NetPeer {
 public:
  // Plain, or HTTPS and WSS with the given certificate.
  explicit NetPeer(const TestCertificate* tls = nullptr);
  ~NetPeer();
  NetPeer(const NetPeer&) = delete;
  NetPeer& operator=(const NetPeer&) = delete;

  std::uint16_t httpPort() const { return httpPort_; }
  std::uint16_t tcpPort() const { return tcpPort_; }
  std::string Http(const std::string& path) const;  // "http://127.0.0.1:<port>" + path
  std::string Ws(const std::string& path) const;    // "ws://127.0.0.1:<port>" + path

 private:
  int pid_ = -1;
  int stdin_ = -1;
  std::uint16_t httpPort_ = 0;
  std::uint16_t tcpPort_ = 0;
};

// Runs frames' worth of main-thread work, each before `done` is asked, until it holds or the
// limit passes. Waits on the main-thread queue, never on a timer.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kEventDeadline);

// Waits (without running it) until main-thread work is posted, or the limit passes.
bool WaitForPosted(std::chrono::milliseconds limit = kEventDeadline);

// Plain loopback helpers shared with the other network tests.
using trevik::test::StalledListener;
using trevik::test::RefusingPort;

}  // namespace engine::test
