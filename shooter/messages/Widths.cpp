#include "shooter/messages/Widths.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/message.h>
#include <google/protobuf/wire_format_lite.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"

namespace Msg {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// A number of a 32-bit field (int32, uint32, sint32, an enumeration) as it came on the wire:
// whether it lies in the field's range. Protobuf's reader keeps only its low 32 bits, which
// would read 2^32 + 2 as 2.
bool FitsField(const FieldDescriptor* f, std::uint64_t wire) {
  using WF = google::protobuf::internal::WireFormatLite;
  switch (f->type()) {
    case FieldDescriptor::TYPE_INT32:
    case FieldDescriptor::TYPE_ENUM: return engine::CheckedCast<std::int32_t>(static_cast<std::int64_t>(wire)).has_value();
    case FieldDescriptor::TYPE_UINT32: return engine::CheckedCast<std::uint32_t>(wire).has_value();
    case FieldDescriptor::TYPE_SINT32: return engine::CheckedCast<std::int32_t>(WF::ZigZagDecode64(wire)).has_value();
    default: return true;
  }
}

bool Is32BitVarint(const FieldDescriptor* f) {
  switch (f->type()) {
    case FieldDescriptor::TYPE_INT32:
    case FieldDescriptor::TYPE_ENUM:
    case FieldDescriptor::TYPE_UINT32:
    case FieldDescriptor::TYPE_SINT32: return true;
    default: return false;
  }
}

// Drops the entries `drop` (indexes) of the 32-bit list `f` of `msg`.
void DropEntries(Message& msg, const FieldDescriptor* f, const std::set<int>& drop) {
  const google::protobuf::Reflection* r = msg.GetReflection();
  std::vector<std::int64_t> kept;
  const int n = r->FieldSize(msg, f);
  for (int i = 0; i < n; ++i) {
    if (drop.contains(i)) continue;
    switch (f->cpp_type()) {
      case FieldDescriptor::CPPTYPE_INT32: kept.push_back(r->GetRepeatedInt32(msg, f, i)); break;
      case FieldDescriptor::CPPTYPE_UINT32: kept.push_back(r->GetRepeatedUInt32(msg, f, i)); break;
      case FieldDescriptor::CPPTYPE_ENUM: kept.push_back(r->GetRepeatedEnumValue(msg, f, i)); break;
      default: return;
    }
  }
  r->ClearField(&msg, f);
  for (const std::int64_t v : kept) {
    switch (f->cpp_type()) {
      case FieldDescriptor::CPPTYPE_INT32: r->AddInt32(&msg, f, static_cast<std::int32_t>(v)); break;
      case FieldDescriptor::CPPTYPE_UINT32: r->AddUInt32(&msg, f, static_cast<std::uint32_t>(v)); break;
      default: r->AddEnumValue(&msg, f, static_cast<int>(v)); break;
    }
  }
}

// Walks the encoding `data` that was merged into `msg` and undoes every number of a 32-bit
// field that did not fit it: a singular one keeps what `before` (the message before the merge,
// or null when it was new) held, a list's entry is dropped (its place counted after the entries
// `before` had); a line names each. False when the encoding cannot be walked (the merge refused
// it already) or is nested too deep.
// The bytes of the length-delimited field at the stream's place, read in the stream's own
// buffer; none when its length does not read or runs past what the buffer holds.
std::optional<std::span<const std::uint8_t>> DelimitedBytes(google::protobuf::io::CodedInputStream& in) {
  std::uint32_t length = 0;
  if (!in.ReadVarint32(&length)) return std::nullopt;
  const void* at = nullptr;
  int available = 0;
  if (!in.GetDirectBufferPointer(&at, &available) && length > 0) return std::nullopt;
  if (length > static_cast<std::uint32_t>(std::max(available, 0))) return std::nullopt;
  return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(at), length);
}

bool UndoMisfits(const std::uint8_t* data, int size, Message& msg, const Message* before, int depth) {
  using WF = google::protobuf::internal::WireFormatLite;
  if (depth > 100) return false;
  const google::protobuf::Descriptor* d = msg.GetDescriptor();
  const google::protobuf::Reflection* r = msg.GetReflection();
  google::protobuf::io::CodedInputStream in(data, size);
  std::map<const FieldDescriptor*, int> seen;  // a list's entries of this encoding so far
  std::map<const FieldDescriptor*, std::set<int>> drop;
  const auto misfit = [&](const FieldDescriptor* f, std::uint64_t wire) {
    engine::Log::Warning("message " + d->name() + ": " + f->name() + " came as " +
                         std::to_string(static_cast<std::int64_t>(wire)) + ", past its field's width; it is not taken");
    if (f->is_repeated()) {
      const int base = before ? before->GetReflection()->FieldSize(*before, f) : 0;
      drop[f].insert(base + seen[f]);
    } else if (before && before->GetReflection()->HasField(*before, f)) {
      const google::protobuf::Reflection* b = before->GetReflection();
      switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32: r->SetInt32(&msg, f, b->GetInt32(*before, f)); break;
        case FieldDescriptor::CPPTYPE_UINT32: r->SetUInt32(&msg, f, b->GetUInt32(*before, f)); break;
        case FieldDescriptor::CPPTYPE_ENUM: r->SetEnumValue(&msg, f, b->GetEnumValue(*before, f)); break;
        default: break;
      }
    } else {
      r->ClearField(&msg, f);
    }
  };
  for (;;) {
    const std::uint32_t tag = in.ReadTag();
    if (tag == 0) break;
    const FieldDescriptor* f = d->FindFieldByNumber(static_cast<int>(WF::GetTagFieldNumber(tag)));
    const auto wireType = WF::GetTagWireType(tag);
    if (f && Is32BitVarint(f) && wireType == WF::WIRETYPE_VARINT) {
      std::uint64_t v = 0;
      if (!in.ReadVarint64(&v)) return false;
      if (!FitsField(f, v)) misfit(f, v);
      if (f->is_repeated()) ++seen[f];
      continue;
    }
    if (f && Is32BitVarint(f) && f->is_repeated() && wireType == WF::WIRETYPE_LENGTH_DELIMITED) {
      std::uint32_t length = 0;
      if (!in.ReadVarint32(&length)) return false;
      const auto limit = in.PushLimit(static_cast<int>(length));
      while (in.BytesUntilLimit() > 0) {
        std::uint64_t v = 0;
        if (!in.ReadVarint64(&v)) return false;
        if (!FitsField(f, v)) misfit(f, v);
        ++seen[f];
      }
      in.PopLimit(limit);
      continue;
    }
    if (f && f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && wireType == WF::WIRETYPE_LENGTH_DELIMITED) {
      const auto field = DelimitedBytes(in);
      if (!field) return false;
      const std::uint8_t* bytes = field->data();
      const int length = static_cast<int>(field->size());
      if (f->is_repeated()) {
        const int base = before ? before->GetReflection()->FieldSize(*before, f) : 0;
        const int index = base + seen[f]++;
        if (index < r->FieldSize(msg, f) &&
            !UndoMisfits(bytes, length, *r->MutableRepeatedMessage(&msg, f, index), nullptr, depth + 1))
          return false;
      } else {
        const Message* was = before && before->GetReflection()->HasField(*before, f)
                                 ? &before->GetReflection()->GetMessage(*before, f)
                                 : nullptr;
        if (!UndoMisfits(bytes, length, *r->MutableMessage(&msg, f), was, depth + 1)) return false;
      }
      if (!in.Skip(length)) return false;
      continue;
    }
    if (!WF::SkipField(&in, tag)) return false;
  }
  for (const auto& [f, entries] : drop) DropEntries(msg, f, entries);
  return true;
}

// Whether the encoding holds a number of a 32-bit field past its width, anywhere inside.
bool HasMisfit(const std::uint8_t* data, int size, const google::protobuf::Descriptor* d, int depth) {
  using WF = google::protobuf::internal::WireFormatLite;
  if (depth > 100) return false;
  google::protobuf::io::CodedInputStream in(data, size);
  for (;;) {
    const std::uint32_t tag = in.ReadTag();
    if (tag == 0) return false;
    const FieldDescriptor* f = d->FindFieldByNumber(static_cast<int>(WF::GetTagFieldNumber(tag)));
    const auto wireType = WF::GetTagWireType(tag);
    if (f && Is32BitVarint(f) && wireType == WF::WIRETYPE_VARINT) {
      std::uint64_t v = 0;
      if (!in.ReadVarint64(&v)) return false;
      if (!FitsField(f, v)) return true;
      continue;
    }
    if (f && wireType == WF::WIRETYPE_LENGTH_DELIMITED &&
        ((Is32BitVarint(f) && f->is_repeated()) || f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE)) {
      const auto field = DelimitedBytes(in);
      if (!field) return false;
      const std::uint8_t* bytes = field->data();
      const int length = static_cast<int>(field->size());
      if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
        if (HasMisfit(bytes, length, f->message_type(), depth + 1)) return true;
      } else {
        google::protobuf::io::CodedInputStream packed(bytes, length);
        std::uint64_t v = 0;
        while (packed.BytesUntilLimit() > 0 && packed.ReadVarint64(&v))
          if (!FitsField(f, v)) return true;
      }
      if (!in.Skip(length)) return false;
      continue;
    }
    if (!WF::SkipField(&in, tag)) return false;
  }
}

}  // namespace

WidthGuard::WidthGuard(const Message& msg, std::span<const std::uint8_t> body) : body_(body) {
  if (body.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return;
  if (!HasMisfit(body.data(), static_cast<int>(body.size()), msg.GetDescriptor(), 0)) return;
  before_.reset(msg.New());
  before_->CopyFrom(msg);
}

WidthGuard::~WidthGuard() = default;

void WidthGuard::Apply(Message& msg) {
  if (!before_) return;
  UndoMisfits(body_.data(), static_cast<int>(body_.size()), msg, before_.get(), 0);
  before_.reset();
}

}  // namespace Msg
