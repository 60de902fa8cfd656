/*
 * Handles configuration messages through protobuf reflection, so the same functions serve tables
 * and rows. Write and Size share one path: a search for singular -0 columns and, when one is
 * found, a cleared copy that takes the message's place. MergeFrom brackets the parse with a width
 * guard, built before it and applied after it. CopyColumns and SetString check a column's kind in
 * the descriptor before they touch the message.
 */
#include "shooter/config/TableContract.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/json_util.h>

#include <cmath>
#include <limits>
#include <memory>
#include <span>

#include "shooter/config/ConfigSchema.h"
#include "shooter/messages/MsgContract.h"
#include "shooter/messages/Widths.h"

namespace XGame {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// -0 == 0 holds, so the comparison alone cannot tell the two apart and the sign bit decides. List
// entries answer false: they are written whatever they hold, so a -0 in a list keeps its sign.
bool IsNegativeZero(const Message& msg, const FieldDescriptor* f) {
  if (f->is_repeated()) return false;
  const auto* r = msg.GetReflection();
  if (f->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT) {
    const float v = r->GetFloat(msg, f);
    return v == 0.0f && std::signbit(v);
  }
  if (f->cpp_type() == FieldDescriptor::CPPTYPE_DOUBLE) {
    const double v = r->GetDouble(msg, f);
    return v == 0.0 && std::signbit(v);
  }
  return false;
}

// Visits `msg` and every message inside it; `visit` returns true to stop.
template <class M, class Visit>
bool Walk(M& msg, const Visit& visit) {
  if (visit(msg)) return true;
  const auto* d = msg.GetDescriptor();
  const auto* r = msg.GetReflection();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    if (f->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
    if (f->is_repeated()) {
      for (int j = 0; j < r->FieldSize(msg, f); ++j) {
        if constexpr (std::is_const_v<M>) {
          if (Walk(r->GetRepeatedMessage(msg, f, j), visit)) return true;
        } else {
          if (Walk(*r->MutableRepeatedMessage(&msg, f, j), visit)) return true;
        }
      }
    } else if (r->HasField(msg, f)) {
      // Only a sub-message that is present is entered: MutableMessage would create an absent one,
      // and the copy would then encode a field that the original leaves out.
      if constexpr (std::is_const_v<M>) {
        if (Walk(r->GetMessage(msg, f), visit)) return true;
      } else {
        if (Walk(*r->MutableMessage(&msg, f), visit)) return true;
      }
    }
  }
  return false;
}

bool HasNegativeZero(const Message& msg) {
  return Walk(msg, [](const Message& m) {
    const auto* d = m.GetDescriptor();
    for (int i = 0; i < d->field_count(); ++i) {
      if (IsNegativeZero(m, d->field(i))) return true;
    }
    return false;
  });
}

// A copy of `msg` whose -0 columns are 0, or null when it holds none.
std::unique_ptr<Message> Normalised(const Message& msg) {
  // The search runs on the const message, so a message without -0 costs no copy, and the walk that
  // writes only sees the copy.
  if (!HasNegativeZero(msg)) return nullptr;
  std::unique_ptr<Message> copy(msg.New());
  copy->CopyFrom(msg);
  Walk(*copy, [](Message& m) {
    const auto* d = m.GetDescriptor();
    const auto* r = m.GetReflection();
    for (int i = 0; i < d->field_count(); ++i) {
      const FieldDescriptor* f = d->field(i);
      if (!IsNegativeZero(m, f)) continue;
      if (f->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT) {
        r->SetFloat(&m, f, 0.0f);
      } else {
        r->SetDouble(&m, f, 0.0);
      }
    }
    return false;
  });
  return copy;
}

}  // namespace

std::string TableContract::Write(const Message& msg) {
  const auto copy = Normalised(msg);
  return (copy ? *copy : msg).SerializeAsString();
}

// Measures the same copy that Write encodes; `msg` itself would also count a -0 column, 5 bytes
// for a float with a one-byte tag.
std::size_t TableContract::Size(const Message& msg) {
  const auto copy = Normalised(msg);
  return (copy ? *copy : msg).ByteSizeLong();
}

bool TableContract::MergeFrom(Message& msg, std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  const std::span<const std::uint8_t> body(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  Msg::WidthGuard widths(msg, body);
  google::protobuf::io::CodedInputStream in(body.data(), static_cast<int>(body.size()));
  // A parse can stop early at an end-group tag and still report success; ConsumedEntireMessage
  // turns that into a failure. After either failure the widths are not applied.
  if (!msg.MergeFromCodedStream(&in) || !in.ConsumedEntireMessage()) return false;
  widths.Apply(msg);
  return true;
}

// Bits decide here, unlike in Write: two rows that differ only by 0 and -0 in a singular column
// are unequal yet have the same encoding.
bool TableContract::Equals(const Message& a, const Message& b) { return Msg::MsgEquals(a, b); }

std::uint32_t TableContract::Hash(const Message& msg) { return Msg::MsgHash(msg); }

std::string TableContract::ToString(const Message& msg) {
  std::string out;
  const auto status =
      google::protobuf::util::MessageToJsonString(msg, &out, google::protobuf::util::JsonPrintOptions());
  if (!status.ok()) return "{\"error\": \"" + std::string(status.message()) + "\"}";
  return out;
}

void TableContract::CopyColumns(const Message& from, Message& to) {
  const auto* fromType = from.GetDescriptor();
  const auto* toType = to.GetDescriptor();
  const auto* rf = from.GetReflection();
  const auto* rt = to.GetReflection();
  for (int i = 0; i < toType->field_count(); ++i) {
    const FieldDescriptor* t = toType->field(i);
    const FieldDescriptor* f = fromType->FindFieldByNumber(t->number());
    // Columns pair up by field number, not by name, and the declared type must match exactly: an
    // int32 column does not take a sint32 one. Message fields are skipped, so between two tables
    // the rows stay behind.
    if (f == nullptr || f->type() != t->type() || f->is_repeated() != t->is_repeated() ||
        t->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
      continue;
    }
    if (t->is_repeated()) {
      // Emptied first so that the list is replaced: [1, 2] copied from [3] becomes [3], not [1, 2,
      // 3].
      rt->ClearField(&to, t);
      for (int j = 0; j < rf->FieldSize(from, f); ++j) {
        switch (t->cpp_type()) {
          case FieldDescriptor::CPPTYPE_INT32: rt->AddInt32(&to, t, rf->GetRepeatedInt32(from, f, j)); break;
          case FieldDescriptor::CPPTYPE_INT64: rt->AddInt64(&to, t, rf->GetRepeatedInt64(from, f, j)); break;
          case FieldDescriptor::CPPTYPE_FLOAT: rt->AddFloat(&to, t, rf->GetRepeatedFloat(from, f, j)); break;
          case FieldDescriptor::CPPTYPE_DOUBLE: rt->AddDouble(&to, t, rf->GetRepeatedDouble(from, f, j)); break;
          case FieldDescriptor::CPPTYPE_STRING: rt->AddString(&to, t, rf->GetRepeatedString(from, f, j)); break;
          default: break;
        }
      }
      continue;
    }
    switch (t->cpp_type()) {
      case FieldDescriptor::CPPTYPE_INT32: rt->SetInt32(&to, t, rf->GetInt32(from, f)); break;
      case FieldDescriptor::CPPTYPE_INT64: rt->SetInt64(&to, t, rf->GetInt64(from, f)); break;
      case FieldDescriptor::CPPTYPE_FLOAT: rt->SetFloat(&to, t, rf->GetFloat(from, f)); break;
      case FieldDescriptor::CPPTYPE_DOUBLE: rt->SetDouble(&to, t, rf->GetDouble(from, f)); break;
      case FieldDescriptor::CPPTYPE_STRING: rt->SetString(&to, t, rf->GetString(from, f)); break;
      default: break;
    }
  }
}

void TableContract::SetString(Message& row, std::string_view member, const char* value) {
  const FieldDescriptor* f = ConfigSchema::FieldByMemberName(row.GetDescriptor(), member);
  // The column is checked before the value, so a null for an unknown column raises the plain
  // std::invalid_argument. ArgumentNullError derives from that class, so a caller that tells them
  // apart has to catch ArgumentNullError first.
  if (f == nullptr || f->is_repeated() || f->cpp_type() != FieldDescriptor::CPPTYPE_STRING) {
    throw std::invalid_argument(row.GetDescriptor()->full_name() + " has no string column " +
                                std::string(member));
  }
  if (value == nullptr) throw ArgumentNullError("value");
  row.GetReflection()->SetString(&row, f, value);
}

}  // namespace XGame
