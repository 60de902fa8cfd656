/*
 * Refills request records in place and turns the ids in received records into config rows and
 * toast text. The Reset calls and Rest overwrite the fields they cover, so one request object can
 * serve several sends. Ping values come from LiveHooks::Random, item rows from CfgMgr, and the
 * announcement text from LiveHooks::Ui.
 */
#include "shooter/live/records/SocketPayloads.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "shooter/config/CfgMgr.h"
#include "engine/text/Format.h"
#include "shooter/config/config.pb.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/model/XBackPackageModel.h"

namespace XGame {

void ReqQuery::Rest(std::int32_t monstersFlag, std::int32_t mapitemsFlag, std::int32_t agilitysFlag,
                    std::int32_t attacksFlag, std::int32_t damagesFlag) {
  monsters = monstersFlag;
  mapitems = mapitemsFlag;
  agilitys = agilitysFlag;
  attacks = attacksFlag;
  damages = damagesFlag;
}

std::shared_ptr<const Config::item::Record> QueryItem::Item() const {
  return CfgMgr::GetRecordById(CfgMgr::GetTable<Config::item>(), itemid);
}

std::int32_t QueryItem::CfgId() const {
  const auto row = Item();
  // A missing row also yields 0, so the log line is what tells it apart from a row whose table_id
  // is 0.
  if (!row) {
    engine::Log::Error("the itemId " + std::to_string(itemid) + " is invalid");
    return 0;
  }
  return row->table_id();
}

ReqPing::ReqPing() : t(LiveHooks::Random().Next()) {}

ReqPing& ReqPing::Reset() {
  t = LiveHooks::Random().Next();
  return *this;
}

void ReqGameKaca::Reset(std::string newAction, std::vector<std::string> newInfos) {
  action = std::move(newAction);
  infos = std::move(newInfos);
}

void ReqCastBarrage::Reset(std::int32_t type, std::string msg) {
  infos.type = type;
  infos.msg = std::move(msg);
}

void ReqUseItems::Reset(std::int32_t newCosttype, std::int32_t newItemid, std::int32_t newForceConvert) {
  costtype = newCosttype;
  itemid = newItemid;
  forceConvert = newForceConvert;
}

ReqFrameSync& ReqFrameSync::Reset() {
  // At engine frame 20 this gives 50120.
  fidx = static_cast<std::int32_t>(engine::Time::frameCount() + FrameIndex);
  s = XServerData::FrameState();
  return *this;
}

std::string NotifyTip::Msg() {
  // The cut name is written back to the record, so the full nick is gone after the first call.
  nick = XConfig::SubString(nick, 9);
  return engine::text::Format(LiveHooks::Ui().GetString("announcement"), nick, XBackPackageModel::GetDescStr(itemid));
}

}  // namespace XGame
