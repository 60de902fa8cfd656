#pragma once
// The global pop-up layer: the panels any screen may open over the game, children of the
// layer's object, opened by type. A panel's script (its component whose type is registered
// under the panel's name) hears "show" with the caller's parameters; the close controls of
// the rules panels ("guanbi", "heidi") close it with a 0.1 s shrink, after which the
// parameters' "callback" runs with them; the layer hides when nothing is open. Reached by
// method name ("show", "hide", "getUIScript", "clear"). Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "ludo/toolkit/Boxed.h"

namespace Tessaro::TrevikGame {

struct GlobalUIParams {
  std::int32_t type = 0;
  engine::Ref<engine::GameObject> pop;
  Boxed::Table parms;  // may be none
};

class GlobalUI : public engine::Component {
 public:
  static constexpr std::int32_t TYPE_CREATE_ROOM = 0;
  static constexpr std::int32_t TYPE_CREATE_SET = 1;
  static constexpr std::int32_t TYPE_CREATE_RULE = 2;
  static constexpr std::int32_t TYPE_PROPINTRO = 3;
  static constexpr std::int32_t TYPE_CREATE_BDUPDATE = 4;
  static constexpr std::int32_t TYPE_NEWGUIDE = 5;
  static constexpr std::int32_t TYPE_GETREWARD = 6;
  static constexpr std::int32_t TYPE_CREATE_AUDIORULE = 7;
  static const std::vector<std::string> m_names;

  // paramdata: a table (Boxed::Table) or empty.
  void show(std::int32_t type, const Boxed& paramdata);
  void hide(std::int32_t type, const Boxed& paramdata);
  engine::Component* getUIScript(std::int32_t type);
  void clear();

  const std::vector<GlobalUIParams>& pops() const { return m_pops; }

 private:
  engine::GameObject* panel(std::int32_t type) const;
  engine::Component* script(engine::GameObject& panel) const;
  void closed(engine::GameObject* panel, std::int32_t type, const Boxed::Table& params);

  std::vector<GlobalUIParams> m_pops;
};

}  // namespace Tessaro::TrevikGame
