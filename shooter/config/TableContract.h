#pragma once
// The contract that every configuration table and row class keeps, over the classes that
// protoc generates from config.proto:
//
// - Writing: the standard proto3 encoding in field-number order, unknown fields last. A
//   singular column is written only when it is not 0 / empty; a float or double column that
//   holds -0 compares equal to 0 and is therefore not written (the C++ runtime would write
//   it, so the writer clears it on a copy first). List columns are written packed.
// - Reading: merges into the message; a list column takes its packed and its unpacked form
//   and appends; a field number the schema does not know, or a known one with another wire
//   type, is kept in the unknown fields.
// - Equality by value (floats by their bits, lists element by element, unknown fields),
//   a hash that agrees with it, and the proto3 JSON text for diagnostics.
// - String columns refuse an absent (null) value.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace google::protobuf {
class Message;
}

namespace XGame {

// An absent argument where a value is required; names the parameter.
class ArgumentNullError : public std::invalid_argument {
 public:
  explicit ArgumentNullError(std::string paramName)
      : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"),
        paramName_(std::move(paramName)) {}
  const std::string& paramName() const { return paramName_; }

 private:
  std::string paramName_;
};

class TableContract {
 public:
  // The encoding of `msg` (a table or a row); `msg` itself is left as it is.
  static std::string Write(const google::protobuf::Message& msg);
  // Exactly the number of bytes that Write gives.
  static std::size_t Size(const google::protobuf::Message& msg);
  // Merges `bytes` into `msg`; false when they are not a valid encoding of it (what was
  // merged before the fault stays). A number of a 32-bit column past its width is not taken
  // (Msg::WidthGuard).
  static bool MergeFrom(google::protobuf::Message& msg, std::string_view bytes);

  // Same class, every column equal (floats by bit pattern, so 0 and -0 differ and a NaN
  // equals the same NaN), rows and list entries in order, and equal unknown fields.
  static bool Equals(const google::protobuf::Message& a, const google::protobuf::Message& b);
  // 1, XOR every column that is not at its default (floats by bits), every list, and the
  // unknown fields when there are any. Agrees with Equals.
  static std::uint32_t Hash(const google::protobuf::Message& msg);
  // The proto3 JSON form: lower-camel field names, default values left out, 64-bit
  // integers as quoted decimals, unknown fields not shown.
  static std::string ToString(const google::protobuf::Message& msg);

  // Sets every column of `to` from the column of `from` with the same number and type
  // (lists entry by entry), leaving the others as they are: a row of one table made from a
  // row of another with the same layout.
  static void CopyColumns(const google::protobuf::Message& from, google::protobuf::Message& to);

  // Sets the string column whose member name is `member` ("Name", "Path"); a null `value`
  // raises ArgumentNullError naming "value" and leaves the row as it was. The empty text is
  // a value. std::invalid_argument when the row has no such string column.
  static void SetString(google::protobuf::Message& row, std::string_view member,
                        const char* value);
};

}  // namespace XGame
