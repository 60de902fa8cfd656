#pragma once
// The live room's record layer. A record is a plain struct whose JSON members are declared once:
// each member's kind is its C++ type, its default its initializer, and its name the one listed
// in XGAME_RECORD (or XGAME_VALUE_RECORD for records without the `Data` root), in declaration
// order. Writing, reading, ToHash and IsDefault all come from that list.
//
//   struct Prop : XServerData::Data {
//     std::int32_t itemid = 0;
//     std::int32_t itemn = 0;
//     XGAME_RECORD(Prop, XServerData::Data, itemid, itemn)
//   };
//
// Kinds: 8-, 32- and 64-bit integers, 32-bit floats, booleans, texts, enumerations (as their
// integer values), vectors of three floats (objects with "x", "y" and "z"; a missing axis
// reads 0), lists of any kind, and nested records. Writing puts the base record's members first; a float is written with the
// shortest text that reads back as the same float. A record is written either as a JSON value
// (WriteRecord, for callers that want the document) or straight into a text (AppendRecord,
// which builds no document and allocates only when the text outgrows its room); both give
// the same bytes. Reading sets each member the text holds,
// merging nested records over their current values and replacing lists; members the text
// lacks keep their values and members without a field are ignored. A member of the wrong JSON
// type keeps its value, with one error line that names the record and the member; JSON null
// empties a text, a list or a nested record. Nothing here throws on outside input.

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Json.h"

namespace XGame::records {

// Written texts keep the declaration order; read texts are looked up by name.
using Json = nlohmann::ordered_json;
using Value = nlohmann::json;

template <class T>
concept Record = requires { T::kRecordName; };

template <class T>
struct Kind;

// A record that carries `valid` (not a JSON member) is marked false when a member had the
// wrong JSON type; in a list, such an element that is not even an object stays in the list
// as a default record marked false, so that one bad entry does not cost the whole list.
template <class T>
concept Flagged = requires(T t) { t.valid = false; };

namespace detail {
// One error line for a member whose JSON value is of the wrong type.
void WrongType(const char* record, const char* member, std::string_view expected, const Value& got);
Json FloatJson(float value);
bool ReadFloat(float& out, const Value& value);
// The written forms of a float and a text, appended: the bytes Dump gives for FloatJson(value)
// and for the JSON string of `text`.
void AppendFloat(std::string& out, float value);
void AppendText(std::string& out, std::string_view text);
template <class I>
void AppendInteger(std::string& out, I value) {
  char text[24];
  const auto written = std::to_chars(text, text + sizeof text, value);
  out.append(text, written.ptr);
}
}  // namespace detail

// Members of `r` (base records first) written into the JSON object `out`.
template <Record R>
void WriteMembers(const R& r, Json& out) {
  if constexpr (!std::is_void_v<typename R::RecordBase>) {
    WriteMembers<typename R::RecordBase>(r, out);
  }
  // Member names are unique, so each goes on the end without a search.
  auto& members = out.template get_ref<Json::object_t&>();
  R::VisitMembers([&](const char* name, auto member) {
    using M = std::remove_cvref_t<decltype(r.*member)>;
    members.emplace_back(name, Kind<M>::Write(r.*member));
  });
}

// The members of `r` that the JSON object `in` holds, read over their current values.
template <Record R>
void ReadMembers(R& r, const Value& in) {
  if constexpr (!std::is_void_v<typename R::RecordBase>) {
    ReadMembers<typename R::RecordBase>(r, in);
  }
  R::VisitMembers([&](const char* name, auto member) {
    const auto it = in.find(name);
    if (it == in.end()) return;
    using M = std::remove_cvref_t<decltype(r.*member)>;
    if (!Kind<M>::Read(r.*member, *it)) {
      detail::WrongType(R::kRecordName, name, Kind<M>::Name(), *it);
      if constexpr (Flagged<R>) r.valid = false;
    }
  });
}

template <Record R>
Json WriteRecord(const R& r) {
  Json out = Json::object();
  WriteMembers(r, out);
  return out;
}

// Members of `r` (base records first) appended to the text of an object opened in `out`.
template <Record R>
void AppendMembers(const R& r, std::string& out) {
  if constexpr (!std::is_void_v<typename R::RecordBase>) {
    AppendMembers<typename R::RecordBase>(r, out);
  }
  R::VisitMembers([&](const char* name, auto member) {
    using M = std::remove_cvref_t<decltype(r.*member)>;
    if (out.back() != '{') out += ',';  // only the object's opening ends in '{'
    out += '"';
    out += name;  // member names are identifiers: nothing to escape
    out += "\":";
    Kind<M>::Append(out, r.*member);
  });
}

// The compact JSON text of `r` appended to `out`: the bytes of Dump(WriteRecord(r)).
template <Record R>
void AppendRecord(const R& r, std::string& out) {
  out += '{';
  AppendMembers(r, out);
  out += '}';
}

// Reads a JSON object into `r`; a record with the `check` marker is filled from then on.
template <Record R>
void ReadRecord(R& r, const Value& in) {
  if constexpr (requires { r.check.emplace(); }) r.check.emplace();
  ReadMembers(r, in);
}

// The compact JSON text of a value; text that is not valid UTF-8 is replaced, never thrown on.
std::string Dump(const Json& value);

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct Kind<T> {
  static std::string_view Name() {
    if constexpr (std::is_same_v<T, std::uint8_t>) return "an unsigned 8-bit integer";
    if constexpr (sizeof(T) == 8) return "a 64-bit integer";
    return "a 32-bit integer";
  }
  static Json Write(T v) { return v; }
  static void Append(std::string& out, T v) { detail::AppendInteger(out, v); }
  static bool Read(T& out, const Value& v) {
    if (!v.is_number_integer()) return false;
    const std::optional<T> n = engine::JsonInteger<T>(v);
    if (!n) return false;
    out = *n;
    return true;
  }
};

template <>
struct Kind<bool> {
  static std::string_view Name() { return "a boolean"; }
  static Json Write(bool v) { return v; }
  static void Append(std::string& out, bool v) { out += v ? "true" : "false"; }
  static bool Read(bool& out, const Value& v) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
  }
};

template <>
struct Kind<float> {
  static std::string_view Name() { return "a 32-bit float"; }
  static Json Write(float v) { return detail::FloatJson(v); }
  static void Append(std::string& out, float v) { detail::AppendFloat(out, v); }
  static bool Read(float& out, const Value& v) { return detail::ReadFloat(out, v); }
};

template <>
struct Kind<std::string> {
  static std::string_view Name() { return "a text"; }
  static Json Write(const std::string& v) { return v; }
  static void Append(std::string& out, const std::string& v) { detail::AppendText(out, v); }
  static bool Read(std::string& out, const Value& v) {
    if (v.is_null()) {
      out.clear();
    } else if (v.is_string()) {
      out = v.get_ref<const std::string&>();
    } else {
      return false;
    }
    return true;
  }
};

template <class E>
  requires std::is_enum_v<E>
struct Kind<E> {
  using Underlying = std::underlying_type_t<E>;
  static std::string_view Name() { return Kind<Underlying>::Name(); }
  static Json Write(E v) { return static_cast<Underlying>(v); }
  static void Append(std::string& out, E v) { Kind<Underlying>::Append(out, static_cast<Underlying>(v)); }
  static bool Read(E& out, const Value& v) {
    Underlying n{};
    if (!Kind<Underlying>::Read(n, v)) return false;
    out = static_cast<E>(n);
    return true;
  }
};

template <>
struct Kind<glm::vec3> {
  static std::string_view Name() { return "a vector"; }
  static Json Write(const glm::vec3& v) {
    Json out = Json::object();
    out["x"] = detail::FloatJson(v.x);
    out["y"] = detail::FloatJson(v.y);
    out["z"] = detail::FloatJson(v.z);
    return out;
  }
  static void Append(std::string& out, const glm::vec3& v) {
    out += "{\"x\":";
    detail::AppendFloat(out, v.x);
    out += ",\"y\":";
    detail::AppendFloat(out, v.y);
    out += ",\"z\":";
    detail::AppendFloat(out, v.z);
    out += '}';
  }
  // The axes the object holds; a missing one is 0. An axis that is not a finite number
  // refuses the vector.
  static bool Read(glm::vec3& out, const Value& v) {
    if (!v.is_object()) return false;
    glm::vec3 read(0.0f);
    const char* axes[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
      const auto it = v.find(axes[i]);
      if (it != v.end() && !detail::ReadFloat(read[i], *it)) return false;
    }
    out = read;
    return true;
  }
};

template <class E>
struct Kind<std::vector<E>> {
  static std::string_view Name() { return "a list"; }
  static Json Write(const std::vector<E>& v) {
    Json out = Json::array();
    for (const E& e : v) out.push_back(Kind<E>::Write(e));
    return out;
  }
  static void Append(std::string& out, const std::vector<E>& v) {
    out += '[';
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (i > 0) out += ',';
      Kind<E>::Append(out, v[i]);
    }
    out += ']';
  }
  // A list with an element of the wrong kind is refused whole (see Flagged for the lists that
  // keep the rest).
  static bool Read(std::vector<E>& out, const Value& v) {
    if (v.is_null()) {
      out.clear();
      return true;
    }
    if (!v.is_array()) return false;
    std::vector<E> read;
    read.reserve(v.size());
    for (const Value& element : v) {
      E e{};
      if (!Kind<E>::Read(e, element)) {
        if constexpr (!Flagged<E>) {
          return false;
        } else {
          detail::WrongType(E::kRecordName, "(list entry)", Kind<E>::Name(), element);
          e = E{};
          e.valid = false;
        }
      }
      read.push_back(std::move(e));
    }
    out = std::move(read);
    return true;
  }
};

template <Record R>
struct Kind<R> {
  static std::string_view Name() { return "an object"; }
  static Json Write(const R& r) { return WriteRecord(r); }
  static void Append(std::string& out, const R& r) { AppendRecord(r, out); }
  static bool Read(R& out, const Value& v) {
    if (v.is_null()) {
      out = R{};
    } else if (v.is_object()) {
      ReadRecord(out, v);
    } else {
      return false;
    }
    return true;
  }
};

}  // namespace XGame::records

// The member list of a record: XGAME_RECORD(Type, Base, member...) for records under the `Data`
// root (Base is `Data` or a record derived from it), XGAME_VALUE_RECORD(Type, member...) for
// records that stand alone, and XGAME_VALUE_RECORD_FROM(Type, Base, member...) for those
// derived from one. Put it inside the struct after the members; it leaves the struct in public
// access.
#define XGAME_RECORD_PARENS ()
#define XGAME_RECORD_EXPAND(...) XGAME_RECORD_EXPAND3(XGAME_RECORD_EXPAND3(XGAME_RECORD_EXPAND3(__VA_ARGS__)))
#define XGAME_RECORD_EXPAND3(...) XGAME_RECORD_EXPAND2(XGAME_RECORD_EXPAND2(XGAME_RECORD_EXPAND2(__VA_ARGS__)))
#define XGAME_RECORD_EXPAND2(...) XGAME_RECORD_EXPAND1(XGAME_RECORD_EXPAND1(XGAME_RECORD_EXPAND1(__VA_ARGS__)))
#define XGAME_RECORD_EXPAND1(...) __VA_ARGS__
#define XGAME_RECORD_EACH(Type, ...) __VA_OPT__(XGAME_RECORD_EXPAND(XGAME_RECORD_EACH_STEP(Type, __VA_ARGS__)))
#define XGAME_RECORD_EACH_STEP(Type, member, ...) \
  visit(#member, &Type::member);                  \
  __VA_OPT__(XGAME_RECORD_EACH_AGAIN XGAME_RECORD_PARENS(Type, __VA_ARGS__))
#define XGAME_RECORD_EACH_AGAIN() XGAME_RECORD_EACH_STEP

#define XGAME_RECORD_MEMBERS(Type, Base, ...)                                     \
 public:                                                                          \
  static constexpr const char* kRecordName = #Type;                              \
  using RecordBase = Base;                                                       \
  template <class Visit>                                                         \
  static void VisitMembers([[maybe_unused]] Visit&& visit) {                     \
    XGAME_RECORD_EACH(Type, __VA_ARGS__)                                         \
  }

#define XGAME_VALUE_RECORD(Type, ...) XGAME_RECORD_MEMBERS(Type, void, __VA_ARGS__)
#define XGAME_VALUE_RECORD_FROM(Type, Base, ...) XGAME_RECORD_MEMBERS(Type, Base, __VA_ARGS__)

#define XGAME_RECORD(Type, Base, ...)                                                          \
  XGAME_RECORD_MEMBERS(Type, Base, __VA_ARGS__)                                                \
  ::XGame::records::Json ToValue() const override { return ::XGame::records::WriteRecord(*this); } \
  void AppendJson(std::string& out) const override { ::XGame::records::AppendRecord(*this, out); }    \
  void ReadValue(const ::XGame::records::Value& in) override { ::XGame::records::ReadRecord(*this, in); } \
  const char* RecordName() const override { return kRecordName; }
