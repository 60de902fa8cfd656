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
  Persistent::LoadTexture(address, [self, alive, address](engine::ui::TexturePtr texture) {
    if (alive.expired()) return;
    if (texture) {
      if (self->isDisposed() || self->url_ != address) return;
      self->game_.textures()[address] = texture;
      self->OnExternalLoadSuccess(texture);
      return;
    }
    const std::string downloaded = self->url_;
    Request::CreateGetTexture(downloaded, [self, alive, downloaded](const std::vector<uint8_t>& bytes,
                                                                     engine::ui::TexturePtr got) {
      if (alive.expired()) return;
      if (!got || self->isDisposed()) {
        if (!self->isDisposed()) self->OnExternalLoadFailed();
        return;
      }
      if (self->url_ != downloaded) return;
      Persistent::SaveTexture(bytes, downloaded);
      self->game_.textures()[downloaded] = got;
      self->OnExternalLoadSuccess(got);
    });
  });
}

}  // namespace qel::betting_a
