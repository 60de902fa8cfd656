// Every message of the live-room server that changes the cards the viewer holds, sent by the
// live-room peer over a real socket in each form a server could send it: as it comes (its
// own cards must be what the viewer then holds), every number but the item ids at -7 and at
// the int32 limits, and with 1,000 cards in every list. After each, the viewer's cards are
// read whole and checked by the main server's rules:
// - no card is held with a count below 0;
// - a count below 0 changes no card: each card it names keeps the count held before;
// - at most the row limit of cards is held;
// - no balance below 0 goes to the host's wallet.
// Beside the table, every notice of the room gets every list of cards it could carry with
// counts below 0, so a notice that stores cards of its own is found without a row.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/XNetSocketMgr.h"
#include "shooter/live/items/XItemCmds.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/room/XRoomCmds.h"
#include "shooter/live/room/XRoomNotifyCmds.h"
#include "shooter/live/tests/LiveSessionFixture.h"

namespace XGame {
namespace {

using namespace testing;
using json = nlohmann::json;

enum class Form { AsSent, Negative, Int32Max, Int32Min, Rows };

const char* FormName(Form form) {
  switch (form) {
    case Form::AsSent: return "AsSent";
    case Form::Negative: return "Negative";
    case Form::Int32Max: return "Int32Max";
    case Form::Int32Min: return "Int32Min";
    case Form::Rows: return "Rows";
  }
  return "";
}

constexpr int kManyCards = 1000;  // a notice frame of the peer holds up to 64 KiB

// The cards held, by item id.
using Cards = std::map<std::int32_t, std::int32_t>;

// One message: its event, its payload as it comes (each list with one card, the model of the
// 1,000), whether it is a notice (else the answer to the request of that event), and the cards
// held after it came as sent, from the cards 3001 x5 and 3002 x2.
struct Row {
  const char* event;
  const char* payload;
  bool notice;
  Cards asSent;
};

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows{
      {"lobby.signin",
       R"({"user": {"id": 42, "nick": "me", "gold": 5, "roomcard": 2}, "props": [{"itemid": 3001, "itemn": 4}],
           "gameData": {"items": [{"id": 3001, "price": 30, "show": 1}], "gameCfg": {"limitMonster": 8, "limitItem": 4}}})",
       false,
       {{3001, 4}}},
      {"cast.user.update",
       R"({"prop_update": [{"itemid": 3003, "itemn": 1}], "info_update": {"gold": 10, "roomcard": 1}})", true,
       {{3001, 5}, {3002, 2}, {3003, 1}}},
      {"pkgame.useitems",
       R"({"prop_update": [{"itemid": 3001, "itemn": 4}], "costInfo": {"needReduceDiamond": 0},
           "info_update": {"gold": 10, "roomcard": 1}})",
       false,
       {{3001, 4}, {3002, 2}}},
  };
  return rows;
}

struct Case {
  std::size_t row;
  Form form;
};

// Every integer of `value` (of nested objects and lists too) at `v`, but the cards' item ids:
// the counts of held cards are what the forms try.
void SetNumbers(json& value, std::int64_t v) {
  if (value.is_number_integer()) {
    value = v;
  } else if (value.is_object()) {
    for (auto& [name, member] : value.items()) {
      if (name != "itemid") SetNumbers(member, v);
    }
  } else if (value.is_array()) {
    for (auto& member : value) SetNumbers(member, v);
  }
}

// Every list of cards with `n` entries made from its first: the item ids counted up from 1.
void Grow(json& value, int n) {
  if (value.is_object()) {
    for (auto& [name, member] : value.items()) {
      if (member.is_array() && !member.empty() && member[0].is_object() && member[0].contains("itemid")) {
        const json model = member[0];
        member = json::array();
        for (int k = 0; k < n; ++k) {
          json card = model;
          card["itemid"] = k + 1;
          member.push_back(card);
        }
      } else {
        Grow(member, n);
      }
    }
  }
}

json Make(const Row& row, Form form) {
  json payload = json::parse(row.payload);
  switch (form) {
    case Form::Negative: SetNumbers(payload, -7); break;
    case Form::Int32Max: SetNumbers(payload, std::numeric_limits<std::int32_t>::max()); break;
    case Form::Int32Min: SetNumbers(payload, std::numeric_limits<std::int32_t>::min()); break;
    case Form::Rows: Grow(payload, kManyCards); break;
    default: break;
  }
  return payload;
}

// The item ids of the cards the message names.
std::vector<std::int32_t> Named(const json& payload) {
  std::vector<std::int32_t> ids;
  for (const char* list : {"props", "prop_update"}) {
    if (!payload.contains(list)) continue;
    for (const auto& card : payload[list]) ids.push_back(card.value("itemid", 0));
  }
  return ids;
}

class ViewerCards : public LiveSessionTest {
 protected:
  void SetUp() override {
    LiveSessionTest::SetUp();
    XConfig::SocketID = 0;
    hooks.session.room = &hooks.room;
    mgr = ConnectToRoomSocket();
    ASSERT_NE(mgr, nullptr);
    ASSERT_TRUE(mgr->Register(RoomNotifyCmds()));
    user.Init();
    hooks.room.roomId = "r-7";
    Sent();
  }

  // The message sent, and handled.
  bool Deliver(const Row& row, const json& payload) {
    const std::string event = row.event;
    if (row.notice) {
      if (!peer.Do({{"cmd", "send"}, {"messages", {{{"json", {{"id", 0}, {"event", event}, {"payload", payload}}}}}}})) {
        return false;
      }
      return FramesUntil([&] { return !hooks.hud.calls.empty(); });
    }
    if (!peer.Do({{"cmd", "script"}, {"clear", true}, {"answers", {{event, {{"payload", payload}}}}}})) return false;
    if (event == "lobby.signin") {
      auto cmd = XLobbySigninCmd::New();
      cmd->Send();
      return FramesUntil([&] { return cmd->HasResp(); });
    }
    auto cmd = XUseItemsCmd::New();
    cmd->Request().Reset(2, 3001, 0);
    cmd->Send();
    return FramesUntil([&] { return cmd->HasResp(); });
  }

  Cards Held() const {
    Cards cards;
    for (const auto& prop : user.Props) cards.emplace(prop.itemid, prop.itemn);  // the first of an id counts
    return cards;
  }

  XNetSocketMgr* mgr = nullptr;
  XUserModel user;
};

class ViewerCardsTest : public ViewerCards, public ::testing::WithParamInterface<Case> {};

TEST_P(ViewerCardsTest, WhatTheViewerHoldsAfter) {
  const Row& row = Rows()[GetParam().row];
  const Form form = GetParam().form;
  XServerData::Prop first, second;
  first.itemid = 3001, first.itemn = 5;
  second.itemid = 3002, second.itemn = 2;
  user.Props = {first, second};
  const Cards before = Held();
  const json payload = Make(row, form);
  ASSERT_TRUE(Deliver(row, payload)) << "the message was not handled";
  const Cards after = Held();

  for (const auto& prop : user.Props) EXPECT_GE(prop.itemn, 0) << "card " << prop.itemid;
  EXPECT_LE(user.Props.size(), engine::RowLimit::kListRows);
  for (const std::string& call : Sent()) {
    if (call.starts_with("refreshWallet|")) {
      EXPECT_EQ(call.find("\"value\":-"), std::string::npos) << call;
    }
  }
  switch (form) {
    case Form::AsSent: EXPECT_EQ(after, row.asSent); break;
    case Form::Negative:
    case Form::Int32Min:
      for (const std::int32_t id : Named(payload)) {
        const auto held = before.find(id);
        const auto now = after.find(id);
        if (held == before.end()) {
          EXPECT_TRUE(now == after.end()) << "card " << id << " was added with " << now->second;
        } else {
          EXPECT_TRUE(now != after.end() && now->second == held->second) << "card " << id << " changed";
        }
      }
      break;
    default: break;
  }
}

// Every notice of the room, with every list of cards it could carry at a count below 0: no
// notice stores such a card, whichever it is (one added later included).
TEST_F(ViewerCards, NoNoticeStoresACardBelowZero) {
  XServerData::Prop held;
  held.itemid = 3001, held.itemn = 5;
  const json cards = json::parse(R"([{"itemid": 3001, "itemn": -7}, {"itemid": 4001, "itemn": -7}])");
  const json payload = {{"prop_update", cards}, {"props", cards}, {"reward", {{"props", cards}}}};
  for (const auto& cmd : RoomNotifyCmds()) {
    SCOPED_TRACE(cmd->Path());
    user.Props = {held};
    cmd->OnHandler(json{{"id", 0}, {"event", cmd->Path()}, {"payload", payload}}.dump());
    ASSERT_EQ(user.Props.size(), 1u);
    EXPECT_EQ(user.Props[0].itemid, 3001);
    EXPECT_EQ(user.Props[0].itemn, 5);
  }
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (std::size_t i = 0; i < Rows().size(); ++i) {
    for (const Form f : {Form::AsSent, Form::Negative, Form::Int32Max, Form::Int32Min, Form::Rows}) cases.push_back({i, f});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryCardMessage, ViewerCardsTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = Rows()[info.param.row].event;
                           for (char& c : name) {
                             if (c == '.') c = '_';
                           }
                           return name + "_" + FormName(info.param.form);
                         });

}  // namespace
}  // namespace XGame
