#pragma once
// The one door through which what an answer of the main server gives the player reaches the
// player data, so that every answer keeps the same rules (Holdings.h):
// - only an answer that arrived and that the server reports as a success changes what the
//   player holds: a refusal, or a request that got no answer, leaves every total, count and
//   record as it was (the caller shows its tip). The progress and times that an answer
//   carries whatever its result (the home gift's gifts taken and next time, the talent
//   star's ads left, the event quest's pass score) the caller applies from every answer that
//   arrived, before it reads the result;
// - a total (gold, gems, stamina, power, keys, tokens) outside 0 .. its kind's top is refused:
//   a warning and the data-error tip, the total kept;
// - an amount below 0 credits nothing, and a sum ends at its kind's top (a warning);
// - a record id below 1 files nothing, and a count of pieces or tokens below 0 credits none
//   (a warning);
// - a list of the answer is taken up to the row limit (engine::RowLimit: the first cut
//   logged).
//
//   Gains gains(result, "ChooseCaptainWindow: the captain purchase");
//   if (!gains) {                               // not answered, or not a success
//     UIHelper::DataErrTips();
//     co_return;
//   }
//   gains.Total(Msg::GR_Gem, result.value.curgem());
//   for (const auto& reward : gains.Rows(answer.rewards(), "the rewards")) gains.Add(reward.type(), reward.num(), icon);
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Numbers.h"
#include "shooter/core/requests/RequestResult.h"

namespace engine::ui {
class Node;
}

namespace Msg {
class Equipment;
class Leader;
class Member;
class MemberSkin;
}  // namespace Msg

namespace XGame {

class Gains {
 public:
  // What the answer of `result` gives: a success as Succeeded reads it. `what` names the
  // screen and the answer in the log.
  template <class V>
  Gains(const RequestResult<V>& result, std::string what) : Gains(Succeeded(result), std::move(what)) {}
  // A result whose success the caller reads itself (an answer without a result code whose
  // numbers say it, a flag it was handed).
  Gains(bool success, std::string what);

  explicit operator bool() const { return success_; }
  const std::string& what() const { return what_; }

  // The total of `kind` (Msg::GameResType) becomes `total`, from a success only. A total
  // outside 0 .. the kind's top is refused: a warning and the data-error tip (once per
  // answer), and false. With `from`, a total above what is held flies from it to the top bar.
  bool Total(std::int32_t kind, std::int64_t total, engine::ui::Node* from = nullptr);
  // Whether Total would take `total` (a warning and the tip when not); nothing changes. For
  // an answer whose totals go together: none is applied unless every one is taken.
  bool Accepts(std::int32_t kind, std::int64_t total);
  // Adds `amount` of `kind` from a success only, flying from `from`: an amount below 0
  // credits nothing (a warning and false), a sum ends at the kind's top. The kinds without a
  // total (pieces, skins, captains, equipment) send their change event, as the rewards'
  // grant does.
  bool Add(std::int32_t kind, std::int64_t amount, engine::ui::Node* from = nullptr);

  // From a success only: the record id can be filed (1 or more; a warning otherwise).
  bool Id(std::int64_t id, std::string_view record) const;
  // From a success only: the count of pieces or tokens can be credited (not below 0).
  bool Count(std::int64_t count, std::string_view record, std::string_view unit) const;
  // From a success only: a record of the answer can be stored as it is (Holdings.h:
  // AcceptRecord): its id 1 or more, no count below 0.
  bool Record(const Msg::Member& record) const;
  bool Record(const Msg::MemberSkin& record) const;
  bool Record(const Msg::Equipment& record) const;
  bool Record(const Msg::Leader& record) const;

  // The entries of a list of the answer that count: none from a refusal, else at most
  // `limit` of them from the start (the first cut logged once per Gains, naming `list`).
  template <class List>
  auto Rows(const List& list, std::string_view name, std::size_t limit = engine::RowLimit::kListRows) const {
    std::size_t n = 0;
    if (success_) {
      engine::RowLimit rows(what_ + ": " + std::string(name), limit);
      n = rows.of(list.size());
    }
    return Taken<decltype(list.begin())>{list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n)};
  }

  // The entries Rows takes, in list order.
  template <class It>
  struct Taken {
    It first, last;
    It begin() const { return first; }
    It end() const { return last; }
    std::size_t size() const { return static_cast<std::size_t>(last - first); }
    bool empty() const { return first == last; }
  };

 private:
  bool Refuse();

  bool success_;
  std::string what_;
  bool tipped_ = false;
};

}  // namespace XGame
