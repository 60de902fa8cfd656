#pragma once
// The live room's canned main-server answers as the plaintexts a main-server frame carries
// (the answer's MsgType as two little-endian bytes, then its body), made at build time from
// the protoc text-format files of services/canned.

#include <cstdint>
#include <string>
#include <vector>

namespace XGame {

struct CannedAnswer {
  std::string message;  // the answer message's name
  std::vector<std::uint8_t> plain;
};

const std::vector<CannedAnswer>& CannedAnswers();

}  // namespace XGame
