#pragma once
// Cuts a received byte stream into messages at a delimiter byte (a NUL by default). Bytes
// are kept as they arrive and cut only at the delimiter, so a message whose bytes come over
// several reads (a multi-byte UTF-8 character among them) comes out whole, and several
// messages of one read come out in order. The bytes still waiting for their delimiter are
// capped: past the cap they are dropped and Feed says so, so that a peer that never ends a
// message cannot make the buffer grow without bound.
//
//   engine::DelimitedReader reader;   // '\0', 1 MB
//   if (!reader.Feed(bytes, [&](std::string message) { handle(message); return true; })) {
//     log("a message passed the cap"); socket.Close();
//   }
//
// Not thread-safe: one reader per connection, fed from the thread that receives.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace engine {

class DelimitedReader {
 public:
  static constexpr std::size_t kDefaultCap = 1024 * 1024;

  explicit DelimitedReader(char delimiter = '\0', std::size_t cap = kDefaultCap)
      : delimiter_(delimiter), cap_(cap) {}

  // Appends the bytes and hands every whole message (without its delimiter; an empty one too)
  // to onMessage in order; onMessage answers whether to go on (false leaves the rest waiting).
  // False when the bytes waiting for a delimiter passed the cap: they are dropped.
  bool Feed(std::span<const std::uint8_t> bytes, const std::function<bool(std::string message)>& onMessage);
  // Drops what waits for its delimiter.
  void Clear() { pending_.clear(); }
  std::size_t pending() const { return pending_.size(); }

 private:
  char delimiter_;
  std::size_t cap_;
  std::string pending_;
};

}  // namespace engine
