/*
 * Runs sprite-sheet movies from request to stop. getSwf supplies a player and init gives it a
 * movie from a cached sheet; the caller then attaches it, sets onStop and calls play. A finished
 * run and an explicit stop both end in stopHandler, which clears before it calls back. Players
 * must be owned by a shared_ptr, since stopping takes shared_from_this.
 */
#include "betting_b/phoenix/anim/SwfPlayer.h"

#include <algorithm>

namespace betting_b::phoenix {

std::shared_ptr<SwfPlayer> SwfPlayer::getSwf(SwfPlayerCaches& caches, const std::string& sheet,
                                             const std::string& movie) {
  const std::string key = sheet + "|" + movie;
  auto& idle = caches._animationCache[key];
  std::shared_ptr<SwfPlayer> player;
  if (idle.empty()) {
    player = std::make_shared<SwfPlayer>(caches);
  } else {
    player = idle.front();
    idle.erase(idle.begin());
  }
  // Kept out of the constructor because init ends in stop(), whose handler calls
  // shared_from_this(), and that needs an owning shared_ptr to exist already.
  player->init(sheet, movie, key);
  return player;
}

// Players still held elsewhere survive this with their movies; only the caches' own references go.
void SwfPlayer::ClearAll(SwfPlayerCaches& caches) {
  caches._animationCache.clear();
  caches._swfCache.clear();
  caches._animationsCache.clear();
}

void SwfPlayer::init(const std::string& sheet, const std::string& movie, const std::string& key) {
  _key = key;
  if (!_anim) {
    auto found = caches_._swfCache.find(sheet);
    if (found == caches_._swfCache.end()) {
      std::shared_ptr<Swf> loaded = caches_.loadSheet ? caches_.loadSheet(sheet, kSheetFps) : nullptr;
      found = caches_._swfCache.emplace(sheet, std::move(loaded)).first;
    }
    if (found->second) _anim = found->second->createMovie(movie);
    if (!_anim) return;
  }
  _anim->SetScale(1, 1);
  _anim->SetXY(0, 0);
  stop(0, true);
}

SwfPlayer& SwfPlayer::attach(const engine::ui::Ptr<engine::ui::Component>& holder, bool touchable) {
  _graph = holder;
  if (holder && _anim) {
    holder->AddChild(_anim);
    holder->SetTouchable(touchable);
  }
  return *this;
}

SwfPlayer& SwfPlayer::play(bool loop, int frame) {
  if (!_anim) return *this;
  _anim->loop = loop;
  _anim->gotoAndPlay(frame);
  if (!loop && !_anim->hasListeners("complete")) {
    // The player owns the movie and the movie owns this listener, so a shared pointer here would
    // form a cycle. If the player is gone at the last frame, nothing is called.
    std::weak_ptr<SwfPlayer> self = weak_from_this();
    _anim->on("complete", Listener::Keyed(this, [self] {
                if (auto player = self.lock()) player->stopHandler();
              }));
  }
  return *this;
}

SwfPlayer& SwfPlayer::stop(int frame, bool clear) {
  // Overrides the choice made by an earlier onStop, and must be set before the handler reads it.
  _clearOnStop = clear;
  if (_anim) {
    _anim->gotoAndStop(frame, true);
    stopHandler();
  }
  return *this;
}

SwfPlayer& SwfPlayer::onStop(bool clear, std::function<void()> callback) {
  _clearOnStop = clear;
  _cb = std::move(callback);
  return *this;
}

void SwfPlayer::stopHandler() {
  auto keep = shared_from_this();  // a callback may drop the last other reference
  if (_clearOnStop) clear();
  if (_cb) {
    // Runs a copy, so a callback that calls onStop() on this player does not destroy the function
    // being executed.
    const auto cb = _cb;
    cb();
  }
}

SwfPlayer& SwfPlayer::clear() {
  if (auto holder = _graph.lock()) holder->RemoveChildren();
  if (_anim) {
    _anim->SetScale(1, 1);
    _anim->RemoveFromParent();
  }
  if (!_key.empty()) {
    auto idle = caches_._animationCache.find(_key);
    if (idle != caches_._animationCache.end() && !idle->second.empty()) {
      auto self = shared_from_this();
      if (std::find(idle->second.begin(), idle->second.end(), self) == idle->second.end()) idle->second.push_back(self);
    }
  }
  return *this;
}

SwfPlayer& SwfPlayer::fitScreen() {
  // Each axis is scaled on its own: a 720 x 1280 stage gives 1.125 and about 1.33, so proportions
  // can change.
  if (_anim && caches_.actualSize) {
    const auto [w, h] = caches_.actualSize();
    _anim->SetScale(w / kStageWidth, h / kStageHeight);
  }
  return *this;
}

SwfPlayer& SwfPlayer::fitScale(bool toScreen, float width, float height) {
  if (!_anim) return *this;
  const auto [rootW, rootH] = caches_.rootSize ? caches_.rootSize() : std::pair<float, float>(0, 0);
  if (width <= 0) width = rootW;
  if (height <= 0) height = rootH;
  if (toScreen) {
    _anim->SetScale(rootW / kStageWidth, rootH / kStageHeight);
  } else if (width > 0 && height > 0) {
    _anim->SetScale(_anim->width() / width, _anim->height() / height);
  }
  return *this;
}

}  // namespace betting_b::phoenix
