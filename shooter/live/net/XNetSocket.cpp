/*
 * Puts a main-thread face on a FramedLink: BeginConnect and Send hand work to the link, and Update
 * drains its records and turns them into calls on the owner. The timeouts are shared by the whole
 * process behind a mutex. Each object shares its link and an alive flag with a running Update,
 * which is how that loop notices that an owner call has destroyed the object.
 */
#include "shooter/live/net/XNetSocket.h"

#include <mutex>

#include "engine/core/Log.h"
#include "engine/routine/ProcessWide.h"
#include "shooter/core/net/FramedLink.h"
#include "shooter/live/LogMask.h"
#include "shooter/live/net/FrameReader.h"
#include "shooter/live/net/XNetHelper.h"

namespace XGame {

// One connection and the records of its attempt.
struct XNetSocket::Link {
  FramedLink link;
};

namespace {

// Read by every connection as it starts, from any thread, also while the process ends.
struct SocketSettings {
  std::mutex mutex;
  XNetSocket::Settings settings;
};
SocketSettings& socketSettings() { return engine::ProcessWide<SocketSettings>::Instance(); }

}  // namespace

void XNetSocket::SetSettings(const Settings& settings) {
  std::lock_guard lock(socketSettings().mutex);
  socketSettings().settings = settings;
}

// Returns a copy made under the lock, so BeginConnect works on one consistent set while another
// thread calls SetSettings.
XNetSocket::Settings XNetSocket::GetSettings() {
  std::lock_guard lock(socketSettings().mutex);
  return socketSettings().settings;
}

XNetSocket::XNetSocket(ISocket& owner) : m_socketImpl(&owner), link_(std::make_shared<Link>()) {}

// link_ stays null here, so the base version of any call that goes through the link must not run.
XNetSocket::XNetSocket(ISocket& owner, Detached) : m_socketImpl(&owner) {}

// An Update still on the stack holds its own copy of the flag and reads false from it.
XNetSocket::~XNetSocket() { *alive_ = false; }  // the link's client goes with it, silently

bool XNetSocket::Connected() const { return link_->link.Connected(); }

void XNetSocket::BeginConnect(const std::string& address, int port) {
  const Settings settings = GetSettings();
  link_->link.Connect(address, port,
                      {.connectTimeout = settings.connectTimeout,
                       .receiveTimeout = settings.receiveTimeout,
                       .sendTimeout = settings.sendTimeout,
                       .bufferBytes = kSocketBufferBytes},
                      std::make_unique<FrameReader>());
}

Bytes XNetSocket::BuildFrame(std::span<const std::uint8_t> packed, std::int32_t sequence) {
  if (packed.empty() || packed.size() + 4 > 0xFFFF) return {};
  Bytes frame;
  frame.reserve(packed.size() + 6);
  // The length counts what follows it: one moved byte, four of sequence and N - 1 of the rest.
  // Packed 01 02 03 with sequence 1 gives 00 07 03 00 00 00 01 01 02.
  XNetHelper::PutBigEndian(frame, static_cast<std::uint32_t>(packed.size() + 4), 2);
  frame.push_back(packed.back());
  XNetHelper::PutBigEndian(frame, static_cast<std::uint32_t>(sequence), 4);
  frame.insert(frame.end(), packed.begin(), packed.end() - 1);
  return frame;
}

void XNetSocket::Send(std::span<const std::uint8_t> packed) {
  if (!link_->link.Connected()) return;
  const Bytes frame = BuildFrame(packed, sequenceID);
  if (frame.empty()) {
    engine::Log::Error("<socket> a packed request of " + std::to_string(packed.size()) + " bytes does not fit a frame");
    return;
  }
  link_->link.Send(frame);
}

void XNetSocket::Update() {
  const auto alive = alive_;
  const auto link = link_;  // the owner may destroy this object from any of its calls
  while (auto record = link->link.Next()) {
    switch (record->kind) {
      case FramedLink::Kind::ConnectSuccess:
      case FramedLink::Kind::ConnectFailed:
        m_socketImpl->OnConnect(record->kind == FramedLink::Kind::ConnectSuccess);
        break;
      case FramedLink::Kind::Frame:
        try {
          m_socketImpl->OnMsgReceived(record->bytes);
        } catch (const std::exception& e) {
          // After the owner has destroyed this object, the exception is swallowed without a log
          // line.
          if (*alive) engine::Log::Error("<socket> handling a message failed: " + MaskCredentials(e.what()));
        } catch (...) {
          if (*alive) engine::Log::Error("<socket> handling a message failed");
        }
        break;
      case FramedLink::Kind::Disconnect:
        Disconnect(false);
        break;
    }
    // Checked before the next record, since every case may have called the owner; the records left
    // are not handled.
    if (!*alive) return;  // the owner destroyed this object
  }
}

void XNetSocket::Disconnect(bool ignoreTips) {
  engine::Log::Warning("NetSocket Disconnect");
  if (!link_->link.Close()) return;
  // The owner's call comes last because it may destroy this object.
  if (!ignoreTips) m_socketImpl->OnDisconnected();
}

std::string XNetSocket::RemoteAddr() const { return link_->link.RemoteAddress(); }

}  // namespace XGame
