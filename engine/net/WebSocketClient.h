#pragma once
// A WebSocket client (ws:// and wss://) on the network thread, with text and binary
// messages and the events open, message, error and close.
//
//   engine::WebSocketClient socket("wss://game.example.com/ws");
//   socket.SetHandlers({
//       .onOpen = [&] { socket.SendText(R"({"event":"login"})"); },
//       .onMessage = [](const engine::WebSocketClient::Message& m) { Handle(m.Text()); },
//       .onError = [](const std::string& error) { Log(error); },
//       .onClose = [](int code, const std::string& reason) { Reconnect(); },
//   });
//   socket.Connect();
//
// Every Connect ends in exactly one onClose, also after Close and when connecting fails;
// a failure (refused, time-out, TLS, a dropped connection, a message over the size limit)
// reports onError with a message first and closes with 1006 (1009 for a message too big).
// wss:// always checks the server's certificate chain and host name; NetSettings may add a
// trusted CA file. Pings are answered. Events run where Options::delivery says; with the
// default they run on the main thread in the next frame, in the order they happened. A
// client is used from one thread at a time. Destroying it closes the connection and
// delivers nothing more.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/net/NetThread.h"

namespace engine {

class WebSocketClient {
 public:
  enum class State { Idle, Connecting, Open, Closing, Closed };

  struct Message {
    bool binary = false;
    std::string data{};
    std::string_view Text() const { return data; }
    std::span<const std::uint8_t> Bytes() const {
      return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
    }
  };

  struct Handlers {
    std::function<void()> onOpen{};
    std::function<void(const Message& message)> onMessage{};
    std::function<void(const std::string& error)> onError{};
    std::function<void(int code, const std::string& reason)> onClose{};
  };

  struct Options {
    // Covers name resolution, the TCP connection and the TLS and WebSocket handshakes.
    std::chrono::milliseconds connectTimeout{30000};
    Delivery delivery = Delivery::MainThread;
  };

  explicit WebSocketClient(std::string url);
  WebSocketClient(std::string url, Options options);
  ~WebSocketClient();
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  // Before Connect.
  void SetHandlers(Handlers handlers);

  // Starts connecting. A client connects once: false when it was started before. A bad
  // address is reported through onError and onClose like any other failure.
  bool Connect();

  // Queue one message; messages go out in order. False when the connection is not open.
  bool SendText(std::string_view text);
  bool SendBinary(std::span<const std::uint8_t> bytes);

  // Starts the closing handshake once the queued messages are out; abandons a connection
  // that is not open yet. False for a code other than 1000 or 3000-4999, or a reason over
  // 123 bytes.
  bool Close(int code = 1000, std::string reason = {});

  // As the caller has seen it: Open from onOpen on, Closed from onClose on.
  State GetState() const;
  bool IsOpen() const { return GetState() == State::Open; }
  const std::string& Url() const { return url_; }

  struct Impl;

 private:
  std::string url_;
  Options options_;
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
