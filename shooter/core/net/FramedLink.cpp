#include "shooter/core/net/FramedLink.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/net/TcpClient.h"

namespace XGame {

// What the network thread shares with the main thread: the record queue, and the cutter that
// only the network thread feeds.
struct FramedLink::Inbox {
  mutable std::mutex mutex;
  std::deque<Record> records;
  std::unique_ptr<Cutter> cutter;
  std::atomic<bool> settled{false};     // the attempt's ConnectSuccess or ConnectFailed is posted
  std::atomic<bool> opened{false};      // the connection was made
  std::atomic<bool> ended{false};       // the stream was closed, broken or unreadable
  std::atomic<bool> unresolved{false};  // the attempt failed on the host name

  void Post(Kind kind, Bytes bytes = {}) {
    std::lock_guard lock(mutex);
    records.push_back({kind, std::move(bytes)});
  }
};

// One connection attempt: its queue, and its client until Close forgets it.
struct FramedLink::Attempt {
  std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
  std::unique_ptr<engine::TcpClient> client;
};

namespace {

// The client's events, on the network thread. They only post records; the handlers keep the
// inbox alive for as long as the client might still call them.
engine::TcpClient::Handlers HandlersFor(const std::shared_ptr<FramedLink::Inbox>& inbox) {
  using Kind = FramedLink::Kind;
  const auto failed = [inbox](bool unresolved, const std::string& error) {
    engine::Log::Warning("<socket> connect failed: " + error);
    inbox->unresolved = unresolved;
    inbox->ended = true;
    inbox->settled = true;
    inbox->Post(Kind::ConnectFailed);
  };
  return {
      .onConnected =
          [inbox] {
            inbox->opened = true;
            inbox->settled = true;
            inbox->Post(Kind::ConnectSuccess);
          },
      .onConnectFailed = [failed](const std::string& error) { failed(false, error); },
      .onResolveFailed = [failed](const std::string& error) { failed(true, error); },
      .onData =
          [inbox](std::span<const std::uint8_t> bytes) {
            if (inbox->ended) return;
            const bool readable = inbox->cutter->Feed(bytes, [&](Bytes body) { inbox->Post(Kind::Frame, std::move(body)); });
            if (readable) return;
            inbox->ended = true;
            inbox->Post(Kind::Disconnect);
          },
      .onClosed =
          [inbox](engine::TcpClient::CloseKind kind, const std::string& error) {
            if (kind == engine::TcpClient::CloseKind::Local || inbox->ended.exchange(true)) return;
            if (const std::size_t cut = inbox->cutter->Pending(); cut > 0) {
              engine::Log::Error("<socket> the link ended inside a frame: its " + std::to_string(cut) +
                                 " bytes received so far are dropped");
            }
            engine::Log::Warning("<socket> the link ended: " +
                                 (kind == engine::TcpClient::CloseKind::Peer ? std::string("closed by the server") : error));
            inbox->Post(Kind::Disconnect);
          },
  };
}

}  // namespace

FramedLink::FramedLink() = default;

FramedLink::~FramedLink() = default;  // the attempt's client goes with it, silently

bool FramedLink::Connected() const {
  if (!attempt_ || !attempt_->client) return false;
  Inbox& inbox = *attempt_->inbox;
  if (!inbox.opened) return false;
  if (!inbox.ended) return true;
  // The stream has ended, but what it received before still reads as a live link until the
  // owner has taken it: an answer that arrived is handled as one, not as a lost request. The
  // network thread posts every frame before it marks the end.
  std::lock_guard lock(inbox.mutex);
  return std::any_of(inbox.records.begin(), inbox.records.end(), [](const Record& r) { return r.kind == Kind::Frame; });
}

bool FramedLink::Unresolved() const { return attempt_ && attempt_->inbox->unresolved; }

void FramedLink::Connect(const std::string& host, int port, const Options& options, std::unique_ptr<Cutter> cutter) {
  if (Connected()) {
    engine::Log::Warning("重复连接!");
    attempt_->inbox->Post(Kind::ConnectFailed);
    return;
  }
  attempt_ = std::make_shared<Attempt>();  // an earlier attempt's client and records go with the old one
  Inbox& inbox = *attempt_->inbox;
  inbox.cutter = std::move(cutter);
  const auto fail = [&inbox](const std::string& why, bool unresolved) {
    engine::Log::Warning("<socket> connect failed: " + why);
    inbox.unresolved = unresolved;
    inbox.ended = true;
    inbox.settled = true;
    inbox.Post(Kind::ConnectFailed);
  };
  if (host.empty()) return fail("no host name", true);
  if (port <= 0 || port > 65535) return fail("no such port " + std::to_string(port), false);
  auto client = std::make_unique<engine::TcpClient>(engine::Delivery::NetworkThread);
  client->SetOptions({.noDelay = true,
                      .receiveBufferBytes = options.bufferBytes,
                      .sendBufferBytes = options.bufferBytes,
                      .receiveTimeout = options.receiveTimeout,
                      .writeTimeout = options.sendTimeout});
  client->SetHandlers(HandlersFor(attempt_->inbox));
  if (!client->Connect(host, static_cast<std::uint16_t>(port), options.connectTimeout)) {
    return fail("the client is busy", false);
  }
  attempt_->client = std::move(client);
}

bool FramedLink::Send(std::span<const std::uint8_t> bytes) {
  const auto attempt = attempt_;
  if (!attempt || !attempt->client || !attempt->client->IsConnected() || attempt->inbox->ended) return false;
  if (!attempt->client->Send(bytes)) attempt->inbox->Post(Kind::Disconnect);  // the network is stopping
  return true;
}

std::optional<FramedLink::Record> FramedLink::Next() {
  const auto attempt = attempt_;
  if (!attempt) return std::nullopt;
  std::lock_guard lock(attempt->inbox->mutex);
  auto& records = attempt->inbox->records;
  if (records.empty()) return std::nullopt;
  Record record = std::move(records.front());
  records.pop_front();
  return record;
}

bool FramedLink::Close() {
  const auto attempt = attempt_;
  if (!attempt || !attempt->client) return false;
  // Close drops what is not yet written; once the client is destroyed none of its events runs.
  std::unique_ptr<engine::TcpClient> client = std::move(attempt->client);
  client->Close();
  client.reset();
  Inbox& inbox = *attempt->inbox;
  inbox.ended = true;
  {
    // What the connection received goes; the attempt's outcome stays for its owner.
    std::lock_guard lock(inbox.mutex);
    std::erase_if(inbox.records, [](const Record& r) { return r.kind == Kind::Frame || r.kind == Kind::Disconnect; });
  }
  if (!inbox.settled.exchange(true)) inbox.Post(Kind::ConnectFailed);  // the attempt's one outcome
  return true;
}

std::string FramedLink::RemoteAddress() const {
  return attempt_ && attempt_->client && attempt_->client->IsConnected() ? attempt_->client->RemoteAddress()
                                                                          : std::string();
}

int FramedLink::Percent() const {
  return Connected() && attempt_->inbox->cutter ? attempt_->inbox->cutter->Percent() : 0;
}

std::deque<FramedLink::Record> FramedLink::Snapshot() const {
  if (!attempt_) return {};
  std::lock_guard lock(attempt_->inbox->mutex);
  return attempt_->inbox->records;
}

}  // namespace XGame
