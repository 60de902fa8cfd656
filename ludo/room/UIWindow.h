#pragma once
// The window pattern of the Ludo voice room (lobby and match windows): a window is a component
// on an object copied from its template. The owning screen places the copy once (under its
// child "root", at (0, 0), draw order 1, inactive), keeps it, and shows it by activating it and
// then emitting the window's notify event with the window's data; the window, while active,
// listens to that event and fills itself from the data. A window closes by deactivating itself.
//
//   engine::GameObject* layer = UIWindow::place(*fab, screen->gameObject());
//   UIWindow::show(layer, "notify_event_audio_rule", Boxed(JsonValue()));
//
//   class WinRule : public UIWindowBase {
//     std::string notifyName() const override { return "notify_event_audio_rule"; }
//     void onNotify(const Boxed& data) override { ... }
//   };
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/cc/resources.h"

namespace Tessaro::TrevikGame {

namespace UIWindow {

using NodeRef = engine::Ref<engine::GameObject>;

// Draw order of a placed window among the children of "root".
constexpr std::int32_t kZIndex = 1;

// A copy of the template under the screen's child "root" at (0, 0), draw order 1, inactive.
// None (logged) when the screen has no "root".
engine::GameObject* place(const cc::Template& fab, const NodeRef& screen);
// Activates the layer when there is one, then emits notify with data (also without a layer:
// a window may live elsewhere).
void show(const NodeRef& layer, const std::string& notify, const Boxed& data);
// Deactivates the layer when there is one.
void hide(const NodeRef& layer);
// The layer exists and is active.
bool isShown(const NodeRef& layer);
// The name of the control currently selected in the UI input ("" when none).
std::string selectedName();
// The value of a toggle named with a number ("toggle3" → 3): the first run of digits; -1 when
// the name holds none.
std::int32_t toggleValue(const std::string& name);

// The window's one click handler on every button below root (root's own included), but those
// inside the skipped subtrees (row and entry templates, lists of entries that handle their own
// clicks). The connections end with `into`.
void connectButtons(engine::GameObject* root, const std::function<void()>& onClick,
                    std::initializer_list<const engine::GameObject*> skip, engine::Connections& into);
// The toggles below the group's object join the group, and a change of any of them calls
// onChange with that toggle.
void connectToggles(engine::CanvasToggleGroup* group, const std::function<void(engine::CanvasToggle&)>& onChange,
                    engine::Connections& into);
// Destroys every child of node at once (so a list filled again in the same frame holds only
// its new entries); nothing without a node.
void destroyChildren(engine::GameObject* node);
// The user's count of an item of the player's item table ("itemn" of item id) as text; "0"
// when the user holds none.
std::string itemCount(const std::string& id);

}  // namespace UIWindow

// Base of a window component: subscribes to its notify event (with itself as owner) while its
// object is active, and finds the current screen (the manager's scene script) when it becomes
// active.
class UIWindowBase : public engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  // The scene script found when the window last became active (none when there was none).
  engine::Component* screen() const { return m_screen.get(); }
  // Closes the window: deactivates its object.
  void close();

 protected:
  virtual std::string notifyName() const = 0;
  virtual void onNotify(const Boxed& data) = 0;

 private:
  void Notified(const Boxed& data) { onNotify(data); }
  engine::Ref<engine::Component> m_screen;
  std::string m_subscribed;
};

}  // namespace Tessaro::TrevikGame
