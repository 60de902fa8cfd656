/*
 * Lists the ways one message can be changed and builds each changed payload. MutationsOf parses
 * the step and walks it with JsonMutations or ProtobufMutations, which record where and how to
 * change it; Mutate parses the payload afresh, follows the recorded location, makes the change and
 * writes the result. A Mutation therefore belongs to the step it was listed from, since its keys
 * or field numbers are looked up in that payload. MembersOf runs the same two walks for the member
 * names alone. A payload that does not parse gives no mutations and comes back from Mutate
 * unchanged.
 */
#include "tests/session/Mutations.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <unordered_set>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>

#include "engine/core/Json.h"

namespace trevik::session {
namespace {

using J = nlohmann::ordered_json;
namespace pb = google::protobuf;

struct NumberCase {
  const char* name;
  double number;
  // Kept beside the double because a double cannot hold every 64-bit value: int64 max rounds up to
  // 2^63 there. Empty for 1e300, which no 64-bit integer holds.
  std::optional<std::int64_t> integer;
};

// The numbers every number member takes in turn.
const std::vector<NumberCase>& NumberCases() {
  static const std::vector<NumberCase> cases = {
      {"0", 0, 0},
      {"-1", -1, -1},
      {"int32 max", 2147483647.0, std::numeric_limits<std::int32_t>::max()},
      {"int32 min", -2147483648.0, std::numeric_limits<std::int32_t>::min()},
      {"int64 max", 9223372036854775807.0, std::numeric_limits<std::int64_t>::max()},
      {"int64 min", -9223372036854775808.0, std::numeric_limits<std::int64_t>::min()},
      {"2^32+2", 4294967298.0, std::int64_t{4294967298}},
      {"1e300", 1e300, std::nullopt},
  };
  return cases;
}

// The root's path is empty, so a top-level key gets no leading dot: "user", then "user.diamond".
std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

// A text cut inside a multi-byte character: everything before its last such character and that
// character's first byte; a text without one gets the first two bytes of a three-byte one. Cut
// between UTF-16 halves: everything before its last character beyond the basic plane and that
// character's first half in its three-byte form; a text without one gets the first half of
// U+1F600 at its end.
std::pair<std::string, std::string> CutText(const std::string& s, Cut cut = Cut::Bytes) {
  // Going back from the end, continuation bytes (0x80 to 0xBF) fail both tests, so the first hit
  // is the lead byte of the last fitting character. The bytes 61 C3 A9 stop at index 1 and give 61
  // and C3.
  for (std::size_t i = s.size(); i-- > 0;) {
    const auto byte = static_cast<unsigned char>(s[i]);
    if (cut == Cut::Bytes && byte >= 0xC0) return {s.substr(0, i), s.substr(i, 1)};
    // The bound on i + 3 keeps the three reads below inside the text; a four-byte character that
    // is itself incomplete at the end is passed over.
    if (cut == Cut::Utf16Half && byte >= 0xF0 && i + 3 < s.size()) {
      const std::uint32_t cp = ((byte & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                               ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) |
                               (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
      // For U+1F600, cp - 0x10000 is 0xF600, its top ten bits are 0x3D and high is 0xD83D, which
      // the three-byte form writes as ED A0 BD, the same bytes as the fallback below.
      const std::uint32_t high = 0xD800 + ((cp - 0x10000) >> 10);
      const std::string half{static_cast<char>(0xE0 | (high >> 12)), static_cast<char>(0x80 | ((high >> 6) & 0x3F)),
                             static_cast<char>(0x80 | (high & 0x3F))};
      return {s.substr(0, i), half};
    }
  }
  return {s, cut == Cut::Bytes ? "\xE2\x82" : "\xED\xA0\xBD"};
}

// Plain ASCII that stands in for the broken bytes while the document is written, so the JSON
// writer is not handed invalid UTF-8. JsonMutate swaps the real bytes in afterwards.
constexpr std::string_view kCutMark = "@@trevik-session-cut@@";

// --- JSON

struct JsonNode {
  // Points into the document given to JsonMutations, which must outlive the walk.
  const J* value;
  std::string path;
  // The way back to the value for JsonAt. The path cannot serve for that, since a key may itself
  // contain a dot or a bracket.
  std::vector<std::string> keys;
  bool member;  // a member of an object (it can be dropped)
};

// Walks depth first on its own stack. The root, known by its empty keys, is not listed as a member
// and takes no Drop, Null or OtherType, but a root that is a list is still grown and emptied.
void JsonMutations(const J& root, std::vector<Mutation>& out, std::vector<std::string>* members) {
  std::vector<JsonNode> stack{{&root, "", {}, false}};
  while (!stack.empty()) {
    JsonNode node = std::move(stack.back());
    stack.pop_back();
    const J& v = *node.value;
    const bool root = node.keys.empty();
    if (!root && members) members->push_back(node.path);
    // The returned pointer leads into out and holds only until the next add, which may move the
    // vector's storage; callers finish with it at once.
    auto add = [&](Op op, std::string kind) {
      Mutation m;
      m.member = node.path;
      m.op = op;
      m.kind = std::move(kind);
      m.keys = node.keys;
      out.push_back(std::move(m));
      return &out.back();
    };
    if (!root) {
      // A list's entry has member false and is not dropped, so Drop can rely on its parent being
      // an object.
      if (node.member) add(Op::Drop, "dropped");
      if (!v.is_null()) add(Op::Null, "null");
      if (v.is_number()) {
        add(Op::OtherType, "as text")->numberAsText = true;
      } else if (v.is_string() || v.is_boolean()) {
        add(Op::OtherType, "as a number");
      } else if (v.is_object()) {
        add(Op::OtherType, "as a list");
      } else if (v.is_array()) {
        add(Op::OtherType, "as a record");
      }
    }
    if (v.is_number()) {
      for (const NumberCase& c : NumberCases()) {
        Mutation* m = add(Op::Number, c.name);
        m->number = c.number;
        m->integer = c.integer;
      }
    } else if (v.is_string()) {
      add(Op::Cut, "cut inside a character");
    } else if (v.is_array()) {
      // An empty list has no entry for Grow to repeat, and emptying it would change nothing.
      if (!v.empty()) {
        add(Op::Grow, "grown");
        add(Op::Empty, "emptied");
        std::vector<std::string> keys = node.keys;
        keys.push_back("0");
        stack.push_back({&v.front(), node.path + "[0]", std::move(keys), false});
      }
    } else if (v.is_object()) {
      std::vector<JsonNode> children;
      for (auto it = v.begin(); it != v.end(); ++it) {
        std::vector<std::string> keys = node.keys;
        keys.push_back(it.key());
        children.push_back({&it.value(), Join(node.path, it.key()), std::move(keys), true});
      }
      // Pushed in reverse, so that the stack gives the members back in document order.
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(std::move(*it));
    }
  }
}

// Follows the first count keys; a count one short of the full length gives the parent. For a list
// the key is a decimal index such as "0". A key that is not in the document makes at() throw.
J& JsonAt(J& root, const std::vector<std::string>& keys, std::size_t count) {
  J* at = &root;
  for (std::size_t i = 0; i < count; ++i) {
    if (at->is_array()) {
      at = &at->at(std::stoul(keys[i]));
    } else {
      at = &at->at(keys[i]);
    }
  }
  return *at;
}

std::string JsonMutate(const std::string& payload, const Mutation& m, const MutationOptions& options) {
  std::optional<J> doc = engine::ParseJson<J>(payload);
  if (!doc) return payload;
  J& node = JsonAt(*doc, m.keys, m.keys.size());
  std::string cut;
  switch (m.op) {
    case Op::Drop: {
      // The erase goes through the parent, and node refers to the erased value from then on, so it
      // must not be used after this.
      J& parent = JsonAt(*doc, m.keys, m.keys.size() - 1);
      parent.erase(m.keys.back());
      break;
    }
    case Op::Null: node = nullptr; break;
    case Op::OtherType:
      if (node.is_number()) {
        // The number 12 becomes the text "12".
        node = engine::WriteJson(node);
      } else if (node.is_string() || node.is_boolean()) {
        node = 1;
      } else if (node.is_object()) {
        node = J::array();
      } else {
        node = J::object();
      }
      break;
    case Op::Number:
      // The integer goes first: written from the double, int64 max would come out as a
      // floating-point number rounded to 2^63.
      if (m.integer) {
        node = *m.integer;
      } else {
        node = m.number;
      }
      break;
    case Op::Grow: {
      J grown = J::array();
      // With three entries and grownTo 5000, entry 3 repeats entry 0 and entry 4999 repeats entry
      // 1. The list must not be empty, or the remainder would divide by zero; JsonMutations lists
      // Grow for filled lists alone. The copies are gathered apart because node is read until the
      // end.
      for (std::size_t i = 0; i < options.grownTo; ++i) grown.push_back(node.at(i % node.size()));
      node = std::move(grown);
      break;
    }
    case Op::Empty: node = J::array(); break;
    case Op::Cut: {
      auto [keep, broken] = CutText(node.get<std::string>(), options.cut);
      node = keep + std::string(kCutMark);
      cut = broken;
      break;
    }
    case Op::Late: break;
  }
  std::string text = engine::WriteJson(*doc);
  // Done on the finished text, past the writer, so the broken bytes reach the payload exactly as
  // CutText made them.
  if (m.op == Op::Cut) {
    const std::size_t at = text.find(kCutMark);
    if (at != std::string::npos) text.replace(at, kCutMark.size(), cut);
  }
  return text;
}

// --- protobuf

std::unique_ptr<pb::Message> NewMessage(const pb::Descriptor* type) {
  // The generated factory gives null for a type outside the generated pool; such a type gets a
  // dynamic message instead.
  if (const pb::Message* proto = pb::MessageFactory::generated_factory()->GetPrototype(type))
    return std::unique_ptr<pb::Message>(proto->New());
  // Static because a dynamic message must not outlive the factory that made its prototype.
  static pb::DynamicMessageFactory dynamic;
  return std::unique_ptr<pb::Message>(dynamic.GetPrototype(type)->New());
}

enum class Wire { Varint, Fixed32, Fixed64, Length };

// The wire type of one value of the field. Enums, bools and the plain and zigzag integers fall to
// the default, Varint.
Wire WireOf(const pb::FieldDescriptor* f) {
  switch (f->type()) {
    case pb::FieldDescriptor::TYPE_FIXED32:
    case pb::FieldDescriptor::TYPE_SFIXED32:
    case pb::FieldDescriptor::TYPE_FLOAT: return Wire::Fixed32;
    case pb::FieldDescriptor::TYPE_FIXED64:
    case pb::FieldDescriptor::TYPE_SFIXED64:
    case pb::FieldDescriptor::TYPE_DOUBLE: return Wire::Fixed64;
    case pb::FieldDescriptor::TYPE_STRING:
    case pb::FieldDescriptor::TYPE_BYTES:
    case pb::FieldDescriptor::TYPE_MESSAGE:
    case pb::FieldDescriptor::TYPE_GROUP: return Wire::Length;
    default: return Wire::Varint;
  }
}

// Enums count as numbers here and take the same cases. CPPTYPE_STRING covers bytes fields as well
// as text.
bool IsNumeric(const pb::FieldDescriptor* f) {
  return f->cpp_type() != pb::FieldDescriptor::CPPTYPE_STRING && f->cpp_type() != pb::FieldDescriptor::CPPTYPE_MESSAGE &&
         f->cpp_type() != pb::FieldDescriptor::CPPTYPE_BOOL;
}
bool IsFloating(const pb::FieldDescriptor* f) {
  return f->cpp_type() == pb::FieldDescriptor::CPPTYPE_FLOAT || f->cpp_type() == pb::FieldDescriptor::CPPTYPE_DOUBLE;
}

struct PbNode {
  const pb::Message* message;
  std::string path;
  // Steps from the root message as (field number, index), with -1 for a field that is not
  // repeated.
  std::vector<std::pair<int, int>> fields;
};

// Lists all changes to one message's own fields before going into its nested messages. The
// pointers in the nodes lead into root, which must outlive the walk. Scalar fields are listed even
// when unset, while lists and nested messages need content.
void ProtobufMutations(const pb::Message& root, std::vector<Mutation>& out, std::vector<std::string>* members) {
  std::vector<PbNode> stack{{&root, "", {}}};
  while (!stack.empty()) {
    PbNode node = std::move(stack.back());
    stack.pop_back();
    const pb::Descriptor* d = node.message->GetDescriptor();
    const pb::Reflection* r = node.message->GetReflection();
    std::vector<PbNode> children;
    for (int i = 0; i < d->field_count(); ++i) {
      const pb::FieldDescriptor* f = d->field(i);
      const std::string path = Join(node.path, f->name());
      auto add = [&](const std::string& member, int index, Op op, std::string kind) {
        Mutation m;
        m.member = member;
        m.op = op;
        m.kind = std::move(kind);
        m.fields = node.fields;
        m.fields.emplace_back(f->number(), index);
        out.push_back(std::move(m));
        return &out.back();
      };
      auto numbers = [&](const std::string& member, int index) {
        if (!IsNumeric(f)) return;
        for (const NumberCase& c : NumberCases()) {
          Mutation* m = add(member, index, Op::Number, c.name);
          m->number = c.number;
          m->integer = c.integer;
        }
        // Has no integer form, so it is added for float and double alone, where SetNumber reads
        // the double.
        if (IsFloating(f)) add(member, index, Op::Number, "NaN")->number = std::nan("");
      };
      if (f->is_repeated()) {
        const int n = r->FieldSize(*node.message, f);
        if (n == 0) continue;
        if (members) members->push_back(path);
        add(path, -1, Op::Grow, "grown");
        add(path, -1, Op::Empty, "emptied");
        const std::string first = path + "[0]";
        if (f->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE) {
          auto fields = node.fields;
          fields.emplace_back(f->number(), 0);
          children.push_back({&r->GetRepeatedMessage(*node.message, f, 0), first, std::move(fields)});
        } else {
          if (members) members->push_back(first);
          numbers(first, 0);
          // Bytes fields are left alone, having no characters to cut, though they share
          // CPPTYPE_STRING with text.
          if (f->type() == pb::FieldDescriptor::TYPE_STRING) add(first, 0, Op::Cut, "cut inside a character");
        }
        continue;
      }
      if (f->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE) {
        // An unset message is not entered. This also ends the walk for types that contain
        // themselves, since real data nests only so deep.
        if (!r->HasField(*node.message, f)) continue;
        if (members) members->push_back(path);
        add(path, -1, Op::Drop, "dropped");
        add(path, -1, Op::OtherType, "in another wire type");
        auto fields = node.fields;
        fields.emplace_back(f->number(), -1);
        children.push_back({&r->GetMessage(*node.message, f), path, std::move(fields)});
        continue;
      }
      if (members) members->push_back(path);
      if (r->HasField(*node.message, f)) {
        // Without presence a field left off reads as 0: its number 0 below is that message.
        if (f->has_presence() || !IsNumeric(f)) add(path, -1, Op::Drop, "dropped");
        add(path, -1, Op::OtherType, "in another wire type");
      }
      numbers(path, -1);
      if (f->type() == pb::FieldDescriptor::TYPE_STRING) add(path, -1, Op::Cut, "cut inside a character");
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(std::move(*it));
  }
}

// Folds the sign into the lowest bit, as sint32 and sint64 are written: 0 gives 0, -1 gives 1, 2
// gives 4.
std::uint64_t ZigZag(std::int64_t v) {
  return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

// Sets the number through reflection when the field's type holds it; false when it does not.
bool SetNumber(pb::Message* m, const pb::FieldDescriptor* f, int index, const Mutation& mu) {
  const pb::Reflection* r = m->GetReflection();
  // An index of 0 or more picks a list's entry and needs the repeated setters; -1 means a single
  // field. Reflection ends the program when the wrong kind is called.
  const bool rep = index >= 0;
  switch (f->cpp_type()) {
    case pb::FieldDescriptor::CPPTYPE_DOUBLE:
      rep ? r->SetRepeatedDouble(m, f, index, mu.number) : r->SetDouble(m, f, mu.number);
      return true;
    case pb::FieldDescriptor::CPPTYPE_FLOAT: {
      // Converting a double beyond float's range is undefined, so 1e300 becomes infinity with its
      // sign kept. NaN is not finite and passes through as it is.
      const float v = static_cast<float>(std::isfinite(mu.number) && std::fabs(mu.number) > 3.4e38
                                             ? std::copysign(std::numeric_limits<float>::infinity(), mu.number)
                                             : mu.number);
      rep ? r->SetRepeatedFloat(m, f, index, v) : r->SetFloat(m, f, v);
      return true;
    }
    default: break;
  }
  // 1e300 on an integer or enum field stops here, and ProtobufMutate then returns the payload
  // unchanged, which MutationsOf leaves out.
  if (!mu.integer) return false;
  const std::int64_t v = *mu.integer;
  switch (f->cpp_type()) {
    case pb::FieldDescriptor::CPPTYPE_INT32:
      // 2^32+2 does not fit and goes on the wire as a 64-bit varint, from which a reader keeps the
      // low 32 bits: 2.
      if (!std::in_range<std::int32_t>(v)) return false;
      rep ? r->SetRepeatedInt32(m, f, index, static_cast<std::int32_t>(v)) : r->SetInt32(m, f, static_cast<std::int32_t>(v));
      return true;
    case pb::FieldDescriptor::CPPTYPE_INT64:
      rep ? r->SetRepeatedInt64(m, f, index, v) : r->SetInt64(m, f, v);
      return true;
    case pb::FieldDescriptor::CPPTYPE_UINT32:
      if (!std::in_range<std::uint32_t>(v)) return false;
      rep ? r->SetRepeatedUInt32(m, f, index, static_cast<std::uint32_t>(v)) : r->SetUInt32(m, f, static_cast<std::uint32_t>(v));
      return true;
    case pb::FieldDescriptor::CPPTYPE_UINT64:
      if (v < 0) return false;
      rep ? r->SetRepeatedUInt64(m, f, index, static_cast<std::uint64_t>(v)) : r->SetUInt64(m, f, static_cast<std::uint64_t>(v));
      return true;
    default: return false;  // enums always go on the wire: a closed enum refuses unknown values
  }
}

// Takes the field's value (or a list's entry) off the message, so that an unknown field of the
// same number stands in its place.
void Remove(pb::Message* m, const pb::FieldDescriptor* f, int index) {
  const pb::Reflection* r = m->GetReflection();
  if (index < 0) {
    r->ClearField(m, f);
    return;
  }
  const int n = r->FieldSize(*m, f);
  // Swaps the entry step by step to the end, because reflection removes only the last one. The
  // others keep their order: taking 0 from [a, b, c] goes through [b, a, c] and [b, c, a] to [b,
  // c].
  for (int i = index; i + 1 < n; ++i) r->SwapElements(m, f, i, i + 1);
  r->RemoveLast(m, f);
}

// The type's twin whose map entries are plain messages (the same wire form): a map's entry
// written from the map itself always carries its key and value and loses its unknown fields, so
// a mutation inside an entry (a value dropped or in another wire type) is made on the twin.
const pb::Descriptor* PlainTwin(const pb::Descriptor* type) {
  struct Twins {
    pb::DescriptorPool pool;
    std::unordered_set<std::string> built;
  };
  // Static, so the descriptors returned stay valid for later calls and each file is built once.
  static Twins twins;
  std::function<void(const pb::FileDescriptor*)> build = [&](const pb::FileDescriptor* file) {
    if (!twins.built.insert(file->name()).second) return;
    // Imports are built first, since the pool refuses a file whose dependencies it does not have.
    for (int i = 0; i < file->dependency_count(); ++i) build(file->dependency(i));
    pb::FileDescriptorProto proto;
    file->CopyTo(&proto);
    std::function<void(pb::DescriptorProto&)> plain = [&](pb::DescriptorProto& message) {
      // Without this option an entry type is an ordinary message with key as field 1 and value as
      // field 2, and the map field is a plain repeated field of it.
      if (message.has_options()) message.mutable_options()->clear_map_entry();
      for (auto& nested : *message.mutable_nested_type()) plain(nested);
    };
    for (auto& message : *proto.mutable_message_type()) plain(message);
    twins.pool.BuildFile(proto);
  };
  build(type->file());
  const pb::Descriptor* twin = twins.pool.FindMessageTypeByName(type->full_name());
  // If the twin could not be built, the type itself is used.
  return twin ? twin : type;
}

// Whether a map can be reached from the type. A field of the type itself adds nothing new and is
// skipped; the depth limit ends cycles that run through several types.
bool HasMaps(const pb::Descriptor* type, int depth = 0) {
  if (depth > 32) return false;
  for (int i = 0; i < type->field_count(); ++i) {
    const pb::FieldDescriptor* f = type->field(i);
    if (f->is_map()) return true;
    if (f->message_type() && f->message_type() != type && HasMaps(f->message_type(), depth + 1)) return true;
  }
  return false;
}

std::string ProtobufMutate(const Step& step, const Mutation& mu, const MutationOptions& options) {
  static pb::DynamicMessageFactory twinFactory;
  std::unique_ptr<pb::Message> root = HasMaps(step.type)
                                          ? std::unique_ptr<pb::Message>(twinFactory.GetPrototype(PlainTwin(step.type))->New())
                                          : NewMessage(step.type);
  if (!root->ParseFromString(step.payload)) return step.payload;
  pb::Message* m = root.get();
  // Goes down to the message that holds the field; the last pair names the field itself, so
  // mu.fields must not be empty.
  for (std::size_t i = 0; i + 1 < mu.fields.size(); ++i) {
    // Looked up by number because the message may be of the twin type, whose field descriptors are
    // different objects from those ProtobufMutations saw.
    const pb::FieldDescriptor* f = m->GetDescriptor()->FindFieldByNumber(mu.fields[i].first);
    m = mu.fields[i].second < 0 ? m->GetReflection()->MutableMessage(m, f)
                                : m->GetReflection()->MutableRepeatedMessage(m, f, mu.fields[i].second);
  }
  const auto [number, index] = mu.fields.back();
  const pb::FieldDescriptor* f = m->GetDescriptor()->FindFieldByNumber(number);
  const pb::Reflection* r = m->GetReflection();
  pb::UnknownFieldSet* unknown = r->MutableUnknownFields(m);
  switch (mu.op) {
    case Op::Drop: r->ClearField(m, f); break;
    case Op::OtherType:
      // The old value has to go first: a reader skips a known field number in an unexpected wire
      // type and would still find the old value beside it.
      r->ClearField(m, f);
      if (WireOf(f) == Wire::Length) {
        unknown->AddVarint(number, 1);
      } else {
        unknown->AddLengthDelimited(number, "x");
      }
      break;
    case Op::Number:
      // Values the field's type cannot hold are written as unknown fields under the same number.
      // For uint32, -1 becomes a varint with all 64 bits set, which a reader cuts to 4294967295.
      if (SetNumber(m, f, index, mu)) break;
      if (!mu.integer) return step.payload;
      if (WireOf(f) == Wire::Varint) {
        Remove(m, f, index);
        const bool zigzag = f->type() == pb::FieldDescriptor::TYPE_SINT32 || f->type() == pb::FieldDescriptor::TYPE_SINT64;
        unknown->AddVarint(number, zigzag ? ZigZag(*mu.integer) : static_cast<std::uint64_t>(*mu.integer));
      } else if (WireOf(f) == Wire::Fixed32 && std::in_range<std::int32_t>(*mu.integer)) {
        Remove(m, f, index);
        unknown->AddFixed32(number, static_cast<std::uint32_t>(static_cast<std::int32_t>(*mu.integer)));
      } else if (WireOf(f) == Wire::Fixed64) {
        Remove(m, f, index);
        unknown->AddFixed64(number, static_cast<std::uint64_t>(*mu.integer));
      } else {
        return step.payload;
      }
      break;
    case Op::Grow: {
      const int n = r->FieldSize(*m, f);
      // Existing entries stay and copies follow, taken in turn: with n = 3, entries 3 and 4 repeat
      // 0 and 1. n must not be 0; ProtobufMutations lists Grow for filled lists alone.
      for (int i = n; i < static_cast<int>(options.grownTo); ++i) {
        const int from = i % n;
        switch (f->cpp_type()) {
          case pb::FieldDescriptor::CPPTYPE_MESSAGE: r->AddMessage(m, f)->CopyFrom(r->GetRepeatedMessage(*m, f, from)); break;
          case pb::FieldDescriptor::CPPTYPE_INT32: r->AddInt32(m, f, r->GetRepeatedInt32(*m, f, from)); break;
          case pb::FieldDescriptor::CPPTYPE_INT64: r->AddInt64(m, f, r->GetRepeatedInt64(*m, f, from)); break;
          case pb::FieldDescriptor::CPPTYPE_UINT32: r->AddUInt32(m, f, r->GetRepeatedUInt32(*m, f, from)); break;
          case pb::FieldDescriptor::CPPTYPE_UINT64: r->AddUInt64(m, f, r->GetRepeatedUInt64(*m, f, from)); break;
          case pb::FieldDescriptor::CPPTYPE_DOUBLE: r->AddDouble(m, f, r->GetRepeatedDouble(*m, f, from)); break;
          case pb::FieldDescriptor::CPPTYPE_FLOAT: r->AddFloat(m, f, r->GetRepeatedFloat(*m, f, from)); break;
          case pb::FieldDescriptor::CPPTYPE_BOOL: r->AddBool(m, f, r->GetRepeatedBool(*m, f, from)); break;
          case pb::FieldDescriptor::CPPTYPE_ENUM: r->AddEnumValue(m, f, r->GetRepeatedEnumValue(*m, f, from)); break;
          case pb::FieldDescriptor::CPPTYPE_STRING: r->AddString(m, f, r->GetRepeatedString(*m, f, from)); break;
        }
      }
      break;
    }
    case Op::Empty: r->ClearField(m, f); break;
    case Op::Cut: {
      const std::string text = index < 0 ? r->GetString(*m, f) : r->GetRepeatedString(*m, f, index);
      auto [keep, broken] = CutText(text);
      Remove(m, f, index);
      // Text and raw bytes look the same on the wire, so the reader takes this as the field's
      // value, while the string field is not given invalid UTF-8. Unknown fields are written after
      // the known ones, so a cut list entry arrives last. options.cut plays no part here.
      unknown->AddLengthDelimited(number, keep + broken);
      break;
    }
    case Op::Null:
    case Op::Late: break;
  }
  return root->SerializeAsString();
}

}  // namespace

std::string Mutation::Describe() const {
  const std::string who = member.empty() ? std::string("the whole message") : member;
  switch (op) {
    case Op::Number: return who + " set to " + kind;
    case Op::Grow:
    case Op::Empty:
    case Op::Drop:
    case Op::Null:
    case Op::Late:
    case Op::Cut:
    case Op::OtherType: return who + " " + kind;
  }
  return who + " " + kind;
}

// The order of the walk is kept, and of several mutations with the same result the first one
// stays. Op::Late is not listed, as neither walk makes it; a caller sets it up itself.
std::vector<Mutation> MutationsOf(const Step& step, const MutationOptions& options) {
  std::vector<Mutation> all;
  if (step.format == Format::Json) {
    std::optional<J> doc = engine::ParseJson<J>(step.payload);
    if (!doc) return {};
    JsonMutations(*doc, all, nullptr);
  } else if (step.format == Format::Protobuf && step.type) {
    std::unique_ptr<pb::Message> m = NewMessage(step.type);
    if (!m->ParseFromString(step.payload)) return {};
    ProtobufMutations(*m, all, nullptr);
  }
  std::vector<Mutation> out;
  // Starts with the message's own payload, so a mutation that changes nothing is left out. Each
  // mutation is carried out in full for the comparison, but only its hash is kept.
  std::unordered_set<std::size_t> seen{std::hash<std::string>{}(step.payload)};
  for (Mutation& m : all) {
    if (m.op == Op::Grow) m.kind = "grown to " + std::to_string(options.grownTo);
    if (seen.insert(std::hash<std::string>{}(Mutate(step, m, options))).second) out.push_back(std::move(m));
  }
  return out;
}

// Takes the list size and the kind of cut from these options, so pass the ones given to
// MutationsOf; otherwise a kind such as "grown to 5000" no longer fits the payload.
std::string Mutate(const Step& step, const Mutation& mutation, const MutationOptions& options) {
  if (mutation.op == Op::Late) return step.payload;
  if (step.format == Format::Json) return JsonMutate(step.payload, mutation, options);
  if (step.format == Format::Protobuf && step.type) return ProtobufMutate(step, mutation, options);
  return step.payload;
}

// Empty when the payload does not parse or the step is of another format. The root has no entry of
// its own.
std::vector<std::string> MembersOf(const Step& step) {
  std::vector<Mutation> ignored;
  std::vector<std::string> members;
  if (step.format == Format::Json) {
    if (std::optional<J> doc = engine::ParseJson<J>(step.payload)) JsonMutations(*doc, ignored, &members);
  } else if (step.format == Format::Protobuf && step.type) {
    std::unique_ptr<pb::Message> m = NewMessage(step.type);
    if (m->ParseFromString(step.payload)) ProtobufMutations(*m, ignored, &members);
  }
  return members;
}

bool PathMatches(std::string_view pattern, std::string_view path) {
  // star is the place of the last '*' in the pattern and mark the place in the path where its run
  // ends. On a mismatch the run takes one more character and matching resumes after the star. For
  // "a*c" and "abcc", the run is first empty, then "b", then "bc", which lets the final c match.
  std::size_t p = 0, s = 0, star = std::string_view::npos, mark = 0;
  while (s < path.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == path[s])) {
      ++p;
      ++s;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = s;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      s = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The path is used up here, so whatever is left of the pattern after trailing stars means no
  // match.
  return p == pattern.size();
}

}  // namespace trevik::session
