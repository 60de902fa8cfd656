/*
 * Carries messages between the game and a framed link, enciphering them on the way out and
 * deciphering them on the way in. Send builds a frame with the program key and passes it to the
 * link; Update drains the link's records and turns them into callbacks, so the owner hears nothing
 * unless it keeps calling Update. The settings are shared by the whole process under a mutex and
 * copied when a connection begins.
 */
#include "shooter/core/net/TCPClient.h"

#include <mutex>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/routine/ProcessWide.h"
#include "shooter/core/data/ProgramKey.h"
#include "shooter/core/net/FrameCodec.h"

namespace XGame {
namespace {

// Read by every connection as it starts, from any thread, also while the process ends.
struct SharedSettings {
  std::mutex mutex;
  TransportSettings settings;
};
SharedSettings& shared() { return engine::ProcessWide<SharedSettings>::Instance(); }

TCPClient::Maker& MakerSet() {
  static TCPClient::Maker maker;
  return maker;
}

}  // namespace

void TCPClient::SetSettings(const TransportSettings& settings) {
  std::lock_guard lock(shared().mutex);
  shared().settings = settings;
}

TransportSettings TCPClient::Settings() {
  std::lock_guard lock(shared().mutex);
  return shared().settings;
}

void TCPClient::SetMaker(Maker maker) { MakerSet() = std::move(maker); }

std::unique_ptr<TCPClient> TCPClient::Make() {
  // An empty std::function tests false, which is how clearing the maker leads back to a plain
  // TCPClient.
  if (const Maker& maker = MakerSet()) return maker();
  return std::make_unique<TCPClient>();
}

TCPClient::TCPClient() = default;

TCPClient::~TCPClient() { *alive_ = false; }  // the link's client goes with it, silently

void TCPClient::BeginConnect(const std::string& host, int port) {
  // One copy serves the whole attempt, so a SetSettings meanwhile cannot mix old and new limits.
  const TransportSettings settings = Settings();
  link_.Connect(host, port,
                {.connectTimeout = settings.connectTimeout,
                 .receiveTimeout = settings.receiveTimeout,
                 .sendTimeout = settings.sendTimeout,
                 .bufferBytes = kSocketBufferBytes},
                std::make_unique<FrameCodec::Reader>(settings.maxPayloadBytes));
}

bool TCPClient::Connected() const { return link_.Connected(); }

bool TCPClient::Unresolved() const { return link_.Unresolved(); }

void TCPClient::Send(std::span<const std::uint8_t> plain) {
  if (!link_.Connected()) return;
  Bytes frame;
  try {
    frame = FrameCodec::Build(plain, ProgramKey::Get());
  } catch (const std::length_error&) {
    engine::Log::Error("<socket> a message of " + std::to_string(plain.size()) + " bytes does not fit a frame");
    return;
  }
  link_.Send(frame);
}

void TCPClient::Update() {
  // This second owner keeps the flag readable after a callback has destroyed the client.
  const auto alive = alive_;
  while (auto record = link_.Next()) {
    try {
      switch (record->kind) {
        case FramedLink::Kind::ConnectSuccess:
        case FramedLink::Kind::ConnectFailed: {
          // Called through a copy, so the callback may replace OnResult or destroy the client
          // while it runs.
          const auto callback = OnResult;
          if (callback) callback(record->kind == FramedLink::Kind::ConnectSuccess);
          break;
        }
        case FramedLink::Kind::Frame: {
          const auto plain = XXTEA::Decrypt(record->bytes, ProgramKey::Get());
          if (!plain) {
            throw std::runtime_error("<socket> a frame payload of " + std::to_string(record->bytes.size()) +
                                     " bytes does not decipher");
          }
          const auto callback = OnMsgReceived;
          if (callback) callback(*plain);
          break;
        }
        case FramedLink::Kind::Disconnect:
          Disconnect();
          break;
      }
    } catch (const std::exception& e) {
      // A callback can destroy the client and then throw; that error is dropped.
      if (*alive) engine::Log::Error(e.what());
    } catch (...) {
      if (*alive) engine::Log::Error("<socket> a callback failed");
    }
    // Has to come before the next link_.Next(), because link_ dies with the client.
    if (!*alive) return;  // a callback destroyed the client
  }
}

void TCPClient::Disconnect() {
  // Once the link is closed, a nested call from OnDisconnected ends here, so one closing gives one
  // callback.
  if (!link_.Close()) return;
  const auto callback = OnDisconnected;
  if (callback) callback();
}

std::string TCPClient::RemoteAddr() const { return link_.RemoteAddress(); }

int TCPClient::Percent() const { return link_.Percent(); }

}  // namespace XGame
