#include "ludo/room/UIWindow.h"

#include <cctype>

#include "engine/canvas/CanvasInput.h"
#include "ludo/shell/Manager.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/cc/director.h"

namespace Tessaro::TrevikGame {

namespace UIWindow {

engine::GameObject* place(const cc::Template& fab, const NodeRef& screen) {
  engine::GameObject* root = screen ? SceneNodeExtension::getChildByName(screen, "root") : nullptr;
  if (!root) {
    Logger::info(Boxed("UIWindow place " + fab.name + ": the screen has no root"));
    return nullptr;
  }
  engine::GameObject* layer = fab.Instantiate(root);
  if (!layer) return nullptr;
  SceneNodeExtension::setPosition(layer, 0, 0);
  SceneNodeExtension::setZIndex(layer, kZIndex);
  layer->SetActive(false);
  return layer;
}

void show(const NodeRef& layer, const std::string& notify, const Boxed& data) {
  if (layer) layer->SetActive(true);
  cc::director::emit(notify, data);
}

void hide(const NodeRef& layer) {
  if (layer) layer->SetActive(false);
}

bool isShown(const NodeRef& layer) { return layer && layer->activeSelf(); }

std::string selectedName() {
  engine::CanvasInput* input = engine::CanvasInput::current();
  engine::GameObject* selected = input ? input->selectedObject() : nullptr;
  return selected ? selected->name() : std::string();
}

std::int32_t toggleValue(const std::string& name) {
  std::size_t i = 0;
  while (i < name.size() && !std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
  if (i == name.size()) return -1;
  std::int64_t value = 0;
  for (; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) {
    value = value * 10 + (name[i] - '0');
    if (value > INT32_MAX) return -1;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace UIWindow

void UIWindowBase::OnEnable() {
  Manager* manager = Manager::current();
  m_screen = manager ? manager->getSceneScript() : nullptr;
  m_subscribed = notifyName();
  if (!m_subscribed.empty()) {
    cc::director::on(m_subscribed, cc::director::Listener::bind(this, &UIWindowBase::Notified));
  }
}

void UIWindowBase::OnDisable() {
  if (!m_subscribed.empty()) {
    cc::director::off(m_subscribed, cc::director::Listener::bind(this, &UIWindowBase::Notified));
  }
  m_subscribed.clear();
}

void UIWindowBase::close() { gameObject()->SetActive(false); }

}  // namespace Tessaro::TrevikGame
