/*
 * Converts between messages and plaintext made of a two-byte type number, low byte first, followed
 * by the protobuf encoding. Packing finds or takes the type number, replaces negative zeros in a
 * copy if there are some, and encodes. Unpacking skips the type number, so the caller must already
 * have chosen a fitting message, for which GetMsgType can read the number beforehand. Bad input is
 * reported as DecodeError, while packing failures use standard exceptions.
 */
#include "shooter/messages/Packer.h"

#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "shooter/messages/TypeParser.h"
#include "shooter/messages/Widths.h"

namespace Msg {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// -0 == 0 is true, so only the sign bit tells them apart.
bool IsNegativeZero(double v) { return v == 0.0 && std::signbit(v); }

bool IsNegativeZero(const Message& msg, const FieldDescriptor* f) {
  const google::protobuf::Reflection* r = msg.GetReflection();
  // The singular getters below may not be called on a repeated field, so lists keep their -0
  // elements.
  if (f->is_repeated()) return false;
  if (f->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT) return IsNegativeZero(r->GetFloat(msg, f));
  if (f->cpp_type() == FieldDescriptor::CPPTYPE_DOUBLE) return IsNegativeZero(r->GetDouble(msg, f));
  return false;
}

// Whether a singular float field of `msg`, or of a message inside it, holds -0.
bool HasNegativeZero(const Message& msg) {
  const google::protobuf::Descriptor* d = msg.GetDescriptor();
  const google::protobuf::Reflection* r = msg.GetReflection();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    if (f->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) {
      if (IsNegativeZero(msg, f)) return true;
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

// Turns every -0 that HasNegativeZero finds into 0.
void ClearNegativeZero(Message& msg) {
  const google::protobuf::Descriptor* d = msg.GetDescriptor();
  const google::protobuf::Reflection* r = msg.GetReflection();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    if (f->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) {
      if (!IsNegativeZero(msg, f)) continue;
      if (f->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT) {
        // In a proto3 field without explicit presence a plain 0 is not written at all, whereas -0
        // would be.
        r->SetFloat(&msg, f, 0.0f);
      } else {
        r->SetDouble(&msg, f, 0.0);
      }
    } else if (f->is_repeated()) {
      for (int j = 0; j < r->FieldSize(msg, f); ++j) {
        ClearNegativeZero(*r->MutableRepeatedMessage(&msg, f, j));
      }
    } else if (r->HasField(msg, f)) {
      // Only messages that are set are entered: MutableMessage would create an absent one and so
      // change what is sent.
      ClearNegativeZero(*r->MutableMessage(&msg, f));
    }
  }
}

Bytes Encode(const Message& msg, std::uint16_t t) {
  const std::size_t size = msg.ByteSizeLong();
  // SerializeToArray takes an int size; the 2 leaves room for the type number in the same limit.
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()) - 2) {
    throw std::length_error("message " + msg.GetDescriptor()->name() + " is too large to send");
  }
  Bytes out(2 + size);
  // Type 0x0102 is written as 02 01, which GetMsgType reverses.
  out[0] = static_cast<std::uint8_t>(t & 0xFF);
  out[1] = static_cast<std::uint8_t>(t >> 8);
  if (size > 0 && !msg.SerializeToArray(out.data() + 2, static_cast<int>(size))) {
    throw std::runtime_error("cannot encode message " + msg.GetDescriptor()->name());
  }
  return out;
}

}  // namespace

Bytes Packer::PackMsg(const google::protobuf::Message& msg) {
  // The lookup key is the message name without its package, with "The" in front: a message Foo is
  // looked up as "TheFoo".
  return PackMsg(msg, TypeParser::GetMsgTypeShort("The" + msg.GetDescriptor()->name()));
}

Bytes Packer::PackMsg(const google::protobuf::Message& msg, std::uint16_t t) {
  if (!HasNegativeZero(msg)) return Encode(msg, t);
  // The server's other clients never write -0; send what they would.
  std::unique_ptr<Message> copy(msg.New());
  // The caller's message is const and stays as it is; the cleaning works on a copy of the same
  // type.
  copy->CopyFrom(msg);
  ClearNegativeZero(*copy);
  return Encode(*copy, t);
}

void Packer::UnpackMsg(std::span<const std::uint8_t> bytes, google::protobuf::Message& msg) {
  if (bytes.size() < 2) {
    throw DecodeError("plaintext of " + std::to_string(bytes.size()) +
                      " bytes has no message type");
  }
  if (bytes.size() - 2 > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw DecodeError("plaintext too large");
  }
  const int size = static_cast<int>(bytes.size() - 2);
  // Built before parsing and applied after it, so the two calls must stay on either side of the
  // merge.
  WidthGuard widths(msg, bytes.subspan(2));
  google::protobuf::io::ArrayInputStream input(bytes.data() + 2, size);
  // Merging appends to lists and keeps fields the bytes do not mention, so pass an empty message
  // to get just the decoded content. After a failure msg may be partly filled.
  if (!msg.MergeFromBoundedZeroCopyStream(&input, size)) {
    throw DecodeError("cannot decode message of type " + std::to_string(GetMsgType(bytes)) +
                      " as " + msg.GetDescriptor()->name());
  }
  widths.Apply(msg);
}

std::uint16_t Packer::GetMsgType(std::span<const std::uint8_t> bmsg) {
  if (bmsg.size() < 2) {
    throw DecodeError("plaintext of " + std::to_string(bmsg.size()) +
                      " bytes has no message type");
  }
  // The bytes widen to int before the shift, so the high byte is not lost: 02 01 gives 2 + 256 =
  // 258.
  return static_cast<std::uint16_t>(bmsg[0] | (bmsg[1] << 8));
}

}  // namespace Msg
