/*
 * Fills one row of the results from a player record and handles its friend buttons. OnEnable has
 * to run before setData, because it fetches the match screen and the user's own info that setData
 * compares with. setData keeps the record in m_itemInfo, from which onMainClicked later takes the
 * openid for its host requests. The rank decides the look first, and the prize may then take the
 * plate away again. The answer to an add-friend request ends in reportAddFriend.
 */
#include "ludo/room/windows/ResultListItem.h"

#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/ComponentRegistry.h"
#include "ludo/room/UIWindow.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

namespace {

[[maybe_unused]] const bool kMethods = [] {
  using M = cc::Methods<ResultListItem>;
  M::add("setData", &ResultListItem::setData);
  M::add("onMainClicked", &ResultListItem::onMainClicked);
  return true;
}();

void Info(const std::string& text) { Logger::info(Boxed(text)); }

void Show(const engine::Ref<engine::GameObject>& node, bool show) {
  if (node) node->SetActive(show);
}
template <class C>
void Show(const engine::Ref<C>& comp, bool show) {
  if (comp) comp->gameObject()->SetActive(show);
}

// Scales channels of 0 to 255 to the range 0 to 1, opaque: 168 becomes about 0.66.
glm::vec4 Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// The entry of a picture list, none outside it.
std::shared_ptr<const engine::Sprite> Pick(const std::vector<std::shared_ptr<const engine::Sprite>>& list,
                                           std::int32_t index) {
  // The negative test comes before the cast, which would turn -1 into a huge index. With three
  // badges, rank 4 asks for index 3 and gets none.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(index)];
}

// Text is returned as it is, other values in their JSON form, and an absent value as empty text,
// so a missing name clears its label.
std::string TextOf(const JsonValue& v) { return !v ? std::string() : v.isString() ? v.asString() : v.toJson(); }

}  // namespace

void ResultListItem::OnEnable() {
  Manager* manager = Manager::current();
  if (auto* screen = manager ? dynamic_cast<LudoAudioGameUI*>(manager->getSceneScript()) : nullptr) m_sceneScript = screen;
  // A copy of the user's info as of this enable. While it is empty, setData marks no row as the
  // user's own.
  if (Player* player = Player::current()) m_userInfo = player->getAllInfo();
  engine::Ref<ResultListItem> self(this);
  // The `true` takes in inactive children as well, so buttons that are hidden at this moment are
  // connected too.
  for (engine::CanvasButton* button : gameObject()->GetComponentsInChildren<engine::CanvasButton>(true)) {
    m_clicks += button->onClick.Connect([self] {
      if (self) self->onMainClicked();
    });
  }
}

void ResultListItem::setData(JsonValue data, JsonValue states) {
  (void)states;
  // A record that is not an object leaves the row and m_itemInfo as they were.
  if (!data.isObject()) {
    Info("ResultListItem setData: the player is not an object");
    return;
  }
  m_itemInfo = data;
  const JsonValue id = data.get("id");
  const JsonValue winid = data.get("winid");
  // Ids are compared in their JSON form, so one test serves numbers and texts. A record without
  // "winid" has no winner.
  const bool winner = winid && id.toJson() == winid.toJson();
  GameUtil::DrawHead(img_head, TextOf(data.get("avatar")));
  if (lab_name) lab_name->text = TextOf(data.get("nick"));
  const JsonValue own = m_userInfo.isObject() ? m_userInfo.get("id") : JsonValue();
  const bool mine = own && id.toJson() == own.toJson();
  Show(img_Mine, mine);
  Show(nodBtnAdd, false);
  Show(nodBtnGift, false);

  const JsonValue rankValue = data.get("rank");
  // A rank counts from 1; any other number is no rank.
  const std::int32_t rank = rankValue.isInt() && rankValue.asInt() >= 1 ? rankValue.asInt() : -1;
  // Without a rank only the badge is switched, shown for the winner with the picture it already
  // has; backgrounds, plate and name colour are not touched here.
  if (rank == -1) {
    Show(img_rank, winner);
  } else {
    // Rank 1 takes index 0. A rank beyond the list gives no picture, and the badge is hidden
    // instead of showing an empty image.
    auto badge = Pick(imgWins, rank - 1);
    if (img_rank) img_rank->sprite = badge;
    Show(img_rank, badge != nullptr);
    Show(img_Win, rank == 1);
    Show(img_Lose, rank == 2);
    // Together with the two lines above, exactly one of the three backgrounds is active, so a row
    // filled again drops its former one.
    Show(img_soLose, rank != 1 && rank != 2);
    const bool plate = rank == 1 || rank == 2;
    if (plate && NodGoldban) NodGoldban->sprite = Pick(imgGoldban, rank - 1);
    Show(NodGoldban, plate);
    if (lab_name) lab_name->color = rank == 1 ? Rgb(168, 107, 10) : rank == 2 ? Rgb(75, 117, 165) : Rgb(191, 234, 241);
  }

  const JsonValue gold = data.get("wingold");
  // Only the winner gets an amount: a winner with "wingold" 500 reads "500", while the others, or
  // a winner without "wingold", read "0".
  const std::string prize = winner && gold ? TextOf(gold) : std::string("0");
  if (lab_gold) lab_gold->text = prize;
  // Has to follow the rank block, which may just have shown the plate. A second-placed player who
  // is not the winner gets the plate there and loses it here, because the prize is "0".
  if ((m_sceneScript && m_sceneScript->isFriendRoom()) || prize == "0") Show(NodGoldban, false);

  if (cfg::isPlatTrelk && !mine) {
    JsonValue params = JsonValue::object();
    params.set("openId", data.get("openid"));
    // The callback captures nothing of the row, so an answer that comes after the row is gone does
    // no harm.
    SdkManager::getInstance()->request("isMyFriend", params, [](const JsonValue& infos) {
      Info("ResultListItem isMyFriend infos====" + (infos ? infos.toJson() : std::string("null")));
    });
  }
}

void ResultListItem::onMainClicked() {
  const std::string name = UIWindow::selectedName();
  Info("ResultListItem MainClicked btnname:" + name);
  // Needs a record accepted by setData, since the openid sent to the host comes from it.
  if (!cfg::isPlatTrelk || !m_itemInfo.isObject()) return;
  JsonValue params = JsonValue::object();
  params.set("openId", m_itemInfo.get("openid"));
  if (name == "btn_add") {
    engine::Ref<ResultListItem> self(this);
    // The host answers later, when the row may be destroyed, so the Ref is tested before the
    // answer is passed on.
    SdkManager::getInstance()->request("addMyFriend", params, [self](const JsonValue& infos) {
      if (self) self->reportAddFriend(infos);
    });
  } else if (name == "btn_gift") {
    SdkManager::getInstance()->request("showSendFriendGift", params, nullptr);
  }
}

void ResultListItem::reportAddFriend(const JsonValue& infos) {
  Info("ResultListItem reportAddFriend infos====" + (infos ? infos.toJson() : std::string("null")));
  const JsonValue result = infos.isObject() ? infos.get("result") : JsonValue();
  // Only an explicit boolean false goes on. A true, missing or non-boolean "result" changes
  // nothing and sends nothing.
  if (!result.isBoolean() || result.asBool()) return;
  Show(nodBtnAdd, false);
  JsonValue payload = JsonValue::object();
  payload.set("action", JsonValue("resultaddfriend"));
  NetSocket::getInstance()->send("kaca", payload, false);
  Dialog::show(Dialog::TYPE_TIP, Boxed(std::string("113")));
}

}  // namespace Tessaro::TrevikGame

// Lists the template slots only; m_sceneScript, m_userInfo and m_itemInfo are filled at run time
// by OnEnable and setData.
TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::ResultListItem, "Tessaro.TrevikGame.ResultListItem",
                          .Field("img_bg", &Tessaro::TrevikGame::ResultListItem::img_bg)
                          .Field("img_head", &Tessaro::TrevikGame::ResultListItem::img_head)
                          .Field("img_rank", &Tessaro::TrevikGame::ResultListItem::img_rank)
                          .Field("lab_name", &Tessaro::TrevikGame::ResultListItem::lab_name)
                          .Field("lab_gold", &Tessaro::TrevikGame::ResultListItem::lab_gold)
                          .Field("img_Win", &Tessaro::TrevikGame::ResultListItem::img_Win)
                          .Field("img_Lose", &Tessaro::TrevikGame::ResultListItem::img_Lose)
                          .Field("img_soLose", &Tessaro::TrevikGame::ResultListItem::img_soLose)
                          .Field("img_Mine", &Tessaro::TrevikGame::ResultListItem::img_Mine)
                          .Field("imgWins", &Tessaro::TrevikGame::ResultListItem::imgWins)
                          .Field("imgGoldban", &Tessaro::TrevikGame::ResultListItem::imgGoldban)
                          .Field("NodGoldban", &Tessaro::TrevikGame::ResultListItem::NodGoldban)
                          .Field("nodBtnAdd", &Tessaro::TrevikGame::ResultListItem::nodBtnAdd)
                          .Field("nodBtnGift", &Tessaro::TrevikGame::ResultListItem::nodBtnGift));
