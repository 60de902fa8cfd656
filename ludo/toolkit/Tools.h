#pragma once
// Static helpers without game rules: calls by name, shuffling, JSON copies and type tests,
// time arithmetic and count-down texts, an MD5 digest and a random device id, coordinates
// between nodes, nick shortening by measured width, angles, version comparison, a Chinese
// character test and three canned pop and slide tweens.
//
//   Tools::VersionCompare("1.2.10", "1.2.9");   // 1
//   Tools::converTowTimeStr(3700);              // "01h:01m"
//   Tools::Md5Sum("mac");                       // 32 lower-case hex digits
//
// Random numbers come from the engine's shared Random. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/CanvasText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/JsonValue.h"
#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame {

class Tools {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;

  // The named public method of obj's type with one or two arguments; empty when obj is none or
  // its type has no such method. An error of the method reaches the caller.
  template <class O>
  static Boxed SafeCallFunc(O* obj, std::string_view funcname, const Boxed& param1) {
    return obj && !funcname.empty() ? cc::CallMethod(obj, funcname, {param1}) : Boxed();
  }
  template <class O>
  static Boxed SafeCallFunc(O* obj, std::string_view funcname, const Boxed& param1, const Boxed& param2) {
    return obj && !funcname.empty() ? cc::CallMethod(obj, funcname, {param1, param2}) : Boxed();
  }

  // Fisher-Yates in place: for n from the length down to 1, swap n - 1 with a draw from 0..n-1.
  template <class T>
  static std::vector<T>& fisherYatesShuffle(std::vector<T>& arr) {
    for (auto n = static_cast<int>(arr.size()); n >= 1; --n) {
      const int j = engine::Random::Shared().Range(0, n);
      std::swap(arr[static_cast<std::size_t>(n - 1)], arr[static_cast<std::size_t>(j)]);
    }
    return arr;
  }
  // A deep copy (written as JSON text and read back).
  static JsonValue clone(const JsonValue& value);
  static std::vector<std::int32_t> clone(const std::vector<std::int32_t>& list) { return list; }
  // JSON values: the same kind and content; anything else: the very same value (two empty
  // values are equal).
  static bool Equal(const Boxed& a, const Boxed& b);
  static bool isArray(const Boxed& obj);
  static bool isMap(const Boxed& obj);
  static bool isMap(const Hashtable&) { return true; }

  // Whole seconds since 1970 UTC of the facade clock.
  static std::int32_t getTimeSecs();
  // The start of the UTC+8 day holding t.
  static std::int32_t zero(std::int32_t t);
  // {"d", "h", "m", "s"} of millis / 1000 whole seconds.
  static JsonValue converTime(std::int64_t millis);
  static JsonValue converTimeBySec(std::int32_t sec) { return converTime(static_cast<std::int64_t>(sec) * 1000); }
  // {"h" (not wrapped), "m", "s"}.
  static JsonValue converTimerToHour(std::int32_t sec);
  // "" / "05s" / "01m:05s" / "01h:01m" / "1d" / "1d:01h:00m".
  static std::string converTowTimeStr(std::int32_t lefttime);

  static std::string Md5Sum(std::string_view str);
  // Md5Sum("mac" + a random number 0..1 + the time in milliseconds).
  static std::string getRandMacId();

  // (0, 0) for a missing node.
  static glm::vec2 localConvertWorldPointAR(const NodeRef& node);
  static glm::vec2 worldConvertLocalPointAR(const NodeRef& node, glm::vec2 worldPoint);
  static glm::vec2 convetOtherNodeSpaceAR(const NodeRef& node, const NodeRef& targetNode);
  // Degrees of the vector from (tox, toy) to (fromx, fromy) against the x axis.
  static float getAngle(float fromx, float fromy, float tox, float toy);

  static std::string formatNick(const std::string& val, std::int32_t) { return val; }
  // The widget's text cut after the character whose advance reaches n × the font size, plus
  // ".." (at the start in Arabic); unchanged when it never does.
  static std::string formatNick(const engine::CanvasText& widget, std::int32_t n);
  // The first differing part's difference; -1 when B has more parts, else 0. A part that is
  // not a decimal integer raises std::invalid_argument.
  static std::int32_t VersionCompare(const std::string& versionA, const std::string& versionB);
  static bool isChinese(char32_t c) { return c >= 0x4E00 && c <= 0x9FA5; }
  static bool checkChineseString(std::string_view str);

  // Pop a node in (0.3 → 1.02 → 1, out-back; a mirrored node stays mirrored) or out (to 0.3 and
  // transparent, then callback).
  static void doPopAction(const NodeRef& node, bool show, std::function<void()> callback = nullptr);
  // Pop in (0.2 → 1.1 → 1), hold delaytime seconds, deactivate.
  static void doTweenAction(const NodeRef& node, float delaytime);
  // Slide in from one screen width to the right, fading in, then callback; or shrink out.
  static void doMoveAction(const NodeRef& node, bool show, std::function<void()> callback = nullptr);
};

}  // namespace Tessaro::TrevikGame
