// The global tables of the lobby sign-in and the player's records: rebuilds keyed by id,
// lookups, merges, clamped additions and the host user information.

#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "ludo/shell/Global.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/LocalDB.h"
#include "engine/content/tests/ContentFixture.h"

namespace Tessaro::TrevikGame::test {
namespace {

// Global, User and Player are single instances that outlive a test body, and Prefs persist too.
// Both are cleared around each test so that no table or saved value leaks into the next one.
class DataTest : public engine::test::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    // The preferences are loaded from a path under the fixture's own root before the wipe, so
    // DeleteAll works on this test's store.
    engine::Prefs::Load((root / "prefs").string());
    engine::Prefs::DeleteAll();
  }
  void TearDown() override {
    Global::delInstance();
    User::delInstance();
    Player::delInstance();
    engine::Prefs::DeleteAll();
    ContentFixture::TearDown();
  }
  static JsonValue J(const char* text) { return JsonValue::parse(text); }
};

TEST_F(DataTest, LobbyDataFillsTheTablesInOrderAndALaterEntryOfTheSameKeyWins) {
  Global* g = Global::getInstance();
  g->setLobbyData(J(R"({
    "propspool":[{"id":1,"n":"a"},{"id":2,"n":"b"},{"id":1,"n":"c"}],
    "chipspool":[{"id":7,"productid":"p1","n":"x"},{"id":8,"productid":"p2"},{"id":9,"productid":"p1","n":"y"}],
    "luitems":[{"id":"i1"}], "store":[{"id":3,"price":10}], "lugifts":[{"id":4}],
    "gameData":{"gameCfg":{"facecost":[5,6],"turn":15}}})"));
  // The second entry with id 1 replaces the value but keeps the first one's place: ids 1, 2, 1
  // give the keys "1", "2", with "c" under "1".
  EXPECT_EQ(g->getPropPoolInfo().toJson(), R"({"1":{"id":1,"n":"c"},"2":{"id":2,"n":"b"}})");
  // Chips are keyed by productid, not by id. Ids 7 and 9 share "p1", so one entry remains for
  // them, and a search by chip id sees what is left in the table.
  EXPECT_EQ(g->getChipPoolInfoByItemId("p1").get("n").toText(), "y");
  EXPECT_EQ(g->getChipPoolInfoByItemId().keys(), (std::vector<std::string>{"p1", "p2"}));
  EXPECT_TRUE(g->getChipPoolInfoByItemId("p9").isEmpty());
  EXPECT_EQ(g->getChipPoolInfoByChipId(8).get("productid").toText(), "p2");
  EXPECT_TRUE(g->getChipPoolInfoByChipId(7).isEmpty());  // replaced by the later "p1"
  EXPECT_TRUE(g->getChipPoolInfoByChipId(42).isEmpty());
  EXPECT_EQ(g->getLuItemInfo("i1").toJson(), R"({"id":"i1"})");
  // Keys are texts even where the id came as a number: id 3 is found under "3".
  EXPECT_EQ(g->getStoreInfo("3").get("price").asInt(), 10);
  // The table read by getLumoItemInfo is filled from "lugifts", which the names don't suggest.
  EXPECT_EQ(g->getLumoItemInfo().keys(), (std::vector<std::string>{"4"}));
  EXPECT_EQ(g->getFaceCostn().toJson(), "[5,6]");
  EXPECT_EQ(g->getGameData().get("turn").asInt(), 15);
  EXPECT_EQ(Global::getIconVerInfo().toJson(), R"({"version":"1.4.4"})");

  g->setLobbyData(J(R"({"store":[{"id":5}]})"));  // only the given table is rebuilt
  EXPECT_EQ(g->getStoreInfo().keys(), (std::vector<std::string>{"5"}));
  EXPECT_EQ(g->getPropPoolInfo().keys().size(), 2u);
  EXPECT_EQ(g->getFaceCostn().toJson(), "[5,6]");
  // An empty value is ignored and does not clear anything: the chip table still holds p1 and p2
  // after both calls.
  g->setLobbyData(JsonValue());
  g->setChipPoolInfo(JsonValue());
  EXPECT_EQ(g->getChipPoolInfoByItemId().keys().size(), 2u);
}

TEST_F(DataTest, SharedValuesAndTheUserTableLiveUntilUninit) {
  Global* g = Global::getInstance();
  g->setData("login_type", 2);
  EXPECT_EQ(g->getData("login_type").toText(), "2");
  EXPECT_TRUE(g->getData("none").isEmpty());
  g->setGameIconInfo(J("[1]"));
  // uninit drops the tables but leaves the object usable. Reads then give empty values and writes
  // are discarded without an error, since no table is created again on demand.
  g->uninit();
  EXPECT_TRUE(g->getData("login_type").isEmpty());
  g->setData("login_type", 3);  // no table: nothing stored
  EXPECT_TRUE(g->getData("login_type").isEmpty());
  EXPECT_TRUE(g->getGameIconInfo().isEmpty());

  User* u = User::getInstance({{"sid", Boxed("abc")}});
  EXPECT_EQ(u->sid().toText(), "abc");
  u->InviteInfo(J(R"({"room":1})"));
  EXPECT_FALSE(u->InviteInfo().isEmpty());
  u->uninit();
  // With an argument sid writes, without one it reads. After uninit the write has no table to go
  // to, so the read below stays empty.
  u->sid("x");
  EXPECT_TRUE(u->sid().isEmpty());
}

// A sign-in again (a reconnect) holds each amount as the whole number its record gives, a text
// of one as the number; an amount the record does not give, or cannot hold, keeps what was
// held, and stays unknown when nothing was.
TEST_F(DataTest, ASignInHoldsTheAmountsItsRecordGivesAndKeepsTheOthers) {
  // The first sign-in leaves [3,7,null], because it gives no matchticket. In the last case 1.5 is
  // no whole number and an object is no amount, so 3 and 7 stay, while the text "5" becomes 5. A
  // negative amount is refused in the same way: -1 leaves roomcard at 7.
  const struct {
    const char* user;
    const char* held;  // gold, roomcard, matchticket after it
  } cases[] = {
      {R"({"id":9,"gold":4,"roomcard":1,"matchticket":2})", R"([4,1,2])"},
      {R"({"id":9})", R"([3,7,null])"},
      {R"({"id":9,"gold":"12","roomcard":"8"})", R"([12,8,null])"},
      {R"({"id":9,"gold":null,"roomcard":-1,"matchticket":"x"})", R"([3,7,null])"},
      {R"({"id":9,"gold":1.5,"roomcard":{"n":1},"matchticket":"5"})", R"([3,7,5])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    // A fresh Player for each case, otherwise amounts kept from the case before would pass for
    // kept ones here.
    Player::delInstance();
    Player* p = Player::getInstance();
    p->setInfo(J(R"({"user":{"id":9,"gold":3,"roomcard":7}})"));
    p->setInfo(J((std::string(R"({"user":)") + c.user + "}").c_str()));
    JsonValue held = JsonValue::array();
    // The order of kAmounts has to match the expected arrays: gold, roomcard, matchticket. An
    // amount that is not held appears as null.
    for (const char* key : Player::kAmounts) held.add(p->getInfoBykey(key));
    EXPECT_EQ(held.toJson(), c.held);
  }
}

TEST_F(DataTest, OwnedEntriesAddClampedMergeByPresenceAndSetFromTheSignIn) {
  Player* p = Player::getInstance();
  EXPECT_FALSE(p->isTrelkMatchState());
  EXPECT_FALSE(p->isTrelkTowerState());
  // The sign-in reduces each entry to itemn, used and type. The itemid becomes the key and is not
  // stored, the unknown "x" is dropped, and a field that was not given is held as null, as for
  // prop 6.
  p->setInfo(J(R"({"user":{"gold":3,"id":9},"items":[{"itemid":5,"itemn":2,"used":0,"type":1,"x":1}],
                   "props":[{"itemid":6,"itemn":1}],"gamestatus":{"towerid":2},"guide_viproom":1})"));
  EXPECT_TRUE(p->isInit());
  EXPECT_EQ(p->getItemById("5").toJson(), R"({"itemn":2,"used":0,"type":1})");
  EXPECT_EQ(p->getPropById("6").toJson(), R"({"itemn":1,"used":null,"type":null})");
  EXPECT_TRUE(p->isTrelkTowerState());
  EXPECT_FALSE(p->getVipRoomGuide());

  // The third argument is added to the held amount: 2 - 3 would be -1, and a held entry stops at
  // 0.
  p->updateItemByKey("5", "itemn", -3);
  EXPECT_EQ(p->getItemByKey("5", "itemn").asInt(), 0);
  p->updateItemByKey("77", "itemn", -3);
  EXPECT_EQ(p->getItemByKey("77", "itemn").asInt(), -3);  // created, not clamped
  // The default is used when the entry itself is absent. For a known entry without the field, as
  // on the next line, the answer is empty and the default 4 is not used.
  EXPECT_EQ(p->getItemByKey("99", "itemn", 4).asInt(), 4);
  EXPECT_TRUE(p->getItemByKey("5", "missing", 4).isEmpty());

  // The flag decides whether unknown ids may be added. With false, item 8 is skipped; with true it
  // is stored as given, itemid and state included, unlike the reduced entries of the sign-in.
  p->updateItems(J(R"([{"itemid":8,"itemn":1}])"), false);
  EXPECT_TRUE(p->getItemById("8").isEmpty());
  p->updateItems(J(R"([{"itemid":8,"itemn":1,"state":2}])"), true);
  EXPECT_EQ(p->getItemById("8").toJson(), R"({"itemid":8,"itemn":1,"state":2})");
  // Merging touches the given fields alone: used becomes 1, itemn keeps the 0 from the clamp
  // above, and itemid is new to this entry, so it lands at the end.
  p->updateItems(J(R"([{"itemid":5,"used":1}])"), false);
  EXPECT_EQ(p->getItemById("5").toJson(), R"({"itemn":0,"used":1,"type":1,"itemid":5})");

  p->setChips(J(R"([{"itemid":1,"itemn":4,"state":1,"extra":0}])"));
  EXPECT_EQ(p->getChips().toJson(), R"({"1":{"itemn":4,"state":1}})");
  EXPECT_EQ(p->setChipByKey("2", "itemn", 6), 6);
  EXPECT_EQ(p->getChipByKey("2", "itemn").asInt(), 6);
  p->setPropByKey("6", "tag", Boxed("t"));
  EXPECT_EQ(p->getPropByKey("6", "tag").toText(), "t");
  // A text is accepted as a prop field, a float is refused with an exception.
  EXPECT_THROW(p->setPropByKey("6", "f", Boxed(1.5f)), std::invalid_argument);

  // updateInfo overwrites fields the record already has: gold changes, while "nick" is unknown and
  // is not added.
  p->updateInfo(J(R"({"gold":10,"nick":"a"})"));
  EXPECT_EQ(p->getAllInfo().toJson(), R"({"gold":10,"id":9})");
  // A held amount is clamped: 10 - 30 gives 0. Neither gvp nor roomcard is held yet; with false
  // the negative start value -2 is stored, with true the result is 0.
  EXPECT_EQ(p->updateInfoByKey("gold", -30, false), 0);
  EXPECT_EQ(p->updateInfoByKey("gvp", -2, false), -2);
  EXPECT_EQ(p->updateInfoByKey("roomcard", -2, true), 0);
}

TEST_F(DataTest, UsedItemsTheHostInformationAndTheReleaseThatKeepsTheGuideMark) {
  Player* p = Player::getInstance();
  p->setInfo(J(R"({"items":[{"itemid":12,"used":1,"type":3},{"itemid":13,"used":0,"type":4}]})"));
  // Of the two items the one with used 1 is listed, reduced to its type and id.
  EXPECT_EQ(p->getItemUsed().toJson(), R"([{"type":3,"itemid":12}])");
  EXPECT_EQ(p->getTrelkAppVer(), "1.0.0");

  p->setTrelkInfo(J(R"({"username":"Ann"})"));
  EXPECT_TRUE(LocalDB::getObject("game_trelk_infos").isEmpty());  // saved only with "openId"
  p->setTrelkInfo(J(R"({"openId":"u1","bgMusicSwitch":1})"));
  EXPECT_EQ(LocalDB::getObject("game_trelk_infos").toJson(), R"({"openId":"u1","bgMusicSwitch":1})");
  // Known fields are updated and "new" is dropped. setTrelkInfoBykey below is less strict and adds
  // a field that was not there.
  p->updateTrelkInfo(J(R"({"bgMusicSwitch":0,"new":1})"));
  EXPECT_EQ(p->getTrelkAllInfo().toJson(), R"({"openId":"u1","bgMusicSwitch":0})");
  p->setTrelkInfoBykey("dynamicMusicSwitch", false);
  EXPECT_EQ(p->getTrelkInfoBykey("dynamicMusicSwitch").toJson(), "false");

  // A roomid in gamestatus puts the player in the match state, where the test above used a towerid
  // for the tower state.
  p->setInfo(J(R"({"user":{"gold":1},"gamestatus":{"roomid":3}})"));
  EXPECT_TRUE(p->isTrelkMatchState());
  p->setVipRoomGuideOver(true);
  p->release();
  EXPECT_FALSE(p->isInit());
  EXPECT_TRUE(p->getItems().isEmpty());
  EXPECT_TRUE(p->getTrelkAllInfo().isEmpty());
  EXPECT_FALSE(p->isTrelkMatchState());
  EXPECT_FALSE(p->getVipRoomGuide());  // the mark stays
  p->updateInfo(J(R"({"gold":1})"));  // no record: nothing
  EXPECT_FALSE(p->isInit());
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
