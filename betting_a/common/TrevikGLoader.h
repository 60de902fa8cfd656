#pragma once
// The image loader of a family-A game's views: external web images are looked up in a memory
// map that every loader of the game shares, then in the seven-day image file cache, and only
// then downloaded (and stored in both). An answer for an address the loader no longer shows is
// dropped. Addresses like "//cdn/x.png" get "https:" in front; ".webp" images are not shown;
// addresses that are no web addresses (also "HTTP://" in capitals) go to the toolkit's own
// loading.

#include <map>
#include <string>

#include "engine/ui/Widgets.h"

namespace qel::betting_a {

class Game;

class TrevikGLoader : public engine::ui::Loader {
 public:
  explicit TrevikGLoader(Game& game) : game_(game) {}

  // The address after normalisation (also made the loader's address).
  std::string handlerUrl();

 protected:
  void LoadExternal() override;
  void FreeExternal(const engine::ui::TexturePtr&) override {}

 private:
  Game& game_;
};

}  // namespace qel::betting_a
