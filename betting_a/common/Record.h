#pragma once
// Records as JSON: a record lists its fields, in order, in a Fields member:
//
//   struct OpenUrlParam {
//     int32_t type = 0;
//     std::string url;
//     template <class V> void Fields(V& v) { v("type", type); v("url", url); }
//   };
//   Json j = ToJson(param);                  // {"type":1,"url":"..."}: every field, in order
//   OpenUrlParam p = FromJson<OpenUrlParam>(j);  // throws RecordError when a value does not fit
//
// A list keeps at most engine::RowLimit::kListRows entries (the rest is dropped, with one
// warning naming the list's path). Writing puts every field in declaration order; an empty optional is written as null.
// Reading matches keys to field names exactly first, then without regard to ASCII case; keys
// without a field are ignored, fields without a key (or with null) keep their defaults. Values
// are taken as a lenient JSON mapper takes them: a number or a boolean read into a text
// becomes its text, a numeric text read into a number becomes the number, a whole float
// read into an integer becomes the integer; anything else that does not fit throws.

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>
#include "engine/core/Json.h"

#include "engine/core/Numbers.h"

namespace qel::betting_a {

using Json = nlohmann::ordered_json;

class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {
struct ProbeVisitor {
  template <class T>
  void operator()(const char*, T&) {}
};
}  // namespace detail

template <class T>
concept Record = std::is_class_v<T> && requires(T& t, detail::ProbeVisitor& v) { t.Fields(v); };

// A type with its own JSON form: ToJsonValue(const T&) and FromJsonValue(json, T&, path),
// found beside the type.
template <class T>
concept CustomJson = requires(const T& t, T& out, const nlohmann::ordered_json& j, const std::string& path) {
  ToJsonValue(t);
  FromJsonValue(j, out, path);
};

// ----- writing

template <class T>
Json ToJson(const T& value);

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class T, class C, class A>
struct IsMap<std::map<std::string, T, C, A>> : std::true_type {};

struct Writer {
  Json* out;
  template <class T>
  void operator()(const char* name, T& field) {
    (*out)[name] = ToJson(field);
  }
};
}  // namespace detail

template <class T>
Json ToJson(const T& value) {
  if constexpr (std::is_same_v<T, Json>) {
    return value;
  } else if constexpr (CustomJson<T>) {
    return ToJsonValue(value);
  } else if constexpr (std::is_same_v<T, nlohmann::json>) {
    return engine::ParseJsonOrThrow<Json>(engine::WriteJson(value));
  } else if constexpr (detail::IsOptional<T>::value) {
    return value ? ToJson(*value) : Json(nullptr);
  } else if constexpr (detail::IsVector<T>::value) {
    Json a = Json::array();
    for (const auto& e : value) a.push_back(ToJson(e));
    return a;
  } else if constexpr (detail::IsMap<T>::value) {
    Json o = Json::object();
    for (const auto& [k, v] : value) o[k] = ToJson(v);
    return o;
  } else if constexpr (Record<T>) {
    Json o = Json::object();
    detail::Writer w{&o};
    const_cast<T&>(value).Fields(w);
    return o;
  } else {
    return Json(value);
  }
}

// ----- reading

template <class T>
void FromJson(const Json& j, T& out, const std::string& path = "$");

namespace detail {
// The value under `name`: the exact key, else the first key equal without regard to case.
const Json* FindField(const Json& object, std::string_view name);
std::string Describe(const Json& j);

[[noreturn]] void Mismatch(const Json& j, const char* wanted, const std::string& path);
std::string TextOf(const Json& j, const std::string& path);
int64_t IntegerOf(const Json& j, int64_t min, int64_t max, const std::string& path);
double NumberOf(const Json& j, const std::string& path);
bool BooleanOf(const Json& j, const std::string& path);

struct Reader {
  const Json* in;
  const std::string* path;
  template <class T>
  void operator()(const char* name, T& field) {
    const Json* v = FindField(*in, name);
    if (!v) return;
    if (v->is_null()) {
      if constexpr (IsOptional<T>::value) field.reset();
      return;
    }
    FromJson(*v, field, *path + "." + name);
  }
};
}  // namespace detail

template <class T>
void FromJson(const Json& j, T& out, const std::string& path) {
  if constexpr (std::is_same_v<T, Json>) {
    out = j;
  } else if constexpr (CustomJson<T>) {
    FromJsonValue(j, out, path);
  } else if constexpr (detail::IsOptional<T>::value) {
    if (j.is_null()) {
      out.reset();
    } else {
      typename T::value_type v{};
      FromJson(j, v, path);
      out = std::move(v);
    }
  } else if constexpr (detail::IsVector<T>::value) {
    if (!j.is_array()) detail::Mismatch(j, "a list", path);
    // A list from outside keeps at most the row limit; the rest is dropped with a warning.
    engine::RowLimit rows(path);
    const size_t keep = rows.of(j.size());
    T list;
    list.reserve(keep);
    size_t i = 0;
    for (const auto& e : j) {
      if (i == keep) break;
      typename T::value_type v{};
      if (!e.is_null()) FromJson(e, v, path + "[" + std::to_string(i) + "]");
      list.push_back(std::move(v));
      ++i;
    }
    out = std::move(list);
  } else if constexpr (detail::IsMap<T>::value) {
    if (!j.is_object()) detail::Mismatch(j, "an object", path);
    T map;
    for (auto it = j.begin(); it != j.end(); ++it) {
      typename T::mapped_type v{};
      if (!it.value().is_null()) FromJson(it.value(), v, path + "." + it.key());
      map[it.key()] = std::move(v);
    }
    out = std::move(map);
  } else if constexpr (Record<T>) {
    if (!j.is_object()) detail::Mismatch(j, "an object", path);
    detail::Reader r{&j, &path};
    out.Fields(r);
  } else if constexpr (std::is_same_v<T, std::string>) {
    out = detail::TextOf(j, path);
  } else if constexpr (std::is_same_v<T, bool>) {
    out = detail::BooleanOf(j, path);
  } else if constexpr (std::is_integral_v<T>) {
    out = static_cast<T>(detail::IntegerOf(j, static_cast<int64_t>(std::numeric_limits<T>::min()),
                                           static_cast<int64_t>(std::numeric_limits<T>::max()), path));
  } else if constexpr (std::is_floating_point_v<T>) {
    out = static_cast<T>(detail::NumberOf(j, path));
  } else {
    static_assert(sizeof(T) == 0, "no JSON mapping for this type");
  }
}

template <class T>
T FromJson(const Json& j) {
  T out{};
  FromJson(j, out);
  return out;
}

// The record of a JSON object, or none when the value is no object or does not fit.
template <class T>
std::optional<T> TryFromJson(const Json& j, std::string* error = nullptr) {
  try {
    if (!j.is_object()) throw RecordError("$: not an object");
    return FromJson<T>(j);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace qel::betting_a
