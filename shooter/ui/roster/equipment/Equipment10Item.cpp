/*
 * Carries one purchase from the tap to the opened cards. OnBuy checks the price against the
 * player's gems and starts OpenAsync, which asks the server with the UI locked. An accepted answer
 * is applied in order: gem total, new pieces into the shared equipment map, one change notice,
 * then the pack window with the same pieces shuffled.
 */
#include "shooter/ui/roster/equipment/Equipment10Item.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "shooter/battle/Random.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/progression/shop/OpenPackWindowData.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

constexpr const char* kName = "Equipment10Item";
constexpr int kOfferQuality = 5;
constexpr int kEquipmentCards = 2;

void Warn(const std::string& text) { engine::Log::Warning(std::string(kName) + ": " + text); }

}  // namespace

void Equipment10Item::ConstructFromDesign(const ui::ItemDesign& design) {
  ui::Component::ConstructFromDesign(design);
  const auto rd = UIHelper::GetConfigRd();
  if (rd) {
    UIHelper::SetText(this, "value", std::to_string(rd->equipment10_pre_cost()));
    UIHelper::SetText(this, "n18.costValue", std::to_string(rd->equipment10_cost()));
  }
  // The tap is bound even without a tuning row; OnBuy reads the row again and stops if it is
  // missing.
  if (const auto buy = GetChild("n18")) buy->onClick().Add({this, kName}, [this] { OnBuy(); });
}

void Equipment10Item::OnBuy() {
  const auto rd = UIHelper::GetConfigRd();
  if (!rd) return;  // logged by the helper
  // This check only spares a pointless request; the server's answer still decides, and OpenAsync
  // handles a refusal.
  if (!UIHelper::CheckGem(rd->equipment10_cost())) return;
  SoundHelper::PlayBtnOnSound();
  engine::StartRoutine(OpenAsync());
}

engine::Routine Equipment10Item::OpenAsync() {
  MainClient* client = MainClient::Ins();
  if (!client) {
    Warn("no main client; nothing is drawn");
    co_return;
  }
  // Each exit from here on has to call UnLock, as the failure branch and the end do. The return
  // without a client comes before the lock and needs none.
  UIHelper::Lock(true);
  auto ask = client->IOpenEquipment10();
  const auto result = co_await ask;
  const Msg::OpenEquipment10A& a = result.value;
  // A refusal or a lost link changes nothing: its gems (0 when it leaves them out) are not
  // the player's.
  Gains gains(result, kName);
  if (!gains) {
    // An answered refusal is told to the player, while a missing answer is only logged.
    if (result.answered) {
      UIHelper::ShowTipsWithErrSound(LanguagesTool::GetString("gem_not_enough"));
    } else {
      Warn("the draw had no answer; the gems and pieces stay as they were");
    }
    UIHelper::UnLock();
    co_return;
  }
  gains.Total(Msg::GR_Gem, a.curgem());
  auto& pieces = GameData::AllEquipment();
  // Holds pointers, not copies, so the rows must stay alive until data.Rewards is filled below.
  std::vector<const Msg::Equipment*> left;  // the pieces shown: each with an id, held already or not
  for (const Msg::Equipment& piece : gains.Rows(a.equipments(), "the drawn pieces")) {
    if (!UIHelper::AcceptId(piece.id(), std::string(kName) + ": a drawn piece came with id") || !gains.Record(piece)) continue;
    left.push_back(&piece);
    // Tested after the piece joined the shown ones: a held id still appears in the pack, but its
    // existing entry is not overwritten.
    if (pieces.count(piece.id())) {
      Warn("the drawn piece " + std::to_string(piece.id()) + " is held already; it is not filed again");
      continue;
    }
    pieces[piece.id()] = ExEquipment(piece);
  }
  // Called once after the loop, when the map already holds all the new pieces.
  GameData::EquipmentChanged();
  OpenPackWindowData data;
  data.q = kOfferQuality;
  data.type = kEquipmentCards;
  while (!left.empty()) {
    // Draws without repeats: with three pieces left k is 0, 1 or 2, and the chosen one is erased
    // before the next draw, until none remain.
    const auto k = static_cast<std::size_t>(Random::Range(0, static_cast<std::int32_t>(left.size())));
    data.Rewards.emplace_back(*left[k]);
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
  }
  UiNeighbours::openPackWindow(data);
  UIHelper::UnLock();
}

}  // namespace XGame
