#pragma once
// The `cc` utility holder of the family-B frame: truth tests and reads and writes on dynamic
// records, list logging, calls by method name through an explicit registry, scene-object
// helpers and platform facts.
//
//   cc::check(record, "count");                  // false when absent, 0, "", false or null
//   cc::value<std::int32_t>(record, "count", 5); // 5 unless the member is truthy
//   CcOf<GreedyGame>::log(std::vector<std::string>{"a", "b"});  // "[0]=a\r\n[1]=b\r\n"
//
// Truth: an int or float above 0, a true bool, a non-empty text; a dynamic value: null false,
// a bool its value, a real or 32-bit int above 0, a text non-empty, anything else (a 64-bit
// int, an array, an object) true; an object (std::any) by what it holds: a dynamic value as
// above, bool, double and 32-bit int by their value, a text non-empty, anything else (a float
// among them) true, nothing false. Main thread only.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>

#include "betting_b/common/DynValue.h"
#include "betting_b/common/GameUtil.h"
#include "engine/core/GameObject.h"

namespace betting_b {

class Cc {
 public:
  static bool check(std::int32_t v) { return v > 0; }
  static bool check(float v) { return v > 0; }
  static bool check(bool v) { return v; }
  static bool check(const std::string& v) { return !v.empty(); }
  static bool check(const char* v) { return v && *v; }
  static bool check(const DynValue& v);
  static bool check(const std::any& v);
  static bool check(const DynValue& self, const std::string& key) { return check(self.Get(key)); }
  static bool check(const std::map<std::string, std::any>& self, const std::string& key);
  static bool check(const DynValue& self, const std::string& key, std::int32_t val);

  // Stores a 32-bit or 64-bit int, a bool, a text or a dynamic value; any other kind (none
  // included) throws std::invalid_argument "set type=" + the kind's name.
  static void set(DynValue& self, const std::string& key, const std::any& val);
  // The member when it is truthy, else `def`; a truthy member of another kind throws
  // DynValueError.
  template <class T>
  static T value(const DynValue& self, const std::string& key, T def) {
    if (!check(self, key)) return def;
    DynValue member = self.Get(key);
    if constexpr (std::is_same_v<T, DynValue>) {
      return member;
    } else if constexpr (std::is_same_v<T, bool>) {
      return member.AsBool();
    } else if constexpr (std::is_same_v<T, std::string>) {
      return member.AsText();
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
      return member.AsInt64();
    } else if constexpr (std::is_integral_v<T>) {
      return member.AsInt32();
    } else {
      return static_cast<T>(member.AsReal());
    }
  }

  static glm::vec4 color(float r, float g, float b, float a) { return {r, g, b, a}; }
  static glm::vec4 rect(float a, float b, float c, float d) { return {a, b, c, d}; }
  static glm::vec2 v2(float x, float y) { return {x, y}; }

  // "[i]=element\r\n" for each element, joined.
  static std::string ListText(const std::vector<std::string>& list);
  // `format` with `par` in its first placeholder ("{0}").
  static std::string Format(const std::string& format, const std::string& par);

  static bool isValid(const void* obj) { return obj != nullptr; }
  static bool isValid(const DynValue* obj, const std::string& key) { return obj && !obj->Get(key).IsNull(); }

  // Calls by name: classes register the methods they offer.
  using Method = std::function<std::any(void* self, const std::vector<std::any>& params)>;
  template <class T>
  static void RegisterMethod(const std::string& key, std::function<std::any(T&, const std::vector<std::any>&)> method) {
    Methods()[typeid(T)][key] = [method = std::move(method)](void* self, const std::vector<std::any>& params) {
      return method(*static_cast<T*>(self), params);
    };
  }
  template <class T>
  static const Method* GetMethod(T* obj, const std::string& key) {
    return obj ? FindMethod(typeid(*obj), key) : nullptr;
  }
  // The method's result; none when there is no such method.
  template <class T>
  static std::any CallMethod(T* obj, const std::string& key, const std::vector<std::any>& params) {
    const Method* method = GetMethod(obj, key);
    return method ? (*method)(obj, params) : std::any();
  }

  static engine::GameObject* instantiate(engine::GameObject* original);
  static engine::GameObject* find(const std::string& nodename, engine::GameObject* parent);
  static bool isPrefab(const engine::GameObject*) { return true; }

  struct sys {
    static constexpr std::int32_t ANDROID = 11;
    static constexpr std::int32_t WECHAT_GAME = -100;
    static std::int32_t platform();
    static constexpr bool isNative = false;
    static std::string os();
    static std::string osVersion();
  };
  struct view {
    static void enableAutoFullScreen(bool) {}
  };
  struct debug {
    static void setDisplayStats(bool) {}
  };
  struct Date {
    static std::int64_t now();
    static std::int64_t getTime() { return now(); }
  };
  struct macro {
    static constexpr std::int32_t MAX_ZINDEX = 1000;
  };

 private:
  static std::map<std::type_index, std::map<std::string, Method>>& Methods();
  static const Method* FindMethod(std::type_index type, const std::string& key);
};

// The logging of `cc`, through one game's log (its tag in front).
template <class Game>
struct CcOf : Cc {
  static void log(const DynValue& msg) { GameUtilOf<Game>::Log(msg); }
  static void log(const std::string& format, const std::string& par) { GameUtilOf<Game>::Log(Format(format, par)); }
  static void log(const std::vector<std::string>& list) { GameUtilOf<Game>::Log(ListText(list)); }
  static void log(const std::string& txt, const std::vector<std::string>& list) {
    GameUtilOf<Game>::Log(txt + " " + ListText(list));
  }
};

}  // namespace betting_b
