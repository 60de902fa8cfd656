#pragma once
// The width rule of the shooter's readers of protobuf bytes from outside (the main server's
// messages, the tables the server sends): a number of a 32-bit field (int32, uint32, sint32,
// an enumeration) that came past the field's width is not taken. Protobuf's reader keeps only
// its low 32 bits, so 2^32 + 2 would read as 2, another id or amount. A singular field keeps
// what the message held before the merge (proto3: nothing, so its default); a list drops that
// entry; one warning line names each.
//
//   Msg::WidthGuard widths(msg, body);   // before the merge: looks for such a number
//   if (!msg.MergeFromString(...)) ...   // the reader's own merge
//   widths.Apply(msg);                   // after it: each one undone

#include <cstdint>
#include <memory>
#include <span>

namespace google::protobuf {
class Message;
}

namespace Msg {

class WidthGuard {
 public:
  // `body` must outlive the guard. A copy of `msg` is kept only when `body` holds such a number.
  WidthGuard(const google::protobuf::Message& msg, std::span<const std::uint8_t> body);
  ~WidthGuard();
  WidthGuard(const WidthGuard&) = delete;
  WidthGuard& operator=(const WidthGuard&) = delete;

  // After `body` was merged into `msg`: each number past its width undone.
  void Apply(google::protobuf::Message& msg);

 private:
  std::span<const std::uint8_t> body_;
  std::unique_ptr<google::protobuf::Message> before_;
};

}  // namespace Msg
