/*
 * Implements chip selection, timers, winner rows and coin flights for the boards. The functions
 * keep no state of their own: a board passes in its chips, selection, bet and pool, and they are
 * changed in place. Work that runs later, from a timer, a tap, a download or a tween, checks a
 * life token first, because the board may have gone by then.
 */
#include "betting_b/common/BoardParts.h"

#include <charconv>
#include <memory>
#include <string>
#include <utility>

#include "betting_b/common/BoardValues.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/UILayer.h"
#include "engine/ui/UiTweens.h"

namespace betting_b::board {

namespace ui = engine::ui;

namespace {

// `callback` as a timer's, run only while `life`'s owner is there.
TimerCallback TimerWhileAlive(const Lifetime& life, std::function<void()> callback) {
  // Captures a token rather than the Lifetime itself: the token shares the flag, so it can still
  // be read after the owner has gone.
  return [alive = life.token(), callback = std::move(callback)](double) {
    if (alive.alive()) callback();
  };
}

}  // namespace

std::int64_t SetTimeout(GameContext& context, const Lifetime& life, std::function<void()> callback, std::int32_t ms) {
  return TimerComponent::SetTimeout(context.timer(), TimerWhileAlive(life, std::move(callback)), ms);
}

std::int64_t SetInterval(GameContext& context, const Lifetime& life, std::function<void()> callback, std::int32_t ms) {
  return TimerComponent::SetInterval(context.timer(), TimerWhileAlive(life, std::move(callback)), ms);
}

glm::vec2 BankerPos(GameContext& context) { return {static_cast<float>(context.uiLayer().ACTUAL_WIDTH() / 2), -100.f}; }

void SelectChip(const GameContext& context, const std::vector<ui::Button*>& chips, ui::Button*& selected,
                std::size_t index, std::int64_t& bet) {
  if (index >= chips.size() || !chips[index]) return;
  ui::Button* btn = chips[index];
  if (selected && selected != btn) selected->SetSelected(false);
  selected = btn;
  btn->SetSelected(true);
  std::int64_t value = 0;
  const std::string& text = btn->customData();
  // Text that does not start with a number, or a number too large, leaves value at 0, so the bet
  // stays as it was although the chip is now selected. "50" gives 50.
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value > 0) {
    bet = value;
    context.log("[BetView]下注额更新:" + std::to_string(value));
  }
}

void OpenChips(const std::vector<ui::Button*>& chips, const ui::Button* selected, bool open, const void* owner,
               const Lifetime& life, const std::function<void(std::size_t)>& pick) {
  for (std::size_t i = 0; i < chips.size(); ++i) {
    ui::Button* btn = chips[i];
    if (!btn) continue;
    // Both branches use the same key, so closing removes exactly the handler that opening added.
    const ui::HandlerKey key{owner, "chip"};
    if (open) {
      btn->SetEnabled(true);
      btn->SetSelected(btn == selected);
      LifeToken alive = life.token();
      // The index and pick are copied, since the handler outlives this call and a reference to
      // either would dangle.
      btn->onClick().Add(key, [alive, i, pick] {
        if (alive.alive()) pick(i);
      });
    } else {
      btn->onClick().Remove(key);
      btn->SetEnabled(false);
      btn->SetSelected(false);
    }
  }
}

void ShowWinner(const DynValue& winners, int index, ui::TextField* name, ui::Loader* avatar, HttpDownload& (*download)(),
                const Lifetime& life) {
  if (index < 0 || static_cast<std::size_t>(index) >= winners.Size()) return;
  const DynValue winner = winners.At(static_cast<std::size_t>(index));
  // An entry that is not an object blanks the name but leaves the picture alone.
  if (name) name->SetText(winner.IsObject() ? TextOf(winner.Get("username")) : "");
  if (!winner.IsObject() || !download) return;
  const std::string url = TextOf(winner.Get("avatar"));
  if (url.empty() || !avatar) return;
  // Held weakly, as the row may be gone when the download ends.
  std::weak_ptr<ui::Node> target = avatar->shared_from_this();
  LifeToken alive = life.token();
  download().DownloadNTexture(url, [target, alive](const ui::TexturePtr& texture) {
    auto loader = std::dynamic_pointer_cast<ui::Loader>(target.lock());
    // A picture that cannot be had leaves the one shown.
    if (texture && alive.alive() && loader && !loader->isDisposed()) loader->SetTexture(texture);
  });
}

void FlyCoin(GameContext& context, CoinPool& pool, const Lifetime& life, const ui::NodePtr& coin, glm::vec2 start,
             glm::vec2 end, float seconds, std::int32_t delay, std::function<void()> started) {
  // Read at planning time: if the pool is reset during the delay, its epoch no longer matches and
  // fly returns without touching the coin.
  const std::uint64_t epoch = pool.epoch();
  std::weak_ptr<ui::Node> weak = coin;
  // Holds pool and life by reference, so the pool must live as long as life's owner. In the
  // delayed case SetTimeout checks the token before fly runs and uses either.
  auto fly = [&pool, &life, weak, start, end, seconds, epoch, started = std::move(started)] {
    auto c = weak.lock();
    if (!c || c->isDisposed() || epoch != pool.epoch()) return;
    pool.placeAt(c.get(), start);
    LifeToken alive = life.token();
    ui::UiTweens::Move(c.get(), pool.toLayer(end), seconds)->SetEase(engine::Ease::OutQuart)->OnComplete([&pool, weak, alive] {
      auto moved = weak.lock();
      if (!alive.alive() || !moved) return;
      // The fade has to start from full opacity, whatever alpha the coin had in flight.
      moved->SetAlpha(1);
      ui::UiTweens::Fade(moved.get(), 0, 0.5f)->SetEase(engine::Ease::OutQuart)->OnComplete([&pool, weak, alive] {
        // The coin goes back only after the fade, so the pool cannot hand it out while it is still
        // visible.
        if (auto faded = weak.lock(); faded && alive.alive()) pool.free(faded);
      });
    });
    if (started) started();
  };
  if (delay == 0) {
    // Runs within this call, so the coin is already placed at its start when FlyCoin returns.
    fly();
  } else {
    SetTimeout(context, life, fly, delay);
  }
}

}  // namespace betting_b::board
