// The match's face and prop windows of the shipped match scene: the faces priced by the face
// cost record, the props of the pool with their prices or "X", the counts shown, the requests
// a press sends to the loopback game server, and the window closed by the server's answer.

#include <fstream>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasText.h"
#include "engine/canvas/TestSupport.h"
#include "engine/core/Prefab.h"
#include "ludo/room/match/Ludo.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/room/tests/MatchFixture.h"
#include "ludo/room/windows/WinAudioGameFace.h"
#include "ludo/room/windows/WinGameProp.h"
#include "ludo/shell/Global.h"
#include "ludo/shell/MySocket.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/SceneNodeExtension.h"

namespace Tessaro::TrevikGame::test {
namespace {

// Fixture that loads the shipped match scene, opens its face and prop windows through the screen's
// showUIWindow and presses their entries with simulated fingers. A press goes from the entry
// through the client socket to the loopback peer, where Frame reads the request. The server's
// answer is not sent by that peer: the tests hand it straight to onMessageCache. Prices, pool and
// held items come from the Global and Player singletons, so a test sets them before it opens or
// refills a window.
class MatchWindowsTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    // Gold 900 and roomcard 7 are read back later from mLabGold and mLabZuan. The empty props list
    // leaves each test to give the user its own items.
    Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"id":5,"gold":900,"roomcard":7},"props":[]})"));
    std::ifstream in(LUDO_ASSETS "/ludo_match/LudoAudioGameUI.json");
    canvas = engine::Instantiate(nlohmann::json::parse(in)["objects"][0], nullptr);
    screen = canvas->GetComponent<LudoAudioGameUI>();
    // A failed ASSERT leaves SetUp at once, which keeps the lines below from using a null node.
    // GoogleTest then skips the test body but still runs TearDown.
    ASSERT_TRUE(screen && screen->nodLayFace && screen->nodLayProp);
    face = screen->nodLayFace->GetComponent<WinAudioGameFace>();
    prop = screen->nodLayProp->GetComponent<WinGameProp>();
    ASSERT_TRUE(face && prop);
    peer = ConnectGameServer();
    ASSERT_TRUE(peer);
  }
  // The singletons outlive a single test, so the connection and the Global records are dropped
  // here; a cost record or pool left behind would price the next test's entries.
  void TearDown() override {
    NetSocket::getInstance()->release();
    NetSocket::delInstance();
    MySocket::delInstance();
    peer.reset();
    Global::delInstance();
    engine::World::Destroy(canvas);
    MatchFixture::TearDown();
  }

  static engine::GameObject* Child(engine::GameObject* root, const char* path) {
    return SceneNodeExtension::getChildByName(root, path);
  }
  static bool Shown(engine::GameObject* node) { return node && node->activeSelf(); }
  // The text is the cost, or "X" for a prop the user holds. The path is not checked, so the entry
  // must have that node.
  static std::string Price(engine::GameObject* entry) {
    return Child(entry, "zhifu/txt_zhifu")->GetComponent<engine::CanvasText>()->text;
  }
  // True only when the node is active and has a sprite. Pictures arrive some time after the entry
  // is made, so callers poll this with RunUntil.
  static bool Icon(engine::GameObject* entry, const char* name) {
    engine::GameObject* icon = Child(entry, name);
    return Shown(icon) && icon->GetComponent<engine::CanvasImage>()->sprite;
  }
  // The input component is made at the first press and reused. A failed ASSERT ends only this
  // helper, not the test that called it.
  void Click(engine::GameObject* control) {
    if (!input) input = engine::GameObject::Create("input", canvas)->AddComponent<engine::CanvasInput>();
    ASSERT_TRUE(engine::test::TapCanvas(control));
  }
  // A finger on an entry of the window's list, once swipes of the list brought it into sight.
  void TapEntry(const MatchShopWindow& window, engine::GameObject* entry) {
    // Click would create the input too, but the swipes below come before Click and need it
    // already.
    if (!input) input = engine::GameObject::Create("input", canvas)->AddComponent<engine::CanvasInput>();
    ASSERT_TRUE(entry);
    ASSERT_TRUE(engine::test::ScrollIntoView(*window.mSVlist, *entry));
    Click(entry);
  }
  // Plain pointers into the window's own list: they hold only until the next filling or closing
  // empties it.
  static std::vector<engine::GameObject*> Entries(const MatchShopWindow& window) {
    std::vector<engine::GameObject*> out;
    for (const auto& entry : window.m_itemObjList) out.push_back(entry.get());
    return out;
  }
  std::string Frame() { return ServerFrame(*peer); }

  // The test destroys this root itself; screen, face and prop point at components inside it and
  // are dead once it is gone.
  engine::GameObject* canvas = nullptr;
  LudoAudioGameUI* screen = nullptr;
  WinAudioGameFace* face = nullptr;
  WinGameProp* prop = nullptr;
  std::unique_ptr<trevik::test::EventPeer> peer;
  engine::CanvasInput* input = nullptr;
};

TEST_F(MatchWindowsTest, TenFacesByTheCostRecordAndAPressSendsTheFace) {
  // One record prices all ten faces. With costid 2 the zuan icon shows, with costid 1 the gold
  // one.
  Global::getInstance()->setFaceCostn(JsonValue::parse(R"({"costtype":1,"costid":2,"costn":10})"));
  // The count of item 1003 is what the face window shows in mLabQuan, here 4. The prop window
  // takes its count from item 1002.
  Player::getInstance()->setProps(JsonValue::parse(R"([{"itemid":1003,"itemn":4}])"));
  screen->showUIWindow(static_cast<std::int32_t>(LudoDef::WINS::GAME_FACE), Boxed(JsonValue::object()));
  ASSERT_TRUE(screen->nodLayFace->activeSelf());
  ASSERT_EQ(face->m_itemObjList.size(), 10u);
  EXPECT_EQ(face->mLabQuan->text, "4");
  EXPECT_EQ(face->mLabGold->text, "900");
  // No frame runs between the opening and this loop, so no picture can have arrived yet.
  for (const auto& entry : face->m_itemObjList) {
    EXPECT_FALSE(Shown(Child(entry.get(), "face_icon"))) << "until its picture came";
    EXPECT_TRUE(Shown(Child(entry.get(), "zhifu/zhifu")));
    EXPECT_FALSE(Shown(Child(entry.get(), "zhifu/zhifu/gold")));
    EXPECT_TRUE(Shown(Child(entry.get(), "zhifu/zhifu/zuan")));
    EXPECT_EQ(Price(entry.get()), "10");
  }
  ASSERT_TRUE(RunUntil([&] {
    for (const auto& entry : face->m_itemObjList) {
      if (!Icon(entry.get(), "face_icon")) return false;
    }
    return true;
  }));
  // Face ids count from 1 and the list from 0: the entry at index 2 is face 3 and shows
  // emoji3.png.
  for (int n = 1; n <= 10; ++n) {
    auto* entry = face->m_itemObjList[static_cast<size_t>(n - 1)]->GetComponent<faceModel>();
    EXPECT_EQ(entry->m_propid, n);
    EXPECT_EQ(Child(entry->gameObject(), "face_icon")->GetComponent<engine::CanvasImage>()->sprite->name(),
              "Common/Texture/gameicon/emoji" + std::to_string(n) + ".png");
  }

  // A press sends the face without the wait view; the server's "face" closes the window, and
  // its entries go at once.
  TapEntry(*face, face->m_itemObjList[2].get());
  EXPECT_EQ(Frame(), R"(audiopk.face {"faceid":3})");
  EXPECT_FALSE(NetSocket::getInstance()->waitEvent());
  // Exactly one line: swipes that bring an entry into view must not count as presses on it.
  EXPECT_EQ(Lines("propItemModel itemClick id:3").size(), 1u);
  // Fetched before the closing, so that its children can be counted afterwards without running a
  // frame.
  engine::GameObject* content = face->mSVlist->content->gameObject();
  screen->onMessageCache("audiopk.face", JsonValue::parse(R"({"playerid":5,"faceid":3})"), 0);
  EXPECT_FALSE(screen->nodLayFace->activeSelf());
  EXPECT_TRUE(face->m_itemObjList.empty());
  EXPECT_TRUE(content->children().empty());

  // Gold as the price's currency; another cost type or no record: no faces.
  Global::getInstance()->setFaceCostn(JsonValue::parse(R"({"costtype":1,"costid":1})"));
  screen->showUIWindow(static_cast<std::int32_t>(LudoDef::WINS::GAME_FACE), Boxed(JsonValue::object()));
  ASSERT_EQ(face->m_itemObjList.size(), 10u);
  EXPECT_TRUE(Shown(Child(face->m_itemObjList[0].get(), "zhifu/zhifu/gold")));
  EXPECT_FALSE(Shown(Child(face->m_itemObjList[0].get(), "zhifu/zhifu/zuan")));
  // This record has no costn: the faces still appear, priced "0".
  EXPECT_EQ(Price(face->m_itemObjList[0].get()), "0");
  EXPECT_EQ(content->children().size(), 10u) << "a filling replaces the entries";
  Global::getInstance()->setFaceCostn(JsonValue::parse(R"({"costtype":2,"costid":1,"costn":10})"));
  // Refills the open window directly, with no data. Cost type 2 must also clear the ten entries of
  // the filling before.
  face->refWinData(Boxed());
  EXPECT_TRUE(face->m_itemObjList.empty());
  EXPECT_TRUE(content->children().empty());
  Player::getInstance()->setProps(JsonValue::parse("[]"));
  face->refWinData(Boxed());
  EXPECT_EQ(face->mLabQuan->text, "0");
  Click(Child(screen->nodLayFace.get(), "btn_close"));
  EXPECT_FALSE(screen->nodLayFace->activeSelf());
}

TEST_F(MatchWindowsTest, ThePropsOfThePoolAndAPressThrowsAtTheTargetGivenAtOpening) {
  // Prop 1 is of type 1 and drops out, leaving 3, 2, 4. Prop 4 has no costn, so its price reads
  // "0".
  Global::getInstance()->setPropPoolInfo(JsonValue::parse(R"([
      {"id":3,"type":2,"costid":1,"costn":30},{"id":1,"type":1,"costid":1,"costn":5},
      {"id":2,"type":2,"costid":2,"costn":20},{"id":4,"type":2,"costid":2}])"));
  // Holding one of prop 2 turns its price into "X". Prop 4 is listed with a count of 0 and prop 3
  // is not listed; both keep their price.
  Player::getInstance()->setProps(JsonValue::parse(R"([{"itemid":2,"itemn":1},{"itemid":4,"itemn":0},
                                                       {"itemid":1002,"itemn":6}])"));
  EXPECT_EQ(Ludo::getScript(screen->nodLayProp, static_cast<std::int32_t>(LudoDef::WINS::GAME_PROP)), prop);
  // The target 9 differs from the user's own id 5, so the frame sent shows which of the two was
  // used.
  screen->showUIWindow(static_cast<std::int32_t>(LudoDef::WINS::GAME_PROP), Boxed(JsonValue::parse(R"({"id":9})")));
  ASSERT_TRUE(screen->nodLayProp->activeSelf());
  EXPECT_EQ(prop->mLabQuan->text, "6");
  EXPECT_EQ(prop->mLabZuan->text, "7");
  EXPECT_EQ(prop->mLabGold->text, "900");
  ASSERT_EQ(prop->m_itemObjList.size(), 3u) << "type 2 only";
  std::vector<int> ids;
  for (const auto& entry : prop->m_itemObjList) ids.push_back(entry->GetComponent<propItemModel>()->m_propid);
  EXPECT_EQ(ids, (std::vector<int>{3, 2, 4})) << "in the pool's order";
  engine::GameObject* notHeld = prop->m_itemObjList[0].get();
  // Both pointers die when the server's answer closes the window; the second opening reads the
  // list afresh.
  engine::GameObject* held = prop->m_itemObjList[1].get();
  EXPECT_TRUE(Shown(Child(notHeld, "zhifu/zhifu")));
  EXPECT_TRUE(Shown(Child(notHeld, "zhifu/zhifu/gold")));
  EXPECT_EQ(Price(notHeld), "30");
  EXPECT_FALSE(Shown(Child(held, "zhifu/zhifu")));
  EXPECT_EQ(Price(held), "X");
  EXPECT_TRUE(Shown(Child(prop->m_itemObjList[2].get(), "zhifu/zhifu/zuan"))) << "none held: the price";
  EXPECT_EQ(Price(prop->m_itemObjList[2].get()), "0");
  // The pictures by key; a key without one leaves its entry without.
  ASSERT_TRUE(RunUntil([&] { return Icon(notHeld, "item_icon"); }));
  EXPECT_FALSE(Shown(Child(held, "item_icon")));

  // A press throws at the player the window was opened for, not at the user.
  TapEntry(*prop, held);
  EXPECT_EQ(Frame(), R"(audiopk.pushprop {"playerid":9,"propid":2})");
  EXPECT_FALSE(NetSocket::getInstance()->waitEvent());
  EXPECT_EQ(Lines("propItemModel itemClick id:2").size(), 1u);
  // The server's "pushprop" closes the window.
  screen->onMessageCache("audiopk.pushprop", JsonValue::parse(R"({"propid":2,"senderid":5,"playerid":9})"), 0);
  EXPECT_FALSE(screen->nodLayProp->activeSelf());
  EXPECT_TRUE(prop->m_itemObjList.empty());

  // Opened for another player; the close button, logged.
  screen->showUIWindow(static_cast<std::int32_t>(LudoDef::WINS::GAME_PROP), Boxed(JsonValue::parse(R"({"id":12})")));
  TapEntry(*prop, prop->m_itemObjList[0].get());
  // Index 0 is prop 3, first in the pool. Player 12 shows that the target of the first opening was
  // not kept.
  EXPECT_EQ(Frame(), R"(audiopk.pushprop {"playerid":12,"propid":3})");
  Click(Child(screen->nodLayProp.get(), "btn_close"));
  EXPECT_FALSE(screen->nodLayProp->activeSelf());
  // One line only: the earlier closing by the server's answer does not pass through the button.
  EXPECT_EQ(Lines("WinGameProp btnClick btnname:btn_close").size(), 1u);
  EXPECT_EQ(Lines("WinGameProp refWinData this.m_data:{\"id\":12}").size(), 1u);
}

// Both lists are laid out: their entries lie apart on the screen, each reached by a finger, and
// a finger on the second entry sends the second face or prop; a prop pool longer than the view
// reaches its last prop by swipes of the list.
TEST_F(MatchWindowsTest, TheEntriesOfBothListsLieApartAndAFingerOnTheSecondSendsIt) {
  Global::getInstance()->setFaceCostn(JsonValue::parse(R"({"costtype":1,"costid":1,"costn":10})"));
  // Left without its closing bracket, which is added where the pool is set.
  std::string pool = "[";
  for (int id = 1; id <= 15; ++id) pool += std::string(id > 1 ? "," : "") + R"({"id":)" + std::to_string(id) + R"(,"type":2,"costid":1,"costn":3})";
  struct Case {
    const char* name;
    LudoDef::WINS win;
    // A prop case without a pool of its own takes the fifteen props built above.
    const char* pool;  // none: the faces
    size_t entries;
    std::vector<std::pair<size_t, std::string>> taps;  // entry index and the frame it sends
  };
  // In the pool 7, 5, 6 the second entry is prop 5, so the id must come from the pool and not from
  // the position. The last case presses entries 1, 14 and then 0, which makes the list scroll down
  // and back up.
  const std::vector<Case> cases{
      {"faces", LudoDef::WINS::GAME_FACE, nullptr, 10,
       {{1, R"(audiopk.face {"faceid":2})"}, {9, R"(audiopk.face {"faceid":10})"}}},
      {"three props", LudoDef::WINS::GAME_PROP, R"([{"id":7,"type":2},{"id":5,"type":2},{"id":6,"type":2}])", 3,
       {{1, R"(audiopk.pushprop {"playerid":9,"propid":5})"}}},
      {"a pool past the view", LudoDef::WINS::GAME_PROP, nullptr, 15,
       {{1, R"(audiopk.pushprop {"playerid":9,"propid":2})"}, {14, R"(audiopk.pushprop {"playerid":9,"propid":15})"},
        {0, R"(audiopk.pushprop {"playerid":9,"propid":1})"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool faces = c.win == LudoDef::WINS::GAME_FACE;
    if (!faces) Global::getInstance()->setPropPoolInfo(JsonValue::parse(c.pool ? std::string(c.pool) : pool + "]"));
    screen->showUIWindow(static_cast<std::int32_t>(c.win), Boxed(JsonValue::parse(R"({"id":9})")));
    // The cast gives both arms the common base type; the two window classes do not convert to each
    // other.
    const MatchShopWindow& window = faces ? static_cast<const MatchShopWindow&>(*face) : *prop;
    ASSERT_EQ(window.m_itemObjList.size(), c.entries);
    // Checked before the presses, since a finger on overlapping entries could send a neighbour's
    // id.
    EXPECT_TRUE(engine::test::EntriesApart(Entries(window)));
    // No server answer is fed in here, so the window stays open and all presses of a case meet the
    // same filling.
    for (const auto& [index, frame] : c.taps) {
      TapEntry(window, window.m_itemObjList.at(index).get());
      EXPECT_EQ(Frame(), frame) << index;
    }
    // Closed by hand, so that the next case starts from a fresh opening.
    screen->closeUIWindow(static_cast<std::int32_t>(c.win), {});
  }
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
