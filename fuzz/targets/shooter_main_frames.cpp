// What the shooter's main server sends, as its connection receives it: the byte stream cut
// into frames as the transport cuts it (header check bytes, the payload limit), each payload
// deciphered under the program key, and what deciphers handed to the main client's message
// dispatch: the handlers the client registers itself (other login, heartbeat, maintenance
// notice) and, for every other type of the catalogue, a handler that reads the answer into
// its message class as a waiting request does. The stream is fed in two pieces cut where its
// first byte says.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/MessageCatalogue.h"
#include "shooter/core/data/ProgramKey.h"
#include "shooter/core/net/FrameCodec.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/messages/Packer.h"

namespace {

XGame::MainClient* Client() {
  static XGame::MainClient* client = [] {
    auto* c = engine::GameObject::Create("MainClient")->AddComponent<XGame::MainClient>();
    c->QuickReconnect = nullptr;  // an other-login notice closes no socket here: nothing to start
    engine::PlayerLoop::RunFrame(0);  // its first frame registers its own handlers
    for (const auto& [number, prototype] : fuzz::MessagePrototypes()) {
      const auto type = static_cast<Msg::MsgType>(number);
      if (c->MainFuncs.contains(type)) continue;
      c->MainFuncs[type] = [prototype = prototype](const XGame::Bytes& plain) {
        std::unique_ptr<google::protobuf::Message> answer(prototype->New());
        Msg::Packer::UnpackMsg(plain, *answer);
      };
    }
    return c;
  }();
  return client;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngine();
  XGame::MainClient* client = Client();
  fuzz::Reader input(data, size);
  const std::size_t cut = input.Byte();
  const std::string_view stream = input.Rest();
  XGame::FrameCodec::Reader reader(1u << 20);
  const auto dispatch = [client](XGame::Bytes payload) {
    const auto plain = XGame::XXTEA::Decrypt(payload, XGame::ProgramKey::Get());
    if (!plain) return;  // logged by the transport; the link goes on
    client->OnMsgReceiveDo(*plain);
  };
  const auto bytes = fuzz::Bytes(stream);
  const std::size_t first = std::min(cut, bytes.size());
  if (reader.Feed(bytes.first(first), dispatch)) reader.Feed(bytes.subspan(first), dispatch);
  return 0;
}
