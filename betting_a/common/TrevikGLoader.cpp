#include "betting_a/common/TrevikGLoader.h"

#include "betting_a/common/Game.h"
#include "betting_a/common/Persistent.h"
#include "betting_a/common/Request.h"

namespace qel::betting_a {
namespace {
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

std::string TrevikGLoader::handlerUrl() {
  if (url_.find("//") != std::string::npos && url_.find("http:") == std::string::npos &&
      url_.find("https:") == std::string::npos) {
    url_ = "https:" + url_;
  }
  return url_;
}

void TrevikGLoader::LoadExternal() {
  const std::string address = handlerUrl();
  if (EndsWith(address, ".webp")) return;
  if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) {
    Loader::LoadExternal();
    return;
  }
  auto& cached = game_.textures();
  if (auto it = cached.find(address); it != cached.end()) {
    OnExternalLoadSuccess(it->second);
    return;
  }
  auto self = std::static_pointer_cast<TrevikGLoader>(shared_from_this());
  std::weak_ptr<void> alive = game_.aliveToken();
  // A picture, or its failure, is taken only while the game runs and the loader still asks for
  // its address: one that ends after the address changed (the seat's player changed) or the
  // game quit changes nothing.
  auto asked = [self, alive, address] { return !alive.expired() && !self->isDisposed() && self->url_ == address; };
  Persistent::LoadTexture(address, [self, asked, address](engine::ui::TexturePtr texture) {
    if (!asked()) return;
    if (texture) {
      self->game_.textures()[address] = texture;
      self->OnExternalLoadSuccess(texture);
      return;
    }
    Request::CreateGetTexture(address, [self, asked, address](const std::vector<uint8_t>& bytes,
                                                              engine::ui::TexturePtr got) {
      if (!asked()) return;
      if (!got) {
        self->OnExternalLoadFailed();
        return;
      }
      Persistent::SaveTexture(bytes, address);
      self->game_.textures()[address] = got;
      self->OnExternalLoadSuccess(got);
    });
  });
}

}  // namespace qel::betting_a
