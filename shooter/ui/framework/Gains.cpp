/*
 * Checks each value an answer grants against the Holdings rules before handing it to UIHelper,
 * which changes the player data. Every check starts from the success flag fixed at construction,
 * so after a refused answer nothing is credited and the Holdings checks, with their warnings, are
 * not even reached.
 */
#include "shooter/ui/framework/Gains.h"

#include "shooter/core/data/Holdings.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

Gains::Gains(bool success, std::string what) : success_(success), what_(std::move(what)) {}

bool Gains::Refuse() {
  // The tip comes once per Gains, however many totals are refused; the constant false lets Accepts
  // return this call directly.
  if (!tipped_) UIHelper::DataErrTips();
  tipped_ = true;
  return false;
}

bool Gains::Accepts(std::int32_t kind, std::int64_t total) {
  if (!success_) return false;
  if (!Holdings::AcceptTotal(kind, total, what_ + "'s " + Holdings::KindName(kind))) return Refuse();
  return true;
}

bool Gains::Total(std::int32_t kind, std::int64_t total, engine::ui::Node* from) {
  if (!Accepts(kind, total)) return false;
  // Read before SetTotal overwrites it, since the flight depends on the old value: held 100 and
  // total 150 flies, total 80 is only set.
  const auto held = UIHelper::HeldTotal(kind);
  if (from && held && total > *held && (kind == Msg::GR_Gold || kind == Msg::GR_Gem || kind == Msg::GR_Power)) {
    UiNeighbours::flyRewardAnim(kind, total, from);
  }
  UIHelper::SetTotal(kind, total);
  return true;
}

bool Gains::Add(std::int32_t kind, std::int64_t amount, engine::ui::Node* from) {
  // Unlike a refused total, a refused amount shows the player no tip.
  if (!success_ || !Holdings::AcceptAmount(kind, amount, what_)) return false;
  UIHelper::AddItemDataWithAnim(kind, amount, from);
  return true;
}

bool Gains::Id(std::int64_t id, std::string_view record) const {
  return success_ && Holdings::AcceptId(id, what_ + ": " + std::string(record));
}

bool Gains::Count(std::int64_t count, std::string_view record, std::string_view unit) const {
  return success_ && Holdings::AcceptCount(count, what_ + ": " + std::string(record), unit);
}

bool Gains::Record(const Msg::Member& record) const { return success_ && Holdings::AcceptRecord(record, what_); }
bool Gains::Record(const Msg::MemberSkin& record) const { return success_ && Holdings::AcceptRecord(record, what_); }
bool Gains::Record(const Msg::Equipment& record) const { return success_ && Holdings::AcceptRecord(record, what_); }
bool Gains::Record(const Msg::Leader& record) const { return success_ && Holdings::AcceptRecord(record, what_); }

}  // namespace XGame
