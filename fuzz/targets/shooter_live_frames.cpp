// What the live-room game server sends, as the live room's connection receives it: the byte
// stream cut into frame bodies (16-bit big-endian lengths) as the connection cuts it, each
// body unpacked as the socket manager unpacks it (its header, the payload inflated when its
// flag says it is compressed, up to the inflation limit, the JSON envelope), and a state-frame
// notice "f" read on into the frame record that the viewers' model replays. The stream is fed
// in two pieces cut where its first byte says. Each notice is kept by a viewer's frame model
// and its counters applied: the process aborts when a list the model keeps is longer than the
// row limit or the wave leaves its range. The viewer's wallet and cards are held as the live
// room holds them (XUserModel): the lobby sign-in's answer ("lobby.signin") is taken as the
// sign-in takes it, the user update notice ("cast.user.update") and the use-items answer
// ("pkgame.useitems") update the cards as their commands do. After each body the rules of
// Invariants.h hold: the gold, the room cards and each card's count are never below 0 and
// change only by a body that carries their member ("gold", "roomcard"; the cards by "props" or
// "prop_update"), the cards held are within the row limit, and the body is taken within the
// frame bound.
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Numbers.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Invariants.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/cmd/XNotifyCmd.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/net/FrameReader.h"
#include "shooter/live/net/SocketMsg.h"
#include "shooter/live/records/SocketPayloads.h"

namespace {

// A viewer's model whose counters can be applied on their own (no battle to apply the rest to).
struct Viewer : XGame::XPlayerFrameModel {
  using XGame::XFrameModel::ApplyCounters;
};

// What the viewer keeps of one notice holds the rules of its lists and counters.
void CheckKept(const XGame::NotifyFrameSync& notice) {
  Viewer viewer;
  viewer.OnResp(notice);
  const auto& kept = viewer.m_frame->f;
  const auto& scene = kept.s.s;
  constexpr std::size_t limit = engine::RowLimit::kListRows;
  for (const std::size_t n : {scene.i.size(), scene.p.size(), scene.o.size(), scene.b.size(), kept.s.c.r.size(), kept.f.size()}) {
    if (n > limit) std::abort();
  }
  Viewer::ApplyCounters(scene);
  if (XGame::XFrameModel::Wave < -1 || XGame::XFrameModel::Wave > XGame::XFrameModel::kLastWave) std::abort();
  if (XGame::XFrameModel::PMonsterNum < 0 || XGame::XFrameModel::QueueLength < 0) std::abort();
}

// The signed-in viewer every input starts from: something of each amount held, two cards.
XGame::XUserModel& SignedIn() {
  static XGame::XUserModel* user = [] {
    auto* model = new XGame::XUserModel();
    model->Init();
    return model;
  }();
  user->UserId = 6;
  user->User = {};
  user->User.id = 6;
  user->User.gold = 500;
  user->User.roomcard = 7;
  user->Props.assign(2, {});
  user->Props[0].itemid = 11;
  user->Props[0].itemn = 3;
  user->Props[1].itemid = 14;
  user->Props[1].itemn = 1;
  return *user;
}

using Cards = std::vector<std::pair<std::int32_t, std::int32_t>>;

Cards CardsOf(const XGame::XUserModel& user) {
  Cards cards;
  for (const auto& card : user.Props) cards.emplace_back(card.itemid, card.itemn);
  return cards;
}

// The wallet and the cards, checked after each body.
struct Wallet {
  explicit Wallet(XGame::XUserModel& model) : user(model) {}

  XGame::XUserModel& user;
  fuzz::Held gold{"the viewer's gold", [this] { return std::optional<std::int64_t>(user.User.gold); }, {"gold"}};
  fuzz::Held roomcards{"the viewer's room cards", [this] { return std::optional<std::int64_t>(user.User.roomcard); },
                       {"roomcard"}};
  Cards cards = CardsOf(user);

  void Check(const fuzz::Message& message) {
    gold.Check(message);
    roomcards.Check(message);
    const Cards now = CardsOf(user);
    fuzz::ListWithin("the viewer's cards", now.size(), message);
    for (const auto& [id, count] : now) fuzz::NotBelowZero("the count of card " + std::to_string(id), count, message);
    if (now != cards && !message.Names("props") && !message.Names("prop_update")) {
      fuzz::Broken("the viewer's cards changed by a body that does not carry them", message);
    }
    cards = now;
    message.End();
  }
};

// A body's JSON text as the live room's handlers take it: the sign-in answer and the card
// updates into the viewer's model, as their commands hand them on.
void Take(XGame::XUserModel& user, const XGame::XServerData::SocketMsg& msg, const std::string& text) {
  namespace D = XGame::XServerData;
  using S = XGame::XConfig::Socket;
  if (msg.id != 0) {
    if (msg.Error()) return;  // the command's error handling
    if (msg.event == S::LobbySignin) {
      D::RespSocketMsg<XGame::RespLobbySignin> resp;
      if (resp.Unpack(text)) user.OnResp(resp.payload);
    } else if (msg.event == S::UseItems) {
      D::RespSocketMsg<XGame::RespUseItems> resp;
      if (resp.Unpack(text) && !resp.payload.prop_update.empty()) {
        user.UpdateProps(resp.payload.prop_update, false, "the use-items answer");
      }
    }
  } else if (msg.event == XGame::XConfig::Notify::UpdateUserData) {
    D::NotifyMsg<XGame::NotifyUserUpdate> notice;
    if (XGame::ReadNotice(msg.event, text, notice, notice.payload) && !notice.payload.prop_update.empty()) {
      user.UpdateProps(notice.payload.prop_update, true, "the user update");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngine();
  fuzz::Reader input(data, size);
  const std::size_t cut = input.Byte();
  const auto bytes = fuzz::Bytes(input.Rest());
  XGame::FrameReader reader;
  Wallet wallet{SignedIn()};
  const auto handle = [&wallet](XGame::Bytes body) {
    XGame::XServerData::SocketMsg msg;
    const auto text = msg.Unpack(body);
    if (!text) return;
    const std::optional<nlohmann::json> read = engine::ParseJson(*text);
    const fuzz::Message message(*text, read ? &*read : nullptr);
    Take(wallet.user, msg, *text);
    wallet.Check(message);
    if (msg.id != 0 || msg.event != "f") return;
    XGame::XServerData::NotifyMsg<XGame::NotifyFrameSync> notice;
    if (XGame::ReadNotice(msg.event, *text, notice, notice.payload)) CheckKept(notice.payload);
  };
  const std::size_t first = std::min(cut, bytes.size());
  reader.Feed(bytes.first(first), handle);
  reader.Feed(bytes.subspan(first), handle);
  return 0;
}
