/*
 * Opens and closes the named child panels of one layer object. A panel gets an entry in m_pops
 * when shown and keeps it through the closing animation until closed() removes it. The layer
 * itself is switched on with a panel and off again once no entry is left.
 */
#include "ludo/toolkit/GlobalUI.h"

#include <algorithm>

#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/ComponentRegistry.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/Tween.h"

namespace Tessaro::TrevikGame {
namespace {

// Gives a null table when the box holds something else; callers test for that before reading it.
Boxed::Table TableOf(const Boxed& b) {
  auto* t = b.getIf<Boxed::Table>();
  return t ? *t : nullptr;
}

// The value is unused: initialising it is what runs the registrations, before any by-name call
// made from normal code.
const bool kMethods = [] {
  cc::Methods<GlobalUI>::add("show", &GlobalUI::show);
  cc::Methods<GlobalUI>::add("hide", &GlobalUI::hide);
  cc::Methods<GlobalUI>::add("getUIScript", &GlobalUI::getUIScript);
  cc::Methods<GlobalUI>::add("clear", &GlobalUI::clear);
  return true;
}();

}  // namespace

// The position is the panel's type number, so 0 is CreateDialog and 2 is layer_rule. The order
// must stay in step with the TYPE_ constants.
const std::vector<std::string> GlobalUI::m_names{"CreateDialog",    "layer_set",       "layer_rule",
                                                 "layer_propintro", "layer_bdupdate",  "layer_newguide",
                                                 "layer_getreward", "layer_audiorule"};

engine::GameObject* GlobalUI::panel(std::int32_t type) const {
  if (type < 0 || type >= static_cast<std::int32_t>(m_names.size())) return nullptr;
  return SceneNodeExtension::getChildByName(gameObject(), m_names[static_cast<std::size_t>(type)]);
}

// The component is looked up under the panel's own name, so the two must match. The result, even
// if null, is also stored in the panel's variables as "script".
engine::Component* GlobalUI::script(engine::GameObject& pop) const {
  engine::Component* s = SceneNodeExtension::getComponent(&pop, pop.name());
  SceneNodeExtension::Var(&pop)["script"] = Boxed(s);
  return s;
}

void GlobalUI::show(std::int32_t type, const Boxed& paramdata) {
  engine::GameObject* pop = panel(type);
  // A panel already on screen is left as it is, without a second entry or another call of its
  // script.
  if (!pop || pop->activeInHierarchy()) return;
  gameObject()->SetActive(true);
  pop->SetActive(true);
  const Boxed::Table params = TableOf(paramdata);
  m_pops.push_back({type, pop, params});
  if (engine::Component* s = script(*pop); s && cc::GetMethod(s, "show")) cc::CallMethod(s, "show", {paramdata});
  if (type == TYPE_CREATE_RULE || type == TYPE_PROPINTRO || type == TYPE_CREATE_AUDIORULE) {
    engine::Ref<GlobalUI> self(this);
    for (const char* name : {"guanbi", "heidi"}) {
      engine::GameObject* control = pop->FindInChildren(name);
      auto* button = control ? control->GetComponent<engine::CanvasButton>() : nullptr;
      if (!button) continue;
      // Added on every show, as the panel's content expects.
      button->onClick.Connect([self, type, paramdata] {
        if (self) self->hide(type, paramdata);
      }).Release();
    }
  }
}

void GlobalUI::hide(std::int32_t type, const Boxed& paramdata) {
  if (!gameObject()->activeInHierarchy()) return;
  auto it = std::find_if(m_pops.begin(), m_pops.end(), [type](const GlobalUIParams& p) { return p.type == type; });
  if (it != m_pops.end()) {
    engine::GameObject* pop = it->pop.get();
    // The panel object is gone, so there is nothing to animate: the entry is dropped and no
    // callback runs.
    if (!pop) {
      m_pops.erase(it);
      return;
    }
    // The entry is still present during the shrink, so a second hide gets here too; the running
    // tween is stopped first to keep the closing from finishing twice.
    cc::stopAllByTarget(pop);
    engine::Ref<GlobalUI> self(this);
    engine::Ref<engine::GameObject> popRef(pop);
    // The callback is taken from the parameters given to hide, not from those kept in m_pops by
    // show.
    const Boxed::Table params = TableOf(paramdata);
    cc::tween(pop)
        ->to(0.1f, {{"scale", 0.1f}})
        ->call([self, popRef, type, params] {
          if (self) self->closed(popRef.get(), type, params);
        })
        ->start();
    return;
  }
  // Reached when the type has no entry. The layer is switched off through a zero-delay tween, and
  // only if no other panel is open.
  if (m_pops.empty()) {
    cc::stopAllByTarget(gameObject());
    engine::Ref<engine::GameObject> layer(gameObject());
    cc::tween(gameObject())->delay(0)->call([layer] {
      if (layer) layer->SetActive(false);
    })->start();
  }
}

void GlobalUI::closed(engine::GameObject* pop, std::int32_t type, const Boxed::Table& params) {
  if (pop) pop->SetActive(false);
  if (params) {
    auto cb = params->find("callback");
    if (cb != params->end()) {
      if (auto* f = cb->second.getIf<Boxed::TableCallback>()) (*f)(params);
    }
  }
  // Searched only now, because the callback may have changed m_pops. If it opened another panel,
  // that entry keeps the layer on below.
  auto it = std::find_if(m_pops.begin(), m_pops.end(),
                         [&](const GlobalUIParams& p) { return p.type == type && p.pop.get() == pop; });
  if (it != m_pops.end()) m_pops.erase(it);
  if (m_pops.empty()) gameObject()->SetActive(false);
}

// Does not require the panel to be showing; null for an unknown type or a missing panel.
engine::Component* GlobalUI::getUIScript(std::int32_t type) {
  engine::GameObject* pop = panel(type);
  return pop ? script(*pop) : nullptr;
}

// Closes at once, with no animation and without running callbacks from here.
void GlobalUI::clear() {
  for (auto& p : m_pops) {
    if (p.pop) p.pop->SetActive(false);
  }
  m_pops.clear();
  gameObject()->SetActive(false);
}

TREVIK_REGISTER_COMPONENT(GlobalUI, "Tessaro.TrevikGame.GlobalUI");

}  // namespace Tessaro::TrevikGame
