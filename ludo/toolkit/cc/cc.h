#pragma once
// The script facade's core: JSON and boxed truthiness and typed access, validity, node lookup
// and copies, app import, small value makers, the engine log, platform facts and the `Node`
// wrapper. Calls by name are in Methods.h, the director and resources in director.h and
// resources.h.
//
//   cc::check(payload, "seat");                 // false for 0, "", false, null, -1 or no key
//   int seat = cc::value(payload, "seat", 1);   // 1 unless the key's value is truthy
//   cc::set(payload, "ready", true);
//   cc::find("Board/Dice", canvas);             // one level per segment
//   cc::import("Ludo").then([](IApp* app) { ... });
//
// Failures are exceptions: JsonNullReference on an empty JSON reference (and for an empty
// value to `set`), JsonKindError from the JSON value, InvalidCastError when `value` finds
// another kind, std::invalid_argument "set type=..." for a value `set` cannot store. Main
// thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/IApp.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame::cc {

class InvalidCastError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// An empty value where a value is needed.
class NullReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the facade asks of the shell above it. Until the shell sets them: a new `Node` is a
// root of the active scene, the game runs, and no class name gives an app.
struct ShellHooks {
  static inline std::function<engine::GameObject*()> rootNode;
  static inline std::function<bool()> gameRunning;
  static inline std::function<IApp*(std::string_view className)> appFactory;
  // The bundle whose app is registered for a game name (empty: none), and a sound loaded from
  // inside a registered bundle's folder.
  static inline std::function<std::string(std::string_view game)> bundleOfGame;
  static inline std::function<void(const std::string& bundle, const std::string& path,
                                   std::function<void(bool error, std::shared_ptr<const engine::AudioClip>)>)>
      loadBundleClip;
  // The app registered for a bundle (none: no such app), and a text and a picture loaded from
  // inside a registered bundle's folder.
  static inline std::function<IApp*(const std::string& bundle)> appOfBundle;
  static inline std::function<void(const std::string& bundle, const std::string& path,
                                   std::function<void(bool error, std::shared_ptr<const std::string>)>)>
      loadBundleText;
  static inline std::function<void(const std::string& bundle, const std::string& path,
                                   std::function<void(bool error, std::shared_ptr<const engine::Sprite>)>)>
      loadBundleSprite;

  // Dismisses the host's loading view (the text says who asks).
  static inline std::function<void(const std::string& name)> hideLoading;

  static engine::GameObject* RootNode() { return rootNode ? rootNode() : nullptr; }
  static bool GameRunning() { return gameRunning ? gameRunning() : true; }
};

// Truthiness.
bool check(const JsonValue& value);
bool check(const JsonValue& json, std::string_view key);
// False for an absent or null value; else whether its integer conversion equals val.
bool check(const JsonValue& json, std::string_view key, std::int32_t val);
bool check(const Hashtable& table, std::string_view key);
bool check(const Boxed& value);
bool check(const std::string& text);
bool check(std::string_view text);
bool check(const char* text);  // nullptr: the empty reference
bool check(std::int32_t value);
bool check(float value);
bool check(bool value);

// The JSON value's conversion to a 32-bit integer: numbers (a fraction rounded to even),
// numeric text; JsonKindError for anything else or a value out of range.
std::int32_t toInt32(const JsonValue& value);

namespace detail {
template <class T>
T As(const JsonValue& v);
}

// The key's value as T when check(json, key) holds, else def.
template <class T>
T value(const JsonValue& json, std::string_view key, T def) {
  if (!check(json, key)) return def;
  return detail::As<T>(json.get(key));
}
inline std::string value(const JsonValue& json, std::string_view key, const char* def) {
  return value<std::string>(json, key, std::string(def ? def : ""));
}

// Stores int32, int64, bool, text and JSON values (a JSON value shared, not copied).
void set(JsonValue json, std::string_view key, const Boxed& value);

// Validity: an empty reference, a destroyed object and a value whose text is "null" are not.
bool isValid(const Boxed& value);
template <class O>
  requires std::is_base_of_v<engine::Object, O>
bool isValid(const engine::Ref<O>& object) {
  return static_cast<bool>(object);
}
// False for an empty JSON reference; else whether the key holds a non-null value.
bool isValid(const JsonValue& json, std::string_view key);

// Scene objects.
engine::GameObject* find(std::string_view name, const engine::Ref<engine::GameObject>& parent);
engine::GameObject* instantiate(const engine::Ref<engine::GameObject>& templateObject);

// App import.
struct import_class {
  IApp* app = nullptr;
  // Calls callback(app) at once, also when app is none.
  const import_class& then(const std::function<void(IApp*)>& callback) const;
};
import_class import(std::string_view className);

// Small value makers.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
};
inline glm::vec2 v2(float x, float y) { return {x, y}; }
inline glm::vec4 color(float r, float g, float b, float a) { return {r, g, b, a}; }
inline Rect rect(float x, float y, float width, float height) { return {x, y, width, height}; }

// The engine log (credentials masked).
void log(const Boxed& msg);
void log(std::string_view format, const Boxed& par);  // {0} replaced by par
void log(const std::vector<Boxed>& list);             // "[i]=text\r\n" per element
void log(std::string_view text, const std::vector<Boxed>& list);

// Platform facts.
struct sys {
  static constexpr int ANDROID = 11;
  static constexpr int WECHAT_GAME = -100;
  static constexpr bool isNative = false;
  // 11 Android, 8 iPhone, 2 the Windows player, 7 the Windows editor (not in this engine),
  // 13 Linux, 1 macOS.
  static int platform();
  static std::string os();
  // The application's own version text.
  static std::string osVersion();
};

struct macro {
  static constexpr int MAX_ZINDEX = 1000;
};
struct debug {
  static void setDisplayStats(bool) {}
};
struct view {
  static void enableAutoFullScreen(bool) {}
};

// A small wrapper over a scene object named "Node" with a canvas placement, made under the
// shell's root node.
class Node {
 public:
  Node();
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  engine::Ref<engine::GameObject> mInstance;
  std::int32_t z_index = 0;

  // The placement, or none once the object is destroyed.
  engine::Transform* transform() const;
  std::int32_t zIndex() const { return z_index; }
  void zIndex(std::int32_t value);
  void addChild(const engine::Ref<engine::GameObject>& child);
  void removeFromParent();
  void destroy();
};

}  // namespace Tessaro::TrevikGame::cc
