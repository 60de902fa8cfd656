// The lobby's skin shop from the shipped shop layer, against the loopback Ludo server's store:
// the opening on the board tab with the trial coupons and the list request, the split by kind
// in shop order, the use states and their marks, the detail panel's pages and arrows, the
// preview page's texts and its button's store requests, dialogs and host page, the cap on the
// items of a kind with the pages made as they are shown, rental times outside any date, and
// answers the shop cannot use.

#include <algorithm>

#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/TestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "ludo/room/tests/LobbyFixture.h"
#include "ludo/room/windows/WinAudioShopList.h"
#include "ludo/room/windows/WinBuyDetail.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/Global.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame::test {
namespace {

std::shared_ptr<const engine::Sprite> Picture(const std::string& name) {
  return engine::Sprite::Whole(name, std::make_shared<const engine::Texture2D>(2, 2));
}

bool Shown(const engine::Ref<engine::GameObject>& node) { return node && node->activeSelf(); }
template <class C>
bool Shown(const engine::Ref<C>& comp) {
  return comp && comp->gameObject()->activeSelf();
}

// Four boards (30004 without a picture in the content), one die, one token.
constexpr const char* kItems = R"([
  {"id":30001,"type":3,"used":1,"name":"board_a","priority":3,"costn":0,"costtype":1,"costid":1,"expires":-1},
  {"id":10001,"type":1,"used":0,"name":"die_a","priority":1,"costn":0,"costtype":1,"costid":1,"expires":-1},
  {"id":30002,"type":3,"name":"board_b","priority":1,"costn":50,"costtype":1,"costid":2,"expires":72},
  {"id":30003,"type":3,"name":"board_c","priority":2,"costn":0,"costtype":1,"costid":1,"expires":-1},
  {"id":30004,"type":3,"name":"board_d","priority":4,"costn":20,"costtype":1,"costid":1,"expires":-1},
  {"id":20001,"type":2,"used":0,"name":"token_a","priority":1,"costn":0,"costtype":1,"costid":1,"expires":-1}])";

class ShopWindowTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    BuildLobby();
    // The shop icon's jump link, from the server's shop icon info.
    cc::director::emit("notify_update_shopicon", Boxed(JsonValue::parse(R"({"jumpURL":"https://shop.example/skins"})")));
    engine::test::RunFrames(1);
    FakeHost_Reset();
  }
  void TearDown() override {
    Global::delInstance();
    LobbyFixture::TearDown();
  }

  void Store(const char* items, const char* tasteids = "[]") {
    ASSERT_TRUE(peer->Do({{"cmd", "store"}, {"list", nlohmann::json::parse(items)},
                          {"tasteids", nlohmann::json::parse(tasteids)}}));
  }
  // The shop button pressed and the store's list shown.
  void Open() {
    const size_t before = Splits();
    Press("btn_shopnew");
    ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(ui->nodLayShopList); }));
    shop = ui->nodLayShopList->GetComponent<WinAudioShopList>();
    ASSERT_TRUE(shop);
    ASSERT_TRUE(Listed(before));
  }
  // The lists the shop has split so far. Every store answer has the one event name, so the
  // wait view alone does not tell which answer came.
  size_t Splits() const { return Lines("WinAudioShopList splitList").size(); }
  // A store list answered and shown since `before` lists.
  bool Listed(size_t before) {
    return RunUntil([&] { return Splits() > before; });
  }
  // The lobby's refresh and the new list shown.
  bool Refreshed() {
    const size_t before = Splits();
    cc::director::emit(AudioMainDef::EVENTS::REF_SHOPLIST, Boxed(std::string("showNotify")));
    return Listed(before);
  }
  // A finger on the middle of the control, through the canvases' hit test.
  void Click(engine::GameObject* control) {
    ASSERT_TRUE(control);
    if (!input) input = engine::GameObject::Create("input")->AddComponent<engine::CanvasInput>();
    ASSERT_TRUE(engine::test::TapCanvas(control));
  }
  void Click(const engine::Ref<engine::GameObject>& control) { Click(control.get()); }
  void Tap(const engine::Ref<engine::GameObject>& control) { Click(control.get()); }
  void Click(const engine::Ref<engine::GameObject>& root, const char* path) {
    Click(SceneNodeExtension::getChildByName(root, path));
  }
  void Tab(int n) {
    auto* toggle = SceneNodeExtension::getChildByName(shop->toggle_choice->gameObject(), "toggle" + std::to_string(n))
                       ->GetComponent<engine::CanvasToggle>();
    toggle->SetIsOn(true);
  }
  std::vector<oneAudioShopItem*> Entries() const {
    std::vector<oneAudioShopItem*> out;
    for (const auto& e : shop->entries()) out.push_back(e->GetComponent<oneAudioShopItem>());
    return out;
  }
  std::string Ids() const {
    std::string ids;
    for (auto* e : Entries()) ids += (ids.empty() ? "" : ",") + e->m_data.get("id").toJson();
    return ids;
  }
  WinBuyDetail* Detail() const { return shop->nodLayBuyDetail->GetComponent<WinBuyDetail>(); }
  // The preview page at index i (made now when it was not yet shown).
  oneAudioPreItem* Page(size_t i) const { return Detail()->page(static_cast<std::int32_t>(i)); }
  // A finger on the list's entry at index i, once swipes of the list brought it into sight.
  void TapEntry(size_t i) {
    if (!input) input = engine::GameObject::Create("input")->AddComponent<engine::CanvasInput>();
    engine::GameObject* entry = Entries().at(i)->gameObject();
    ASSERT_TRUE(engine::test::ScrollIntoView(*shop->mScrollShopList, *entry));
    Click(entry);
  }
  // The detail panel opened on the entry at index i of the list (the panel shown over the
  // list is closed first, as a player closes it to reach the list).
  oneAudioPreItem* OpenDetail(size_t i) {
    if (Shown(shop->nodLayBuyDetail)) Click(shop->nodLayBuyDetail, "btn_closeDetail");
    TapEntry(i);
    EXPECT_TRUE(Shown(shop->nodLayBuyDetail)) << "the entry " << i << " opens the detail panel";
    return Detail()->page(Detail()->curPage);
  }
  std::string StoreFrame(const char* eventname, int itemid) {
    return std::string(R"(audiopk.transfer {"args":{"itemid":)") + std::to_string(itemid) + R"(},"eventname":")" +
           eventname + R"(","gamename":"store"})";
  }

  WinAudioShopList* shop = nullptr;
};

TEST_F(ShopWindowTest, OpensOnTheBoardTabWithTheCouponsAndAsksTheStoreUnderItsTag) {
  Store(kItems);
  Player::getInstance()->setProps(JsonValue::parse(R"([{"itemid":1004,"itemn":2}])"));
  Open();
  EXPECT_EQ(Frames(), std::vector<std::string>{R"(audiopk.transfer {"args":{},"eventname":"store.list","gamename":"store"})"});
  EXPECT_EQ(shop->m_curType, 3);
  EXPECT_EQ(GameUtil::getToggerCheck(shop->toggle_choice), 3);
  EXPECT_EQ(shop->mLabQuan->text, "2");
  EXPECT_EQ(Ids(), "30002,30003,30001,30004");
  EXPECT_EQ(shop->shopUrl, std::optional<std::string>("https://shop.example/skins"));

  // The dice tab, then closed and opened again: the board tab again, and no coupon now.
  Tab(1);
  EXPECT_EQ(Ids(), "10001");
  Click(ui->nodLayShopList, "btn_close");
  EXPECT_FALSE(ui->isUIWindowShow(AudioMainDef::WINS::get().SHOPLIST));
  EXPECT_TRUE(shop->entries().empty());
  EXPECT_FALSE(NetData::handleEvent("audiopk.transfer", JsonValue::parse(R"({"eventname":"store.list","list":[]})"), 0))
      << "no listener once closed";
  Player::getInstance()->setProps(JsonValue::parse("[]"));
  const size_t before = Splits();
  Press("btn_shopnew");
  ASSERT_TRUE(Listed(before));
  EXPECT_EQ(shop->m_curType, 3);
  EXPECT_EQ(GameUtil::getToggerCheck(shop->toggle_choice), 3);
  EXPECT_EQ(shop->mLabQuan->text, "0");
  EXPECT_EQ(Ids(), "30002,30003,30001,30004");
  EXPECT_TRUE(NetData::handleEvent("audiopk.transfer", JsonValue::parse(R"({"other":1})"), 0))
      << "taken while open, without an event name ignored";
  EXPECT_EQ(Ids(), "30002,30003,30001,30004");

  // The lobby's refresh asks again, with the wait view up without its picture.
  engine::GameObject* wait = Manager::getInstance()->getRootNode()->transform().Find("Jvhua")->gameObject();
  Frames();
  const size_t shown = Splits();
  cc::director::emit(AudioMainDef::EVENTS::REF_SHOPLIST, Boxed(std::string("showNotify")));
  EXPECT_EQ(NetSocket::getInstance()->waitEvent(), std::optional<std::string>("audiopk.transfer"));
  EXPECT_TRUE(wait->activeSelf());
  EXPECT_FALSE(wait->transform().Find("img_icon")->gameObject()->activeSelf());
  ASSERT_TRUE(Listed(shown));
  EXPECT_FALSE(wait->activeSelf());
  EXPECT_EQ(Frames().size(), 1u);
}

TEST_F(ShopWindowTest, KindsInShopOrderAndTheUseStatesWithTheirMarks) {
  struct Case {
    const char* item;
    const char* tasteids;
    std::int32_t state;
  };
  for (const Case& c : std::vector<Case>{
           {R"({"id":30001,"type":3,"used":1})", "[]", ShopItems::IN_USE},
           {R"({"id":30001,"type":3,"used":0})", "[]", ShopItems::OWNED},
           {R"({"id":30001,"type":3})", "[]", ShopItems::NOT_OWNED},
           {R"({"id":30001,"type":3,"used":1})", "[30002]", ShopItems::OWNED},   // a trial of its kind
           {R"({"id":30001,"type":3,"used":1})", "[20002]", ShopItems::IN_USE},  // of another kind
           {R"({"id":30002,"type":3})", "[30002]", ShopItems::ON_TRIAL},
           {R"({"id":30002,"type":3,"used":0})", "[30002]", ShopItems::ON_TRIAL},
           // The server lists these as owned: a `used` other than 0 or 1 reads as owned.
           {R"({"id":30001,"type":3,"used":2})", "[]", ShopItems::OWNED},
           {R"({"id":30001,"type":3,"used":3})", "[]", ShopItems::OWNED},
           {R"({"id":30001,"type":3,"used":"1"})", "[]", ShopItems::OWNED},
       }) {
    EXPECT_EQ(ShopItems::useState(JsonValue::parse(c.item), JsonValue::parse(c.tasteids)), c.state) << c.item << c.tasteids;
  }

  // The board in use is displaced by the board on trial; the marks and backgrounds follow.
  Store(kItems, "[30003]");
  Open();
  auto entries = Entries();
  ASSERT_EQ(entries.size(), 4u);
  struct Marks {
    bool inUse, lock, trial;
  };
  const Marks want[] = {{false, true, false}, {false, false, true}, {false, false, false}, {false, true, false}};
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(Shown(entries[i]->nodShiYong), want[i].inUse) << i;
    EXPECT_EQ(Shown(entries[i]->nodBgSelect), want[i].inUse) << i;
    EXPECT_EQ(Shown(entries[i]->nodSuo), want[i].lock) << i;
    EXPECT_EQ(Shown(entries[i]->nodTrial), want[i].trial) << i;
    EXPECT_EQ(Shown(entries[i]->nodBgTrial), want[i].trial) << i;
  }
  Tab(2);
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_FALSE(Shown(Entries()[0]->nodSuo));
  Tab(4);
  EXPECT_TRUE(Entries().empty()) << "a kind without items";
  Tab(3);
  EXPECT_EQ(Ids(), "30002,30003,30001,30004");

  // Without the trial the board in use shows so. The pictures: transparent until the shipped
  // picture arrives (30003 and 30004 have none).
  Store(kItems);
  ASSERT_TRUE(Refreshed());
  entries = Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_TRUE(Shown(entries[2]->nodShiYong));
  EXPECT_TRUE(Shown(entries[2]->nodBgSelect));
  EXPECT_FALSE(Shown(entries[2]->nodSuo));
  ASSERT_TRUE(RunUntil([&] { return entries[0]->img_icon->sprite && entries[2]->img_icon->sprite; }));
  EXPECT_EQ(entries[0]->img_icon->sprite->rect().z, 8) << "audio_chessboard_30002_x";
  EXPECT_EQ(entries[2]->img_icon->sprite->rect().z, 6) << "audio_chessboard_30001_x";
  EXPECT_EQ(entries[0]->img_icon->color, glm::vec4(1));
  for (size_t i : {1, 3}) {
    EXPECT_FALSE(entries[i]->img_icon->sprite) << i;
    EXPECT_EQ(entries[i]->img_icon->color.a, 0.0f) << i;
  }
  for (const auto& [item, name] : std::vector<std::pair<const char*, const char*>>{
           {R"({"id":10001,"type":1})", "touzi_10001_0"}, {R"({"id":20001,"type":2})", "chess_20001"},
           {R"({"id":30001,"type":3})", "audio_chessboard_30001_x"}, {R"({"id":40001,"type":4})", "head_40001"},
           {R"({"id":50001,"type":5})", "chatbox_50001"}, {R"({"id":60001,"type":6})", ""}}) {
    EXPECT_EQ(ShopItems::pictureName(JsonValue::parse(item)), name);
  }

  // Equal priorities keep the list order.
  JsonValue same = JsonValue::parse(R"([{"id":1,"priority":2},{"id":2,"priority":1},{"id":3,"priority":2}])");
  WinAudioShopList::sortList(same);
  EXPECT_EQ(same.toJson(), R"([{"id":2,"priority":1},{"id":1,"priority":2},{"id":3,"priority":2}])");
}

// Every kind's list is laid out: its entries lie apart on the screen, each reached by a finger,
// and a finger on the second of three opens the second item; a kind with more entries than the
// view shows reaches its last one by swipes of the list.
TEST_F(ShopWindowTest, EveryKindsEntriesLieApartAndAFingerOnTheSecondOfThreeOpensIt) {
  std::string items = "[";
  for (int kind = 1; kind <= 5; ++kind) {
    const int count = kind == 3 ? 14 : 3;  // more boards than the view shows at once (3 x 4)
    for (int i = 0; i < count; ++i) {
      items += std::string(items.size() > 1 ? "," : "") + R"({"id":)" + std::to_string(kind * 10000 + i + 1) +
               R"(,"type":)" + std::to_string(kind) + R"(,"name":"n","priority":)" + std::to_string(i) +
               R"(,"costn":5,"costtype":1,"costid":1,"expires":-1})";
    }
  }
  Store((items + "]").c_str());
  Open();
  for (int kind : {3, 1, 2, 4, 5}) {
    SCOPED_TRACE(kind);
    Tab(kind);
    engine::test::RunFrames(1);  // the list as a player next sees it
    std::vector<engine::GameObject*> entries;
    for (auto* e : Entries()) entries.push_back(e->gameObject());
    ASSERT_EQ(entries.size(), kind == 3 ? 14u : 3u);
    EXPECT_TRUE(engine::test::EntriesApart(entries));
    oneAudioPreItem* page = OpenDetail(1);
    ASSERT_TRUE(page);
    EXPECT_EQ(Detail()->curPage, 1);
    EXPECT_EQ(page->curData.get("id").asInt(), kind * 10000 + 2);
    if (kind == 3) {
      page = OpenDetail(13);
      ASSERT_TRUE(page);
      EXPECT_EQ(page->curData.get("id").asInt(), 30014);
      EXPECT_GT(shop->mScrollShopList->horizontalNormalizedPosition(), 0) << "reached by swipes";
    }
    Click(shop->nodLayBuyDetail, "btn_closeDetail");
  }
}

TEST_F(ShopWindowTest, TheDetailPanelTurnsItsPagesAndFollowsASwipe) {
  Store(kItems);
  Open();
  EXPECT_FALSE(Shown(shop->nodLayBuyDetail));
  OpenDetail(2);
  WinBuyDetail* detail = Detail();
  ASSERT_TRUE(Shown(shop->nodLayBuyDetail));
  ASSERT_EQ(detail->maxPage, 4);
  EXPECT_EQ(detail->pagesMade(), 3u) << "the page shown and the two beside it";
  EXPECT_EQ(detail->mScroll->GetComponent<engine::CanvasPlacement>()->sizeDelta(), glm::vec2(640 * 4, 750));
  EXPECT_EQ(detail->curPage, 2);
  EXPECT_EQ(detail->pageview->getCurrentPageIndex(), 2);
  EXPECT_EQ(Page(2)->curData.get("id").asInt(), 30001);
  EXPECT_TRUE(Shown(detail->img_left));
  EXPECT_TRUE(Shown(detail->img_right));
  EXPECT_EQ(Lines("WinBuyDetail selIndex==2").size(), 1u);

  engine::Ref<engine::GameObject> panel(shop->nodLayBuyDetail);
  Click(panel, "img_right/btn_right");
  EXPECT_EQ(detail->curPage, 3);
  EXPECT_FALSE(Shown(detail->img_right));
  // Not past the last page: its arrow is gone and takes no finger.
  engine::GameObject* right = SceneNodeExtension::getChildByName(panel, "img_right/btn_right");
  EXPECT_FALSE(engine::test::LandsOnCanvas(right, *engine::test::CanvasCentre(*right)));
  EXPECT_EQ(detail->curPage, 3);
  EXPECT_EQ(detail->pageview->getCurrentPageIndex(), 3);
  for (int i = 0; i < 3; ++i) Click(panel, "img_left/btn_left");
  EXPECT_EQ(detail->curPage, 0);
  EXPECT_FALSE(Shown(detail->img_left));
  EXPECT_TRUE(Shown(detail->img_right));

  // A swipe to the end: the page shown is the current one, and the arrows turn from there.
  auto* view = detail->pageview->gameObject()->GetComponent<engine::CanvasScrollView>();
  view->OnDragBegin(engine::PointerData{});
  view->SetHorizontalNormalizedPosition(0.95f);
  view->OnDragEnd(engine::PointerData{});
  EXPECT_EQ(detail->curPage, 3);
  EXPECT_FALSE(Shown(detail->img_right));
  Click(panel, "img_left/btn_left");
  EXPECT_EQ(detail->curPage, 2);

  // Pressing another entry rebuilds the pages on it; the close button hides the panel.
  OpenDetail(0);
  EXPECT_EQ(detail->maxPage, 4);
  EXPECT_EQ(detail->pagesMade(), 2u);
  EXPECT_EQ(detail->curPage, 0);
  Click(panel, "btn_closeDetail");
  EXPECT_FALSE(Shown(shop->nodLayBuyDetail));
  // A trial answer hides it too and asks for the list again.
  OpenDetail(1);
  Frames();
  const size_t before = Splits();
  NetData::handleEvent("audiopk.transfer", JsonValue::parse(R"({"eventname":"store.taste"})"), 0);
  EXPECT_FALSE(Shown(shop->nodLayBuyDetail));
  EXPECT_EQ(Frames(), std::vector<std::string>{R"(audiopk.transfer {"args":{},"eventname":"store.list","gamename":"store"})"});
  ASSERT_TRUE(Listed(before));
}

TEST_F(ShopWindowTest, ThePreviewPageShowsTheItemsTimePriceAndWhatItsButtonDoes) {
  const std::int32_t now = Tools::getTimeSecs();
  Store((std::string(R"([
    {"id":30001,"type":3,"used":0,"name":"board_a","priority":1,"costn":0,"expires":-1},
    {"id":30002,"type":3,"used":1,"name":"board_b","priority":2,"costn":0,"expires":)") +
         std::to_string(now + 2 * 3600 + 30 * 60 + 50) + R"(},
    {"id":30003,"type":3,"name":"board_c","priority":3,"costn":50,"costtype":1,"costid":2,"expires":72},
    {"id":30004,"type":3,"name":"board_d","priority":4,"costn":0,"costtype":1,"costid":1,"expires":-1},
    {"id":30005,"type":3,"name":"board_e","priority":5,"costn":9,"costtype":1,"costid":1,"expires":-1}])")
            .c_str());
  Open();
  // The page template carries the currency pictures.
  auto* pre = SceneNodeExtension::getChildByName(ui->nodLayShopList, "detail/preItem")->GetComponent<oneAudioPreItem>();
  pre->imgsCostN = {Picture("gold"), Picture("diamond")};
  OpenDetail(0);
  struct Want {
    const char* button;  // "" hidden text
    const char* price;   // "" hidden price
    const char* picture;
    const char* time;    // "" hidden
    bool interactable;
  };
  // The rental length of an item not owned is hidden with its mark, as in every state past the
  // owned ones.
  const Want want[] = {
      {"dating_hall_label_36", "", "", "", true},
      {"dating_hall_label_37", "", "", "02h:30m", false},
      {"", "50", "diamond", "", true},
      {"", "9", "gold", "", true},
  };
  const size_t pages[] = {0, 1, 2, 4};
  for (size_t n = 0; n < 4; ++n) {
    oneAudioPreItem* page = Page(pages[n]);
    const Want& w = want[n];
    EXPECT_EQ(page->lab_name->text, page->curData.get("name").asString()) << n;
    EXPECT_TRUE(Shown(page->btn)) << n;
    EXPECT_EQ(page->btn->GetComponent<engine::CanvasButton>()->interactable, w.interactable) << n;
    EXPECT_EQ(Shown(page->lab_btn), *w.button != '\0') << n;
    if (*w.button) {
      EXPECT_EQ(page->lab_btn->text, w.button) << n;
    }
    EXPECT_EQ(Shown(page->lab_btn_gold), *w.price != '\0') << n;
    if (*w.price) {
      EXPECT_EQ(page->lab_btn_gold->text, w.price) << n;
    }
    EXPECT_EQ(Shown(page->img_price), *w.picture != '\0') << n;
    if (*w.picture) {
      EXPECT_EQ(page->img_price->sprite->name(), w.picture) << n;
    }
    EXPECT_EQ(Shown(page->lab_time), *w.time != '\0') << n;
    if (*w.time) {
      EXPECT_EQ(page->lab_time->text, w.time) << n;
    }
  }
  EXPECT_FALSE(Shown(Page(3)->btn)) << "not owned and not for sale";
  EXPECT_EQ(Page(0)->lastTime, -1);
  EXPECT_EQ(Page(2)->lastTime, -1);
  EXPECT_TRUE(Shown(Page(1)->img_time)) << "the owned item's time mark";
  EXPECT_FALSE(Shown(Page(2)->img_time));
  EXPECT_EQ(Page(2)->lab_time->text, "3Days") << "the length, hidden";
  EXPECT_NEAR(Page(1)->lastTime, 2 * 3600 + 30 * 60 + 50, 5);

  // The buttons: use, nothing in use, buy; each without the wait view.
  Frames();
  for (size_t i : {0, 1, 2}) Click(Page(i)->btn);
  EXPECT_EQ(Frames(), (std::vector<std::string>{StoreFrame("store.use", 30001), StoreFrame("store.buy", 30003)}));
  EXPECT_FALSE(NetSocket::getInstance()->waitEvent());
  // Only "btn_huang" counts.
  input->SetSelectedObject(Page(0)->lab_name->gameObject());
  Page(0)->onMainClicked();
  EXPECT_TRUE(Frames().empty());
}

TEST_F(ShopWindowTest, WithBuyingClosedTheButtonOffersTrialsOrTheHostsShop) {
  UseDialogTemplate();
  Global::getInstance()->setGameData(JsonValue::parse(R"({"closeshop":1})"));
  constexpr const char* kBoards = R"([{"id":30001,"type":3,"used":1,"name":"a","priority":1,"costn":0,"expires":-1},
            {"id":30002,"type":3,"name":"b","priority":2,"costn":50,"costtype":1,"costid":1,"expires":-1},
            {"id":30003,"type":3,"name":"c","priority":3,"costn":50,"costtype":1,"costid":1,"expires":-1}])";
  Store(kBoards, "[30003]");
  Player::getInstance()->setProps(JsonValue::parse(R"([{"itemid":1004,"itemn":2}])"));
  Open();
  auto reload = [&](const char* items, const char* tasteids) {
    Store(items, tasteids);
    ASSERT_TRUE(Refreshed());
    Frames();
  };
  auto confirm = [&](std::int32_t result) {
    ASSERT_EQ(Dialog::dialogs.size(), 1u);
    auto [tag, pop] = *Dialog::dialogs.begin();
    EXPECT_EQ(pop->m_info, "dating_pub_tip_133");
    EXPECT_EQ(pop->Type(), Dialog::TYPE_TWO_BTN);
    pop->m_result = result;
    Dialog::hide(tag);
  };
  oneAudioPreItem* page = OpenDetail(1);
  EXPECT_EQ(page->lab_btn_gold->text, "dating_pub_tip_131");
  EXPECT_FALSE(Shown(page->img_price));
  EXPECT_FALSE(Shown(page->lab_btn));
  EXPECT_EQ(Page(2)->state, ShopItems::ON_TRIAL);
  EXPECT_EQ(Page(2)->lab_btn->text, "dating_pub_tip_132");
  EXPECT_EQ(Page(0)->state, ShopItems::OWNED) << "displaced by the trial of its kind";

  // One trial, two cards: the confirm, then the trial; a refusal sends nothing. The store's
  // answer hides the panel and reloads the list.
  Frames();
  Click(page->btn);
  confirm(1);
  EXPECT_TRUE(Frames().empty());
  Click(page->btn);
  const size_t before = Splits();
  confirm(0);
  EXPECT_EQ(Frames(), std::vector<std::string>{StoreFrame("store.taste", 30002)});
  ASSERT_TRUE(Listed(before));
  EXPECT_EQ(shop->m_shopTasteInfos.toJson(), "[30002]") << "the store's trial of the kind replaced";
  EXPECT_FALSE(Shown(shop->nodLayBuyDetail));

  // Two cards, two items on trial: the tip "dating_pub_tip_137" with 2.
  reload(kBoards, "[30003,20001]");
  Click(OpenDetail(1)->btn);
  confirm(0);
  ASSERT_EQ(Dialog::dialogs.size(), 1u);
  auto tip = Dialog::dialogs.begin()->second;
  EXPECT_EQ(tip->m_info, "dating_pub_tip_137");
  EXPECT_EQ(tip->m_langNums.toJson(), "2");
  EXPECT_EQ(tip->Type(), Dialog::TYPE_ONE_BTN);
  Dialog::clear(-1);
  EXPECT_TRUE(Frames().empty());

  // Leaving a trial puts back the last item of the kind in use; nothing when none is.
  Click(OpenDetail(2)->btn);
  EXPECT_EQ(Frames(), std::vector<std::string>{StoreFrame("store.use", 30001)});
  reload(R"([{"id":30001,"type":3,"used":0,"name":"a","priority":1,"costn":0,"expires":-1},
             {"id":30003,"type":3,"name":"c","priority":3,"costn":50,"expires":-1}])", "[30003]");
  Click(OpenDetail(1)->btn);
  EXPECT_TRUE(Frames().empty());

  // Without cards: the host's shop page in host mode, logged without a link, nothing outside.
  Player::getInstance()->setProps(JsonValue::parse("[]"));
  reload(kBoards, "[]");
  page = OpenDetail(1);
  EXPECT_EQ(page->lab_btn->text, "dating_bp_tip_36");
  EXPECT_FALSE(Shown(page->img_price));
  EXPECT_FALSE(Shown(page->lab_btn_gold));
  auto opened = [] {
    std::vector<std::string> out;
    for (const auto& call : HostCalls()) {
      if (call.rfind("openUrl ", 0) == 0) out.push_back(call);
    }
    return out;
  };
  Click(page->btn);
  EXPECT_EQ(opened(), std::vector<std::string>{R"(openUrl {"url":"https://shop.example/skins"})"});
  AnswerHost("openUrl", R"({"result":true})");
  EXPECT_EQ(Lines("onAudioPreItem clickBuy callBack!!!").size(), 1u);
  page->shopUrl.reset();
  Click(page->btn);
  EXPECT_EQ(Lines("shopUrl is null").size(), 1u);
  cfg::isPlatTrelk = false;
  page->shopUrl = "https://shop.example/skins";
  Click(page->btn);
  EXPECT_EQ(opened().size(), 1u);
  EXPECT_TRUE(Dialog::dialogs.empty());
  EXPECT_TRUE(Frames().empty());
}

TEST_F(ShopWindowTest, AKindPastTheCapIsCutAndThePreviewPagesAreMadeWhereAndWhenTheyAreShown) {
  // 205 boards in shop order (the first one listed with a `used` of 2) and a die.
  std::string items = "[";
  for (int i = 0; i < 205; ++i) {
    items += std::string(i ? "," : "") + R"({"id":)" + std::to_string(31000 + i) + R"(,"type":3,"name":"b","priority":)" +
             std::to_string(i) + (i == 0 ? R"(,"used":2)" : "") + R"(,"costn":50,"costtype":1,"costid":1,"expires":-1})";
  }
  items += R"(,{"id":10001,"type":1,"used":0,"name":"d","priority":1,"costn":0,"expires":-1}])";
  Store(items.c_str());
  Open();
  auto entries = Entries();
  ASSERT_EQ(entries.size(), WinAudioShopList::kMaxItemsPerKind);
  EXPECT_EQ(entries.back()->m_data.get("id").asInt(), 31199);
  EXPECT_EQ(Lines("5 items past 200 of their kind are left out").size(), 1u);
  EXPECT_FALSE(Shown(entries[0]->nodSuo)) << "owned";
  EXPECT_EQ(Lines("whose used is neither 0 nor 1 reads as owned").size(), 1u);
  Tab(1);
  EXPECT_EQ(Ids(), "10001");
  Tab(3);

  // The detail on the 151st board: its page and the two beside it are made.
  OpenDetail(150);
  WinBuyDetail* detail = Detail();
  EXPECT_EQ(detail->maxPage, 200);
  EXPECT_EQ(detail->curPage, 150);
  EXPECT_EQ(detail->pagesMade(), 3u);
  EXPECT_EQ(detail->pageview->getPages(), 200);
  EXPECT_EQ(detail->mScroll->GetComponent<engine::CanvasPlacement>()->sizeDelta(), glm::vec2(640 * 200, 750));
  // A finger on the button in view buys the board shown: each page lies where the view shows it.
  auto inView = [&](std::int32_t i) {
    const engine::CanvasRect seen = detail->pageview->gameObject()->GetComponent<engine::CanvasPlacement>()->screenRect();
    const glm::vec2 at = Page(static_cast<size_t>(i))->btn->GetComponent<engine::CanvasPlacement>()->screenRect().center();
    return glm::all(glm::greaterThanEqual(at, seen.min())) && glm::all(glm::lessThanEqual(at, seen.max()));
  };
  EXPECT_TRUE(inView(150));
  EXPECT_FALSE(inView(149));
  EXPECT_FALSE(inView(151));
  Frames();
  Tap(Page(150)->btn);
  EXPECT_EQ(Frames(), std::vector<std::string>{StoreFrame("store.buy", 31150)});
  engine::Ref<engine::GameObject> panel(shop->nodLayBuyDetail);
  Click(panel, "img_right/btn_right");
  EXPECT_EQ(detail->pagesMade(), 4u) << "the next one beside the page shown";
  EXPECT_TRUE(inView(151));
  Tap(Page(151)->btn);
  EXPECT_EQ(Frames(), std::vector<std::string>{StoreFrame("store.buy", 31151)});

  // A swipe to the end makes the last page and the one before it; the view glides there.
  auto* view = detail->pageview->gameObject()->GetComponent<engine::CanvasScrollView>();
  view->OnDragBegin(engine::PointerData{});
  view->SetHorizontalNormalizedPosition(0.999f);
  view->OnDragEnd(engine::PointerData{});
  engine::test::RunFrames(10, 0.1);
  EXPECT_EQ(detail->curPage, 199);
  EXPECT_EQ(detail->pagesMade(), 6u);
  EXPECT_TRUE(inView(199));
  Tap(Page(199)->btn);
  EXPECT_EQ(Frames(), std::vector<std::string>{StoreFrame("store.buy", 31199)});
  // The board listed with a `used` of 2 offers its use, not a purchase.
  OpenDetail(0);
  EXPECT_EQ(Page(0)->state, ShopItems::OWNED);
  EXPECT_EQ(Page(0)->lab_btn->text, "dating_hall_label_36");
  EXPECT_EQ(detail->pagesMade(), 2u);
}

TEST_F(ShopWindowTest, ARentalTimeOutsideAnyRealDateShowsNoTime) {
  Store(kItems);
  Open();
  oneAudioPreItem* page = OpenDetail(0);
  const std::int64_t now = Tools::getTimeSecs();
  struct Case {
    std::string item;
    bool shown;
  };
  const std::string owned = R"({"id":30001,"type":3,"used":0,"expires":)";
  for (const Case& c : std::vector<Case>{
           {owned + "-9223372036854775808}", false},
           {R"({"id":30001,"type":3,"used":1,"expires":9223372036854775807})", false},
           {owned + "-2}", false},
           {owned + "253402300800}", false},  // past the year 9999
           {R"({"id":30009,"type":3,"costn":5,"expires":-9223372036854775808})", false},
           {owned + std::to_string(now + 3600) + "}", true},
       }) {
    const JsonValue item = JsonValue::parse(c.item);
    JsonValue list = JsonValue::array();
    list.add(item);
    page->setData(item, JsonValue::array(), list, std::nullopt, false);
    EXPECT_EQ(Shown(page->lab_time), c.shown) << c.item;
    EXPECT_EQ(Shown(page->img_time), c.shown) << c.item;
    if (c.shown) {
      EXPECT_NEAR(page->lastTime, 3600, 5) << c.item;
    } else {
      EXPECT_EQ(page->lastTime, -1) << c.item;
    }
  }
  EXPECT_EQ(Lines("oneAudioPreItem expires outside any date").size(), 5u);
}

TEST_F(ShopWindowTest, AnswersTheShopCannotUseAreLoggedAndTheSoundItemsStay) {
  Open();
  struct Case {
    const char* answer;
    const char* ids;
    const char* logged;
  };
  for (const Case& c : std::vector<Case>{
           {R"({"eventname":"store.list","list":{"id":30001},"tasteids":[]})", "", "the list is not an array"},
           {R"({"eventname":"store.list","list":[{"id":30001,"priority":1},{"id":30002,"type":3,"priority":2}],
                "tasteids":[]})", "30002", "without a whole type and id"},
           {R"({"eventname":"store.list","list":[{"type":3,"priority":1},{"id":30002,"type":3,"priority":2}],
                "tasteids":[]})", "30002", "without a whole type and id"},
           {R"({"eventname":"store.list","list":[{"id":30001,"type":3,"priority":"1"},
                {"id":30002,"type":3,"priority":2}],"tasteids":[]})", "30002", "priority is no number"},
           {R"({"eventname":"store.list","list":[{"id":30002,"type":3,"priority":2,"used":2}],"tasteids":[]})", "30002",
            "whose used is neither 0 nor 1 reads as owned"},
           {R"({"eventname":"store.list","list":[{"id":30002,"type":3,"priority":2}],"tasteids":{"a":1}})", "30002",
            "tasteids is not an array"},
       }) {
    const size_t before = Lines(c.logged).size();
    EXPECT_TRUE(NetData::handleEvent("audiopk.transfer", JsonValue::parse(c.answer), 0));
    EXPECT_EQ(Ids(), c.ids) << c.answer;
    EXPECT_EQ(Lines(c.logged).size(), before + 1) << c.answer;
  }
  EXPECT_EQ(shop->m_shopTasteInfos.toJson(), "[]");
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_TRUE(Shown(Entries()[0]->nodSuo));
  // A trial id of the wrong kind inside the list is left out, the others count.
  NetData::handleEvent("audiopk.transfer",
                       JsonValue::parse(R"({"eventname":"store.list","list":[{"id":30002,"type":3,"priority":2}],"tasteids":["x",30002]})"), 0);
  EXPECT_EQ(shop->m_shopTasteInfos.toJson(), "[30002]");
  EXPECT_TRUE(Shown(Entries().at(0)->nodTrial));
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
