/*
 * Compares, hashes and prints protobuf messages by walking their descriptors through reflection,
 * so one implementation serves all message types. MsgEquals and MsgHash visit the schema fields in
 * turn and hand single values to ValueEquals and ValueHash, which call back into them for nested
 * messages. Unknown fields are handled last, after being grouped by number. The two walks belong
 * together: messages that compare equal must hash the same, so a change to what counts as equal
 * needs a matching look at the hash. The JSON and enumerator-name functions are independent of
 * them, and nothing here keeps state between calls.
 */
#include "shooter/messages/MsgContract.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>
#include <google/protobuf/util/json_util.h>

#include <bit>
#include <cctype>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace Msg {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using google::protobuf::UnknownField;
using google::protobuf::UnknownFieldSet;

// XORs the two halves: 0x0000000100000002 gives 1 ^ 2 = 3. A value below 2^32 comes out unchanged,
// but a non-zero value can fold to 0, as 0x0000000100000001 does.
std::uint32_t Fold(std::uint64_t v) {
  return static_cast<std::uint32_t>(v) ^ static_cast<std::uint32_t>(v >> 32);
}

// std::hash promises equal results only within one run of the program, so the message hash holds
// no longer than that either.
std::uint32_t TextHash(const std::string& s) { return Fold(std::hash<std::string>{}(s)); }

// Unknown fields grouped by field number; within a number each wire type keeps its values
// in arrival order. Two sets are equal when these groupings are.
struct UnknownGroup {
  std::vector<std::uint64_t> varints;
  std::vector<std::uint32_t> fixed32s;
  std::vector<std::uint64_t> fixed64s;
  std::vector<std::string> delimited;
  // These point into the set that was grouped, so a grouping must not outlive that set or a change
  // to it.
  std::vector<const UnknownFieldSet*> groups;
};

// Fields 5:1, 7:"a", 5:2 become {5: [1, 2], 7: ["a"]}, so how different numbers were interleaved
// on the wire no longer matters. The map is sorted by number, which UnknownEquals relies on.
std::map<int, UnknownGroup> Grouped(const UnknownFieldSet& set) {
  std::map<int, UnknownGroup> out;
  for (int i = 0; i < set.field_count(); ++i) {
    const UnknownField& f = set.field(i);
    UnknownGroup& g = out[f.number()];
    switch (f.type()) {
      case UnknownField::TYPE_VARINT: g.varints.push_back(f.varint()); break;
      case UnknownField::TYPE_FIXED32: g.fixed32s.push_back(f.fixed32()); break;
      case UnknownField::TYPE_FIXED64: g.fixed64s.push_back(f.fixed64()); break;
      case UnknownField::TYPE_LENGTH_DELIMITED: g.delimited.push_back(f.length_delimited()); break;
      case UnknownField::TYPE_GROUP: g.groups.push_back(&f.group()); break;
    }
  }
  return out;
}

// Declared ahead because groups nest: GroupEquals and UnknownEquals call each other.
bool UnknownEquals(const UnknownFieldSet& a, const UnknownFieldSet& b);

bool GroupEquals(const UnknownGroup& a, const UnknownGroup& b) {
  // The group counts are compared here so that the loop below can index both lists.
  if (a.varints != b.varints || a.fixed32s != b.fixed32s || a.fixed64s != b.fixed64s ||
      a.delimited != b.delimited || a.groups.size() != b.groups.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.groups.size(); ++i) {
    if (!UnknownEquals(*a.groups[i], *b.groups[i])) return false;
  }
  return true;
}

bool UnknownEquals(const UnknownFieldSet& a, const UnknownFieldSet& b) {
  if (a.empty() && b.empty()) return true;
  const auto ga = Grouped(a);
  const auto gb = Grouped(b);
  if (ga.size() != gb.size()) return false;
  // Both maps are sorted and equally long, so walking them in step pairs the same numbers, and the
  // first mismatch settles it.
  for (auto ia = ga.begin(), ib = gb.begin(); ia != ga.end(); ++ia, ++ib) {
    if (ia->first != ib->first || !GroupEquals(ia->second, ib->second)) return false;
  }
  return true;
}

std::uint32_t UnknownHash(const UnknownFieldSet& set) {
  std::uint32_t h = 0;
  for (const auto& [number, g] : Grouped(set)) {
    // Starting from the number keeps equal values under different numbers apart: varint 3 in field
    // 5 gives 5 * 31 + 3 = 158, in field 6 it gives 189.
    std::uint32_t gh = static_cast<std::uint32_t>(number);
    for (auto v : g.varints) gh = gh * 31 + Fold(v);
    for (auto v : g.fixed32s) gh = gh * 31 + v;
    for (auto v : g.fixed64s) gh = gh * 31 + Fold(v);
    for (const auto& v : g.delimited) gh = gh * 31 + TextHash(v);
    for (const auto* v : g.groups) gh = gh * 31 + UnknownHash(*v);
    h ^= gh;
  }
  return h;
}

// Value of element `index` of a repeated field, or of a singular field when index < 0.
#define FIELD_VALUE(refl, msg, f, index, Getter) \
  ((index) < 0 ? (refl)->Get##Getter((msg), (f)) : (refl)->GetRepeated##Getter((msg), (f), (index)))

// Both messages must have the same descriptor, and index must be in range for both; MsgEquals
// checks this before it calls.
bool ValueEquals(const Message& a, const Message& b, const FieldDescriptor* f, int index) {
  const Reflection* ra = a.GetReflection();
  const Reflection* rb = b.GetReflection();
  switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      return FIELD_VALUE(ra, a, f, index, Int32) == FIELD_VALUE(rb, b, f, index, Int32);
    case FieldDescriptor::CPPTYPE_INT64:
      return FIELD_VALUE(ra, a, f, index, Int64) == FIELD_VALUE(rb, b, f, index, Int64);
    case FieldDescriptor::CPPTYPE_UINT32:
      return FIELD_VALUE(ra, a, f, index, UInt32) == FIELD_VALUE(rb, b, f, index, UInt32);
    case FieldDescriptor::CPPTYPE_UINT64:
      return FIELD_VALUE(ra, a, f, index, UInt64) == FIELD_VALUE(rb, b, f, index, UInt64);
    case FieldDescriptor::CPPTYPE_BOOL:
      return FIELD_VALUE(ra, a, f, index, Bool) == FIELD_VALUE(rb, b, f, index, Bool);
    case FieldDescriptor::CPPTYPE_ENUM:
      return FIELD_VALUE(ra, a, f, index, EnumValue) == FIELD_VALUE(rb, b, f, index, EnumValue);
    case FieldDescriptor::CPPTYPE_FLOAT:
      return std::bit_cast<std::uint32_t>(FIELD_VALUE(ra, a, f, index, Float)) ==
             std::bit_cast<std::uint32_t>(FIELD_VALUE(rb, b, f, index, Float));
    case FieldDescriptor::CPPTYPE_DOUBLE:
      return std::bit_cast<std::uint64_t>(FIELD_VALUE(ra, a, f, index, Double)) ==
             std::bit_cast<std::uint64_t>(FIELD_VALUE(rb, b, f, index, Double));
    case FieldDescriptor::CPPTYPE_STRING: {
      // Reflection may return a reference to the stored string or fill the scratch string and
      // return that. Each side therefore needs its own scratch, alive until the comparison is
      // done.
      std::string sa, sb;
      const std::string& va = index < 0 ? ra->GetStringReference(a, f, &sa)
                                        : ra->GetRepeatedStringReference(a, f, index, &sa);
      const std::string& vb = index < 0 ? rb->GetStringReference(b, f, &sb)
                                        : rb->GetRepeatedStringReference(b, f, index, &sb);
      return va == vb;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE:
      return MsgEquals(FIELD_VALUE(ra, a, f, index, Message),
                       FIELD_VALUE(rb, b, f, index, Message));
  }
  return false;
}

// Hash of one value, and whether it differs from the field's default (for singular fields
// only fields that do take part in the hash).
std::uint32_t ValueHash(const Message& m, const FieldDescriptor* f, int index, bool* isDefault) {
  const Reflection* r = m.GetReflection();
  std::uint32_t h = 0;
  switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      h = static_cast<std::uint32_t>(FIELD_VALUE(r, m, f, index, Int32));
      *isDefault = h == 0;
      break;
    case FieldDescriptor::CPPTYPE_INT64: {
      const auto v = static_cast<std::uint64_t>(FIELD_VALUE(r, m, f, index, Int64));
      // The default test uses v and not h, because a non-zero value can fold to 0.
      h = Fold(v);
      *isDefault = v == 0;
      break;
    }
    case FieldDescriptor::CPPTYPE_UINT32:
      h = FIELD_VALUE(r, m, f, index, UInt32);
      *isDefault = h == 0;
      break;
    case FieldDescriptor::CPPTYPE_UINT64: {
      const auto v = FIELD_VALUE(r, m, f, index, UInt64);
      h = Fold(v);
      *isDefault = v == 0;
      break;
    }
    case FieldDescriptor::CPPTYPE_BOOL:
      h = FIELD_VALUE(r, m, f, index, Bool) ? 1 : 0;
      *isDefault = h == 0;
      break;
    case FieldDescriptor::CPPTYPE_ENUM:
      h = static_cast<std::uint32_t>(FIELD_VALUE(r, m, f, index, EnumValue));
      *isDefault = h == 0;
      break;
    case FieldDescriptor::CPPTYPE_FLOAT: {
      const float v = FIELD_VALUE(r, m, f, index, Float);
      // A singular -0 counts as default and is left out, so it hashes like 0 although MsgEquals
      // tells them apart; unequal messages may share a hash. In a list the flag is ignored and the
      // two bit patterns give different hashes.
      h = std::bit_cast<std::uint32_t>(v);
      *isDefault = v == 0.0f;
      break;
    }
    case FieldDescriptor::CPPTYPE_DOUBLE: {
      const double v = FIELD_VALUE(r, m, f, index, Double);
      h = Fold(std::bit_cast<std::uint64_t>(v));
      *isDefault = v == 0.0;
      break;
    }
    case FieldDescriptor::CPPTYPE_STRING: {
      std::string scratch;
      const std::string& v = index < 0 ? r->GetStringReference(m, f, &scratch)
                                       : r->GetRepeatedStringReference(m, f, index, &scratch);
      h = TextHash(v);
      *isDefault = v.empty();
      break;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE:
      // Presence decides, not content: a nested message that is set but empty still adds its hash,
      // as MsgEquals also tells it from an absent one.
      h = MsgHash(FIELD_VALUE(r, m, f, index, Message));
      *isDefault = index < 0 && !r->HasField(m, f);
      break;
  }
  return h;
}

#undef FIELD_VALUE

}  // namespace

bool MsgEquals(const Message& a, const Message& b) {
  if (&a == &b) return true;
  const google::protobuf::Descriptor* d = a.GetDescriptor();
  // Equal descriptors also guarantee that the field list of a can be used to read b.
  if (d != b.GetDescriptor()) return false;
  const Reflection* ra = a.GetReflection();
  const Reflection* rb = b.GetReflection();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    if (f->is_repeated()) {
      // Sizes are compared first, so index j is valid in both lists.
      const int n = ra->FieldSize(a, f);
      if (n != rb->FieldSize(b, f)) return false;
      for (int j = 0; j < n; ++j) {
        if (!ValueEquals(a, b, f, j)) return false;
      }
    } else if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
      const bool has = ra->HasField(a, f);
      if (has != rb->HasField(b, f)) return false;
      if (has && !ValueEquals(a, b, f, -1)) return false;
    } else if (!ValueEquals(a, b, f, -1)) {
      return false;
    }
  }
  return UnknownEquals(ra->GetUnknownFields(a), rb->GetUnknownFields(b));
}

std::uint32_t MsgHash(const Message& msg) {
  const google::protobuf::Descriptor* d = msg.GetDescriptor();
  const Reflection* r = msg.GetReflection();
  std::uint32_t h = 1;
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    if (f->is_repeated()) {
      // The factor 31 makes order count: [1, 2] gives 33 and [2, 1] gives 64. An empty list gives
      // 0 and leaves h as it was.
      std::uint32_t list = 0;
      const int n = r->FieldSize(msg, f);
      for (int j = 0; j < n; ++j) {
        bool unused = false;
        list = list * 31 + ValueHash(msg, f, j, &unused);
      }
      h ^= list;
    } else {
      bool isDefault = false;
      const std::uint32_t v = ValueHash(msg, f, -1, &isDefault);
      // The field number takes no part: a first int32 of 5 with a second of 0, or the reverse,
      // both give 1 ^ 5 = 4, and MsgEquals has to tell them apart.
      if (!isDefault) h ^= v;
    }
  }
  const UnknownFieldSet& unknown = r->GetUnknownFields(msg);
  if (!unknown.empty()) h ^= UnknownHash(unknown);
  return h;
}

std::string MsgToJson(const Message& msg) {
  google::protobuf::util::JsonPrintOptions options;
  // Without this the printer would turn the names into lowerCamelCase.
  options.preserve_proto_field_names = true;
  std::string out;
  const auto status = google::protobuf::util::MessageToJsonString(msg, &out, options);
  if (!status.ok()) {
    throw std::runtime_error("cannot write " + msg.GetDescriptor()->name() +
                             " as JSON: " + status.ToString());
  }
  return out;
}

std::string CSharpEnumName(std::string_view schemaName) {
  std::string out;
  out.reserve(schemaName.size());
  // Stays true across leading underscores, until the first other character has been handled.
  bool atStart = true;
  char previous = '\0';
  for (const char c : schemaName) {
    // The character functions are undefined for negative values, which a plain char can hold.
    const auto u = static_cast<unsigned char>(c);
    if (c == '_') {
      previous = c;
      continue;
    }
    if (std::isalpha(u)) {
      const auto p = static_cast<unsigned char>(previous);
      if (atStart || previous == '_' || std::isdigit(p)) {
        out += static_cast<char>(std::toupper(u));
      } else if (std::isupper(p)) {
        out += static_cast<char>(std::tolower(u));
      } else {
        out += c;
      }
    } else {
      out += c;
    }
    atStart = false;
    // Remembers the input character, not the one written, so a run of capitals is lowered after
    // its first letter: in "LDR" the R still follows an upper-case D, giving "Ldr".
    previous = c;
  }
  return out;
}

}  // namespace Msg
