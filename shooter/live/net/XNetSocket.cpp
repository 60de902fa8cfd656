#include "shooter/live/net/XNetSocket.h"

#include <atomic>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/net/TcpClient.h"
#include "shooter/core/net/ThreadQueues.h"
#include "shooter/live/LogMask.h"
#include "shooter/live/net/FrameReader.h"

namespace XGame {

// What the network thread shares with the main thread: the record queue. The frame reader
// is the network thread's alone.
struct Inbox {
  ConcurrentQueue<XNetSocket::Msg> msgs;
  FrameReader reader;
  std::atomic<bool> settled{false};  // the attempt's ConnectSuccess or ConnectFailed is posted

  void Post(XNetSocket::MsgType type, Bytes msg = {}) { msgs.Push({type, std::move(msg)}); }
};

// One connection attempt: its queue, and its client until Disconnect forgets it.
struct XNetSocket::Link {
  std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
  std::unique_ptr<engine::TcpClient> client;
};

namespace {

std::mutex g_settingsMutex;
XNetSocket::Settings g_settings;

using MsgType = XNetSocket::MsgType;

// The client's events, on the network thread. They only post records; the handlers keep the
// inbox alive for as long as the client might still call them.
engine::TcpClient::Handlers HandlersFor(const std::shared_ptr<Inbox>& inbox) {
  return {
      .onConnected =
          [inbox] {
            inbox->settled = true;
            inbox->Post(MsgType::ConnectSuccess);
          },
      .onConnectFailed =
          [inbox](const std::string& error) {
            engine::Log::Warning("<socket> connect failed: " + error);
            inbox->settled = true;
            inbox->Post(MsgType::ConnectFailed);
          },
      .onData =
          [inbox](std::span<const std::uint8_t> bytes) {
            inbox->reader.Feed(bytes, [&](Bytes body) { inbox->Post(MsgType::ServerMsg, std::move(body)); });
          },
      .onClosed =
          [inbox](engine::TcpClient::CloseKind kind, const std::string& error) {
            if (kind == engine::TcpClient::CloseKind::Local) return;  // Disconnect did it
            if (const std::size_t cut = inbox->reader.Pending(); cut > 0) {
              engine::Log::Error("<socket> the link ended inside a frame: its " + std::to_string(cut) +
                                 " bytes received so far are dropped");
            }
            engine::Log::Warning("<socket> the link ended: " +
                                 (kind == engine::TcpClient::CloseKind::Peer ? std::string("closed by the server") : error));
            inbox->Post(MsgType::Disconnect);
          },
  };
}

void PutBigEndian(Bytes& out, std::uint32_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

void XNetSocket::SetSettings(const Settings& settings) {
  std::lock_guard lock(g_settingsMutex);
  g_settings = settings;
}

XNetSocket::Settings XNetSocket::GetSettings() {
  std::lock_guard lock(g_settingsMutex);
  return g_settings;
}

XNetSocket::XNetSocket(ISocket& owner) : m_socketImpl(&owner) {}

XNetSocket::~XNetSocket() { *alive_ = false; }  // the link's client goes with it, silently

bool XNetSocket::Connected() const { return link_ && link_->client && link_->client->IsConnected(); }

void XNetSocket::BeginConnect(const std::string& address, int port) {
  if (Connected()) {
    engine::Log::Warning("重复连接!");
    link_->inbox->Post(MsgType::ConnectFailed);
    return;
  }
  link_ = std::make_shared<Link>();  // an earlier link's client and records go with the old one
  if (port <= 0 || port > 65535) {
    engine::Log::Warning("<socket> connect failed: no such port " + std::to_string(port));
    link_->inbox->Post(MsgType::ConnectFailed);
    return;
  }
  const Settings settings = GetSettings();
  auto client = std::make_unique<engine::TcpClient>(engine::Delivery::NetworkThread);
  client->SetOptions({.noDelay = true,
                      .receiveBufferBytes = kSocketBufferBytes,
                      .sendBufferBytes = kSocketBufferBytes,
                      .receiveTimeout = settings.receiveTimeout,
                      .writeTimeout = settings.sendTimeout});
  client->SetHandlers(HandlersFor(link_->inbox));
  if (!client->Connect(address, static_cast<std::uint16_t>(port), settings.connectTimeout)) {
    link_->inbox->Post(MsgType::ConnectFailed);
    return;
  }
  link_->client = std::move(client);
}

Bytes XNetSocket::BuildFrame(std::span<const std::uint8_t> packed, std::int32_t sequence) {
  if (packed.empty() || packed.size() + 4 > 0xFFFF) return {};
  Bytes frame;
  frame.reserve(packed.size() + 6);
  PutBigEndian(frame, static_cast<std::uint32_t>(packed.size() + 4), 2);
  frame.push_back(packed.back());
  PutBigEndian(frame, static_cast<std::uint32_t>(sequence), 4);
  frame.insert(frame.end(), packed.begin(), packed.end() - 1);
  return frame;
}

void XNetSocket::Send(std::span<const std::uint8_t> packed) {
  const auto link = link_;
  if (!link || !link->client || !link->client->IsConnected()) return;
  const Bytes frame = BuildFrame(packed, sequenceID);
  if (frame.empty()) {
    engine::Log::Error("<socket> a packed request of " + std::to_string(packed.size()) + " bytes does not fit a frame");
    return;
  }
  if (!link->client->Send(frame)) link->inbox->Post(MsgType::Disconnect);  // the network is stopping
}

void XNetSocket::Update() {
  const auto alive = alive_;
  for (;;) {
    const auto link = link_;  // looked up anew: a call may have started a new link
    if (!link) return;
    auto record = link->inbox->msgs.TryPop();
    if (!record) return;
    switch (record->type) {
      case MsgType::ConnectSuccess:
      case MsgType::ConnectFailed:
        m_socketImpl->OnConnect(record->type == MsgType::ConnectSuccess);
        break;
      case MsgType::ServerMsg:
        try {
          m_socketImpl->OnMsgReceived(record->msg);
        } catch (const std::exception& e) {
          if (*alive) engine::Log::Error("<socket> handling a message failed: " + MaskCredentials(e.what()));
        } catch (...) {
          if (*alive) engine::Log::Error("<socket> handling a message failed");
        }
        break;
      case MsgType::Disconnect:
        Disconnect(false);
        break;
    }
    if (!*alive) return;  // the owner destroyed this object
  }
}

void XNetSocket::Disconnect(bool ignoreTips) {
  engine::Log::Warning("NetSocket Disconnect");
  const auto link = link_;
  if (!link || !link->client) return;
  // Close drops what is not yet written; once the client is destroyed none of its events runs.
  std::unique_ptr<engine::TcpClient> client = std::move(link->client);
  client->Close();
  client.reset();
  if (!link->inbox->settled) link->inbox->Post(MsgType::ConnectFailed);  // the attempt's one outcome
  if (!ignoreTips) m_socketImpl->OnDisconnected();
}

std::string XNetSocket::RemoteAddr() const {
  return link_ && link_->client ? link_->client->RemoteAddress() : std::string();
}

}  // namespace XGame
