#pragma once
// A family-A table for the payout: chips laid on the areas by the test, a top-5 list, the
// drop sounds with the simulated time at which each flight began, and payout answers.

#include "betting_a/common/Bet.h"
#include "betting_a/common/CardReward.h"
#include "betting_a/common/Hud.h"
#include "betting_a/common/MyRewardPop.h"
#include "betting_a/common/tests/BetFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/List.h"

namespace fama_test {

class RewardTest : public BetTest {
 protected:
  explicit RewardTest(fa::GameKind kind = fa::GameKind::TeenPatti) : BetTest(kind) {}
  void SetUp() override {
    BetTest::SetUp();
    auto& text = *game->locale().data;
    text["reward_waiting"] = kind_ == fa::GameKind::TeenPatti ? "Wait {1}s" : "Wait ";
    text["no_reward"] = "Nobody won";
    game->events().bind(fa::GameEvent::PLAY_BET_AUDIO, this,
                        {engine::ui::HandlerKey(this, "timed sound"), [this](const void*, const std::any& a) {
                           auto& r = std::any_cast<const fa::PLAY_BET_AUDIO&>(a);
                           flights.push_back({r.musicName, Now(), r.delay});
                         }});
  }
  struct Flight {
    std::string sound;
    double at;
    float delay;
  };
  static double Now() { return engine::Time::realtimeSinceStartup(); }
  fa::CardReward& reward() { return game->Instance<fa::CardReward>(); }

  // A chip of `cost` lying on area `pos`, owned by `uid`.
  std::shared_ptr<fa::Bet> Lay(int32_t cost, int32_t pos, const std::string& uid) {
    auto chip = bet().GetBetObj(cost, pos);
    chip->uid = uid;
    const glm::vec2 at = bet().GetBetPoint(Area(pos)->Get("n38"));
    chip->SetXY(at.x, at.y);
    return chip;
  }
  // Shows these players in the top-5 list beside the table.
  void Top5(std::vector<fa::TopRewardInfo> players) {
    data().top5UserList = players;
    if (kind_ == fa::GameKind::Roulette) data().lastTop5UserList = players;
    bet().InitTop5Rewards();
  }
  // The list entry that shows a player, and the "players" entry.
  engine::ui::Node* Entry(const std::string& uid) {
    auto* start = bet().GetCompoentByUid(uid);
    return start ? start->parent() : nullptr;
  }
  engine::ui::Node* Players() { return bet().playersEntry(); }
  std::string Amount(engine::ui::Node* entry) { return Text(fa::Field<engine::ui::Node>(entry, "n24")); }
  bool AmountShown(engine::ui::Node* entry) { return fa::Field<engine::ui::Node>(entry, "n24")->visible(); }
  fa::MyRewardPop* Popup() {
    for (auto& c : engine::ui::Root::Instance()->children()) {
      if (auto* p = dynamic_cast<fa::MyRewardPop*>(c.get())) return p;
    }
    return nullptr;
  }
  std::vector<Flight> Drops(double from = -1) {
    std::vector<Flight> out;
    for (auto& f : flights) {
      if (f.sound == "drop_card" && f.at > from) out.push_back(f);
    }
    return out;
  }
  int Requests(const std::string& endpoint) {
    int n = 0;
    for (auto& r : server.Requests()) n += r.target.find(endpoint) != std::string::npos ? 1 : 0;
    return n;
  }
  // The point a chip's top-left goes to so that its centre ends on `target`.
  static glm::vec2 CentredOn(const fa::Bet& chip, glm::vec2 target) {
    return {target.x - chip.width() * 0.5f, target.y - chip.height() * 0.5f};
  }

  std::vector<Flight> flights;
};

}  // namespace fama_test
