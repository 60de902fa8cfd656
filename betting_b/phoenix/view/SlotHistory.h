#pragma once
// The monster history of the phoenix main view: the history button (`n41`) and its pop-up
// (made at each set-up, and hidden, not destroyed, when closed, so that one serves every show),
// which lists the defeated monsters of one of the four rooms (a tab each): the monster's
// name, picture and total HP, its birth and death dates, the player's damage and reward, and
// every participant's settlement. Set-up prefetches room 100; a show uses the stored answer
// and then asks for the tab's room again.
//
//   SlotHistoryBtnOf<PhoenixGame>::Ins().init(mainView);
//
// History requests hide their errors: a failed one changes nothing. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "betting_b/common/BasePopup.h"
#include "betting_b/phoenix/model/LocalConfigModel.h"
#include "betting_b/phoenix/view/SlotCollect.h"
#include "engine/core/Numbers.h"
#include "engine/ui/List.h"

namespace betting_b::phoenix {

class HistoryPopup : public BasePopup {
 public:
  explicit HistoryPopup(SlotViewParts parts);

  void onClickClose() { hide(); }
  void onControlChange();
  void onItemFunc(int index, engine::ui::Node* item);
  // The window's hide only: the same pop-up serves the next show.
  void hide() override;

  const std::vector<TotalHistoryInfo>& data() const { return _data; }
  engine::ui::List* list() const { return _list; }

 protected:
  void onUpdate(const std::optional<PopupArgs>& args) override;

 private:
  void initUi();
  std::int32_t tabRoom() const;

  SlotViewParts p_;
  std::vector<std::int32_t> betArr;
  engine::ui::List* _list = nullptr;
  std::vector<TotalHistoryInfo> _data;
  std::optional<QueryHistoryInfo> _result;
  engine::ui::Controller* c1 = nullptr;
  engine::RowLimit settlementRows_{"settlement rows"};
  Lifetime life_;
};

class SlotHistoryBtn {
 public:
  SlotHistoryBtn(SlotViewParts parts, const SlotBtn& button) : p_(parts), button_(button) {}
  void init(const engine::ui::Ptr<engine::ui::Component>& mainView);
  void doLogic();
  void getRanking();

  const std::shared_ptr<HistoryPopup>& popup() const { return _historyPopup; }

 private:
  void show();

  SlotViewParts p_;
  const SlotBtn& button_;
  engine::ui::Ptr<engine::ui::Component> _slot;
  std::shared_ptr<HistoryPopup> _historyPopup;
  Lifetime life_;
};

template <class Game>
struct SlotHistoryBtnOf {
  static SlotHistoryBtn& Ins() {
    static SlotHistoryBtn& c =
        *std::make_unique<SlotHistoryBtn>(SlotPartsOf<Game>(), SlotControlsOf<Game>::Ins().button).release();
    return c;
  }
};

}  // namespace betting_b::phoenix
