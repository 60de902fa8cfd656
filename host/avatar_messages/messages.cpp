#include "host/avatar_messages/messages.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/json_util.h>
#include <google/protobuf/wire_format_lite.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Json.h"
#include "engine/core/Numbers.h"

namespace Norbrix {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

// A float field whose -0 the runtime would write although the host leaves it out: singular,
// without explicit presence.
bool IsPlainFloat(const FieldDescriptor* f) {
  return !f->is_repeated() && !f->has_presence() &&
         (f->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT ||
          f->cpp_type() == FieldDescriptor::CPPTYPE_DOUBLE);
}

bool IsNegativeZero(const Message& msg, const FieldDescriptor* f) {
  const Reflection* r = msg.GetReflection();
  const double v =
      f->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT ? r->GetFloat(msg, f) : r->GetDouble(msg, f);
  return v == 0.0 && std::signbit(v);
}

bool IsFloat(const FieldDescriptor* f) {
  return f->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT || f->cpp_type() == FieldDescriptor::CPPTYPE_DOUBLE;
}

// Whether a message of type `d`, or one nested in it, has a field `holds` names. Map fields are
// only walked when their values can hold one: reading a map through reflection rebuilds its list
// form.
bool CanHold(const Descriptor* d, bool (*holds)(const FieldDescriptor*), std::vector<const Descriptor*>& seen) {
  for (const Descriptor* s : seen) {
    if (s == d) return false;
  }
  seen.push_back(d);
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    if (holds(f)) return true;
    if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && CanHold(f->message_type(), holds, seen)) {
      return true;
    }
  }
  return false;
}

// Whether the message field `f` is worth walking for the fields `holds` names.
bool WorthWalking(const FieldDescriptor* f, bool (*holds)(const FieldDescriptor*) = IsPlainFloat) {
  if (f->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) return false;
  std::vector<const Descriptor*> seen;
  return CanHold(f->message_type(), holds, seen);
}

bool HasNegativeZero(const Message& msg) {
  const Descriptor* d = msg.GetDescriptor();
  const Reflection* r = msg.GetReflection();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    if (IsPlainFloat(f)) {
      if (IsNegativeZero(msg, f)) return true;
    } else if (!WorthWalking(f)) {
      continue;
    } else if (f->is_repeated()) {
      for (int j = 0; j < r->FieldSize(msg, f); ++j) {
        if (HasNegativeZero(r->GetRepeatedMessage(msg, f, j))) return true;
      }
    } else if (r->HasField(msg, f) && HasNegativeZero(r->GetMessage(msg, f))) {
      return true;
    }
  }
  return false;
}

void ClearNegativeZero(Message& msg) {
  const Descriptor* d = msg.GetDescriptor();
  const Reflection* r = msg.GetReflection();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    if (IsPlainFloat(f)) {
      if (!IsNegativeZero(msg, f)) continue;
      if (f->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT) {
        r->SetFloat(&msg, f, 0.0f);
      } else {
        r->SetDouble(&msg, f, 0.0);
      }
    } else if (!WorthWalking(f)) {
      continue;
    } else if (f->is_repeated()) {
      for (int j = 0; j < r->FieldSize(msg, f); ++j) {
        ClearNegativeZero(*r->MutableRepeatedMessage(&msg, f, j));
      }
    } else if (r->HasField(msg, f)) {
      ClearNegativeZero(*r->MutableMessage(&msg, f));
    }
  }
}

bool Finite(const Message& msg, const Reflection* r, const FieldDescriptor* f, int j) {
  if (f->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT) {
    return std::isfinite(j < 0 ? r->GetFloat(msg, f) : r->GetRepeatedFloat(msg, f, j));
  }
  return std::isfinite(j < 0 ? r->GetDouble(msg, f) : r->GetRepeatedDouble(msg, f, j));
}

}  // namespace

bool DropNonFinite(Message& msg) {
  const Descriptor* d = msg.GetDescriptor();
  const Reflection* r = msg.GetReflection();
  bool dropped = false;
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    if (IsFloat(f)) {
      if (!f->is_repeated()) {
        if (!Finite(msg, r, f, -1)) {
          r->ClearField(&msg, f);
          dropped = true;
        }
        continue;
      }
      // A list is read by position: a value that is not a number stands as 0 in its place.
      for (int j = 0; j < r->FieldSize(msg, f); ++j) {
        if (Finite(msg, r, f, j)) continue;
        if (f->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT) {
          r->SetRepeatedFloat(&msg, f, j, 0.0f);
        } else {
          r->SetRepeatedDouble(&msg, f, j, 0.0);
        }
        dropped = true;
      }
    } else if (!WorthWalking(f, IsFloat)) {
      continue;
    } else if (f->is_repeated()) {
      for (int j = 0; j < r->FieldSize(msg, f); ++j) {
        if (DropNonFinite(*r->MutableRepeatedMessage(&msg, f, j))) dropped = true;
      }
    } else if (r->HasField(msg, f) && DropNonFinite(*r->MutableMessage(&msg, f))) {
      // A vector or pose with a value that is not a number is missing as a whole.
      r->ClearField(&msg, f);
      dropped = true;
    }
  }
  return dropped;
}

namespace {

std::size_t CheckedSize(const Message& msg) {
  const std::size_t size = msg.ByteSizeLong();
  if (size > static_cast<std::size_t>(INT_MAX)) {
    throw std::length_error("message " + msg.GetDescriptor()->full_name() + " is too large");
  }
  return size;
}

Bytes Serialize(const Message& msg) {
  Bytes out(CheckedSize(msg));
  if (!out.empty() && !msg.SerializeToArray(out.data(), static_cast<int>(out.size()))) {
    throw std::runtime_error("cannot serialise " + msg.GetDescriptor()->full_name());
  }
  return out;
}

// One encoding per value: fields in number order, map entries sorted by key.
std::string Canonical(const Message& msg) {
  CheckedSize(msg);
  std::string out;
  {
    google::protobuf::io::StringOutputStream stream(&out);
    google::protobuf::io::CodedOutputStream coded(&stream);
    coded.SetSerializationDeterministic(true);
    msg.SerializeWithCachedSizes(&coded);
    if (coded.HadError()) {
      throw std::runtime_error("cannot serialise " + msg.GetDescriptor()->full_name());
    }
  }
  return out;
}

}  // namespace

Bytes SerializeForWire(const Message& msg) {
  if (!HasNegativeZero(msg)) return Serialize(msg);
  std::unique_ptr<Message> copy(msg.New());
  copy->CopyFrom(msg);
  ClearNegativeZero(*copy);
  return Serialize(*copy);
}

namespace {

// ---- map entries whose value came in another wire type ----------------------------------------

bool ReadVarint(const std::uint8_t*& p, const std::uint8_t* end, std::uint64_t& value) {
  value = 0;
  for (int shift = 0; shift < 64 && p < end; shift += 7) {
    const std::uint8_t byte = *p++;
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) return true;
  }
  return false;
}

void WriteVarint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

int WireTypeOf(const FieldDescriptor& field) {
  switch (field.type()) {
    case FieldDescriptor::TYPE_DOUBLE:
    case FieldDescriptor::TYPE_FIXED64:
    case FieldDescriptor::TYPE_SFIXED64:
      return 1;
    case FieldDescriptor::TYPE_FLOAT:
    case FieldDescriptor::TYPE_FIXED32:
    case FieldDescriptor::TYPE_SFIXED32:
      return 5;
    case FieldDescriptor::TYPE_STRING:
    case FieldDescriptor::TYPE_BYTES:
    case FieldDescriptor::TYPE_MESSAGE:
      return 2;
    case FieldDescriptor::TYPE_GROUP:
      return 3;
    default:
      return 0;
  }
}

// Whether a varint is a value of the field's width. The runtime cuts one past it (2^32 + 2 read
// as 2, -1 as 4294967295 in an unsigned field): another number than the host wrote. An int32 or
// enum takes its negative values in their 64-bit form, as every writer sends them.
bool FitsWidth(const FieldDescriptor& field, std::uint64_t value) {
  switch (field.type()) {
    case FieldDescriptor::TYPE_INT32:
    case FieldDescriptor::TYPE_ENUM:
      return engine::CheckedCast<std::int32_t>(static_cast<std::int64_t>(value)).has_value();
    case FieldDescriptor::TYPE_UINT32:
      return engine::CheckedCast<std::uint32_t>(value).has_value();
    case FieldDescriptor::TYPE_SINT32:
      return engine::CheckedCast<std::int32_t>(google::protobuf::internal::WireFormatLite::ZigZagDecode64(value)).has_value();
    default:
      return true;
  }
}

// The message's bytes without the values that cannot be read as the host wrote them, at any
// depth: a number past its field's width is left out, as a field that is not there; a map entry
// whose key or value is past its width, or whose value came only in another wire type, is left
// out whole (the runtime would keep it under another key, or with a value of 0 the host never
// gave: a colour of 0, an empty item), and an earlier entry of its key stands, as a field in
// another wire type leaves its field alone. Null when nothing is left out or the bytes are not
// well formed (the parse then says why).
std::optional<std::string> WithoutUnreadableValues(const std::uint8_t* p, const std::uint8_t* end, const Descriptor& type,
                                                  int depth) {
  if (depth > 64) return std::nullopt;
  // The fields kept as they came are copied only once something is left out: up to then the
  // bytes stand as they are, and most messages leave nothing out.
  std::string out;
  bool changed = false;
  const std::uint8_t* kept = p;  // the first byte not yet copied into `out`
  const auto leaveOut = [&](const std::uint8_t* from) {
    out.append(reinterpret_cast<const char*>(kept), static_cast<std::size_t>(from - kept));
    changed = true;
  };
  while (p < end) {
    const std::uint8_t* start = p;
    std::uint64_t tag = 0;
    if (!ReadVarint(p, end, tag)) return std::nullopt;
    const int wire = static_cast<int>(tag & 7);
    const FieldDescriptor* field =
        tag >> 3 <= static_cast<std::uint64_t>(INT_MAX) ? type.FindFieldByNumber(static_cast<int>(tag >> 3)) : nullptr;
    std::uint64_t value = 0;
    switch (wire) {
      case 0:
        if (!ReadVarint(p, end, value)) return std::nullopt;
        if (field && WireTypeOf(*field) == 0 && !FitsWidth(*field, value)) {
          leaveOut(start);
          kept = p;
          continue;
        }
        break;
      case 1:
        if (end - p < 8) return std::nullopt;
        p += 8;
        break;
      case 5:
        if (end - p < 4) return std::nullopt;
        p += 4;
        break;
      case 2: {
        if (!ReadVarint(p, end, value) || value > static_cast<std::uint64_t>(end - p)) return std::nullopt;
        const std::uint8_t* body = p;
        p += value;
        if (!field || field->type() != FieldDescriptor::TYPE_MESSAGE) break;
        const Descriptor& inner = *field->message_type();
        std::optional<std::string> cleaned = WithoutUnreadableValues(body, p, inner, depth + 1);
        if (field->is_map()) {
          // The entry: kept when its key and value are of their widths and its value came in its
          // own wire type, or none came at all.
          const FieldDescriptor* keyField = inner.FindFieldByNumber(1);
          const FieldDescriptor* valueField = inner.FindFieldByNumber(2);
          bool typed = false, mistyped = false, cut = false;
          const std::uint8_t* q = body;
          while (keyField && valueField && q < p) {
            std::uint64_t entryTag = 0, skip = 0;
            if (!ReadVarint(q, p, entryTag)) return std::nullopt;
            const int entryWire = static_cast<int>(entryTag & 7);
            const FieldDescriptor* member =
                (entryTag >> 3) == 1 ? keyField : (entryTag >> 3) == 2 ? valueField : nullptr;
            if (member == valueField) (entryWire == WireTypeOf(*valueField) ? typed : mistyped) = true;
            if (entryWire == 0) {
              if (!ReadVarint(q, p, skip)) return std::nullopt;
              if (member && WireTypeOf(*member) == 0 && !FitsWidth(*member, skip)) cut = true;
            } else if (entryWire == 1 || entryWire == 5) {
              const std::ptrdiff_t size = entryWire == 1 ? 8 : 4;
              if (p - q < size) return std::nullopt;
              q += size;
            } else if (entryWire == 2) {
              if (!ReadVarint(q, p, skip) || skip > static_cast<std::uint64_t>(p - q)) return std::nullopt;
              q += skip;
            } else {
              return std::nullopt;
            }
          }
          if (cut || (mistyped && !typed)) {
            leaveOut(start);
            kept = p;
            continue;
          }
        }
        if (cleaned) {
          leaveOut(start);
          WriteVarint(out, tag);
          WriteVarint(out, cleaned->size());
          out += *cleaned;
          kept = p;
          continue;
        }
        break;
      }
      default:
        return std::nullopt;  // groups are not of this schema; anything else is ill formed
    }
  }
  if (!changed) return std::nullopt;
  out.append(reinterpret_cast<const char*>(kept), static_cast<std::size_t>(end - kept));
  return out;
}

}  // namespace

void ParseBytesInto(std::span<const std::uint8_t> bytes, Message& out) {
  out.Clear();
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    throw ParseError("cannot read " + std::to_string(bytes.size()) + " bytes as " +
                     out.GetDescriptor()->full_name() + ": too large");
  }
  const std::optional<std::string> cleaned =
      WithoutUnreadableValues(bytes.data(), bytes.data() + bytes.size(), *out.GetDescriptor(), 0);
  const bool parsed = cleaned ? out.ParseFromString(*cleaned)
                              : out.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
  if (!parsed) {
    out.Clear();
    throw ParseError("cannot read " + std::to_string(bytes.size()) + " bytes as " +
                     out.GetDescriptor()->full_name());
  }
  DropNonFinite(out);
}

bool Equal(const Message& a, const Message& b) {
  if (&a == &b) return true;
  return a.GetDescriptor() == b.GetDescriptor() && Canonical(a) == Canonical(b);
}

std::size_t Hash(const Message& msg) {
  const std::size_t type = std::hash<std::string>{}(msg.GetDescriptor()->full_name());
  const std::size_t value = std::hash<std::string>{}(Canonical(msg));
  return type ^ (value + 0x9e3779b97f4a7c15ULL + (type << 6) + (type >> 2));
}

void ParseJsonInto(std::string_view json, Message& out) {
  out.Clear();
  // Ill-formed text in a string (a name cut inside an emoji) is mended by the module's JSON door
  // first, U+FFFD as everywhere else; the rest of the text is read as it stands, and what is not
  // JSON the runtime refuses with its own reason.
  const std::optional<std::string> mended = engine::WellFormedJsonText(json);
  const auto status = google::protobuf::util::JsonStringToMessage(mended ? *mended : json, &out);
  if (!status.ok()) {
    out.Clear();
    throw ParseError("cannot read JSON as " + out.GetDescriptor()->full_name() + ": " +
                     std::string(status.message()));
  }
}

std::string ToText(const Message& msg) {
  std::string out;
  const auto status = google::protobuf::util::MessageToJsonString(msg, &out);
  if (!status.ok()) {
    throw std::runtime_error("cannot show " + msg.GetDescriptor()->full_name() + ": " +
                             std::string(status.message()));
  }
  return out;
}

}  // namespace Norbrix
