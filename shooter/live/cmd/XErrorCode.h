#pragma once
// The live-room server's error codes and the tip each one shows.

#include <cstdint>

namespace XGame {

struct XErrorCode {
  static constexpr std::int32_t Code_Net = -1;
  static constexpr std::int32_t Code_1 = 1, Code_2 = 2, Code_3 = 3, Code_4 = 4, Code_5 = 5, Code_6 = 6, Code_7 = 7,
                                Code_8 = 8, Code_9 = 9, Code_10 = 10, Code_11 = 11, Code_12 = 12, Code_13 = 13,
                                Code_14 = 14;
  static constexpr std::int32_t Code_1001 = 1001, Code_1002 = 1002, Code_1003 = 1003, Code_1004 = 1004,
                                Code_1005 = 1005, Code_1006 = 1006, Code_1007 = 1007;
  static constexpr std::int32_t Code_2001 = 2001, Code_2002 = 2002, Code_2003 = 2003, Code_2004 = 2004,
                                Code_2005 = 2005, Code_2007 = 2007;

  // The text key of a code's tip and whether the tip shows the code after it as "(n)".
  struct Tip {
    const char* key;
    bool appendCode;
  };
  // Nothing for the codes that show no tip (11, 14, 1003, 1004, 1006, 1007, 2007, any other).
  static const Tip* TipOf(std::int32_t code);
};

}  // namespace XGame
