/*
 * Places window layers under a screen, opens and closes them, wires their buttons and toggles, and
 * gives the windows a base that ties a listener to their active time. A layer from place stays
 * inactive until show activates it and emits its event. UIWindowBase subscribes in OnEnable and
 * passes the event's data to onNotify, until OnDisable unsubscribes.
 */
#include "ludo/room/UIWindow.h"

#include <cctype>

#include "engine/canvas/CanvasInput.h"
#include "engine/core/World.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/Player.h"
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

// The order matters: activation lets the window's OnEnable subscribe, and an event emitted before
// that would miss it.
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

// Digits after the first run don't count: "tab12_3" gives 12.
std::int32_t toggleValue(const std::string& name) {
  std::size_t i = 0;
  while (i < name.size() && !std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
  if (i == name.size()) return -1;
  std::int64_t value = 0;
  for (; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) {
    value = value * 10 + (name[i] - '0');
    // Tested after each digit, so the 64-bit value can't overflow however long the run is;
    // 2147483648 already gives -1.
    if (value > INT32_MAX) return -1;
  }
  return static_cast<std::int32_t>(value);
}

namespace {

// A node counts as within itself, so a skipped object's own button is skipped too. A null ancestor
// matches nothing, so null entries in the skip list do no harm.
bool Within(const engine::GameObject* node, const engine::GameObject* ancestor) {
  for (; node && ancestor; node = node->parent()) {
    if (node == ancestor) return true;
  }
  return false;
}

}  // namespace

void connectButtons(engine::GameObject* root, const std::function<void()>& onClick,
                    std::initializer_list<const engine::GameObject*> skip, engine::Connections& into) {
  if (!root) return;
  for (engine::CanvasButton* button : root->GetComponentsInChildren<engine::CanvasButton>(true)) {
    bool skipped = false;
    for (const engine::GameObject* s : skip) skipped = skipped || Within(button->gameObject(), s);
    if (!skipped) into += button->onClick.Connect(onClick);
  }
}

void connectToggles(engine::CanvasToggleGroup* group, const std::function<void(engine::CanvasToggle&)>& onChange,
                    engine::Connections& into) {
  if (!group) return;
  for (engine::CanvasToggle* toggle : group->gameObject()->GetComponentsInChildren<engine::CanvasToggle>(true)) {
    // Joining comes before connecting, so a value change caused by the joining can't reach this
    // handler.
    if (toggle->group() != group) toggle->SetGroup(group);
    engine::Ref<engine::CanvasToggle> ref(toggle);
    // The new value is dropped and onChange also runs when a toggle goes off, so the handler must
    // read the toggle's state itself.
    into += toggle->onValueChanged.Connect([ref, onChange](bool) {
      if (ref) onChange(*ref);
    });
  }
}

void destroyChildren(engine::GameObject* node) {
  if (!node) return;
  // The children are copied first because destroying one changes the list being walked.
  std::vector<engine::Ref<engine::GameObject>> children;
  for (const auto& child : node->children()) children.emplace_back(child.get());
  for (auto& child : children) {
    if (child) engine::World::DestroyImmediate(child.get());
  }
}

std::string itemCount(const std::string& id) {
  Player* player = Player::current();
  JsonValue count = player ? player->getPropByKey(id, "itemn") : JsonValue();
  if (count.isInt() || count.isLong()) return std::to_string(count.asLong());
  if (count.isString() && !count.asString().empty()) return count.asString();
  return "0";
}

}  // namespace UIWindow

void UIWindowBase::OnEnable() {
  Manager* manager = Manager::current();
  m_screen = manager ? manager->getSceneScript() : nullptr;
  // The name is kept so that OnDisable unsubscribes exactly what was subscribed, even if
  // notifyName() answers differently by then.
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
