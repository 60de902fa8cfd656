#pragma once
// The program key: the one 16-byte XXTEA key of the shooter's protected values, protected
// preferences and main-server frames. It ships with a built-in value that a deployment (and
// a test) may replace at start, before anything is enciphered; the server must use the same.
// The key only keeps values and frames from being read at a glance: nothing may rely on it to
// keep a secret or to prove who sent a frame. It is never logged. Main thread only.

#include "shooter/core/data/XXTEA.h"

namespace XGame {

class ProgramKey {
 public:
  static constexpr CipherKey kBuiltIn = {0x4B, 0x6F, 0x72, 0x76, 0x61, 0x6E, 0x74, 0x2D,
                                         0x9D, 0x31, 0xE4, 0x07, 0x5A, 0xC8, 0x22, 0xB6};

  static const CipherKey& Get();
  static void Set(const CipherKey& key);
  // Back to the built-in key.
  static void Reset();
};

}  // namespace XGame
