#pragma once
// Cuts the incoming byte stream of the live-room link into frame bodies: each frame is a
// 16-bit big-endian body length followed by that many bytes. Bytes may arrive in any pieces.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "shooter/core/data/XXTEA.h"  // Bytes
#include "shooter/core/net/FramedLink.h"

namespace XGame {

class FrameReader : public FramedLink::Cutter {
 public:
  // Takes the next received bytes and calls `onBody(Bytes)` for every body they complete, in
  // order. Any length is readable: always true.
  bool Feed(std::span<const std::uint8_t> bytes, const std::function<void(Bytes)>& onBody) override {
    for (;;) {
      if (headerHave_ < 2) {
        if (bytes.empty()) return true;
        header_[headerHave_++] = bytes.front();
        bytes = bytes.subspan(1);
        if (headerHave_ < 2) continue;
        body_ = Bytes();
        body_.reserve(Length());  // the one allocation of the frame
      }
      const std::size_t take = std::min(Length() - body_.size(), bytes.size());
      body_.insert(body_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
      bytes = bytes.subspan(take);
      if (body_.size() < Length()) return true;  // the rest comes later
      headerHave_ = 0;
      onBody(std::move(body_));
      body_ = Bytes();
    }
  }

  // Bytes of a frame not yet complete.
  std::size_t Pending() const override { return headerHave_ + body_.size(); }

 private:
  std::size_t Length() const { return static_cast<std::size_t>(header_[0]) << 8 | header_[1]; }

  std::uint8_t header_[2] = {0, 0};
  std::size_t headerHave_ = 0;
  Bytes body_;
};

}  // namespace XGame
