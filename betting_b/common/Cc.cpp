/*
 * Decides truth, stores typed values in dynamic records, and finds callable methods by type and
 * name. The checks on a std::any, a map or a record member unwrap one layer and pass the content
 * to a narrower overload, so a DynValue inside a std::any inside a map follows the same rules as a
 * bare one. The state kept here is the method registry, which registration has to fill before a
 * lookup can find anything.
 */
#include "betting_b/common/Cc.h"

#include <stdexcept>

#include "betting_b/common/Timer.h"
#include "engine/core/Prefab.h"
#include "engine/core/Settings.h"

namespace betting_b {

bool Cc::check(const DynValue& v) {
  switch (v.Kind()) {
    case DynKind::Null: return false;
    case DynKind::Bool: return v.AsBool();
    // Above 0, not merely nonzero: 0.5 passes, while -0.5 and NaN fail.
    case DynKind::Real: return v.AsReal() > 0;
    case DynKind::Int32: return v.AsInt32() > 0;
    case DynKind::Text: return !v.AsText().empty();
    default: return true;  // a 64-bit int, an array, an object
  }
}

bool Cc::check(const std::any& v) {
  if (!v.has_value()) return false;
  // The pointer form of any_cast matches the exact stored type and yields null otherwise, so no
  // numeric conversion happens and a mismatch falls to the next test.
  if (auto* d = std::any_cast<DynValue>(&v)) return check(*d);
  if (auto* b = std::any_cast<bool>(&v)) return *b;
  if (auto* d = std::any_cast<double>(&v)) return *d > 0;
  if (auto* i = std::any_cast<std::int32_t>(&v)) return *i > 0;
  if (auto* s = std::any_cast<std::string>(&v)) return !s->empty();
  return true;  // anything else, a float among them
}

bool Cc::check(const std::map<std::string, std::any>& self, const std::string& key) {
  auto it = self.find(key);
  return it != self.end() && check(it->second);
}

bool Cc::check(const DynValue& self, const std::string& key, std::int32_t val) {
  // The null test comes first because AsInt32 throws on null. Its conversions apply to the
  // comparison: a text "3" and a real 3.7 both equal 3, and a member that cannot become a 32-bit
  // int throws.
  DynValue member = self.Get(key);
  return !member.IsNull() && member.AsInt32() == val;
}

namespace {

std::string TypeName(const std::any& v) {
  if (!v.has_value()) return "null";
  if (v.type() == typeid(double)) return "Double";
  if (v.type() == typeid(float)) return "Single";
  // A string literal put straight into a std::any is held as this type, not as std::string, so set
  // rejects it under this name.
  if (v.type() == typeid(const char*)) return "char pointer";
  return v.type().name();
}

}  // namespace

// The stored type picks the DynValue kind, with no widening or narrowing. `self` must already be
// an object, since DynValue::Set throws on other kinds.
void Cc::set(DynValue& self, const std::string& key, const std::any& val) {
  if (auto* i = std::any_cast<std::int32_t>(&val)) {
    self.Set(key, DynValue(*i));
  } else if (auto* l = std::any_cast<std::int64_t>(&val)) {
    self.Set(key, DynValue(*l));
  } else if (auto* b = std::any_cast<bool>(&val)) {
    self.Set(key, DynValue(*b));
  } else if (auto* s = std::any_cast<std::string>(&val)) {
    self.Set(key, DynValue(*s));
  } else if (auto* d = std::any_cast<DynValue>(&val)) {
    self.Set(key, *d);
  } else {
    throw std::invalid_argument("set type=" + TypeName(val));
  }
}

std::string Cc::ListText(const std::vector<std::string>& list) {
  std::string text;
  for (std::size_t i = 0; i < list.size(); ++i) text += "[" + std::to_string(i) + "]=" + list[i] + "\r\n";
  return text;
}

std::string Cc::Format(const std::string& format, const std::string& par) {
  const std::size_t at = format.find("{0}");
  if (at == std::string::npos) return format;
  // Skips the three characters of "{0}". A "{0}" inside `par` or later in `format` stays as it is.
  return format.substr(0, at) + par + format.substr(at + 3);
}

std::map<std::type_index, std::map<std::string, Cc::Method>>& Cc::Methods() {
  // Built on the first call, so registrations made during static initialization find a live map.
  static std::map<std::type_index, std::map<std::string, Method>> methods;
  return methods;
}

const Cc::Method* Cc::FindMethod(std::type_index type, const std::string& key) {
  auto cls = Methods().find(type);
  if (cls == Methods().end()) return nullptr;
  auto it = cls->second.find(key);
  // The pointer leads into a std::map node, so later registrations of other keys do not move it.
  return it == cls->second.end() ? nullptr : &it->second;
}

engine::GameObject* Cc::instantiate(engine::GameObject* original) {
  return original ? engine::Instantiate(original) : nullptr;
}

engine::GameObject* Cc::find(const std::string& nodename, engine::GameObject* parent) {
  if (!parent) return nullptr;
  engine::Transform* found = parent->transform().Find(nodename);
  return found ? found->gameObject() : nullptr;
}

std::int32_t Cc::sys::platform() {
  switch (engine::Settings::application().platform) {
    case engine::RuntimePlatform::WindowsPlayer: return 2;
    case engine::RuntimePlatform::IPhonePlayer: return 8;
    case engine::RuntimePlatform::Android: return 11;
    case engine::RuntimePlatform::OSXPlayer: return 1;
    case engine::RuntimePlatform::LinuxPlayer: return 13;
  }
  // Platforms without a case count as Android, here and in os() below; keep the two fallbacks in
  // step.
  return 11;
}

std::string Cc::sys::os() {
  switch (engine::Settings::application().platform) {
    case engine::RuntimePlatform::WindowsPlayer: return "windows";
    case engine::RuntimePlatform::IPhonePlayer: return "iOS";
    case engine::RuntimePlatform::Android: return "android";
    case engine::RuntimePlatform::OSXPlayer:
    case engine::RuntimePlatform::LinuxPlayer: return "Desktop";  // the device type
  }
  return "android";
}

std::string Cc::sys::osVersion() { return engine::Settings::application().version; }

std::int64_t Cc::Date::now() { return TimerComponent::Now(); }

}  // namespace betting_b
