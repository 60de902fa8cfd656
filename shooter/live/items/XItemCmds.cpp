/*
 * Carries cards between the player, the live server and the battle. XUseItemsCmd handles the
 * answer to a card use: it takes over the new card counts and balances first, then reports success
 * or asks the user about a diamond cost, which XBackPackageModel resends. XQueryCmd asks what the
 * viewers sent and hands the answer on, gifts to the queues of XBuffModel, monsters and map items
 * to the frame hook. A bullet comment from the host goes out again as a server command.
 */
#include "shooter/live/items/XItemCmds.h"

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/text/Format.h"
#include "shooter/config/config.pb.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/model/XBackPackageModel.h"
#include "shooter/live/model/XBuffModel.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/sdk/HostCmds.h"

namespace XGame {
namespace {

void FourCardOk() {
  if (auto* backpack = XBackPackageModel::Ins()) backpack->SendFourCardOk();
}
void FourCardFaild() {
  if (auto* backpack = XBackPackageModel::Ins()) backpack->SendFourCardFaild();
}

void OpenWallet(std::int32_t type) {
  auto req = std::make_shared<ReqOpenWallet>();
  req->type = type;
  std::make_shared<XOpenWalletCmd>()->Send(req);
}

}  // namespace

// A negative amount leaves that balance out: gold -1 with roomcard 5 sends the single entry {1,
// 5}. An amount of 0 is a real balance and is sent.
void SendRefreshWallet(std::int64_t gold, std::int64_t roomcard) {
  auto req = std::make_shared<ReqRefreshWallet>();
  if (gold >= 0) req->balance.push_back(Balance{0, gold});
  if (roomcard >= 0) req->balance.push_back(Balance{1, roomcard});
  if (req->balance.empty()) return;
  std::make_shared<XRefreshWalletCmd>()->Send(req);
}

std::string XUseItemsCmd::Path() const { return XConfig::Socket::UseItems; }

void XUseItemsCmd::RefreshPorpData(const RespUseItems& resp) {
  engine::Log::Info(engine::text::Format("使用卡牌成功，刷新卡牌数据：{0}", resp.ToJson()));
  // An answer without card updates touches neither the user's cards nor the HUD's backpack list.
  if (resp.prop_update.empty()) return;
  if (auto* user = XUserModel::Ins()) user->UpdateProps(resp.prop_update, false, "the use-items answer");
  LiveHooks::Hud().SendBackCardOk();
}

void XUseItemsCmd::OnResponse(RespUseItems& resp) {
  // m_req may be null; a default request then stands in, so the code below can read costtype and
  // forceConvert without a check.
  const ReqUseItems req = m_req ? *m_req : ReqUseItems{};
  engine::Log::Info(engine::text::Format("use item req >>> type:{0}  itemid:{1} force:{2}", req.costtype, req.itemid,
                                         req.forceConvert));
  RefreshPorpData(resp);
  if (!resp.info_update.IsDefault()) SendRefreshWallet(resp.info_update.gold, resp.info_update.roomcard);
  // A costtype of 2 is reported through SendBackCardOk, any other value through the selected one
  // of the four slots.
  const bool fromBackpack = req.costtype == 2;
  // Nothing is left to ask when the request was already forced or no diamonds are due. With
  // forceConvert 0 and needReduceDiamond 20, control goes on to the prompt below.
  if (req.forceConvert != 0 || resp.costInfo.needReduceDiamond < 1) {
    if (fromBackpack) {
      LiveHooks::Hud().SendBackCardOk();
    } else {
      FourCardOk();
    }
    return;
  }
  auto& ui = LiveHooks::Ui();
  // The slot gets its result from the user's choice here, not from the answer. The callbacks hold
  // fromBackpack by value because they can run after this method has returned and req is gone.
  ui.ShowTips(
      ui.GetString("cost_diamond_txt"), TipsType::TwoBtn,
      [fromBackpack] {
        if (auto* backpack = XBackPackageModel::Ins()) backpack->CostDiamondAgain();
        if (!fromBackpack) FourCardOk();
      },
      [fromBackpack] {
        if (!fromBackpack) FourCardFaild();
      },
      true);
}

void XUseItemsCmd::OnError(std::int32_t code, const std::string& message) {
  engine::Log::Info(engine::text::Format("使用卡牌失败：code:{0}  msg:{1}", code, message));
  // A null m_req counts as a slot card, so the failure still reaches the HUD.
  if (!(m_req && m_req->costtype == 2)) FourCardFaild();
  auto& ui = LiveHooks::Ui();
  // Codes 1004 and 1003 offer to open the wallet, with type 1 and type 0. Other unlisted codes
  // show no tip and leave just the log line and, for a slot card, its failed state.
  switch (code) {
    case 1007:
      ui.ShowTips(ui.GetString("dating_pub_tip_101"), TipsType::OneBtn, nullptr, nullptr, false);
      break;
    case 1004:
      ui.ShowTips(ui.GetString("dating_pub_tip_58"), TipsType::TwoBtn, [] { OpenWallet(1); }, nullptr, false);
      break;
    case 1003:
      ui.ShowTips(ui.GetString("dating_pub_tip_57"), TipsType::TwoBtn, [] { OpenWallet(0); }, nullptr, false);
      break;
    default:
      break;
  }
}

std::string XUseFreeItemsCmd::Path() const { return XConfig::Socket::UseFreeItems; }

void XUseFreeItemsCmd::OnResponse(RespUseFreeItems& resp) {
  engine::Log::Info("免费卡牌服务器回调" + std::to_string(resp.itemid));
  LiveHooks::Hud().CoundownFreeCard();
}

void XUseFreeItemsCmd::OnError(std::int32_t code, const std::string& message) {
  engine::Log::Info(engine::text::Format("<socket> {0} error {1}, {2}", Path(), code, message));
  // The HUD hears of the failure whatever the code is; of the two codes told apart below, 1006
  // also shows a tip while 2007 is just logged.
  LiveHooks::Hud().SendFreeFaild(0);
  if (code == 2007) {
    engine::Log::Info("冷却时间未到");
  } else if (code == 1006) {
    engine::Log::Info("弹幕卡不足");
    auto& ui = LiveHooks::Ui();
    ui.ShowTips(ui.GetString("dating_pub_tip_110"), TipsType::OneBtn, nullptr, nullptr, false);
  }
}

std::string XQueryCmd::Path() const { return XConfig::Socket::Query; }

void XQueryCmd::SendQuery() {
  auto& frame = LiveHooks::Frame();
  auto& room = LiveHooks::Room();
  auto cmd = New();
  // With 5 viewer monsters and a room limit of 5, 5 < 5 fails and the first flag is 0; with 4 it
  // is 1. The props follow the same test.
  cmd->Request().Rest(frame.ViewerMonsterCount() < room.LimitMonster() ? 1 : 0,
                      frame.ViewerPropCount() < room.LimitProp() ? 1 : 0, 1, 1, 1);
  cmd->Send();
}

void XQueryCmd::OnResponse(RespQuery& resp) {
  auto& ques = resp.ques;
  // What viewers sent is spawned and buffed: at most the row limit of each list.
  for (auto* list : {&ques.monsters, &ques.mapitems, &ques.agilitys, &ques.attacks, &ques.damages}) {
    engine::RowLimit("the viewers' units").cut(*list, "<live> the query answer: ");
  }
  if (!ques.monsters.empty()) engine::Log::Warning(engine::text::Format("Ques {0}", resp.ToJson()));
  auto* buffs = XBuffModel::Ins();
  const struct {
    std::vector<QueryItem>& list;
    const char* what;
    EBuffType kind;
  } gifts[] = {
      {ques.agilitys, "-------------使用了灵活道具", EBuffType::ChiBang},
      {ques.attacks, "-------------使用了祝福道具", EBuffType::ZhuFu},
      {ques.damages, "-------------使用了诅咒道具", EBuffType::ZuZhou},
  };
  for (const auto& gift : gifts) {
    if (gift.list.empty()) continue;
    engine::Log::Info(gift.what + std::to_string(gift.list.size()));
    // Without a buff model the gifts are logged and then dropped, since nothing here keeps them
    // for a later frame.
    if (buffs) buffs->PushBuffs(gift.kind, gift.list);
  }
  auto& frame = LiveHooks::Frame();
  // Monsters and map items are handed over together, and only while the anchor model exists;
  // otherwise this answer's items go no further.
  if (frame.HasAnchorModel() && (!ques.monsters.empty() || !ques.mapitems.empty())) {
    frame.AddItems(ques.monsters, ques.mapitems);
  }
  frame.SetQueueLength(resp.length);
}

std::string XCastBarrageCmd::Path() const { return XConfig::Socket::CastBarrage; }

std::string XGameKacaCmd::Path() const { return XConfig::Socket::GameKaca; }

void XGameKacaCmd::SendSelect(std::int32_t slot) {
  auto cmd = New();
  // Only slot 0 takes the free name; 3 and even -1 go out as "OnClickPropItem".
  cmd->Request().Reset(slot == 0 ? "OnClickFreePropItem" : "OnClickPropItem", {});
  cmd->Send();
}

void XGameBarrageNotifyCmd::OnNotify(NotifyGameBarrage& notify) {
  // Both fields must be 0 to pass, so the type copied into the request below is 0 as well.
  if (notify.state != 0 || notify.type != 0) return;
  engine::Log::Warning(engine::text::Format("send barrage {0}", notify.ToJson()));
  auto cmd = XCastBarrageCmd::New();
  cmd->Request().Reset(notify.type, notify.text);
  cmd->Send();
}

}  // namespace XGame
