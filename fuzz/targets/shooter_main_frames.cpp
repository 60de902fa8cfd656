// What the shooter's main server sends, as its connection receives it: the byte stream cut
// into frames as the transport cuts it (header check bytes, the payload limit), each payload
// deciphered under the program key, and what deciphers handed to the main client's message
// dispatch: the handlers the client registers itself (other login, heartbeat, maintenance
// notice) and, for every other type of the catalogue, a handler that reads the answer into
// its message class as a waiting request does; a player-information answer is then taken as
// the sign-in takes it. The stream is fed in two pieces cut where its first byte says.
//
// Each input starts from the same signed-in player. After each message the rules of
// Invariants.h hold: what the player holds (gold, gems, power, energy) is never below 0 and
// changes only by a message that carries its member, the lists the client keeps are within
// the row limit, and the message ends within the frame bound.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Invariants.h"
#include "fuzz/MessageCatalogue.h"
#include "fuzz/ProtoMessage.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/data/ProgramKey.h"
#include "shooter/core/net/FrameCodec.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/requests/Requests.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/messages/Packer.h"

namespace {

using XGame::GameData;
using XGame::UserDataModel;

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
        if (const auto* info = dynamic_cast<const Msg::PlayerInfoA*>(answer.get())) XGame::Requests::TakePlayerInfo(*info);
      };
    }
    return c;
  }();
  return client;
}

// The player every input starts from: something of each amount held.
void SignedIn() {
  Msg::PlayerInfoA answer;
  Msg::Player& record = *answer.mutable_info();
  record.set_id(1001);
  record.set_lv(3);
  record.set_gold(500);
  record.set_gem(40);
  record.set_energy(20);
  record.set_power(12);
  XGame::Requests::TakePlayerInfo(answer);
}

std::optional<std::int64_t> Amount(std::int64_t UserDataModel::*member) {
  if (!GameData::MyInfo()) return std::nullopt;
  return XGame::Requests::User().*member;
}

// The rules checked after each message of one input.
struct Rules {
  fuzz::Held gold{"gold", [] { return Amount(&UserDataModel::gold); }, {"Gold"}};
  fuzz::Held gems{"gems", [] { return Amount(&UserDataModel::gem); }, {"Gem"}};
  fuzz::Held power{"power", [] { return Amount(&UserDataModel::power); }, {"Energy"}};
  fuzz::Held energy{"energy",
                    []() -> std::optional<std::int64_t> {
                      if (!GameData::MyInfo()) return std::nullopt;
                      return XGame::Requests::User().energy;
                    },
                    {"Power"}};

  // The message as the client reads it, before the client has it: its members, its text for a
  // broken rule's line, and its clock.
  fuzz::Message Read(const XGame::Bytes& plain) {
    std::unique_ptr<google::protobuf::Message> body;
    text = "undecodable message";
    if (plain.size() >= 2) {
      const auto found = fuzz::MessagePrototypes().find(static_cast<std::uint16_t>(plain[0] | (plain[1] << 8)));
      if (found != fuzz::MessagePrototypes().end()) {
        body.reset(found->second->New());
        try {
          Msg::Packer::UnpackMsg(plain, *body);
          text = body->GetDescriptor()->name() + " " + body->ShortDebugString();
        } catch (const Msg::DecodeError&) {
          text = "undecodable " + body->GetDescriptor()->name();
          body.reset();
        }
      }
    }
    return body ? fuzz::ProtoMessage(text, *body) : fuzz::Message(text, std::set<std::string>{});
  }

  void Check(const fuzz::Message& message) {
    gold.Check(message);
    gems.Check(message);
    power.Check(message);
    energy.Check(message);
    fuzz::ListWithin("captains", GameData::AllLeader().size(), message);
    fuzz::ListWithin("chicks", GameData::AllMember().size(), message);
    fuzz::ListWithin("skins", GameData::AllSkin().size(), message);
    fuzz::ListWithin("equipment", GameData::AllEquipment().size(), message);
    fuzz::ListWithin("jobs", GameData::AllWorkingInfo().size(), message);
    fuzz::ListWithin("squad", XGame::Requests::User().chickenIds.size(), message);
    message.End();
  }

  std::string text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngine();
  XGame::MainClient* client = Client();
  SignedIn();
  Rules rules;
  fuzz::Reader input(data, size);
  const std::size_t cut = input.Byte();
  const std::string_view stream = input.Rest();
  XGame::FrameCodec::Reader reader(1u << 20);
  const auto dispatch = [client, &rules](XGame::Bytes payload) {
    const auto plain = XGame::XXTEA::Decrypt(payload, XGame::ProgramKey::Get());
    if (!plain) return;  // logged by the transport; the link goes on
    const fuzz::Message message = rules.Read(*plain);
    client->OnMsgReceiveDo(*plain);
    rules.Check(message);
  };
  const auto bytes = fuzz::Bytes(stream);
  const std::size_t first = std::min(cut, bytes.size());
  if (reader.Feed(bytes.first(first), dispatch)) reader.Feed(bytes.subspan(first), dispatch);
  return 0;
}
