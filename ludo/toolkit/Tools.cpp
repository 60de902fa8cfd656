#include "ludo/toolkit/Tools.h"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "engine/core/Settings.h"
#include "engine/text/Format.h"
#include "engine/text/Utf8.h"
#include "engine/ui/TextMetrics.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/cc/Date.h"
#include "ludo/toolkit/cc/EaseType.h"
#include "ludo/toolkit/cc/Tween.h"
#include "ludo/toolkit/cc/cc.h"

namespace Tessaro::TrevikGame {
namespace {

std::u32string Decode(std::string_view text) {
  std::u32string out;
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c = 0;
    if (!engine::text::NextUtf8(text, pos, c, false)) {
      c = 0xFFFD;
      ++pos;
    }
    out.push_back(c);
  }
  return out;
}

std::string Encode(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) engine::text::AppendUtf8(out, c);
  return out;
}

bool JsonEqual(const JsonValue& a, const JsonValue& b) {
  if (a.isEmpty() || b.isEmpty()) return a.isEmpty() && b.isEmpty();
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case JsonKind::Object: {
      if (a.count() != b.count()) return false;
      for (const auto& [key, value] : a.members()) {
        if (!b.has(key) || !JsonEqual(value, b.get(key))) return false;
      }
      return true;
    }
    case JsonKind::Array: {
      if (a.count() != b.count()) return false;
      for (std::size_t i = 0; i < a.count(); ++i) {
        if (!JsonEqual(a.at(i), b.at(i))) return false;
      }
      return true;
    }
    default:
      return a.toJson() == b.toJson();
  }
}

std::string TwoDigits(std::int64_t v) { return (v <= 9 ? "0" : "") + std::to_string(v); }

}  // namespace

JsonValue Tools::clone(const JsonValue& value) { return JsonValue::parse(value.toJson()); }

bool Tools::Equal(const Boxed& a, const Boxed& b) {
  auto* ja = a.getIf<JsonValue>();
  auto* jb = b.getIf<JsonValue>();
  if (ja && jb) return JsonEqual(*ja, *jb);
  if (a.isEmpty() || b.isEmpty()) return a.isEmpty() && b.isEmpty();
  // The same object: boxed engine objects by identity; other boxed values are copies, so
  // only an object compares equal to itself.
  auto* oa = a.getIf<Boxed::ObjectRef>();
  auto* ob = b.getIf<Boxed::ObjectRef>();
  return oa && ob && oa->get() == ob->get();
}

bool Tools::isArray(const Boxed& obj) {
  auto* j = obj.getIf<JsonValue>();
  return j && j->isArray();
}

bool Tools::isMap(const Boxed& obj) {
  auto* j = obj.getIf<JsonValue>();
  return j && j->isObject();
}

std::int32_t Tools::getTimeSecs() { return static_cast<std::int32_t>(cc::Date::now() / 1000); }

std::int32_t Tools::zero(std::int32_t t) {
  const std::int64_t shifted = static_cast<std::int64_t>(t) + 28800;
  std::int64_t days = shifted / 86400;
  if (shifted < 0 && shifted % 86400 != 0) --days;  // whole days downwards
  return static_cast<std::int32_t>(days * 86400 - 28800);
}

JsonValue Tools::converTime(std::int64_t millis) {
  const std::int64_t total = millis / 1000;
  JsonValue out = JsonValue::object();
  out.set("d", JsonValue(total / 86400));
  out.set("h", JsonValue(total % 86400 / 3600));
  out.set("m", JsonValue(total % 3600 / 60));
  out.set("s", JsonValue(total % 60));
  return out;
}

JsonValue Tools::converTimerToHour(std::int32_t sec) {
  JsonValue out = JsonValue::object();
  out.set("h", JsonValue(sec / 3600));
  out.set("m", JsonValue(sec % 3600 / 60));
  out.set("s", JsonValue(sec % 60));
  return out;
}

std::string Tools::converTowTimeStr(std::int32_t lefttime) {
  JsonValue parts = converTime(static_cast<std::int64_t>(lefttime) * 1000);
  const std::int64_t d = parts.get("d").asLong(), h = parts.get("h").asLong(), m = parts.get("m").asLong(),
                     s = parts.get("s").asLong();
  const std::string day = std::to_string(d) + "d", hour = TwoDigits(h) + "h", minute = TwoDigits(m) + "m",
                    second = TwoDigits(s) + "s";
  if (d < 1) {
    if (h < 1) {
      if (m < 1) return s < 1 ? std::string() : second;
      return minute + ":" + second;
    }
    return hour + ":" + minute;
  }
  if (h < 1) return day;
  return day + ":" + hour + ":" + minute;
}

std::string Tools::Md5Sum(std::string_view str) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(str.data(), str.size(), digest, &size, EVP_md5(), nullptr) != 1) {
    throw std::runtime_error("Md5Sum: the digest failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

std::string Tools::getRandMacId() {
  return Md5Sum("mac" + engine::text::ToText(static_cast<double>(engine::Random::Shared().Value())) +
                std::to_string(cc::Date::now()));
}

glm::vec2 Tools::localConvertWorldPointAR(const NodeRef& node) {
  return node ? SceneNodeExtension::convertToWorldSpaceAR(node, {0, 0}) : glm::vec2(0);
}

glm::vec2 Tools::worldConvertLocalPointAR(const NodeRef& node, glm::vec2 worldPoint) {
  return node ? SceneNodeExtension::convertToNodeSpaceAR(node, worldPoint) : glm::vec2(0);
}

glm::vec2 Tools::convetOtherNodeSpaceAR(const NodeRef& node, const NodeRef& targetNode) {
  if (!node || !targetNode) return glm::vec2(0);
  return SceneNodeExtension::convertToNodeSpaceAR(targetNode, localConvertWorldPointAR(node));
}

float Tools::getAngle(float fromx, float fromy, float tox, float toy) {
  const float dx = fromx - tox, dy = fromy - toy;
  const float length = std::sqrt(dx * dx + dy * dy);
  const float a = std::acos(dx / length) * 180.0f / 3.1415927f;
  if (dy < 0) return -a;
  if (dy == 0 && dx < 0) return 180;
  return a;
}

std::string Tools::formatNick(const engine::CanvasText& widget, std::int32_t n) {
  const float limit = static_cast<float>(n) * widget.fontSize;
  const bool arabic = LangManager::getInstance()->isARLang();
  std::u32string chars = Decode(widget.text);
  if (arabic) std::reverse(chars.begin(), chars.end());
  std::u32string result;
  float width = 0;
  for (char32_t c : chars) {
    result.push_back(c);
    width += engine::ui::TextMetrics::Advance(widget.font, c, widget.fontSize);
    if (width >= limit) {
      result += U"..";
      if (arabic) std::reverse(result.begin(), result.end());
      return Encode(result);
    }
  }
  return widget.text;
}

std::int32_t Tools::VersionCompare(const std::string& versionA, const std::string& versionB) {
  Logger::info("VersionCompare: version A is " + versionA + ", version B is " + versionB);
  auto split = [](const std::string& v) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = v.find('.'); at != std::string::npos; at = v.find('.', start)) {
      parts.push_back(v.substr(start, at - start));
      start = at + 1;
    }
    parts.push_back(v.substr(start));
    return parts;
  };
  auto number = [](const std::string& part) {
    std::int32_t value = 0;
    std::string_view text(part);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
      throw std::invalid_argument("VersionCompare: \"" + part + "\" is not a decimal integer");
    }
    return value;
  };
  const auto a = split(versionA), b = split(versionB);
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const std::int32_t pa = number(a[i]), pb = number(b[i]);
    if (pa != pb) return pa - pb;
  }
  return b.size() > a.size() ? -1 : 0;
}

bool Tools::checkChineseString(std::string_view str) {
  for (char32_t c : Decode(str)) {
    if (isChinese(c)) return true;
  }
  return false;
}

void Tools::doPopAction(const NodeRef& node, bool show, std::function<void()> callback) {
  if (!node || node->IsDestroyPending()) return;
  cc::stopAllByTarget(node.get());
  const float sx = node->transform().localScale().x > 0 ? 1.0f : -1.0f;
  if (show) {
    const float z = node->transform().localScale().z;
    node->transform().SetLocalScale({0.3f * sx, 0.3f, z});
    cc::tween(node)
        ->to(0.2f, {{"scale", glm::vec2(1.02f * sx, 1.02f)}, {"opacity", 255}})
        ->easing(cc::EaseType::BackOut)
        ->to(0.1f, {{"scale", glm::vec2(sx, 1)}})
        ->start();
    return;
  }
  auto chain = cc::tween(node)->to(0.2f, {{"scale", glm::vec2(0.3f * sx, 0.3f)}, {"opacity", 0}})->easing(cc::EaseType::BackIn);
  if (callback) chain->call(std::move(callback));
  chain->start();
}

void Tools::doTweenAction(const NodeRef& node, float delaytime) {
  if (!node || node->IsDestroyPending()) return;
  cc::stopAllByTarget(node.get());
  node->SetActive(true);
  const float sx = node->transform().localScale().x < 0 ? -1.0f : 1.0f;
  node->transform().SetLocalScale({0.2f * sx, 0.2f, node->transform().localScale().z});
  NodeRef target = node;
  cc::tween(node)
      ->to(0.1f, {{"scale", glm::vec2(1.1f * sx, 1.1f)}})
      ->delay(0.02f)
      ->to(0.05f, {{"scale", glm::vec2(sx, 1)}})
      ->delay(delaytime)
      ->call([target] {
        if (target) target->SetActive(false);
      })
      ->start();
}

void Tools::doMoveAction(const NodeRef& node, bool show, std::function<void()> callback) {
  if (!node || node->IsDestroyPending()) return;
  cc::stopAllByTarget(node.get());
  const int w = engine::Settings::screen().width;
  const glm::vec2 p = SceneNodeExtension::getPosition(node);
  if (show) {
    SceneNodeExtension::opacity(node, 0);
    SceneNodeExtension::setPosition(node, p.x + static_cast<float>(w / 2) + static_cast<float>(w / 2), p.y);
    auto chain = cc::tween(node)->to(0.5f, {{"position", p}, {"opacity", 255}})->easing(cc::EaseType::BackOut);
    if (callback) chain->call(std::move(callback));
    chain->start();
    return;
  }
  const float sx = node->transform().localScale().x < 0 ? -0.3f : 0.3f;
  auto chain = cc::tween(node)->to(0.2f, {{"scale", glm::vec2(sx, 0.3f)}, {"opacity", 0}})->easing(cc::EaseType::BackIn);
  if (callback) chain->call(std::move(callback));
  chain->start();
}

}  // namespace Tessaro::TrevikGame
