/*
 * Collects bytes until their delimiter arrives and erases all consumed messages in one go after
 * the loop.
 */
#include "engine/net/DelimitedReader.h"

namespace engine {

bool DelimitedReader::Feed(std::span<const std::uint8_t> bytes,
                           const std::function<bool(std::string message)>& onMessage) {
  pending_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t start = 0;
  for (std::size_t end = pending_.find(delimiter_); end != std::string::npos; end = pending_.find(delimiter_, start)) {
    std::string message = pending_.substr(start, end - start);
    start = end + 1;
    if (!onMessage(std::move(message))) break;
  }
  pending_.erase(0, start);
  // Checked after the cut: a read larger than the cap passes if its messages are whole.
  if (pending_.size() <= cap_) return true;
  pending_.clear();
  return false;
}

}  // namespace engine
